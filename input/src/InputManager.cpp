/*
 * Drives one frame of input: each update polls the keyboard, the mouse and the pads, turns their
 * tables into listener calls and finally delivers the queued characters. The manager owns its
 * devices and deletes them on release, or on loss in the case of a pad. Proxies are cut from a pad
 * before it is deleted, so none is left pointing at freed memory.
 */
#include "qInput/InputManager.h"
#include <algorithm>
#include "qInput/Gamepad.h"
#include "qInput/Keyboard.h"
#include "qInput/Mouse.h"

namespace qInput {
InputManager::InputManager() = default;

// Derived back-ends release their own devices in their destructors; this
// catches whatever is left and cuts the proxies still registered loose.
InputManager::~InputManager() {
  InputManager::release();
  // A proxy can outlive the manager, and its destructor calls remove_device_listener on whatever
  // manager it still holds.
  device_listeners_.for_each([](InputDeviceListener& l) {
    if (auto* proxy = dynamic_cast<GamepadProxy*>(&l)) proxy->forget_manager();
  });
}

// Key events go out before the characters, so a listener hears of a press before text handled in
// the same update.
void InputManager::update() {
  ++update_count_;
  dispatch_keyboard();
  dispatch_mouse();
  dispatch_gamepads();
  dispatch_characters();
}

bool InputManager::release() {
  scan_for_devices(false);
  if (keyboard_) {
    keyboard_->release();
    delete keyboard_;
    keyboard_ = nullptr;
  }
  if (mouse_) {
    mouse_->release();
    delete mouse_;
    mouse_ = nullptr;
  }
  while (!gamepads_.empty()) {
    Gamepad* pad = gamepads_.front();
    // No announcement at shut-down, but no proxy keeps the deleted pad.
    unbind_proxies(pad);
    pad->release();
    gamepads_.erase(gamepads_.begin());
    delete pad;
  }
  characters_.clear();
  return true;
}

// The listener list also holds other kinds of listeners; the cast picks out the proxies.
void InputManager::unbind_proxies(const Gamepad* pad) {
  device_listeners_.for_each([pad](InputDeviceListener& l) {
    if (auto* proxy = dynamic_cast<GamepadProxy*>(&l)) proxy->forget_pad(pad);
  });
}

Gamepad* InputManager::find_gamepad(const GamepadId& id) {
  for (Gamepad* pad : gamepads_) {
    if (pad->get_id() == id) return pad;
  }
  return nullptr;
}

GamepadProxy InputManager::get_gamepad(unsigned index) {
  // An index past the end gives an unbound proxy, not an error.
  if (index >= gamepads_.size()) return GamepadProxy();
  return GamepadProxy(gamepads_[index]);
}

// Takes ownership on success. Null or a pad already listed returns false and leaves the list as it
// was, which prevents a double delete later.
bool InputManager::add_gamepad(Gamepad* pad) {
  if (!pad || std::find(gamepads_.begin(), gamepads_.end(), pad) != gamepads_.end()) return false;
  gamepads_.push_back(pad);
  // This proxy lives only for the announcement; a listener that wants to hold on to the pad copies
  // it.
  const GamepadProxy proxy(pad);
  device_listeners_.for_each([&](InputDeviceListener& l) { l.on_gamepad_connected(proxy); });
  return true;
}

void InputManager::scan_for_devices(bool on) {
  scanning_ = on;
}

void InputManager::dispatch_keyboard() {
  if (!keyboard_ || !keyboard_->update()) return;
  const ButtonTables& t = keyboard_->get_tables();
  for (int k = 0; k < Keyboard::KEY_COUNT; ++k) {
    if (t.pressed[k]) {
      const tKeyEvent e{keyboard_, k};
      input_listeners_.for_each([&](InputListener& l) { l.key_pressed(e); });
    }
    // Tested apart from pressed, so a key with both flags set would report both; for mouse and pad
    // buttons pressed wins.
    if (t.released[k]) {
      const tKeyEvent e{keyboard_, k};
      input_listeners_.for_each([&](InputListener& l) { l.key_released(e); });
    }
  }
}

void InputManager::dispatch_mouse() {
  // The mouse is updated before the listener test, so it is still polled when nobody listens.
  if (!mouse_ || !mouse_->update() || input_listeners_.empty()) return;
  const ButtonTables& t = mouse_->get_tables();
  for (int b = 0; b < mouse_->get_button_count(); ++b) {
    const tMouseButtonEvent e{b};
    if (t.pressed[b])
      input_listeners_.for_each([&](InputListener& l) { l.mouse_button_pressed(e); });
    else if (t.released[b])
      input_listeners_.for_each([&](InputListener& l) { l.mouse_button_released(e); });
  }
  if (mouse_->get_dx() != 0 || mouse_->get_dy() != 0) {
    const tMouseMoveEvent e{mouse_->get_dx(), mouse_->get_dy()};
    input_listeners_.for_each([&](InputListener& l) { l.mouse_moved(e); });
  }
  if (mouse_->get_wheel() != 0) {
    const tMouseWheelEvent e{mouse_->get_wheel()};
    input_listeners_.for_each([&](InputListener& l) { l.mouse_wheel(e); });
  }
  mouse_->clear_motion();
}

void InputManager::dispatch_gamepads() {
  std::size_t i = 0;
  while (i < gamepads_.size()) {
    Gamepad* pad = gamepads_[i];
    if (!pad->update()) {
      // Lost: the next pad moves into this position and is handled next.
      pad->release();
      // Leaves the list before the announcement, so listeners asking the manager for its pads no
      // longer find this one.
      gamepads_.erase(gamepads_.begin() + static_cast<std::ptrdiff_t>(i));
      check_gamepad_backend(pad);
      {
        // The block ends the proxy's life, and with it its registration, before the pad is
        // deleted. The leaving_ flag makes copies taken by listeners start empty.
        GamepadProxy proxy(pad);
        proxy.leaving_ = true;
        device_listeners_.for_each(
            [&](InputDeviceListener& l) { l.on_gamepad_disconnected(proxy); });
      }
      unbind_proxies(pad);  // those made during the announcement from the pad itself
      delete pad;
      // Skips the increment because the erase has already moved the next pad to index i.
      continue;
    }
    const ButtonTables& t = pad->get_tables();
    // The button count can include axis directions; the smaller number keeps the index inside the
    // tables.
    const int buttons = std::min(pad->get_button_count(), static_cast<int>(t.size()));
    for (int b = 0; b < buttons; ++b) {
      const tGamepadButtonEvent e{pad, b};
      if (t.pressed[b])
        input_listeners_.for_each([&](InputListener& l) { l.gamepad_button_pressed(e); });
      else if (t.released[b])
        input_listeners_.for_each([&](InputListener& l) { l.gamepad_button_released(e); });
    }
    // Sends an event for each axis in each frame, moved or not, while hats report only changes.
    for (int a = 0; a < pad->get_axis_count(); ++a) {
      float v = pad->get_axis_value_with_dead_zone(a);
      // Works on the rescaled value: with a dead zone of 0.2, a reading of 0.3 becomes 0.125 and
      // is sent as 0, while 0.6 becomes 0.5 and passes.
      if (-Gamepad::dead_zone < v && v < Gamepad::dead_zone) v = 0.0f;
      const tGamepadAxisEvent e{pad, a, v};
      input_listeners_.for_each([&](InputListener& l) { l.gamepad_axis_moved(e); });
    }
    for (int h = 0; h < pad->get_pov_count(); ++h) {
      if (pad->has_pov_changed(h)) {
        const tGamepadPovEvent e{pad, h, pad->get_pov(h)};
        input_listeners_.for_each([&](InputListener& l) { l.gamepad_pov_changed(e); });
      }
    }
    ++i;
  }
}

void InputManager::dispatch_characters() {
  while (!characters_.empty()) {
    // Copied and removed before the listeners run, so the event stays valid whatever happens to
    // the queue meanwhile.
    const tCharEvent e = characters_.front();
    characters_.pop_front();
    input_listeners_.for_each([&](InputListener& l) { l.character_typed(e); });
  }
}

}  // namespace qInput
