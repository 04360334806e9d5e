#pragma once
// The cameras the player sees during a match and during a seven-metre
// throw, computed by the camera scripts: the game hands a script the camera
// state and takes the next one back. A failing script gives the default
// state, which the controller takes like any other.

#include "camera/CameraController.h"
#include "engine/MatchTypes.h"
#include "scripting/ScriptMethods.h"

#include <functional>

namespace ov {

class IBallView;

// Up to three callables, each giving the next state: on becoming active,
// once per tick and once per frame.
class PythonCameraController : public ICameraController {
  QAPF_TYPE_RECORD(PythonCameraController, ICameraController)
 public:
  // (state, dt, time) -> the next state.
  using StepFunction = std::function<tCameraState(const tCameraState&, float, float)>;
  using ActivateFunction = std::function<tCameraState()>;

  PythonCameraController(ISceneCamera* camera, const bind::tScriptMethods* methods,
                         StepFunction update, StepFunction frame, ActivateFunction activate,
                         bool frame_update);

  ICameraData& activate() override;
  // The times count every dt since construction, also without a function.
  void update(float dt) override;
  void frame_update(float dt) override;

  float get_frame_time() const { return frame_time_; }
  float get_update_time() const { return update_time_; }

 protected:
  StepFunction frame_function_;
  StepFunction update_function_;
  ActivateFunction activate_function_;
  const bind::tScriptMethods* methods_;
  float frame_time_ = 0.0f;
  float update_time_ = 0.0f;
};

// The match camera: "init_game_cam" and, every frame, "update_game_cam"
// with the ball's view and a frame time averaged over the last frames.
class GameCameraController : public PythonCameraController {
  QAPF_TYPE_RECORD(GameCameraController, PythonCameraController)
 public:
  GameCameraController(ISceneCamera* camera, const bind::tScriptMethods* methods,
                       const IBallView* ball_view);

  float get_smoothed_dt() const { return smoothed_dt_; }

 private:
  tCameraState step(const tCameraState& state, float dt, float time);

  const IBallView* ball_view_;
  float smoothed_dt_ = 0.0f;
};

// The seven-metre camera: "init_7m_cam" with the side whose goal is
// attacked and, every tick, "update_7m_cam" (with the ball's view when it
// was given one).
class SevenMCameraController : public PythonCameraController {
  QAPF_TYPE_RECORD(SevenMCameraController, PythonCameraController)
 public:
  SevenMCameraController(ISceneCamera* camera, const bind::tScriptMethods* methods, eFieldSide side,
                         const IBallView* ball_view = nullptr);

  eFieldSide get_side() const { return side_; }

 private:
  eFieldSide side_;
};

}  // namespace ov
