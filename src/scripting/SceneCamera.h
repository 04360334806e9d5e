#pragma once
// The scene camera as the camera manager and its controllers drive it: a new
// state per tick (drawing blends from the old one to it) or a jump. The
// rendered camera implements it; HeadlessSceneCamera (camera/) stands in
// where nothing is drawn.

#include "scripting/CameraState.h"

namespace ov {

class ISceneCamera {
 public:
  virtual ~ISceneCamera() = default;
  // A new state for this tick: drawing blends from the old one to it.
  virtual void set_state(const tCameraState& state) = 0;
  // A jump: every frame from now on shows exactly this state.
  virtual void cut_to_state(const tCameraState& state) = 0;
  // The state of the last tick.
  virtual const tCameraState& get_current_state() const = 0;
};

}  // namespace ov
