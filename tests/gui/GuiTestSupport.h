#pragma once
// The GUI tests share one window, one renderer and one running GUI for the
// whole run (OGRE has one root per process), under the virtual X server.
#include "gui/GuiSystem.h"
#include "rendering/Ogre3DRenderer.h"
#include "rendering/SdlWindow.h"

#include <string>

namespace vtest {

ov::Ogre3DRenderer& gui_renderer();
// Started on first use; its log goes to the test's per-user folder.
ov::gui::GuiSystem& gui_system();
// The path of MyGUI's log.
std::string gui_log_path();
// The log's size now, and its "Error", "Critical" and "Warning" lines past
// such a mark, joined (layouts with unknown properties or skins show there;
// the old-skin-name notes of "StaticText" and "StaticImage" are left out).
size_t gui_log_mark();
std::string gui_log_problems(size_t mark);
// Resizes the window and tells OGRE and (unless tell_gui is false) the GUI.
void resize_gui_window(unsigned width, unsigned height, bool tell_gui = true);
// Draws one frame (MyGUI runs its frame event while drawing).
void render_gui_frame();
// Writes the window's picture to path (PNG).
void save_gui_screenshot(const std::string& path);
// The staged game folder and the source tree.
std::string stage_dir();
std::string source_dir();
std::string read_file(const std::string& path);

// Scan codes of the keys the menu tests press.
namespace keys {
constexpr int KEY_ESCAPE = 1, KEY_ZERO = 11, KEY_T = 20, KEY_P = 25, KEY_RETURN = 28,
              KEY_CONTROL = 29, KEY_SPACE = 57, KEY_UP = 200, KEY_LEFT = 203, KEY_RIGHT = 205,
              KEY_DOWN = 208;
}  // namespace keys

}  // namespace vtest
