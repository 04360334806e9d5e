#pragma once
// Scriptable devices and back-end for testing the manager without SDL.
#include <stdexcept>
#include <string>
#include <vector>
#include "qInput/Gamepad.h"
#include "qInput/InputManager.h"
#include "qInput/Keyboard.h"
#include "qInput/Mouse.h"

namespace vtest {
using namespace qInput;
class FakeKeyboard : public Keyboard {
 public:
  explicit FakeKeyboard(InputManager* m) : Keyboard("Keyboard", m) {}
  bool initialize() override { return true; }
  bool update() override { return ok; }
  bool release() override { return true; }
  ButtonTables& tables() { return tables_; }
  // Returned by update, so a test can make the keyboard fail its poll.
  bool ok = true;
};

class FakeMouse : public Mouse {
 public:
  explicit FakeMouse(InputManager* m) : Mouse("Mouse", m) { tables_.resize(5); }
  bool initialize() override { return true; }
  bool update() override { return true; }
  bool release() override { return true; }
  void show_cursor(bool show) override { shown = show; }
  ButtonTables& tables() { return tables_; }
  // The values stay until the next move, because update does not reset them.
  void move(int dx, int dy, int wheel) {
    dx_ = dx;
    dy_ = dy;
    wheel_ = wheel;
  }
  bool shown = true;
};

// A pad whose raw axis values and hat angles are set by the test; update
// applies the shared button rules like a polled device.
class FakePad : public Gamepad {
 public:
  FakePad(InputManager* m, const std::string& id, int axes, int buttons, int povs)
      : Gamepad("Fake " + id, m, GamepadId::for_device(id)) {
    // The arrays below must match the layout, since update indexes them by the layout's counts.
    // Hats start at -1, which is centred.
    set_layout(axes, buttons, povs);
    axis_values.assign(axes, 0.0f);
    angles.assign(povs, -1);
    previous.assign(povs, -1);
    down.assign(buttons, false);
  }
  bool initialize() override { return true; }
  bool update() override {
    // A detached pad leaves before the counter and the tables change, so updates counts successful
    // polls.
    if (!attached) return false;
    ++updates;
    for (int b = 0; b < button_count_; ++b) tables_.set_state(b, down[b]);
    for (int i = 0; i < axis_count_; ++i) {
      // Axis buttons follow the real ones in pairs, negative side first. With 10 buttons, axis 3
      // owns 16 and 17.
      tables_.set_state(button_count_ + 2 * i, axis_values[i] < -axis_button_threshold);
      tables_.set_state(button_count_ + 2 * i + 1, axis_values[i] > axis_button_threshold);
    }
    for (int h = 0; h < pov_count_; ++h) povs_[h].directions = pov_directions(angles[h]);
    changed.assign(pov_count_, false);
    // Compared before previous is overwritten, so a hat change is reported for one update.
    for (int h = 0; h < pov_count_; ++h) changed[h] = angles[h] != previous[h];
    previous = angles;
    return true;
  }
  bool release() override {
    ++releases;
    return true;
  }
  int get_button_count() const override { return button_count_ + 2 * axis_count_; }
  float get_axis_value(int a) const override {
    return a >= 0 && a < axis_count_ ? axis_values[a] : 0.0f;
  }
  const tPovState* get_pov(int h) const override {
    return h >= 0 && h < pov_count_ ? &povs_[h] : nullptr;
  }
  int get_pov_angle(int h) const override { return h >= 0 && h < pov_count_ ? angles[h] : -1; }
  bool has_pov_changed(int h) const override {
    // Bounded by the vector's own size because changed is empty until the first update.
    return h >= 0 && h < static_cast<int>(changed.size()) && changed[h];
  }
  int get_axis_negative_button(int a) const override {
    return a >= 0 && a < axis_count_ ? button_count_ + 2 * a : -1;
  }
  int get_axis_positive_button(int a) const override {
    return a >= 0 && a < axis_count_ ? button_count_ + 2 * a + 1 : -1;
  }
  void name_axis(int a, const std::wstring& name) { axis_names_[a] = name; }

  std::vector<float> axis_values;
  std::vector<int> angles;
  std::vector<int> previous;
  std::vector<bool> changed;
  std::vector<bool> down;
  bool attached = true;
  int updates = 0;
  int releases = 0;
};

class FakeManager : public InputManager {
 public:
  // Released here because a virtual call from the base destructor would no longer reach this
  // override.
  ~FakeManager() override { release(); }
  bool initialize() override {
    keyboard = new FakeKeyboard(this);
    mouse = new FakeMouse(this);
    set_keyboard(keyboard);
    set_mouse(mouse);
    return true;
  }
  bool release() override {
    // Cleared first so the shortcuts do not outlive the devices that the base class releases.
    keyboard = nullptr;
    mouse = nullptr;
    return InputManager::release();
  }
  void show_cursor(bool show) override { get_mouse()->show_cursor(show); }
  bool scan_devices() override { return false; }
  bool check_gamepad_backend(Gamepad* pad) override {
    if (!dynamic_cast<FakePad*>(pad)) throw std::runtime_error("wrong back-end");
    return true;
  }
  // The returned pointer is for scripting the pad and must not be used once the manager has
  // dropped it.
  FakePad* plug(const std::string& id, int axes = 2, int buttons = 4, int povs = 1) {
    auto* pad = new FakePad(this, id, axes, buttons, povs);
    add_gamepad(pad);
    return pad;
  }
  void type(char16_t c, int key) { push_character(tCharEvent{keyboard, key, c}); }

  FakeKeyboard* keyboard = nullptr;
  FakeMouse* mouse = nullptr;
};

}  // namespace vtest
