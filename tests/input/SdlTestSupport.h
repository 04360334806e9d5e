#pragma once
// SDL for the back-end tests: the dummy video driver, injected events and
// virtual pads.
#include <SDL.h>
#include <string>

namespace vtest {
// A virtual pad attached for the life of the object (or until unplug).
class VirtualPad {
 public:
  // mapped: a pad with SDL's game-controller layout (15 buttons, 6 axes);
  // otherwise a plain joystick with the given counts.
  explicit VirtualPad(bool mapped = true, int axes = 3, int buttons = 4, int hats = 1,
                      const char* name = "Test Pad");
  ~VirtualPad() { unplug(); }
  VirtualPad(const VirtualPad&) = delete;
  VirtualPad& operator=(const VirtualPad&) = delete;

  void unplug();
  void plug();
  void set_axis(int axis, Sint16 value);
  void set_button(int button, bool down);
  void set_hat(int hat, Uint8 value);
  bool plugged() const { return instance_ >= 0; }

 private:
  int device_index() const;
  SDL_VirtualJoystickDesc desc_{};
  SDL_JoystickID instance_ = -1;
  SDL_Joystick* handle_ = nullptr;  // our own reference for setting values
};

void push_key(SDL_Scancode code, bool down, bool repeat = false);
void push_text(const char* utf8);
void push_mouse_motion(int xrel, int yrel);
void push_mouse_button(Uint8 button, bool down);
void push_wheel(int y, float precise_y, bool flipped = false);
void push_window_event(SDL_Window* window, Uint8 what);
// Empties SDL's own queue (nobody else drains it in the tests).
void drain_events();

}  // namespace vtest
