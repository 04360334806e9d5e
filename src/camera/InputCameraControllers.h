#pragma once
// The debug cameras a developer flies by hand: the free camera (W, A, S, D,
// mouse, wheel and a pad) and the spherical cameras that orbit a point, the
// tracking one orbiting a model of the running game and stepping through
// its models. They listen to the input library from construction to
// destruction; only their frame and tick steps depend on being active.

#include "camera/CameraController.h"
#include "devices/ActionEvent.h"
#include "engine/PhysicalModel.h"

#include <qInput/InputListener.h>

#include <qapf/SmartPtr.h>

#include <vector>

namespace qInput {
class Gamepad;
class InputManager;
}  // namespace qInput

namespace ov {

// The debug cameras' pad without key maps (null: any pad): axis 2 yaws,
// axis 3 pitches, buttons 4 and 5 zoom in and out, 1 and 0 step to the
// next and the previous model.
PadCodeActions fixed_camera_pad(const qInput::Gamepad* pad = nullptr);

class InputCameraController : public ICameraController, public qInput::InputListener {
  QAPF_TYPE_RECORD(InputCameraController, ICameraController)
 public:
  // Registers with the input manager (null: none).
  InputCameraController(ISceneCamera* camera, qInput::InputManager* input, bool frame_update);
  ~InputCameraController() override;

  void key_pressed(const qInput::tKeyEvent& event) override;
  void key_released(const qInput::tKeyEvent& event) override;
  void mouse_moved(const qInput::tMouseMoveEvent& event) override;
  void mouse_wheel(const qInput::tMouseWheelEvent& event) override;
  // The free camera's sticks and its look button (fixed, FK_PAD_*).
  void gamepad_axis_moved(const qInput::tGamepadAxisEvent& event) override;
  void gamepad_button_pressed(const qInput::tGamepadButtonEvent& event) override;
  void gamepad_button_released(const qInput::tGamepadButtonEvent& event) override;
  // The input step: takes the held keys, clears the summed mouse, pad look
  // and wheel, takes whether the look button is held.
  void frame_update(float dt) override;

  float get_forward() const { return forward_; }
  float get_backward() const { return backward_; }
  float get_left() const { return left_; }
  float get_right() const { return right_; }
  float get_wheel() const { return wheel_; }

  // Not owned; null: pads and the mapped camera keys do nothing (the
  // flying keys still fly).
  void set_key_map(const IDeviceActions* map) { key_map_ = map; }

 protected:
  // The event's actions under the key map.
  tActionEvent actions_of(const tDeviceEvent& event) const;

  const IDeviceActions* key_map_ = nullptr;
  qInput::InputManager* input_;
  float pad_look_y_ = 0.0f;
  float pad_look_x_ = 0.0f;
  float forward_ = 0.0f;
  float backward_ = 0.0f;
  float left_ = 0.0f;
  float right_ = 0.0f;
  float mouse_x_ = 0.0f;
  float mouse_y_ = 0.0f;
  float wheel_ = 0.0f;
  bool pad_toggle_ = false;
  bool toggle_held_ = false;
  float speed_ = 5.0f;
  bool key_w_ = false;
  bool key_a_ = false;
  bool key_s_ = false;
  bool key_d_ = false;
};

class FreeCameraController : public InputCameraController {
  QAPF_TYPE_RECORD(FreeCameraController, InputCameraController)
 public:
  // The field of view the wheel may set, in degrees.
  static constexpr float MIN_FOV = 20.0f;
  static constexpr float MAX_FOV = 90.0f;

  FreeCameraController(ISceneCamera* camera, qInput::InputManager* input);

  // 30 degrees, from above the centre line looking along the court.
  ICameraData& activate() override;
  void frame_update(float dt) override;

  void set_theta(float radians) { theta_ = radians; }
  void set_phi(float radians) { phi_ = radians; }
  void set_look_mode(bool on) { look_mode_ = on; }
  float get_theta() const { return theta_; }
  float get_phi() const { return phi_; }
  bool get_look_mode() const { return look_mode_; }

