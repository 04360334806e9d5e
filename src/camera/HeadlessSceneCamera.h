#pragma once
// A scene camera without pictures: keeps the last two tick states and
// interpolates between them like the rendered camera, for tools and tests
// that measure what a camera would show.

#include "scripting/SceneCamera.h"

namespace ov {

class HeadlessSceneCamera : public ISceneCamera {
 public:
  void set_state(const tCameraState& state) override {
    previous_ = current_;
    current_ = state;
  }
  void cut_to_state(const tCameraState& state) override {
    previous_ = state;
    current_ = state;
  }
  const tCameraState& get_current_state() const override { return current_; }
  const tCameraState& get_previous_state() const { return previous_; }
  // What a frame at alpha (0: the previous tick, 1: the current) shows.
  const tCameraState& interpolate(float alpha) {
    interpolated_ = blend_camera_states(previous_, current_, alpha);
    return interpolated_;
  }
  const tCameraState& get_interpolated_state() const { return interpolated_; }

 private:
  tCameraState current_;
  tCameraState previous_;
  tCameraState interpolated_;
};

}  // namespace ov
