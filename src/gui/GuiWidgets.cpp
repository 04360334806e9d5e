/*
 * Walks MyGUI widget trees for two jobs: replacing the bracketed marks in captions through the
 * localisation manager, and reading the visible captions into a JSON text. Captions are UTF-8 on
 * MyGUI's side and wide strings on the manager's, so translation converts there and back. The dump
 * joins the caller's state record, the message box and the widgets as they are at the moment of
 * the call. Its strings all pass json_escape, on which gui_dump_line relies to tell layout line
 * breaks from text.
 */
#include "gui/GuiWidgets.h"

#include "gui/Localisation.h"
#include "gui/MessageBox.h"

#include <MyGUI.h>
#include <qapf/LogStream.h>
#include <qapf/Utf.h>

#include <cstdio>
#include <fstream>
#include <sstream>

namespace ov {
namespace gui {

namespace {

// A text that cannot be converted becomes "?", so one bad string does not abort a whole
// translation walk or dump.
std::string utf8(const std::wstring& text) {
  try {
    return qapf::utf16_to_utf8(text);
  } catch (const std::exception&) {
    return "?";
  }
}

// Here a failed conversion gives an empty text, so the manager is then asked to translate an empty
// caption.
std::wstring wide(const std::string& text) {
  try {
    return qapf::utf8_to_utf16(text);
  } catch (const std::exception&) {
    return std::wstring();
  }
}

// The caption of widgets that have one (text boxes and what derives from them).
MyGUI::TextBox* as_text(MyGUI::Widget* widget) {
  // The false makes a failed cast return null instead of throwing, so callers can try it on
  // widgets of any type.
  return widget ? widget->castType<MyGUI::TextBox>(false) : nullptr;
}

// Children report the layer of their root widget.
void collect(MyGUI::Widget* widget, const std::string& layer, std::vector<tCaptionEntry>& out) {
  // Visibility is inherited, so a hidden widget's children are hidden too and the whole branch can
  // be skipped.
  if (!widget->getInheritedVisible()) return;
  if (MyGUI::TextBox* text = as_text(widget)) {
    const std::string caption = text->getCaption().asUTF8();
    if (!caption.empty()) out.push_back({widget->getName(), widget->getTypeName(), layer, caption});
  }
  // Children are visited even when the widget has no caption: a plain container may hold text
  // boxes.
  for (size_t i = 0; i < widget->getChildCount(); ++i) collect(widget->getChildAt(i), layer, out);
}

void put_string_list(std::ostringstream& out, const std::vector<std::string>& values) {
  out << '[';
  for (size_t i = 0; i < values.size(); ++i)
    out << (i ? "," : "") << '"' << json_escape(values[i]) << '"';
  out << ']';
}

}  // namespace

void translate_widget(const LocalisationManager& localisation, MyGUI::Widget* widget) {
  if (!widget) return;
  if (MyGUI::TextBox* text = as_text(widget)) {
    const std::string caption = text->getCaption().asUTF8();
    // A caption without '[' is neither converted nor set again, which spares MyGUI a new text
    // layout.
    if (caption.find('[') != std::string::npos)
      text->setCaption(
          MyGUI::UString(utf8(localisation.translate_caption(wide(caption), widget->getName()))));
  }
  for (size_t i = 0; i < widget->getChildCount(); ++i)
    translate_widget(localisation, widget->getChildAt(i));
}

void translate_widgets(const LocalisationManager& localisation,
                       const std::vector<MyGUI::Widget*>& widgets) {
  for (MyGUI::Widget* w : widgets) translate_widget(localisation, w);
}

std::vector<tCaptionEntry> collect_visible_captions() {
  std::vector<tCaptionEntry> out;
  // Without a running GUI the list is empty, so a dump can still be made before start or after
  // shutdown.
  if (!MyGUI::Gui::getInstancePtr()) return out;
  MyGUI::EnumeratorWidgetPtr roots = MyGUI::Gui::getInstance().getEnumerator();
  while (roots.next()) {
    MyGUI::Widget* root = roots.current();
    MyGUI::ILayer* layer = root->getLayer();
    collect(root, layer ? layer->getName() : std::string(), out);
  }
  return out;
}

std::string json_escape(const std::string& text) {
  std::string out;
  for (const char c : text) {
    // Where char is signed, UTF-8 bytes from 0x80 up are negative: 0xC3 is -61 and would pass for
    // a control character below 0x20. As unsigned it is 195 and is copied unchanged.
    const unsigned char u = static_cast<unsigned char>(c);
    switch (c) {
      case '"':
        out += "\\\"";
        break;
      case '\\':
        out += "\\\\";
        break;
      case '\n':
        out += "\\n";
        break;
      case '\r':
        out += "\\r";
        break;
      case '\t':
        out += "\\t";
        break;
      default:
        if (u < 0x20) {
          char code[8];
          std::snprintf(code, sizeof code, "\\u%04x", u);
          out += code;
        } else {
          out += c;
        }
    }
  }
  return out;
}

std::string gui_dump_json(const tGuiDumpState& state, const MessageBox* message_box) {
  std::ostringstream out;
  out << "{\n  \"top_state\": \"" << json_escape(state.top_state) << "\",\n  \"stack\": ";
  put_string_list(out, state.stack);
  out << ",\n  \"selected_button\": \"" << json_escape(state.selected_button) << "\",\n";
  out << "  \"option_values\": {";
  // Serves twice: it leaves out the comma before the first entry, and if still true after the loop
  // the braces close on the same line, as {}.
  bool first = true;
  for (const auto& [name, value] : state.option_values) {
    out << (first ? "" : ",") << "\n    \"" << json_escape(name) << "\": \"" << json_escape(value)
        << '"';
    first = false;
  }
  out << (first ? "" : "\n  ") << "},\n";
  // A null message box counts as closed. The caption, text and buttons are written just when it is
  // open, so a reader must look at "open" first.
  const bool open = message_box && message_box->is_open();
  out << "  \"message_box\": {\"open\": " << (open ? "true" : "false");
  if (open) {
    out << ", \"caption\": \"" << json_escape(utf8(message_box->get_caption()))
        << "\", \"text\": \"" << json_escape(utf8(message_box->get_text())) << "\", \"buttons\": [";
    const std::vector<int> buttons = message_box->get_buttons();
    for (size_t i = 0; i < buttons.size(); ++i) out << (i ? "," : "") << buttons[i];
    out << ']';
  }
  out << "},\n  \"captions\": [";
  first = true;
  for (const tCaptionEntry& e : collect_visible_captions()) {
    out << (first ? "" : ",") << "\n    {\"name\": \"" << json_escape(e.name) << "\", \"type\": \""
        << json_escape(e.type) << "\", \"layer\": \"" << json_escape(e.layer)
        << "\", \"caption\": \"" << json_escape(e.caption) << "\"}";
    first = false;
  }
  out << (first ? "" : "\n  ") << "],\n";
  int width = 0, height = 0;
  if (MyGUI::RenderManager::getInstancePtr()) {
    width = MyGUI::RenderManager::getInstance().getViewSize().width;
    height = MyGUI::RenderManager::getInstance().getViewSize().height;
  }
  out << "  \"view\": {\"width\": " << width << ", \"height\": " << height << "}\n}\n";
  return out.str();
}

bool write_gui_dump(const std::string& path, const tGuiDumpState& state,
                    const MessageBox* message_box) {
  const std::string tmp = path + ".tmp";
  {
    // Binary mode keeps the line breaks as written on every platform. The enclosing block closes
    // the stream before the rename below.
    std::ofstream file(tmp, std::ios::binary | std::ios::trunc);
    file << gui_dump_json(state, message_box);
    if (!file.good()) {
      ov::g_log << "The GUI dump " << path << " cannot be written" << qapf::logging::error;
      std::remove(tmp.c_str());
      return false;
    }
  }
  if (std::rename(tmp.c_str(), path.c_str()) != 0) {
    ov::g_log << "The GUI dump " << path << " cannot be written" << qapf::logging::error;
    std::remove(tmp.c_str());
    return false;
  }
  return true;
}

std::string gui_dump_history_path(const std::string& dump_path) {
  return dump_path + ".history.jsonl";
}

std::string gui_dump_line(const std::string& json) {
  // Texts hold their line breaks escaped: a raw one is layout.
  std::string line;
  line.reserve(json.size());
  // True from a line break until the next character that is neither a break nor a space. Spaces
  // elsewhere stay: a break, two spaces and "a": 1 become "a": 1, with the space after the colon
  // kept.
  bool indent = false;
  for (const char c : json) {
    if (c == '\n') {
      indent = true;
    } else if (!(indent && c == ' ')) {
      indent = false;
      line += c;
    }
  }
  return line;
}

}  // namespace gui
}  // namespace ov
