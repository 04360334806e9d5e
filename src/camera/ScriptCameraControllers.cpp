/*
 * Runs the camera scripts as a chain of states: activation sets the first one, and every tick or
 * frame passes the stored state to a function and keeps what it returns as the next input. The
 * match camera steps per frame and the seven-metre camera per tick. The base class handles the
 * timing and storage, and the derived constructors only fill in the functions they need.
 */
#include "camera/ScriptCameraControllers.h"

#include <utility>

namespace ov {

PythonCameraController::PythonCameraController(ISceneCamera* camera,
                                               const bind::tScriptMethods* methods,
                                               StepFunction update, StepFunction frame,
                                               ActivateFunction activate, bool frame_update)
    : ICameraController(camera, frame_update),
      frame_function_(std::move(frame)),
      update_function_(std::move(update)),
      activate_function_(std::move(activate)),
      methods_(methods) {}

ICameraData& PythonCameraController::activate() {
  if (activate_function_) state_ = activate_function_();
  return state_;
}

// The time is advanced before the call, so the first step sees time equal to dt. Activation does
// not reset it, so a camera shown again carries on counting.
void PythonCameraController::update(float dt) {
  update_time_ += dt;
  if (update_function_) state_ = update_function_(state_, dt, update_time_);
}

void PythonCameraController::frame_update(float dt) {
  frame_time_ += dt;
  if (frame_function_) state_ = frame_function_(state_, dt, frame_time_);
}

namespace {

// Without script methods every call gives the default state, as a failing
// script does.
const bind::tScriptMethods& methods_or_none(const bind::tScriptMethods* methods) {
  static const bind::tScriptMethods none;
  return methods ? *methods : none;
}

}  // namespace

GameCameraController::GameCameraController(ISceneCamera* camera,
                                           const bind::tScriptMethods* methods,
                                           const IBallView* ball_view)
    : PythonCameraController(camera, methods, nullptr, nullptr, nullptr, true),
      ball_view_(ball_view) {
  // Bound to this object because step keeps a running average and reads the method table anew on
  // each frame; that table must therefore outlive the camera.
  frame_function_ = [this](const tCameraState& state, float dt, float time) {
    return step(state, dt, time);
  };
  const bind::tScriptMethods copy = methods_or_none(methods);
  // The table is captured by value here, so activation does not depend on the caller's table, but
  // the ball view is still a bare pointer.
  activate_function_ = [copy, ball_view] { return copy.init_game_cam(ball_view); };
}

tCameraState GameCameraController::step(const tCameraState& state, float dt, float time) {
  // Each frame weighs half, and the average starts at zero: a steady 0.02 s gives 0.01, 0.015,
  // 0.0175 and so on. The time passed along stays unsmoothed.
  smoothed_dt_ = 0.5f * dt + 0.5f * smoothed_dt_;
  return methods_or_none(methods_).update_game_cam(state, smoothed_dt_, time, ball_view_);
}

SevenMCameraController::SevenMCameraController(ISceneCamera* camera,
                                               const bind::tScriptMethods* methods, eFieldSide side,
                                               const IBallView* ball_view)
    : PythonCameraController(camera, methods, nullptr, nullptr, nullptr, false), side_(side) {
  const bind::tScriptMethods copy = methods_or_none(methods);
  update_function_ = [copy, ball_view](const tCameraState& state, float dt, float time) {
    return copy.update_7m_cam(state, dt, time, ball_view);
  };
  activate_function_ = [copy, side] { return copy.init_7m_cam(side); };
}

}  // namespace ov
