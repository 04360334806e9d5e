#pragma once
// Holds which camera controller steers the scene camera, drives it every
// tick and every frame, copies its state into the scene camera and blends
// over a given time to a newly chosen controller. Owns the free and the
// tracking debug cameras and the blending controller.
//
// Controllers passed in stay their callers'. The manager forgets a
// controller that is deleted (or handed to forget) while it still points to
// it: as the active one, the target of a blend or the one a debug camera
// will return to. So a freed controller is never activated again.

#include "scripting/CameraState.h"

#include <memory>

namespace qInput {
class InputManager;
}

namespace ov {

class FreeCameraController;
class ICameraController;
class IDeviceActions;
class ISceneCamera;
class InterpolationCameraController;
class TrackingSphericalCameraController;

class CameraManager {
 public:
  // A blend's own turn stays within these (degrees per second, and per
  // second squared): a blend over a wide turn takes longer than asked.
  static constexpr float BLEND_TURN_RATE = 22.0f;
  static constexpr float BLEND_TURN_ACCEL = 60.0f;
  // A target of a blend that turns further in one step has cut: the blend
  // ends in a cut to it.
  static constexpr float TARGET_CUT_DEGREES = 6.0f;

  // No active controller unless one is given. The input manager may be
  // null (no debug flying).
  CameraManager(ICameraController* initial, ISceneCamera* camera, qInput::InputManager* input);
  virtual ~CameraManager();
  CameraManager(const CameraManager&) = delete;
  CameraManager& operator=(const CameraManager&) = delete;

  // Once per rendered frame: the active controller's frame step, then the
  // camera jumps to its state. During a blend, the frame steps of both ends.
  virtual void frame_update(float dt);
  // Once per tick: the active controller's step, and the camera takes its
  // state as the tick's new state. A blend runs from the controller that
  // steered to the new one, both going on with their steps, so the picture
  // moves on without a jolt at either end; when its time is up the new
  // controller steers (without activating it again: that would throw away
  // where it moved during the blend).
  virtual void update(float dt);
  // Once per pass before rendering, with the loop's interpolation factor:
  // the active controller's interpolate; during a blend, the camera is set
  // to the blend at that moment between the ticks.
  void interpolate(float alpha);

  // A cut (seconds 0: the camera jumps to the controller's state at once)
  // or a blend (at least as long as its turn needs) from what the camera
  // shows now, moving on
  // with the controller that steered. Asking for a blend with nothing
  // active logs a warning and cuts. Null with 0 seconds leaves the manager
  // idle.
  void set_active_controller(ICameraController* controller, float seconds);
  // Debug keys: switch the debug camera on (remembering the controller that
  // steered) or off again (back to it, without a blend).
  void toggle_free_camera();
  void toggle_tracking_camera();
  // Drops every pointer to the controller. If it was steering, nothing
  // steers until a controller is set; the camera keeps its last state.
  void forget(ICameraController* controller);

  ICameraController* get_active_controller() const { return active_; }
  ICameraController* get_remembered_controller() const { return remembered_; }
  // The controller being blended to; null when no blend runs.
  ICameraController* get_target_controller() const { return target_; }
  // The controller a blend starts from; null when none (or forgotten).
  ICameraController* get_source_controller() const { return source_; }
  bool is_blending() const { return target_ != nullptr; }
  FreeCameraController& get_free_camera() { return *free_camera_; }
  TrackingSphericalCameraController& get_tracking_camera() { return *tracking_camera_; }
  InterpolationCameraController& get_blend_controller() { return *blend_; }
  ISceneCamera* get_camera() const { return camera_; }
  // The pad map of the spherical debug cameras (not owned; null: none).
  void set_key_map(const IDeviceActions* map);

 private:
  bool is_owned(const ICameraController* controller) const;
  // Marks a controller the manager points to, and unmarks one it no longer
  // points to anywhere.
  void hold(ICameraController* controller);
  void release_if_unused(ICameraController* controller);
  void set_active(ICameraController* controller);
  void set_target(ICameraController* controller);
  void set_remembered(ICameraController* controller);
  void set_source(ICameraController* controller);
  // The state of a blend's end at the pass's interpolation factor.
  tCameraState end_state(const ICameraController* end, const tCameraState& previous,
                         const tCameraState& current, float alpha) const;
  void toggle(ICameraController* debug_camera);
  void finish_blend();
  // Ends the blend when its target cut since it was last looked at.
  bool target_cut();

  ICameraController* active_ = nullptr;
  ICameraController* remembered_ = nullptr;
  ICameraController* target_ = nullptr;
  ICameraController* source_ = nullptr;
  // The two ends' states of the last two ticks, and the tick's seconds.
  tCameraState source_previous_, source_current_;
  tCameraState target_previous_, target_current_;
  float tick_seconds_ = 0.0f;
  Ogre::Quaternion target_seen_ = Ogre::Quaternion::IDENTITY;
  std::unique_ptr<InterpolationCameraController> blend_;
  std::unique_ptr<FreeCameraController> free_camera_;
  std::unique_ptr<TrackingSphericalCameraController> tracking_camera_;
  ISceneCamera* camera_;
};

}  // namespace ov
