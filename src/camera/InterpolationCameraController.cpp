/*
 * Eases a camera state from a start to a destination as update advances the clock. state_at takes
 * both ends and a time offset as arguments, so a caller can ask for a later blend without moving
 * the clock or changing the stored ends.
 */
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
  // Without a duration the move counts as finished, which also avoids dividing by zero.
  if (duration_ <= 0.0f) return 1.0f;
  // Half of the time gives a share of 0.5, a quarter only about 0.10.
  const float a = std::clamp((elapsed_ + ahead) / duration_, 0.0f, 1.0f);
  // Smootherstep: the picture starts and stops moving without a jolt, and
  // its speed is as good as zero in the last frames before the hand-over.
  return a * a * a * (a * (6.0f * a - 15.0f) + 10.0f);
}

tCameraState InterpolationCameraController::state_at(const tCameraState& start,
                                                     const tCameraState& destination,
                                                     float ahead) const {
  const float a = factor_at(ahead);
  // At the end the destination itself is returned, free of the rounding of a blend.
  return a >= 1.0f ? destination : blend_camera_states(start, destination, a);
}

void InterpolationCameraController::update(float dt) {
  elapsed_ += dt;
  state_ = state_at(start_, destination_, 0.0f);
}

}  // namespace ov
