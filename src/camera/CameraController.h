#pragma once
// What every camera controller is: it keeps a camera state and changes it
// when it becomes active, once per tick and (with the frame-update flag)
// once per rendered frame. Exactly one controller steers the scene camera
// at a time; the camera manager chooses it.

#include "scripting/CameraState.h"

#include <qapf/TypeRecord.h>

namespace ov {

class CameraManager;
class ISceneCamera;

class ICameraController {
  QAPF_ROOT_TYPE_RECORD(ICameraController)
 public:
  ICameraController(ISceneCamera* camera, bool frame_update);
  // A controller that the manager still knows is forgotten there first, so
  // the manager never steers a deleted controller.
  virtual ~ICameraController();
  ICameraController(const ICameraController&) = delete;
  ICameraController& operator=(const ICameraController&) = delete;

  // Becoming active; a controller may compute its state here.
  virtual ICameraData& activate() { return state_; }
  // Once per tick while active (dt: the tick's seconds).
  virtual void update(float /*dt*/) {}
  // Once per rendered frame while active, with the frame-update flag.
  virtual void frame_update(float /*dt*/) {}
  // Once per pass before rendering, with the loop's interpolation factor.
  virtual void interpolate(float /*alpha*/) {}

  const tCameraState& get_state() const { return state_; }
  tCameraState& get_state() { return state_; }
  bool has_frame_update() const { return frame_update_; }
  ISceneCamera* get_camera() const { return camera_; }

 protected:
  tCameraState state_;
  ISceneCamera* camera_;
  bool frame_update_;

 private:
  friend class CameraManager;
  // The manager that holds a pointer to this controller, if any.
  CameraManager* manager_ = nullptr;
};

}  // namespace ov
