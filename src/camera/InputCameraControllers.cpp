#include "camera/InputCameraControllers.h"

#include "engine/PhysicalModel.h"
#include "scripting/SceneCamera.h"

#include <qInput/Gamepad.h>
#include <qInput/GamepadProxy.h>
#include <qInput/InputManager.h>

#include <algorithm>
#include <cmath>

namespace ov {

// --- FixedCameraKeyMap ---------------------------------------------------------

int FixedCameraKeyMap::get_button(const qInput::Gamepad* pad, eInputAction action) const {
  if (!is_device(pad)) return -1;
  switch (action) {
    case IA_R_ZOOM_IN:
      return 4;
    case IA_R_ZOOM_OUT:
      return 5;
    case IA_R_NEXT_CAM:
      return 1;
    case IA_R_PREV_CAM:
      return 0;
    default:
      return -1;
  }
}

eInputAction FixedCameraKeyMap::get_axis_action(const qInput::Gamepad* pad, int axis) const {
  if (!is_device(pad)) return IA_NONE;
  if (axis == 2) return IA_R_YAW_POS;
  if (axis == 3) return IA_R_PITCH_POS;
  return IA_NONE;
}

// --- InputCameraController -------------------------------------------------------

InputCameraController::InputCameraController(ISceneCamera* camera, qInput::InputManager* input,
                                             bool frame_update)
    : ICameraController(camera, frame_update), input_(input) {
  if (input_) input_->add_input_listener(this);
}

InputCameraController::~InputCameraController() {
  if (input_) input_->remove_input_listener(this);
}

void InputCameraController::key_pressed(const qInput::tKeyEvent& event) {
  switch (event.key) {
    case KEY_W:
      key_w_ = true;
      break;
    case KEY_A:
      key_a_ = true;
      break;
    case KEY_S:
      key_s_ = true;
      break;
    case KEY_D:
      key_d_ = true;
      break;
    default:
      break;
  }
}

void InputCameraController::key_released(const qInput::tKeyEvent& event) {
  switch (event.key) {
    case KEY_W:
      key_w_ = false;
      break;
    case KEY_A:
      key_a_ = false;
      break;
    case KEY_S:
      key_s_ = false;
      break;
    case KEY_D:
      key_d_ = false;
      break;
    default:
      break;
  }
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
  const float v = event.value;
  switch (event.axis) {
    case 0:
      pad_look_x_ = -20.0f * v;
      break;
    case 1:
      pad_look_y_ = 20.0f * v;
      break;
    case 2:
      if (forward_ == 0.0f) forward_ = std::max(-v, 0.0f);
      if (backward_ == 0.0f) backward_ = std::max(v, 0.0f);
      break;
    case 3:
      if (left_ == 0.0f) left_ = std::max(-v, 0.0f);
      if (right_ == 0.0f) right_ = std::max(v, 0.0f);
      break;
    default:
      break;
  }
}

void InputCameraController::frame_update(float /*dt*/) {
  forward_ = key_w_ ? 1.0f : 0.0f;
  backward_ = key_s_ ? 1.0f : 0.0f;
  left_ = key_a_ ? 1.0f : 0.0f;
  right_ = key_d_ ? 1.0f : 0.0f;
  mouse_x_ = mouse_y_ = 0.0f;
  pad_look_x_ = pad_look_y_ = 0.0f;
  wheel_ = 0.0f;
  pad_toggle_ = false;
  if (input_ && input_->get_gamepad_count() > 0)
    pad_toggle_ = input_->get_gamepads()[0]->is_button_held(PAD_TOGGLE_BUTTON);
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
  const Ogre::Vector3 direction(std::cos(phi_) * std::sin(theta_), std::cos(theta_),
                                std::sin(phi_) * std::sin(theta_));
  state_.move_to_look_at(state_.get_position(), state_.get_position() + direction);
  InputCameraController::frame_update(dt);
}

// --- SphericalCameraController ----------------------------------------------------

SphericalCameraController::SphericalCameraController(ISceneCamera* camera,
                                                     qInput::InputManager* input)
    : InputCameraController(camera, input, true) {}

void SphericalCameraController::place() {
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
    distance_ = std::clamp(distance_, MIN_DISTANCE, MAX_DISTANCE);
    theta_ = std::clamp(theta_, Ogre::Degree(MIN_THETA_DEGREES).valueRadians(),
                        Ogre::Degree(MAX_THETA_DEGREES).valueRadians());
    place();
    if (camera_) camera_->cut_to_state(state_);
  }
  changed_ = false;
}

