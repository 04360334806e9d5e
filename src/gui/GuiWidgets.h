#pragma once
// MyGUI helpers shared by the screens: caption translation over widget
// trees and the JSON dump of what the GUI shows.
#include <map>
#include <string>
#include <vector>

namespace MyGUI {
class Widget;
}

namespace ov {
class LocalisationManager;
namespace gui {

class MessageBox;

// The widget's caption with its "[ID]" marks translated, then its children,
// recursively, in child order. Widgets without a caption are walked only.
void translate_widget(const LocalisationManager& localisation, MyGUI::Widget* widget);
void translate_widgets(const LocalisationManager& localisation,
                       const std::vector<MyGUI::Widget*>& widgets);

// What the GUI shows, for end-to-end tests: the states' side is filled by
// the application, the widgets' side is read from MyGUI.
struct tGuiDumpState {
  std::string top_state;           // name of the state on top, "" for none
  std::vector<std::string> stack;  // bottom to top
  std::string selected_button;     // the menu's selected button's name, "" for none
  std::map<std::string, std::string> option_values;  // entry name -> value text
};

// One visible widget with a caption (text boxes, buttons, edit boxes).
struct tCaptionEntry {
  std::string name;
  std::string type;
  std::string layer;
  std::string caption;  // UTF-8
};

// Every visible widget with a non-empty caption, root widgets in MyGUI's
// order and their children depth first.
std::vector<tCaptionEntry> collect_visible_captions();

// The dump as JSON: {"top_state", "stack", "selected_button",
// "option_values", "message_box": {"open", "caption", "text", "buttons"},
// "captions": [{"name","type","layer","caption"}], "view": {"width","height"}}.
std::string gui_dump_json(const tGuiDumpState& state, const MessageBox* message_box);
// Writes the dump to path through a temporary file and a rename; false
// (logged) when it cannot be written.
bool write_gui_dump(const std::string& path, const tGuiDumpState& state,
                    const MessageBox* message_box);
// The dump's history beside it: every dump the game wrote, in order, one
// a line, so that a reader never misses a screen shown for a moment.
std::string gui_dump_history_path(const std::string& dump_path);
// A dump on one line: the same JSON without its line breaks and indents.
std::string gui_dump_line(const std::string& json);

// JSON string escaping of UTF-8 text (quotes, backslashes, control characters).
std::string json_escape(const std::string& text);

}  // namespace gui
}  // namespace ov
