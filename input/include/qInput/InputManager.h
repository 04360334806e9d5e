#pragma once
#include <atomic>
#include <cstdint>
#include <deque>
#include <mutex>
#include <vector>
#include "qInput/GamepadProxy.h"
#include "qInput/InputEvents.h"
#include "qInput/InputListener.h"
#include "qInput/ListenerList.h"

namespace qInput {
class Keyboard;
class Mouse;
class Gamepad;

// The hub of the library: owns keyboard, mouse and the connected pads, keeps
// the listeners, and once per rendered frame reads every device and hands the
// changes to the listeners (keyboard, mouse, pads, then characters).
// Main thread only.
class InputManager {
 public:
  InputManager();
  virtual ~InputManager();
  InputManager(const InputManager&) = delete;
  InputManager& operator=(const InputManager&) = delete;

  // Creates the devices; false on any failure.
  virtual bool initialize() = 0;
  // One frame of dispatch.
  virtual void update();
  // Frames of dispatch so far: what came in between two values of it
  // arrived in one frame.
  std::uint64_t get_update_count() const { return update_count_; }
  // Stops hot-plug scanning, releases and deletes every device.
  virtual bool release();
  virtual void show_cursor(bool show) = 0;
  // Looks for newly attached pads and leaves them pending; true when some
  // are pending.
  virtual bool scan_devices() = 0;
  // The connected pad with that id, first in connection order; null if none.
  virtual Gamepad* find_gamepad(const GamepadId& id);
  // Confirms a pad belongs to this back-end; throws otherwise.
  virtual bool check_gamepad_backend(Gamepad* pad) = 0;

  bool add_input_listener(InputListener* listener) { return input_listeners_.add(listener); }
  bool remove_input_listener(InputListener* listener) { return input_listeners_.remove(listener); }
  bool add_device_listener(InputDeviceListener* listener) {
    return device_listeners_.add(listener);
  }
  bool remove_device_listener(InputDeviceListener* listener) {
    return device_listeners_.remove(listener);
  }

  // A proxy bound to the index-th connected pad, unbound past the end.
  GamepadProxy get_gamepad(unsigned index);
  // Appends the pad and announces it; false if it is already connected.
  bool add_gamepad(Gamepad* pad);
  // Turns looking for newly attached pads on or off.
  virtual void scan_for_devices(bool on);
  bool is_scanning() const { return scanning_; }

  Keyboard* get_keyboard() const { return keyboard_; }
  Mouse* get_mouse() const { return mouse_; }
  unsigned get_gamepad_count() const { return static_cast<unsigned>(gamepads_.size()); }
  // The connected pads in connection order.
  const std::vector<Gamepad*>& get_gamepads() const { return gamepads_; }

 protected:
  // The four dispatch steps, in this order.
  void dispatch_keyboard();
  void dispatch_mouse();
  void dispatch_gamepads();
  void dispatch_characters();

  void set_keyboard(Keyboard* keyboard) { keyboard_ = keyboard; }
  void set_mouse(Mouse* mouse) { mouse_ = mouse; }
  void push_character(const tCharEvent& event) { characters_.push_back(event); }
  // Every proxy bound to the pad lets go of it; call before deleting a pad.
  void unbind_proxies(const Gamepad* pad);

  std::atomic<bool> scanning_{false};
  std::uint64_t update_count_ = 0;
  std::mutex mutex_;  // guards the back-end's pending pads

 private:
  ListenerList<InputListener> input_listeners_;
  Keyboard* keyboard_ = nullptr;
  Mouse* mouse_ = nullptr;
  std::vector<Gamepad*> gamepads_;
  std::deque<tCharEvent> characters_;
  ListenerList<InputDeviceListener> device_listeners_;
};

}  // namespace qInput
