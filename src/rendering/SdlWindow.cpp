// The only source of the game that includes SDL's window-system header (its
// X11 macros break other libraries' headers).
#include "rendering/SdlWindow.h"

#include <SDL.h>
#include <SDL_syswm.h>

#include <stdexcept>

namespace ov {

namespace {
SDL_Window* as_window(void* w) {
  return static_cast<SDL_Window*>(w);
}
}  // namespace

// SDL counts how often each subsystem is initialised, so every successful SDL_InitSubSystem here
// needs one SDL_QuitSubSystem. The destructor does not run when the constructor throws, which is
// why the failure path below gives the subsystem back itself.
SdlWindow::SdlWindow(const std::string& title, unsigned width, unsigned height, bool fullscreen) {
  if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0)
    throw std::runtime_error(std::string("SDL video: ") + SDL_GetError());
  Uint32 flags = SDL_WINDOW_RESIZABLE | SDL_WINDOW_SHOWN;
  if (fullscreen) flags |= SDL_WINDOW_FULLSCREEN;
  window_ = SDL_CreateWindow(title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                             static_cast<int>(width), static_cast<int>(height), flags);
  if (!window_) {
    // The text is copied before the subsystem shuts down, since later SDL calls may replace the
    // stored error message.
    const std::string error = SDL_GetError();
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    throw std::runtime_error("SDL window: " + error);
  }
}

SdlWindow::~SdlWindow() {
  SDL_DestroyWindow(as_window(window_));
  SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

std::string SdlWindow::parent_window_handle() const {
  SDL_SysWMinfo info;
  // SDL reads the version in this struct to know which layout the caller was built with, so it
  // must be filled in before the query.
  SDL_VERSION(&info.version);
  if (!SDL_GetWindowWMInfo(as_window(window_), &info))
    throw std::runtime_error(std::string("SDL window info: ") + SDL_GetError());
  // info.info is a union, and its x11 member means something only when the subsystem is X11.
  if (info.subsystem != SDL_SYSWM_X11) throw std::runtime_error("the window is not an X11 window");
  return std::to_string(static_cast<unsigned long>(info.info.x11.window));
}

SdlWindow::tEvents SdlWindow::pump() {
  tEvents events;
  SDL_Event event;
  // The loop empties the queue, so several size changes in one pump leave only the last width and
  // height in the result.
  while (SDL_PollEvent(&event)) {
    if (event.type == SDL_QUIT) events.quit = true;
    if (event.type == SDL_WINDOWEVENT) {
      if (event.window.event == SDL_WINDOWEVENT_CLOSE) events.quit = true;
      if (event.window.event == SDL_WINDOWEVENT_SIZE_CHANGED) {
        events.resized = true;
        events.width = static_cast<unsigned>(event.window.data1);
        events.height = static_cast<unsigned>(event.window.data2);
      }
    }
  }
  return events;
}

void SdlWindow::set_size(unsigned width, unsigned height) {
  SDL_SetWindowSize(as_window(window_), static_cast<int>(width), static_cast<int>(height));
}

bool SdlWindow::set_fullscreen(bool fullscreen) {
  return SDL_SetWindowFullscreen(as_window(window_), fullscreen ? SDL_WINDOW_FULLSCREEN : 0) == 0;
}

bool SdlWindow::is_fullscreen() const {
  return (SDL_GetWindowFlags(as_window(window_)) & SDL_WINDOW_FULLSCREEN) != 0;
}

unsigned SdlWindow::get_width() const {
  int w = 0, h = 0;
  SDL_GetWindowSize(as_window(window_), &w, &h);
  return static_cast<unsigned>(w);
}

unsigned SdlWindow::get_height() const {
  int w = 0, h = 0;
  SDL_GetWindowSize(as_window(window_), &w, &h);
  return static_cast<unsigned>(h);
}

void SdlWindow::request_quit() {
  SDL_Event event;
  SDL_zero(event);
  // The event only joins the queue; the pump that later takes it out reports quit.
  event.type = SDL_QUIT;
  SDL_PushEvent(&event);
}

}  // namespace ov
