/*
 * Wraps SDL, Xlib and process spawning in calls that each acquire what they need and release it
 * before returning; only DisplayHold keeps something open between calls. SDL counts the starts of
 * its video subsystem, so every successful start here is paired with one quit, and a query made
 * during a hold does not close the device. Both dialog functions first ask dialogs_allowed and
 * fall back to stderr when no box can be shown.
 */
#include "shell/Platform.h"

#include <SDL.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <spawn.h>
#include <sys/wait.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

extern char** environ;

namespace ov {
namespace platform {

namespace {
bool has_display() {
  const char* x = std::getenv("DISPLAY");
  const char* wayland = std::getenv("WAYLAND_DISPLAY");
  // A variable that is set but empty counts as no display.
  return (x && *x) || (wayland && *wayland);
}
}  // namespace

bool dialogs_allowed() {
  const char* off = std::getenv("VELMORA_NO_DIALOGS");
  // An empty value or "0" leaves dialogs on; any other text, such as "1", turns them off.
  if (off && *off && std::strcmp(off, "0") != 0) return false;
  return has_display();
}

tDisplayLimits query_display_limits() {
  tDisplayLimits limits;
  // A failed start takes no reference, so this path returns without a quit.
  if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) return limits;
  const int count = SDL_GetNumDisplayModes(0);
  // SDL reports an error as a negative count, in which case the loop does not run and the mode
  // list stays empty.
  for (int i = 0; i < count; ++i) {
    SDL_DisplayMode mode;
    if (SDL_GetDisplayMode(0, i, &mode) != 0) continue;
    const tVideoMode m{mode.w, mode.h};
    bool known = false;
    // SDL lists a size once per refresh rate or pixel format; 1920x1080 at 60 and at 144 Hz is
    // kept once, at its first position.
    for (const tVideoMode& k : limits.modes) known = known || k == m;
    if (!known && m.width > 0 && m.height > 0) limits.modes.push_back(m);
  }
  SDL_DisplayMode desktop;
  if (SDL_GetDesktopDisplayMode(0, &desktop) == 0) limits.desktop = {desktop.w, desktop.h};
  SDL_QuitSubSystem(SDL_INIT_VIDEO);
  return limits;
}

// The result is remembered so that the destructor gives back only a reference that was really
// taken.
DisplayHold::DisplayHold() : held_(SDL_InitSubSystem(SDL_INIT_VIDEO) == 0) {}

DisplayHold::~DisplayHold() {
  if (held_) SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

void show_message(const std::string& caption, const std::string& text, bool error) {
  // The order matters: SDL is not asked for a box when dialogs are off, and the text goes to
  // stderr in that case or when the box fails.
  if (!dialogs_allowed() ||
      SDL_ShowSimpleMessageBox(error ? SDL_MESSAGEBOX_ERROR : SDL_MESSAGEBOX_INFORMATION,
                               caption.c_str(), text.c_str(), nullptr) != 0)
    std::fprintf(stderr, "%s: %s\n", caption.c_str(), text.c_str());
}

bool ask_yes_no(const std::string& caption, const std::string& text) {
  if (dialogs_allowed()) {
    const SDL_MessageBoxButtonData buttons[] = {{SDL_MESSAGEBOX_BUTTON_RETURNKEY_DEFAULT, 1, "Yes"},
                                                {SDL_MESSAGEBOX_BUTTON_ESCAPEKEY_DEFAULT, 0, "No"}};
    const SDL_MessageBoxData box = {
        SDL_MESSAGEBOX_ERROR, nullptr, caption.c_str(), text.c_str(), 2, buttons, nullptr};
    int answer = 0;
    // Only button id 1 means Yes, so closing the box without choosing counts as No.
    if (SDL_ShowMessageBox(&box, &answer) == 0) return answer == 1;
  }
  std::fprintf(stderr, "%s: %s\n(answered No)\n", caption.c_str(), text.c_str());
  return false;
}

bool capture_desktop(std::vector<unsigned char>& rgb, int& width, int& height) {
  const char* name = std::getenv("DISPLAY");
  // Only an X display will do here; a session with just WAYLAND_DISPLAY set returns false.
  if (!name || !*name) return false;
  Display* display = XOpenDisplay(name);
  if (!display) return false;
  const Window root = DefaultRootWindow(display);
  XWindowAttributes attributes;
  bool done = false;
  if (XGetWindowAttributes(display, root, &attributes) && attributes.width > 0 &&
      attributes.height > 0) {
    XImage* image = XGetImage(display, root, 0, 0, static_cast<unsigned>(attributes.width),
                              static_cast<unsigned>(attributes.height), AllPlanes, ZPixmap);
    if (image) {
      // The outputs are first written here, so a false result leaves the caller's buffer and sizes
      // untouched.
      width = attributes.width;
      height = attributes.height;
      rgb.resize(static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 3);
      std::size_t at = 0;
      for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
          const unsigned long pixel = XGetPixel(image, x, y);
          // The shifts fit the masks 0xff0000, 0xff00 and 0xff: pixel 0x336699 becomes the bytes
          // 0x33, 0x66, 0x99.
          rgb[at++] = static_cast<unsigned char>((pixel & image->red_mask) >> 16);
          rgb[at++] = static_cast<unsigned char>((pixel & image->green_mask) >> 8);
          rgb[at++] = static_cast<unsigned char>(pixel & image->blue_mask);
        }
      XDestroyImage(image);
      done = true;
    }
  }
  XCloseDisplay(display);
  return done;
}

bool open_folder(const std::string& folder) {
  const char* program = "xdg-open";
  // argv needs writable characters, hence the copy. The folder is a single argument, so spaces and
  // quotes in it need no escaping.
  std::string path = folder;
  char* const argv[] = {const_cast<char*>(program), path.data(), nullptr};
  pid_t pid = 0;
  // True means that the process was started, not that the folder was opened.
  return posix_spawnp(&pid, program, nullptr, nullptr, argv, environ) == 0;
}

}  // namespace platform
}  // namespace ov
