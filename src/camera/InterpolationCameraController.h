#pragma once
// Moves the picture from one camera state to another over a given time:
// position and field of view linearly, orientation along the shorter arc,
// eased in and out so the picture starts and stops moving smoothly. The
// camera manager keeps both ends moving with the controllers they belong
// to.

#include "camera/CameraController.h"

namespace ov {

class InterpolationCameraController : public ICameraController {
  QAPF_TYPE_RECORD(InterpolationCameraController, ICameraController)
 public:
  explicit InterpolationCameraController(ISceneCamera* camera);

  void start_interpolation(const tCameraState& start, const tCameraState& destination,
                           float seconds);
  // Restarts the clock.
  ICameraData& activate() override;
  // Advances the clock and takes the state of the new time.
  void update(float dt) override;

  // The blend between the two states at `ahead` seconds past the clock.
  tCameraState state_at(const tCameraState& start, const tCameraState& destination,
                        float ahead) const;
  // The share of the way, 0..1, at `ahead` seconds past the clock.
  float factor_at(float ahead) const;

  // The ends follow the controllers they belong to.
  void set_start(const tCameraState& start) { start_ = start; }
  void set_destination(const tCameraState& destination) { destination_ = destination; }
  const tCameraState& get_start() const { return start_; }
  const tCameraState& get_destination() const { return destination_; }
  float get_duration() const { return duration_; }
  float get_elapsed() const { return elapsed_; }
  // Sums of tick lengths fall a little short of whole seconds.
  bool is_done() const { return elapsed_ >= duration_ - 1e-4f; }

 private:
  tCameraState start_;
  tCameraState destination_;
  float duration_ = 0.0f;
  float elapsed_ = 0.0f;
};

}  // namespace ov
