#pragma once
// A keyboard and a pad that the menu tests press by hand: nothing to start,
// poll or release.

#include <qInput/Gamepad.h>
#include <qInput/GamepadId.h>
#include <qInput/Keyboard.h>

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

}  // namespace vtest
