/*
 * Turns listener callbacks into lines of text, so a test can compare the order and the values of
 * events in one step. Lines collect in one vector until take() hands them out and leaves it empty;
 * a tag in front tells several recorders apart. The hooks run after their line is stored, still
 * inside the manager's dispatch, which lets a test change listeners or proxies at that moment.
 */
#pragma once
// Listeners that write every call as one line of text.
#include <functional>
#include <map>
#include <sstream>
#include <string>
#include <vector>
#include "qInput/Gamepad.h"
#include "qInput/GamepadProxy.h"
#include "qInput/InputListener.h"

namespace vtest {
using namespace qInput;
class Recorder : public InputListener, public InputDeviceListener {
 public:
  explicit Recorder(std::string tag = "") : tag_(std::move(tag)) {}

  void key_pressed(const tKeyEvent& e) override { log("key+", e.key); }
  void key_released(const tKeyEvent& e) override { log("key-", e.key); }
  void character_typed(const tCharEvent& e) override {
    log("char", static_cast<int>(e.character), e.key);
  }
  void mouse_moved(const tMouseMoveEvent& e) override { log("move", e.dx, e.dy); }
  void mouse_wheel(const tMouseWheelEvent& e) override { log("wheel", e.delta); }
  void mouse_button_pressed(const tMouseButtonEvent& e) override { log("mouse+", e.button); }
  void mouse_button_released(const tMouseButtonEvent& e) override { log("mouse-", e.button); }
  void gamepad_axis_moved(const tGamepadAxisEvent& e) override {
    // Axis events come every frame, so they become lines on request only; the latest value is kept
    // either way.
    if (record_axes) {
      std::ostringstream s;
      s << tag_ << "axis " << e.axis << " " << e.value;
      lines.push_back(s.str());
    }
    axis_values[e.axis] = e.value;
  }
  void gamepad_button_pressed(const tGamepadButtonEvent& e) override { log("pad+", e.button); }
  void gamepad_button_released(const tGamepadButtonEvent& e) override { log("pad-", e.button); }
  void gamepad_pov_changed(const tGamepadPovEvent& e) override {
    // A hat without state prints -1, which keeps it apart from a centred one, 0.
    log("pov", e.pov, e.state ? e.state->directions : -1);
  }
  void on_gamepad_connected(const GamepadProxy& p) override {
    lines.push_back(tag_ + "connected " + p.get_id().get_printable());
    if (on_connect) on_connect(p);
  }
  void on_gamepad_disconnected(const GamepadProxy& p) override {
    lines.push_back(tag_ + "disconnected " + p.get_id().get_printable());
    if (on_disconnect) on_disconnect(p);
  }

  std::vector<std::string> take() {
    std::vector<std::string> out;
    out.swap(lines);
    return out;
  }

  std::vector<std::string> lines;
  std::map<int, float> axis_values;
  bool record_axes = false;
  std::function<void(const GamepadProxy&)> on_connect;
  std::function<void(const GamepadProxy&)> on_disconnect;
  std::function<void()> on_key;

 private:
  // -99 marks a call with a single number, so log("wheel", 120) gives "wheel 120".
  void log(const char* what, int a, int b = -99) {
    std::ostringstream s;
    s << tag_ << what << " " << a;
    if (b != -99) s << " " << b;
    lines.push_back(s.str());
    // what is a pointer, so it is wrapped in a string to compare the text and not the address.
    if (on_key && (std::string(what) == "key+")) on_key();
  }
  std::string tag_;
};

using Lines = std::vector<std::string>;

}  // namespace vtest
