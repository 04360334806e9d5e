#pragma once
// The shell's few calls into the system: the screen's modes, dialogs, a
// picture of the desktop and opening a folder. This header includes no SDL
// or X11 header; only Platform.cpp does.

#include "shell/Settings.h"

#include <string>
#include <vector>

namespace ov {
namespace platform {

// Whether dialogs may be shown: a display exists and VELMORA_NO_DIALOGS is
// not set. Without, a dialog goes to stderr and is answered "no".
bool dialogs_allowed();
// The screen's full-screen modes (largest first, as SDL lists them) and the
// desktop's size; empty when no video device can be opened.
tDisplayLimits query_display_limits();
// Keeps the video device open while it lives, so that a query and the
// window opened meanwhile share one connection to the display instead of
// each opening and closing their own.
class DisplayHold {
 public:
  DisplayHold();
  ~DisplayHold();
  DisplayHold(const DisplayHold&) = delete;
  DisplayHold& operator=(const DisplayHold&) = delete;

 private:
  bool held_;
};
// A message box (error or information icon) with one button.
void show_message(const std::string& caption, const std::string& text, bool error);
// A Yes/No box with an error icon; true for Yes.
bool ask_yes_no(const std::string& caption, const std::string& text);
// The X11 root window's pixels as 8-bit RGB rows, top row first; false
// without an X display.
bool capture_desktop(std::vector<unsigned char>& rgb, int& width, int& height);
// Starts "xdg-open <folder>" without a shell; false when it cannot start.
bool open_folder(const std::string& folder);

}  // namespace platform
}  // namespace ov