void SphericalCameraController::interpolate(float alpha) {
  interpolated_target_ = previous_target_point_ * (1.0f - alpha) + target_point_ * alpha;
}

void SphericalCameraController::gamepad_axis_moved(const qInput::tGamepadAxisEvent& event) {
  InputCameraController::gamepad_axis_moved(event);
  if (!key_map_) return;
  const eInputAction action = key_map_->get_axis_action(event.gamepad, event.axis);
  if (action == IA_R_YAW_NEG || action == IA_R_YAW_POS) {
    phi_ += 0.05f * event.value;
    changed_ = true;
  } else if (action == IA_R_PITCH_NEG || action == IA_R_PITCH_POS) {
    theta_ += 0.05f * event.value;
    changed_ = true;
  }
}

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

namespace {

// The zoom action of a pad button: zoom in wins where both share it.
eInputAction zoom_of_button(const ICameraKeyMap& map, const qInput::Gamepad* pad, int button) {
  if (button < 0) return IA_NONE;
  if (button == map.get_button(pad, IA_R_ZOOM_IN)) return IA_R_ZOOM_IN;
  if (button == map.get_button(pad, IA_R_ZOOM_OUT)) return IA_R_ZOOM_OUT;
  return IA_NONE;
}

}  // namespace

void SphericalCameraController::gamepad_button_pressed(const qInput::tGamepadButtonEvent& event) {
  if (key_map_) press_zoom(zoom_of_button(*key_map_, event.gamepad, event.button));
}

void SphericalCameraController::gamepad_button_released(const qInput::tGamepadButtonEvent& event) {
  if (key_map_) release_zoom(zoom_of_button(*key_map_, event.gamepad, event.button));
}

void SphericalCameraController::key_pressed(const qInput::tKeyEvent& event) {
  InputCameraController::key_pressed(event);
  if (!key_map_) return;
  const eInputAction action = key_map_->get_key_action(event.key);
  press_zoom(action);
  if (action == IA_R_YAW_NEG) key_yaw_neg_ = true;
  if (action == IA_R_YAW_POS) key_yaw_pos_ = true;
  if (action == IA_R_PITCH_NEG) key_pitch_neg_ = true;
  if (action == IA_R_PITCH_POS) key_pitch_pos_ = true;
}

void SphericalCameraController::key_released(const qInput::tKeyEvent& event) {
  InputCameraController::key_released(event);
  if (!key_map_) return;
  const eInputAction action = key_map_->get_key_action(event.key);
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
  previous_target_point_ = target_point_;
  const Ogre::Vector3 lift(0.0f, 1.5f, 0.0f);
  target_point_ = current_ ? current_->get_position() + lift : lift;
  SphericalCameraController::update(dt);
}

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
  SphericalCameraController::gamepad_button_released(event);
  if (!key_map_ || targets_.empty() || event.button < 0) return;
  if (event.button == key_map_->get_button(event.gamepad, IA_R_NEXT_CAM))
    step_forward();
  else if (event.button == key_map_->get_button(event.gamepad, IA_R_PREV_CAM))
    step_back();
}

void TrackingSphericalCameraController::key_released(const qInput::tKeyEvent& event) {
  SphericalCameraController::key_released(event);
  if (!key_map_ || targets_.empty()) return;
  const eInputAction action = key_map_->get_key_action(event.key);
  if (action == IA_R_NEXT_CAM)
    step_forward();
  else if (action == IA_R_PREV_CAM)
    step_back();
}

}  // namespace ov
