#pragma once
// A keyboard and a pad that the menu tests press by hand: nothing to start,
// poll or release.

#include <qInput/Gamepad.h>
#include <qInput/GamepadId.h>
#include <qInput/Keyboard.h>

#include "devices/ActionEvent.h"

namespace vtest {

class TestKeyboard : public qInput::Keyboard {
 public:
  TestKeyboard() : Keyboard("Keyboard", nullptr) {}
  bool initialize() override { return true; }
  bool update() override { return true; }
  bool release() override { return true; }
};

// A pad whose axis sides are the virtual buttons 20 + 2 * axis (negative)
// and 21 + 2 * axis (positive).
class TestPad : public qInput::Gamepad {
 public:
  TestPad() : Gamepad("Pad", nullptr, qInput::GamepadId::for_device("test")) {}
  bool initialize() override { return true; }
  bool update() override { return true; }
  bool release() override { return true; }
  float get_axis_value(int) const override { return 0.0f; }
  const qInput::tPovState* get_pov(int) const override { return nullptr; }
  int get_pov_angle(int) const override { return -1; }
  bool has_pov_changed(int) const override { return false; }
  int get_axis_negative_button(int axis) const override { return axis < 0 ? -1 : 20 + 2 * axis; }
  int get_axis_positive_button(int axis) const override { return axis < 0 ? -1 : 21 + 2 * axis; }
};

// The tests' keyboard map of the menus: the arrows, Return and Escape.
inline ov::tActionEvent menu_keys(const ov::tDeviceEvent& event) {
  return ov::translate(event, {{ov::IA_LEFT, 203},
                               {ov::IA_RIGHT, 205},
                               {ov::IA_UP, 200},
                               {ov::IA_DOWN, 208},
                               {ov::IA_CONTINUE, 28},
                               {ov::IA_CANCEL, 1}});
}

// The tests' pad map of the menus: directions on the stick's axes 0 (x)
// and 1 (y), continue 1, cancel 2, the zoom buttons 4 and 5.
inline ov::tActionEvent menu_pad(const ov::tDeviceEvent& event) {
  return ov::translate(event, {{ov::IA_LEFT, 0},
                               {ov::IA_RIGHT, 0},
                               {ov::IA_UP, 1},
                               {ov::IA_DOWN, 1},
                               {ov::IA_CONTINUE, 1},
                               {ov::IA_CANCEL, 2},
                               {ov::IA_R_ZOOM_IN, 4},
                               {ov::IA_R_ZOOM_OUT, 5}});
}

}  // namespace vtest
