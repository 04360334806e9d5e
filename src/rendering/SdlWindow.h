#pragma once
// The game's window: SDL owns it and its events, OGRE draws into a child of
// it ("parentWindowHandle"). This header includes no SDL or X11 header.

#include <string>

namespace ov {

class SdlWindow {
 public:
  // What one pump of the event queue brought.
  struct tEvents {
    bool quit = false;     // the window was closed (or the process asked to quit)
    bool resized = false;  // width and height hold the new size
    unsigned width = 0;
    unsigned height = 0;
  };

  SdlWindow(const std::string& title, unsigned width, unsigned height, bool fullscreen);
  ~SdlWindow();
  SdlWindow(const SdlWindow&) = delete;
  SdlWindow& operator=(const SdlWindow&) = delete;

  // The native window id in decimal, for OGRE's "parentWindowHandle".
  std::string parent_window_handle() const;
  // Handles every pending event.
  tEvents pump();
  void set_size(unsigned width, unsigned height);
  // Full screen at the window's size (the display's mode changes to it),
  // or back to a window; false when the system refuses.
  bool set_fullscreen(bool fullscreen);
  bool is_fullscreen() const;
  unsigned get_width() const;
  unsigned get_height() const;
  // Asks the window to close, as the window manager's close button does.
  static void request_quit();

 private:
  void* window_ = nullptr;  // SDL_Window
};

}  // namespace ov
