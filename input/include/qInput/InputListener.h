#pragma once
#include "qInput/InputEvents.h"

namespace qInput {
class GamepadProxy;

// Receives key, character, mouse and pad events on the main thread during
// the input manager's update. Every operation does nothing by default.
class InputListener {
 public:
  virtual ~InputListener() = default;
  virtual void key_pressed(const tKeyEvent&) {}
  virtual void key_released(const tKeyEvent&) {}
  virtual void character_typed(const tCharEvent&) {}
  virtual void mouse_moved(const tMouseMoveEvent&) {}
  virtual void mouse_wheel(const tMouseWheelEvent&) {}
  virtual void mouse_button_pressed(const tMouseButtonEvent&) {}
  virtual void mouse_button_released(const tMouseButtonEvent&) {}
  virtual void gamepad_axis_moved(const tGamepadAxisEvent&) {}
  virtual void gamepad_button_pressed(const tGamepadButtonEvent&) {}
  virtual void gamepad_button_released(const tGamepadButtonEvent&) {}
  virtual void gamepad_pov_changed(const tGamepadPovEvent&) {}
};

// Hears of pads coming and going. The proxy passed is a temporary: keep a
// copy of it (or its id), never the reference.
class InputDeviceListener {
 public:
  virtual ~InputDeviceListener() = default;
  virtual void on_gamepad_connected(const GamepadProxy&) {}
  virtual void on_gamepad_disconnected(const GamepadProxy&) {}
};

}  // namespace qInput
