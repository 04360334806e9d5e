#pragma once
// The layout contract: the widget names, types and user strings that the
// code looks up in each layout, and a checker that holds the layouts (and
// our skins, layers and language files) against it. Headless: TinyXML only.
#include <map>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace ov {
namespace gui {

struct tWidgetContract {
  std::string name;
  std::string type;  // MyGUI 3.4 type name ("Button", "TextBox", ...)
  // User strings the widget must carry; an empty value accepts any value.
  std::vector<std::pair<std::string, std::string>> user_strings;
  bool optional = false;  // the code copes without it; when there, its type must match
};

struct tLayoutContract {
  std::string layout;  // file name, e.g. "startmenu.layout"
  std::vector<tWidgetContract> widgets;
};

// Every contract of the code, one per layout the code loads.
const std::vector<tLayoutContract>& layout_contracts();
// The tournament screens' contracts, appended to `all`.
void add_tournament_contracts(std::vector<tLayoutContract>& all);

// One widget as a layout declares it.
struct tLayoutWidget {
  std::string name;
  std::string type;
  std::string skin;
  std::string layer;  // root widgets only
  std::map<std::string, std::string> user_strings;
  std::map<std::string, std::string> properties;
  bool root = false;
};

struct tLayoutFacts {
  std::vector<tLayoutWidget> widgets;  // document order
};

// Reads a layout's bytes; throws std::runtime_error on XML that does not
// parse or a root that is not <MyGUI type="Layout">.
tLayoutFacts read_layout(const std::string& bytes);

// What the layouts may name: our skins, the layers and the language keys.
struct tGuiNames {
  std::set<std::string> skins;
  std::set<std::string> layers;
  std::set<std::string> text_keys;  // keys present in every language file
};

// Skin names of a MyGUI resource file; layer names of a layer file; the
// keys of a language file. Each throws std::runtime_error on bad XML.
std::set<std::string> read_skin_names(const std::string& bytes);
std::set<std::string> read_layer_names(const std::string& bytes);
std::set<std::string> read_language_keys(const std::string& bytes);

// The language keys a layout uses: "[KEY]" marks in captions and the values
// of "info_data" and "info_data<N>" user strings.
std::set<std::string> layout_text_keys(const tLayoutFacts& facts);

// Problems, one line each, naming the layout and the widget:
// - a contract's widget missing (unless optional), of another type, or
//   without a user string (or with another value);
// - a widget type that is not a MyGUI 3.4 type (the old names StaticText,
//   StaticImage, Edit, List, VScroll ... included);
// - a skin outside names.skins (MyGUI's built-in "Default" is accepted),
//   a root widget's layer outside names.layers, a root on no layer;
// - a language key used but missing from names.text_keys;
// - two widgets of one name.
std::vector<std::string> check_layout(const std::string& layout_name, const tLayoutFacts& facts,
                                      const tLayoutContract* contract, const tGuiNames& names);

}  // namespace gui
}  // namespace ov
