#include "camera/InterpolationCameraController.h"

#include <algorithm>

namespace ov {

InterpolationCameraController::InterpolationCameraController(ISceneCamera* camera)
    : ICameraController(camera, false) {}

void InterpolationCameraController::start_interpolation(const tCameraState& start,
                                                        const tCameraState& destination,
                                                        float seconds) {
  elapsed_ = 0.0f;
  start_ = start;
  destination_ = destination;
  duration_ = seconds;
}

ICameraData& InterpolationCameraController::activate() {
  elapsed_ = 0.0f;
  return state_;
}

float InterpolationCameraController::factor_at(float ahead) const {
  if (duration_ <= 0.0f) return 1.0f;
  const float a = std::clamp((elapsed_ + ahead) / duration_, 0.0f, 1.0f);
  // Smoothstep: no sudden start or stop of the picture's movement.
  return a * a * (3.0f - 2.0f * a);
}

tCameraState InterpolationCameraController::state_at(const tCameraState& start,
                                                     const tCameraState& destination,
                                                     float ahead) const {
  const float a = factor_at(ahead);
  return a >= 1.0f ? destination : blend_camera_states(start, destination, a);
}

void InterpolationCameraController::update(float dt) {
  elapsed_ += dt;
  state_ = state_at(start_, destination_, 0.0f);
}

}  // namespace ov
