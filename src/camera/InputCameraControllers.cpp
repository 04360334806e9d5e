/*
 * Turns input events into the placement of hand-driven cameras. Most event handlers only record
 * held keys, stick values and mouse travel, and the frame step turns these into angles, distance
 * and position. The free camera uses up what was gathered, then calls the base frame step to reset
 * it. The spherical cameras sit around a point blended between two ticks: a tick gives the scene
 * camera a state to blend to, while control by hand cuts to the new one. The tracking camera takes
 * that point from a list of models.
 */
#include "camera/InputCameraControllers.h"

#include "engine/PhysicalModel.h"
#include "scripting/SceneCamera.h"

#include <qInput/Gamepad.h>
#include <qInput/GamepadProxy.h>
#include <qInput/InputManager.h>

#include <algorithm>
#include <cmath>

namespace ov {

// One entry each for yaw and pitch is enough: the spherical camera accepts either direction's
// action for an axis and takes the direction from the sign of the event's value.
PadCodeActions fixed_camera_pad(const qInput::Gamepad* pad) {
  return PadCodeActions(pad, {{IA_R_ZOOM_IN, 4},
                              {IA_R_ZOOM_OUT, 5},
                              {IA_R_NEXT_CAM, 1},
                              {IA_R_PREV_CAM, 0},
                              {IA_R_YAW_POS, 2},
                              {IA_R_PITCH_POS, 3}});
}

namespace {

// The first camera action of an event, in the table's order; IA_NONE for
// none.
eInputAction first_camera_action(const tActionEvent& event) {
  for (const int action : camera_actions())
    if (event.actions[static_cast<std::size_t>(action)]) return static_cast<eInputAction>(action);
  return IA_NONE;
}

// The zoom action of a pad button: zoom in wins where both share it.
eInputAction zoom_of_button(const tActionEvent& event) {
  if (event.actions[IA_R_ZOOM_IN]) return IA_R_ZOOM_IN;
  if (event.actions[IA_R_ZOOM_OUT]) return IA_R_ZOOM_OUT;
  return IA_NONE;
}

}  // namespace

// --- InputCameraController -------------------------------------------------------

InputCameraController::InputCameraController(ISceneCamera* camera, qInput::InputManager* input,
                                             bool frame_update)
    : ICameraController(camera, frame_update), input_(input) {
  // The manager is given this object's address, so the destructor has to take it back, and the
  // manager must still exist by then.
  if (input_) input_->add_input_listener(this);
}

InputCameraController::~InputCameraController() {
  if (input_) input_->remove_input_listener(this);
}

tActionEvent InputCameraController::actions_of(const tDeviceEvent& event) const {
  return key_map_ ? key_map_->actions_of(event) : unmapped(event);
}

// Only the held flags change here. The frame step copies them into forward_, left_ and the others,
// so a key that stays down keeps flying without further events.
void InputCameraController::key_pressed(const qInput::tKeyEvent& event) {
  const tFixedKeys keys = actions_of(device_event(event, true)).fixed;
  if (keys[FK_FLY_FORWARD]) key_w_ = true;
  if (keys[FK_FLY_LEFT]) key_a_ = true;
  if (keys[FK_FLY_BACK]) key_s_ = true;
  if (keys[FK_FLY_RIGHT]) key_d_ = true;
}

void InputCameraController::key_released(const qInput::tKeyEvent& event) {
  const tFixedKeys keys = actions_of(device_event(event, false)).fixed;
  if (keys[FK_FLY_FORWARD]) key_w_ = false;
  if (keys[FK_FLY_LEFT]) key_a_ = false;
  if (keys[FK_FLY_BACK]) key_s_ = false;
  if (keys[FK_FLY_RIGHT]) key_d_ = false;
}

void InputCameraController::mouse_moved(const qInput::tMouseMoveEvent& event) {
  mouse_x_ += static_cast<float>(event.dx);
  mouse_y_ += static_cast<float>(event.dy);
}

void InputCameraController::mouse_wheel(const qInput::tMouseWheelEvent& event) {
  // 120 per notch: half a degree of field of view per notch.
  wheel_ = static_cast<float>(event.delta) / -240.0f;
}

void InputCameraController::gamepad_axis_moved(const qInput::tGamepadAxisEvent& event) {
  const tActionEvent stick = actions_of(device_event(event));
  const float v = stick.value;
  if (stick.fixed[FK_PAD_LOOK_X]) pad_look_x_ = -20.0f * v;
  if (stick.fixed[FK_PAD_LOOK_Y]) pad_look_y_ = 20.0f * v;
  if (stick.fixed[FK_PAD_FLY_AHEAD]) {
    // A held key has already set the speed to 1, and the stick must not lower it. The first
    // non-zero stick value also stands until the next frame step: -0.6 gives forward 0.6 and
    // backward 0, and a following -0.9 changes nothing.
    if (forward_ == 0.0f) forward_ = std::max(-v, 0.0f);
    if (backward_ == 0.0f) backward_ = std::max(v, 0.0f);
  }
  if (stick.fixed[FK_PAD_FLY_ASIDE]) {
    if (left_ == 0.0f) left_ = std::max(-v, 0.0f);
    if (right_ == 0.0f) right_ = std::max(v, 0.0f);
  }
}

void InputCameraController::gamepad_button_pressed(const qInput::tGamepadButtonEvent& event) {
  if (actions_of(device_event(event, true)).fixed[FK_PAD_LOOK_TOGGLE]) toggle_held_ = true;
}

void InputCameraController::gamepad_button_released(const qInput::tGamepadButtonEvent& event) {
  if (actions_of(device_event(event, false)).fixed[FK_PAD_LOOK_TOGGLE]) toggle_held_ = false;
}

// The keys set the flying speeds to 0 or 1, replacing what a stick left there. A subclass that
// needs the gathered values must read them before calling this.
void InputCameraController::frame_update(float /*dt*/) {
  forward_ = key_w_ ? 1.0f : 0.0f;
  backward_ = key_s_ ? 1.0f : 0.0f;
  left_ = key_a_ ? 1.0f : 0.0f;
  right_ = key_d_ ? 1.0f : 0.0f;
  mouse_x_ = mouse_y_ = 0.0f;
  pad_look_x_ = pad_look_y_ = 0.0f;
  wheel_ = 0.0f;
  pad_toggle_ = toggle_held_;
}

// --- FreeCameraController --------------------------------------------------------

FreeCameraController::FreeCameraController(ISceneCamera* camera, qInput::InputManager* input)
    : InputCameraController(camera, input, true) {}

ICameraData& FreeCameraController::activate() {
  state_.set_fov(Ogre::Degree(30.0f));
  state_.move_to_look_at(Ogre::Vector3(0.0f, 5.0f, 0.0f), Ogre::Vector3(0.0f, 1.0f, 20.0f));
  return state_;
}

void FreeCameraController::frame_update(float dt) {
  // The cap keeps one jerk of the mouse from spinning the view: a travel of 12 becomes 7 / 3,
  // about 2.33, which at t 0.01 and speed_ 5 turns by about 0.012 radians.
  const Ogre::Vector2 m(std::clamp(mouse_x_, -7.0f, 7.0f) / 3.0f,
                        std::clamp(mouse_y_, -7.0f, 7.0f) / 3.0f);
  const float t = std::max(dt, 0.01f);
  // One flip per press of the toggle button, however long it is held.
  if (pad_toggle_ && !toggle_was_held_) look_mode_ = !look_mode_;
  toggle_was_held_ = pad_toggle_;
  if (!look_mode_ && (pad_look_x_ != 0.0f || pad_look_y_ != 0.0f)) {
    phi_ += 0.1f * pad_look_y_ * t;
    theta_ += 0.1f * pad_look_x_ * t;
  }
  if (m.x != 0.0f || m.y != 0.0f) {
    phi_ += 0.1f * m.x * t * speed_;
    theta_ += 0.1f * m.y * t * speed_;
  }
  if (wheel_ != 0.0f) {
    const float fov = state_.get_fov().valueDegrees() + wheel_;
    state_.set_fov(Ogre::Degree(std::clamp(fov, MIN_FOV, MAX_FOV)));
  }
  state_.move_rel(Ogre::Vector2(2.0f * t * (left_ - right_), 2.0f * t * (backward_ - forward_)));
  // A unit vector with theta_ measured from the vertical y axis: theta_ at 90 degrees and phi_ at
  // 0 look along +x.
  const Ogre::Vector3 direction(std::cos(phi_) * std::sin(theta_), std::cos(theta_),
                                std::sin(phi_) * std::sin(theta_));
  state_.move_to_look_at(state_.get_position(), state_.get_position() + direction);
  // Has to stay last: it clears the mouse, pad look and wheel read above and loads the key speeds
  // for the next frame.
  InputCameraController::frame_update(dt);
}

// --- SphericalCameraController ----------------------------------------------------

SphericalCameraController::SphericalCameraController(ISceneCamera* camera,
                                                     qInput::InputManager* input)
    : InputCameraController(camera, input, true) {}

void SphericalCameraController::place() {
  // At the tracking camera's start, with distance 9, theta_ 55 degrees and phi_ pi, the offset is
  // about (-7.4, 5.2, 0). The centre is the point that interpolate last computed, so a new
  // target_point_ has no effect until interpolate has run.
  offset_ = distance_ * Ogre::Vector3(std::sin(theta_) * std::cos(phi_), std::cos(theta_),
                                      std::sin(theta_) * std::sin(phi_));
  state_.move_to_look_at(interpolated_target_ + offset_, interpolated_target_);
}

void SphericalCameraController::update(float /*dt*/) {
  place();
  if (camera_) camera_->set_state(state_);
}

void SphericalCameraController::frame_update(float dt) {
  const float yaw = static_cast<float>(key_yaw_pos_) - static_cast<float>(key_yaw_neg_);
  const float pitch = static_cast<float>(key_pitch_pos_) - static_cast<float>(key_pitch_neg_);
  if (yaw != 0.0f || pitch != 0.0f) {
    phi_ += KEY_TURN_RATE * yaw * dt;
    theta_ += KEY_TURN_RATE * pitch * dt;
    changed_ = true;
  }
  if (changed_ || zoom_in_ || zoom_out_) {
    if (zoom_in_) distance_ -= 10.0f * dt;
    if (zoom_out_) distance_ += 10.0f * dt;
    // Events add to the angles unchecked; the limits are applied here, before placing. Keeping
    // theta_ between 10 and 70 degrees holds the camera above the target and off the vertical line
    // through it, where phi_ could no longer move it.
    distance_ = std::clamp(distance_, MIN_DISTANCE, MAX_DISTANCE);
    theta_ = std::clamp(theta_, Ogre::Degree(MIN_THETA_DEGREES).valueRadians(),
                        Ogre::Degree(MAX_THETA_DEGREES).valueRadians());
    place();
    // A cut replaces both states of the blend, so a turn or zoom by hand shows at once instead of
    // being spread over a tick.
    if (camera_) camera_->cut_to_state(state_);
  }
  changed_ = false;
}

void SphericalCameraController::interpolate(float alpha) {
  interpolated_target_ = previous_target_point_ * (1.0f - alpha) + target_point_ * alpha;
}

void SphericalCameraController::gamepad_axis_moved(const qInput::tGamepadAxisEvent& event) {
  InputCameraController::gamepad_axis_moved(event);
  const tActionSet axis = actions_of(device_event(event)).actions;
  if (axis[IA_R_YAW_NEG] || axis[IA_R_YAW_POS]) {
    // Each event adds its own small turn, 0.05 radians for a value of 1; changed_ leaves the
    // limits and the placing to the next frame step.
    phi_ += 0.05f * event.value;
    changed_ = true;
  } else if (axis[IA_R_PITCH_NEG] || axis[IA_R_PITCH_POS]) {
    theta_ += 0.05f * event.value;
    changed_ = true;
  }
}

// The last zoom pressed ends the other: with in held, pressing out zooms out, and letting go of in
// leaves that running. Letting go of out stops the zoom even while in is still down.
void SphericalCameraController::press_zoom(eInputAction action) {
  if (action == IA_R_ZOOM_IN) {
    zoom_in_ = true;
    zoom_out_ = false;
  } else if (action == IA_R_ZOOM_OUT) {
    zoom_out_ = true;
    zoom_in_ = false;
  }
}

void SphericalCameraController::release_zoom(eInputAction action) {
  if (action == IA_R_ZOOM_IN)
    zoom_in_ = false;
  else if (action == IA_R_ZOOM_OUT)
    zoom_out_ = false;
}

void SphericalCameraController::gamepad_button_pressed(const qInput::tGamepadButtonEvent& event) {
  InputCameraController::gamepad_button_pressed(event);
  press_zoom(zoom_of_button(actions_of(device_event(event, true))));
}

void SphericalCameraController::gamepad_button_released(const qInput::tGamepadButtonEvent& event) {
  InputCameraController::gamepad_button_released(event);
  release_zoom(zoom_of_button(actions_of(device_event(event, false))));
}

void SphericalCameraController::key_pressed(const qInput::tKeyEvent& event) {
  InputCameraController::key_pressed(event);
  const eInputAction action = first_camera_action(actions_of(device_event(event, true)));
  press_zoom(action);
  if (action == IA_R_YAW_NEG) key_yaw_neg_ = true;
  if (action == IA_R_YAW_POS) key_yaw_pos_ = true;
  if (action == IA_R_PITCH_NEG) key_pitch_neg_ = true;
  if (action == IA_R_PITCH_POS) key_pitch_pos_ = true;
}

void SphericalCameraController::key_released(const qInput::tKeyEvent& event) {
  InputCameraController::key_released(event);
  const eInputAction action = first_camera_action(actions_of(device_event(event, false)));
  release_zoom(action);
  if (action == IA_R_YAW_NEG) key_yaw_neg_ = false;
  if (action == IA_R_YAW_POS) key_yaw_pos_ = false;
  if (action == IA_R_PITCH_NEG) key_pitch_neg_ = false;
  if (action == IA_R_PITCH_POS) key_pitch_pos_ = false;
}

// --- TrackingSphericalCameraController ---------------------------------------------

TrackingSphericalCameraController::TrackingSphericalCameraController(ISceneCamera* camera,
                                                                     const Targets& targets,
                                                                     qInput::InputManager* input)
    : SphericalCameraController(camera, input) {
  // From the broadcast side (-x) and above: the sight line to the model
  // passes over the boards, wherever on the court it stands.
  set_distance(START_DISTANCE);
  set_angles(Ogre::Degree(START_THETA_DEGREES).valueRadians(), Ogre::Math::PI);
  set_targets(targets);
}

// current_ is a bare pointer to a model that the counted list keeps alive, so the two must change
// together; one kept from the old list could outlive its model.
void TrackingSphericalCameraController::set_targets(const Targets& targets) {
  targets_ = targets;
  if (targets_.empty()) {
    index_ = -1;
    current_ = nullptr;
  } else {
    index_ = 0;
    current_ = targets_.front().get();
  }
}

void TrackingSphericalCameraController::update(float dt) {
  // The old point has to be saved before the new one is written, because interpolate blends from
  // the one to the other. A step to another model is blended across a tick in the same way.
  previous_target_point_ = target_point_;
  const Ogre::Vector3 lift(0.0f, 1.5f, 0.0f);
  target_point_ = current_ ? current_->get_position() + lift : lift;
  SphericalCameraController::update(dt);
}

// With three models, a step from index 2 goes to 3 and clears current_; the next step finds no
// target and starts again at 0. While nothing is tracked index_ may lie outside the list, so use
// it only when current_ is set. An empty list ends at -1.
void TrackingSphericalCameraController::step_forward() {
  ++index_;
  const int count = static_cast<int>(targets_.size());
  if (!current_) {
    index_ = 0;
    current_ = targets_.empty() ? nullptr : targets_.front().get();
    if (!current_) index_ = -1;
  } else if (index_ >= count) {
    current_ = nullptr;
  } else {
    current_ = targets_[static_cast<std::size_t>(index_)].get();
  }
}

// The same walk backwards: from index 0 to -1 without a target, then to the last model. For an
// empty list count - 1 gives -1 again.
void TrackingSphericalCameraController::step_back() {
  --index_;
  const int count = static_cast<int>(targets_.size());
  if (!current_) {
    index_ = count - 1;
    current_ = targets_.empty() ? nullptr : targets_.back().get();
  } else if (index_ < 0) {
    current_ = nullptr;
  } else {
    current_ = targets_[static_cast<std::size_t>(index_)].get();
  }
}

void TrackingSphericalCameraController::gamepad_button_released(
    const qInput::tGamepadButtonEvent& event) {
  // The base call comes before the empty check so that the zoom and look flags are cleared even
  // with no models to step through.
  SphericalCameraController::gamepad_button_released(event);
  if (targets_.empty()) return;
  const tActionSet button = actions_of(device_event(event, false)).actions;
  if (button[IA_R_NEXT_CAM])
    step_forward();
  else if (button[IA_R_PREV_CAM])
    step_back();
}

void TrackingSphericalCameraController::key_released(const qInput::tKeyEvent& event) {
  SphericalCameraController::key_released(event);
  if (targets_.empty()) return;
  const eInputAction action = first_camera_action(actions_of(device_event(event, false)));
  if (action == IA_R_NEXT_CAM)
    step_forward();
  else if (action == IA_R_PREV_CAM)
    step_back();
}

}  // namespace ov