 private:
  float theta_ = 0.0f;
  float phi_ = 0.0f;
  bool look_mode_ = false;
  // The toggle button was held at the last frame: one flip per press.
  bool toggle_was_held_ = false;
};

class SphericalCameraController : public InputCameraController {
  QAPF_TYPE_RECORD(SphericalCameraController, InputCameraController)
 public:
  static constexpr float MIN_DISTANCE = 1.0f;
  static constexpr float MAX_DISTANCE = 20.0f;
  static constexpr float MIN_THETA_DEGREES = 10.0f;
  static constexpr float MAX_THETA_DEGREES = 70.0f;

  // With frame updates, so that zoom and the clamps run under the manager.
  SphericalCameraController(ISceneCamera* camera, qInput::InputManager* input);

  // Places the camera on its sphere around the interpolated target point.
  void update(float dt) override;
  // Zoom and the clamps, then the camera jumps to the new placement.
  void frame_update(float dt) override;
  void interpolate(float alpha) override;

  void gamepad_axis_moved(const qInput::tGamepadAxisEvent& event) override;
  void gamepad_button_pressed(const qInput::tGamepadButtonEvent& event) override;
  void gamepad_button_released(const qInput::tGamepadButtonEvent& event) override;
  // The keyboard's camera actions: zoom keys as the pad's zoom buttons, the
  // yaw and pitch keys turn at KEY_TURN_RATE while held.
  void key_pressed(const qInput::tKeyEvent& event) override;
  void key_released(const qInput::tKeyEvent& event) override;

  // Radians per second of a held yaw or pitch key.
  static constexpr float KEY_TURN_RATE = 1.5f;

  float get_distance() const { return distance_; }
  void set_distance(float d) { distance_ = d; }
  float get_theta() const { return theta_; }
  float get_phi() const { return phi_; }
  void set_angles(float theta, float phi) {
    theta_ = theta;
    phi_ = phi;
  }
  const Ogre::Vector3& get_interpolated_target_point() const { return interpolated_target_; }

 protected:
  void place();
  // Zoom, as a pad button or a key of the map sets it.
  void press_zoom(eInputAction action);
  void release_zoom(eInputAction action);

  float distance_ = 2.0f;
  float theta_ = 0.0f;
  float phi_ = 0.0f;
  bool zoom_in_ = false;
  bool zoom_out_ = false;
  // The yaw and pitch keys held.
  bool key_yaw_neg_ = false;
  bool key_yaw_pos_ = false;
  bool key_pitch_neg_ = false;
  bool key_pitch_pos_ = false;
  Ogre::Vector3 target_point_{0.0f, 1.0f, 0.0f};
  Ogre::Vector3 previous_target_point_{0.0f, 1.0f, 0.0f};
  Ogre::Vector3 interpolated_target_{0.0f, 1.0f, 0.0f};
  bool changed_ = false;
  Ogre::Vector3 offset_ = Ogre::Vector3::ZERO;
};

class TrackingSphericalCameraController : public SphericalCameraController {
  QAPF_TYPE_RECORD(TrackingSphericalCameraController, SphericalCameraController)
 public:
  using Targets = std::vector<qapf::SmartPtr<PhysicalModel>>;
  // Where it starts: metres from the model and degrees from the vertical.
  static constexpr float START_DISTANCE = 9.0f;
  static constexpr float START_THETA_DEGREES = 55.0f;

  TrackingSphericalCameraController(ISceneCamera* camera, const Targets& targets,
                                    qInput::InputManager* input);

  // The list is copied (counted: a released game's models stay valid while
  // listed); the first model becomes the target.
  void set_targets(const Targets& targets);
  void update(float dt) override;
  void gamepad_button_released(const qInput::tGamepadButtonEvent& event) override;
  void key_released(const qInput::tKeyEvent& event) override;
  // The steps of the next and previous camera buttons; both pass a step
  // without target between the last and the first model.
  void step_forward();
  void step_back();

  PhysicalModel* get_current_target() const { return current_; }
  int get_index() const { return index_; }

 private:
  Targets targets_;
  PhysicalModel* current_ = nullptr;
  int index_ = -1;
};

}  // namespace ov
