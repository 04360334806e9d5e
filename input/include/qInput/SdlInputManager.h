#pragma once
#include <memory>
#include "qInput/InputManager.h"

struct SDL_Window;

namespace qInput {
// The input manager over SDL2. It never owns the window: it is given one (or
// none, for tools and tests) and watches the SDL events of whoever pumps them.
// Keyboard and mouse come from events; pads are polled through SDL's
// game-controller mapping where one exists, as plain joysticks otherwise.
// While the window has the focus the cursor is confined to it.
//
// Hot-plug: SDL reports attached pads on the main thread, so there is no scan
// thread. With scanning on, each update looks at the attached pads once SDL
// has reported an arrival, and pads found are taken over and announced at
// the end of that update, after lost pads have been dropped and announced.
// A pad's id is its SDL GUID with its serial, else with the port-based name
// of its device node, else alone (PadIdentity.h); a second pad with the same
// text while the first is attached gets "#2" appended, and so on, so
// identical pads differ and a re-plugged pad gets its id back.
class SdlInputManager : public InputManager {
 public:
  explicit SdlInputManager(SDL_Window* window = nullptr);
  ~SdlInputManager() override;

  bool initialize() override;
  void update() override;
  bool release() override;
  void show_cursor(bool show) override;
  bool scan_devices() override;
  Gamepad* find_gamepad(const GamepadId& id) override;
  bool check_gamepad_backend(Gamepad* pad) override;

  // Whether the cursor is held inside the window now.
  bool is_cursor_confined() const;
  unsigned get_pending_count() const;

 private:
  struct Impl;
  void take_events();
  void move_pending_pads();
  // Queues the UTF-16 units of a typed text as characters.
  void push_text(const char* utf8);
  void confine_cursor(bool confine);

  std::unique_ptr<Impl> impl_;
};

}  // namespace qInput
