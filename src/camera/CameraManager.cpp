#include "camera/CameraManager.h"

#include "camera/InputCameraControllers.h"
#include "camera/InterpolationCameraController.h"
#include "scripting/SceneCamera.h"

#include <qapf/LogStream.h>

#include <algorithm>
#include <cmath>

namespace ov {

CameraManager::CameraManager(ICameraController* initial, ISceneCamera* camera,
                             qInput::InputManager* input)
    : camera_(camera) {
  free_camera_ = std::make_unique<FreeCameraController>(camera, input);
  free_camera_->set_theta(Ogre::Degree(45.0f).valueRadians());
  free_camera_->set_phi(0.0f);
  free_camera_->set_look_mode(false);
  blend_ = std::make_unique<InterpolationCameraController>(camera);
  tracking_camera_ = std::make_unique<TrackingSphericalCameraController>(
      camera, TrackingSphericalCameraController::Targets(), input);
  set_active(initial);
}

CameraManager::~CameraManager() {
  for (ICameraController* c : {active_, target_, remembered_, source_})
    if (c) c->manager_ = nullptr;
  active_ = target_ = remembered_ = source_ = nullptr;
  free_camera_.reset();
  blend_.reset();
  tracking_camera_.reset();
}

bool CameraManager::is_owned(const ICameraController* c) const {
  return c == blend_.get() || c == free_camera_.get() || c == tracking_camera_.get();
}

void CameraManager::hold(ICameraController* c) {
  if (c && !is_owned(c)) c->manager_ = this;
}

void CameraManager::release_if_unused(ICameraController* c) {
  if (!c || is_owned(c) || c == active_ || c == target_ || c == remembered_ || c == source_) return;
  c->manager_ = nullptr;
}

void CameraManager::set_active(ICameraController* c) {
  ICameraController* old = active_;
  active_ = c;
  hold(c);
  release_if_unused(old);
}

void CameraManager::set_target(ICameraController* c) {
  ICameraController* old = target_;
  target_ = c;
  hold(c);
  release_if_unused(old);
}

void CameraManager::set_remembered(ICameraController* c) {
  ICameraController* old = remembered_;
  remembered_ = c;
  hold(c);
  release_if_unused(old);
}

void CameraManager::set_source(ICameraController* c) {
  ICameraController* old = source_;
  source_ = c;
  hold(c);
  release_if_unused(old);
}

void CameraManager::set_key_map(const IDeviceActions* map) {
  tracking_camera_->set_key_map(map);
}

void CameraManager::set_active_controller(ICameraController* controller, float seconds) {
  if (controller == active_) return;
  if (!active_ && seconds > 0.0f) {
    g_log << "cant interpolate " << seconds << " seconds cause the active cam controller is null"
          << qapf::logging::warn;
    seconds = 0.0f;
  }
  // What steered goes on moving as the blend's start; a blend interrupted
  // starts from where its picture is.
  ICameraController* from = active_ == blend_.get() ? nullptr : active_;
  set_target(nullptr);
  set_source(nullptr);
  if (!controller || seconds <= 0.0f) {
    set_active(controller);
    if (!controller) return;
    controller->activate();
    // A cut: the picture jumps at once instead of sweeping across the
    // next tick.
    if (camera_) camera_->cut_to_state(controller->get_state());
    return;
  }
  const tCameraState start = camera_ ? camera_->get_current_state() : active_->get_state();
  set_active(controller);
  set_target(controller);
  set_source(from);
  controller->activate();
  // The eased blend turns at most 15/8 of the even rate, and changes its
  // rate at most by 5.77 times the turn over the time squared.
  const float dot =
      std::min(1.0f, std::abs(start.orientation.Dot(controller->get_state().orientation)) /
                         (start.orientation.Norm() * controller->get_state().orientation.Norm()));
  const float turn = 2.0f * Ogre::Radian(std::acos(dot)).valueDegrees();
  seconds = std::max(
      {seconds, 1.875f * turn / BLEND_TURN_RATE, std::sqrt(5.77f * turn / BLEND_TURN_ACCEL)});
  source_previous_ = source_current_ = start;
  target_previous_ = target_current_ = controller->get_state();
  target_seen_ = controller->get_state().orientation;
  blend_->start_interpolation(start, controller->get_state(), seconds);
  set_active(blend_.get());
  blend_->activate();
}

void CameraManager::update(float dt) {
  if (!active_) return;
  tick_seconds_ = dt;
  if (active_ == blend_.get() && target_) {
    if (source_) {
      source_->update(dt);
      if (source_) {
        source_previous_ = source_current_;
        source_current_ = source_->get_state();
        blend_->set_start(source_current_);
      }
    }
    target_->update(dt);
    // The steps may have made the manager forget the target.
    if (!target_ || target_cut()) return;
    target_previous_ = target_current_;
    target_current_ = target_->get_state();
    blend_->set_destination(target_current_);
    blend_->update(dt);
    if (camera_) camera_->set_state(blend_->get_state());
    if (blend_->is_done()) finish_blend();
    return;
  }
  active_->update(dt);
  // The step may have made the manager forget the controller.
  if (!active_) return;
  if (camera_) camera_->set_state(active_->get_state());
}

void CameraManager::finish_blend() {
  ICameraController* target = target_;
  set_source(nullptr);
  set_target(nullptr);
  set_active(target);
  // The blend ended on the target's state. A target stepped per tick is
  // drawn between its last two states from here on, as during the blend.
  if (!camera_) return;
  if (target->has_frame_update()) {
    camera_->cut_to_state(target->get_state());
  } else {
    camera_->cut_to_state(target_previous_);
    camera_->set_state(target_current_);
  }
}

bool CameraManager::target_cut() {
  const Ogre::Quaternion& now = target_->get_state().orientation;
  const float dot =
      std::min(1.0f, std::abs(now.Dot(target_seen_)) / (now.Norm() * target_seen_.Norm()));
  target_seen_ = now;
  if (2.0f * Ogre::Radian(std::acos(dot)).valueDegrees() <= TARGET_CUT_DEGREES) return false;
  finish_blend();
  return true;
}

tCameraState CameraManager::end_state(const ICameraController* end, const tCameraState& previous,
                                      const tCameraState& current, float alpha) const {
  // A controller stepped per frame is drawn as it is; one stepped per tick
  // between its last two states, as the scene camera would draw it.
  if (end && end->has_frame_update()) return end->get_state();
  return blend_camera_states(previous, current, alpha);
}

void CameraManager::interpolate(float alpha) {
  if (!active_) return;
  if (active_ != blend_.get() || !target_) {
    active_->interpolate(alpha);
    return;
  }
  if (source_) source_->interpolate(alpha);
  target_->interpolate(alpha);
  const tCameraState start =
      source_ ? end_state(source_, source_previous_, source_current_, alpha) : blend_->get_start();
  const tCameraState destination = end_state(target_, target_previous_, target_current_, alpha);
  // The blend's clock runs to the next tick: the moment of this frame lies
  // alpha ticks past the last one, whose time is already counted.
  const float ahead = (alpha - 1.0f) * tick_seconds_;
  if (camera_) camera_->cut_to_state(blend_->state_at(start, destination, ahead));
}

void CameraManager::frame_update(float dt) {
  if (!active_) return;
  if (active_ == blend_.get() && target_) {
    if (source_ && source_->has_frame_update()) source_->frame_update(dt);
    if (target_ && target_->has_frame_update()) {
      target_->frame_update(dt);
      if (target_) target_cut();
    }
    return;
  }
  if (!active_->has_frame_update()) return;
  active_->frame_update(dt);
  if (active_ && camera_) camera_->cut_to_state(active_->get_state());
}

void CameraManager::toggle(ICameraController* debug_camera) {
  if (active_ == debug_camera) {
    ICameraController* back = remembered_;
    set_remembered(nullptr);
    set_active_controller(back, 0.0f);
    return;
  }
  if (!remembered_) {
    // During a blend the controller being blended to is the one to return to.
    set_remembered(active_ == blend_.get() ? target_ : active_);
  }
  set_active_controller(debug_camera, 0.0f);
}

void CameraManager::toggle_free_camera() {
  toggle(free_camera_.get());
}

void CameraManager::toggle_tracking_camera() {
  toggle(tracking_camera_.get());
}

void CameraManager::forget(ICameraController* controller) {
  if (!controller) return;
  if (remembered_ == controller) remembered_ = nullptr;
  if (source_ == controller) {
    // The blend starts from where the controller left its picture.
    source_ = nullptr;
    blend_->set_start(source_current_);
  }
  if (target_ == controller) {
    target_ = nullptr;
    // A blend towards it has nowhere to go.
    if (active_ == blend_.get()) active_ = nullptr;
  }
  if (active_ == controller) active_ = nullptr;
  controller->manager_ = nullptr;
}

}  // namespace ov
