#pragma once
#include <SDL.h>
#include <vector>
#include "qInput/Gamepad.h"

namespace qInput {
// A game controller read through SDL. Pads with an SDL game-controller
// mapping get one fixed layout (triggers rest at 0):
//   axes    0 right stick x, 1 right stick y, 2 left stick y, 3 left stick x,
//           4 left trigger, 5 right trigger (sticks -1..1, down and right
//           positive; triggers 0..1)
//   buttons 0 west (X), 1 south (A), 2 east (B), 3 north (Y),
//           4 left shoulder, 5 right shoulder, 6 left trigger, 7 right trigger
//           (pressed beyond the axis-button threshold), 8 back, 9 start,
//           10 left stick, 11 right stick, 12 guide
//   hat     0 the d-pad
// Plain joysticks keep SDL's own order of axes, buttons and hats.
class SdlGamepad : public Gamepad {
 public:
  static constexpr int MAPPED_AXES = 6;
  static constexpr int MAPPED_BUTTONS = 13;
  static constexpr int MAPPED_HATS = 1;

  // Takes over an open joystick and, for a mapped pad, its controller.
  SdlGamepad(std::string name, InputManager* manager, GamepadId id, SDL_Joystick* joystick,
             SDL_GameController* controller);
  ~SdlGamepad() override;

  bool initialize() override;
  // Reads this frame's state; false once the pad is unplugged.
  bool update() override;
  bool release() override;

  int get_button_count() const override { return button_count_ + 2 * axis_count_; }
  float get_axis_value(int axis) const override;
  const tPovState* get_pov(int pov) const override;
  int get_pov_angle(int pov) const override;
  bool has_pov_changed(int pov) const override;
  int get_axis_negative_button(int axis) const override;
  int get_axis_positive_button(int axis) const override;

  SDL_JoystickID get_instance_id() const { return instance_id_; }
  bool is_attached() const;
  bool is_mapped() const { return controller_ != nullptr; }

  // Hat angle in degrees (-1 centred) of an SDL hat value.
  static int angle_from_hat(int hat);

 private:
  // Read this frame's axes, real buttons and hat angles.
  void read_mapped();
  void read_plain();

  SDL_Joystick* joystick_;
  SDL_GameController* controller_;
  SDL_JoystickID instance_id_;
  std::vector<float> axes_;             // this frame's values
  std::vector<int> angles_;             // this frame's hat angles
  std::vector<int> previous_angles_;    // the previous frame's
  std::vector<unsigned char> buttons_;  // this frame's real buttons, 1 when down
  std::vector<bool> changed_;           // hat angle differs from the previous frame
};

}  // namespace qInput
