#pragma once
// The cameras of a running match over the camera manager: the match camera
// the match screen shows, and the seven-metre camera the seven-metre throw
// asks for (the match's ISevenMeterCameras), and the replay camera that
// follows the ball as a replay draws it.

#include "camera/ScriptCameraControllers.h"
#include "match/MatchPresentation.h"
#include "scripting/BallView.h"

#include <memory>

namespace ov {

class CameraManager;

// The ball as a replay draws it. The players stand where the match stopped,
// not where the replay draws them, so the camera scripts see the ball alone.
class ReplayBallView : public IBallView {
 public:
  const tBallViewState& get_interpolated_state() const override { return state_; }
  bool is_widescreen() const override { return widescreen_; }
  void set_state(const tBallViewState& state) { state_ = state; }
  void set_widescreen(bool widescreen) { widescreen_ = widescreen; }

 private:
  tBallViewState state_;
  bool widescreen_ = true;
};

class MatchCameras : public ISevenMeterCameras {
 public:
  // The script methods and the ball view must outlive the cameras made
  // here (null: cameras that take the default states).
  MatchCameras(CameraManager& manager, const bind::tScriptMethods* methods,
               const IBallView* ball_view);
  // Takes its cameras out of the manager.
  ~MatchCameras() override;
  MatchCameras(const MatchCameras&) = delete;
  MatchCameras& operator=(const MatchCameras&) = delete;

  // Makes the match camera and cuts to it.
  void start_match_camera();

  bool has_active_controller() const override;
  void start_seven_meter_camera(eFieldSide side, float blend) override;
  void end_seven_meter_camera(bool restore, float blend) override;

  // The replay: the broadcast camera's script follows the ball where the
  // replay draws it, frame by frame; its end gives the picture back to the
  // camera that showed the match, which takes up the live play again.
  void start_replay_camera(const tBallViewState& ball);
  void follow_replay(const tBallViewState& ball, float seconds);
  void end_replay_camera();
  bool is_replaying() const { return replay_camera_ != nullptr; }

  GameCameraController* get_match_camera() const { return match_camera_.get(); }
  GameCameraController* get_replay_camera() const { return replay_camera_.get(); }
  SevenMCameraController* get_seven_meter_camera() const { return seven_camera_.get(); }

 private:
  CameraManager& manager_;
  const bind::tScriptMethods* methods_;
  const IBallView* ball_view_;
  std::unique_ptr<GameCameraController> match_camera_;
  std::unique_ptr<SevenMCameraController> seven_camera_;
  // The last seven-metre camera, kept while the blend back may start from
  // it; deleted with the next one.
  std::unique_ptr<SevenMCameraController> retired_seven_camera_;
  ReplayBallView replay_ball_;
  std::unique_ptr<GameCameraController> replay_camera_;
  // What showed the match before the replay.
  ICameraController* before_replay_ = nullptr;
};

}  // namespace ov
