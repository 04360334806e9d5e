/*
 * Stores a controller's camera and frame-update flag, and has its manager forget it on
 * destruction.
 */
#include "camera/CameraController.h"

#include "camera/CameraManager.h"

namespace ov {

ICameraController::ICameraController(ISceneCamera* camera, bool frame_update)
    : camera_(camera), frame_update_(frame_update) {}

ICameraController::~ICameraController() {
  if (manager_) manager_->forget(this);
}

}  // namespace ov
