/*
 * Turns keyed tracks into camera states and plays them over time. The controller adds each tick's
 * dt to its path time, evaluates the path there and hands the result to the scene camera; without
 * a path it passes on the state it holds.
 */
#include "camera/PathCamera.h"

#include "scripting/SceneCamera.h"

#include <OgreMath.h>

namespace ov {
namespace cameraControl {

tCameraState CameraPath::evaluate(float t) const {
  tCameraState state;
  state.move_to_look_at(positions.evaluate(t), targets.evaluate(t));
  state.fov = Ogre::Degree(fovs.evaluate(t));
  return state;
}

CameraPath make_final_scene_path() {
  constexpr int STEPS = 30;
  CameraPath path;
  for (int t = 0; t < STEPS; ++t) {
    // Dividing by STEPS leaves out the closing key: t = 0 gives (5, 1.75, 2), and t = 29 stops at
    // 348 degrees.
    const float a = Ogre::Math::TWO_PI * static_cast<float>(t) / STEPS;
    path.set_key(path.positions, static_cast<float>(t),
                 Ogre::Vector3(5.0f, 0.5f * std::sin(a) + 1.75f, std::cos(a) + 1.0f));
  }
  path.set_key(path.targets, 0.0f, Ogre::Vector3(0.0f, 1.5f, 0.0f));
  path.set_key(path.fovs, 0.0f, 20.0f);
  return path;
}

PathFollowingCamController::PathFollowingCamController(ISceneCamera* camera)
    : ICameraController(camera, false) {}

ICameraData& PathFollowingCamController::activate() {
  if (path_) state_ = path_->evaluate(path_time_);
  return state_;
}

void PathFollowingCamController::update(float dt) {
  if (path_) {
    path_time_ += dt;
    // With a duration of 29, a time of 29.5 wraps to 0.5. A duration of zero must skip the loop,
    // which would otherwise never end.
    if (path_->looping && path_->duration > 0.0f)
      while (path_time_ >= path_->duration) path_time_ -= path_->duration;
    state_ = path_->evaluate(path_time_);
  }
  if (camera_) camera_->set_state(state_);
}

}  // namespace cameraControl
}  // namespace ov
