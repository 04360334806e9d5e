#pragma once
// What the tournament's screens share: setting a widget's caption, picture,
// visibility and colour by pointer (nothing for a missing widget), the
// localised text of a key and the message box over a screen.
#include "gui/AppGuiBaseState.h"

#include <string>

namespace MyGUI {
class Widget;
}

namespace ov {
namespace gui {
class IMenuHost;

namespace tournament_screens {

// The number a value text names; 0 when it names none.
int to_int(const std::string& text);
void set_caption(MyGUI::Widget* w, const std::string& utf8);
void set_caption(MyGUI::Widget* w, const std::wstring& text);
void set_image(MyGUI::Widget* w, int index);
void set_visible(MyGUI::Widget* w, bool on);
void set_colour(MyGUI::Widget* w, const char* colour);
void show_pointer(bool on);
// The localised text of the key; the key itself without texts.
std::wstring localised(const AppGuiBaseState& state, const std::string& key);
// The application's message box over the state (logged); answers go to the
// state's on_message_box_result.
void show_message(AppGuiBaseState& state, const std::wstring& text, int style);
// Writes a per-user file through the menus' host; false without one.
bool write_through(IMenuHost* host, const std::string& path, const std::string& text);

}  // namespace tournament_screens
}  // namespace gui
}  // namespace ov
