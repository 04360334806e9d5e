/*
 * Reads the GUI's XML files into plain facts and reports where a layout disagrees with the known
 * skins, layers and language keys or with the widgets the code looks up. The readers take file
 * contents, not paths, and throw std::runtime_error on malformed XML. check_layout does not throw
 * for a disagreement but collects it as a line of text, so one run shows them all. The contracts
 * it checks against are built once, partly from the HUD's name tables and the input action list,
 * so a change there changes what the layouts must contain.
 */
#include "gui/LayoutCheck.h"

#include "devices/InputAction.h"
#include "gui/HudRecord.h"

#include <tinyxml.h>

#include <stdexcept>

namespace ov {
namespace gui {

namespace {

// The what text opens the error message, since TinyXML's own description does not tell which kind
// of file failed. Parsing stops at the first zero byte, as the content is passed as a C string.
TiXmlDocument parse(const std::string& bytes, const char* what) {
  TiXmlDocument doc;
  doc.Parse(bytes.c_str(), nullptr, TIXML_ENCODING_UTF8);
  if (doc.Error())
    throw std::runtime_error(std::string(what) + ": " + (doc.ErrorDesc() ? doc.ErrorDesc() : ""));
  return doc;
}

// A missing attribute reads as "", so callers can compare and store without a null check. Where
// missing and empty must differ, Attribute has to be asked directly.
std::string attribute(const TiXmlElement* e, const char* name) {
  const char* v = e->Attribute(name);
  return v ? v : "";
}

// Adds the widget and then, recursively, the widgets nested in it. The root flag is true just for
// the top-level call, and check_layout uses it to demand a layer.
void read_widget(const TiXmlElement* e, bool root, tLayoutFacts& facts) {
  tLayoutWidget w;
  w.name = attribute(e, "name");
  w.type = attribute(e, "type");
  w.skin = attribute(e, "skin");
  w.layer = attribute(e, "layer");
  w.root = root;
  // Looks at direct children, so a nested widget's strings and properties are not credited to its
  // parent. If a key is repeated, the last value wins.
  for (const TiXmlElement* c = e->FirstChildElement(); c; c = c->NextSiblingElement()) {
    const std::string tag = c->ValueStr();
    if (tag == "UserString")
      w.user_strings[attribute(c, "key")] = attribute(c, "value");
    else if (tag == "Property")
      w.properties[attribute(c, "key")] = attribute(c, "value");
  }
  // Stored before the recursion, which puts a parent ahead of its children and keeps the list in
  // document order.
  facts.widgets.push_back(w);
  for (const TiXmlElement* c = e->FirstChildElement("Widget"); c;
       c = c->NextSiblingElement("Widget"))
    read_widget(c, false, facts);
}

// MyGUI 3.4's widget types that a layout may name.
const std::set<std::string>& known_types() {
  // The comparison is exact and case-sensitive. A layout that uses a type not listed here is
  // reported, so a newly used type has to be added.
  static const std::set<std::string> types = {
      "Widget",     "Button",       "TextBox",   "ImageBox",    "EditBox",
      "ListBox",    "ComboBox",     "ScrollBar", "ProgressBar", "Window",
      "ScrollView", "TabControl",   "TabItem",   "MenuBar",     "PopupMenu",
      "MenuItem",   "MultiListBox", "ItemBox",   "DDContainer", "Canvas"};
  return types;
}

}  // namespace

tLayoutFacts read_layout(const std::string& bytes) {
  // The element pointers below point into doc, so it must live until the walk ends. The facts hold
  // copies of the strings and may outlive it.
  TiXmlDocument doc = parse(bytes, "layout");
  const TiXmlElement* root = doc.FirstChildElement("MyGUI");
  // The null test must come first, because attribute would dereference a missing root.
  if (!root || attribute(root, "type") != "Layout")
    throw std::runtime_error("layout: the root is not <MyGUI type=\"Layout\">");
  tLayoutFacts facts;
  for (const TiXmlElement* w = root->FirstChildElement("Widget"); w;
       w = w->NextSiblingElement("Widget"))
    read_widget(w, true, facts);
  return facts;
}

std::set<std::string> read_skin_names(const std::string& bytes) {
  TiXmlDocument doc = parse(bytes, "skins");
  // Layout resources count as skins too, because MyGUI lets a widget's skin name one of them. The
  // outer loop takes in several top-level MyGUI elements if the file has them.
  std::set<std::string> names;
  for (const TiXmlElement* m = doc.FirstChildElement("MyGUI"); m;
       m = m->NextSiblingElement("MyGUI"))
    for (const TiXmlElement* r = m->FirstChildElement("Resource"); r;
         r = r->NextSiblingElement("Resource"))
      if (attribute(r, "type") == "ResourceSkin" || attribute(r, "type") == "ResourceLayout")
        names.insert(attribute(r, "name"));
  return names;
}

std::set<std::string> read_layer_names(const std::string& bytes) {
  TiXmlDocument doc = parse(bytes, "layers");
  std::set<std::string> names;
  for (const TiXmlElement* m = doc.FirstChildElement("MyGUI"); m;
       m = m->NextSiblingElement("MyGUI"))
    for (const TiXmlElement* l = m->FirstChildElement("Layer"); l;
         l = l->NextSiblingElement("Layer"))
      names.insert(attribute(l, "name"));
  return names;
}

std::set<std::string> read_language_keys(const std::string& bytes) {
  TiXmlDocument doc = parse(bytes, "language");
  std::set<std::string> keys;
  const TiXmlElement* root = doc.FirstChildElement("language");
  if (!root) throw std::runtime_error("language: no <language> element");
  // A translation without a text element is left out, so a layout that uses its id is told the key
  // is missing.
  for (const TiXmlElement* t = root->FirstChildElement("translation"); t;
       t = t->NextSiblingElement("translation"))
    if (t->Attribute("id") && t->FirstChildElement("text")) keys.insert(attribute(t, "id"));
  return keys;
}

std::set<std::string> layout_text_keys(const tLayoutFacts& facts) {
  std::set<std::string> keys;
  for (const tLayoutWidget& w : facts.widgets) {
    const auto caption = w.properties.find("Caption");
    if (caption != w.properties.end()) {
      const std::string& c = caption->second;
      size_t open = c.find('[');
      // Takes the text between each pair of brackets. In "[A] / [B]" open is 0 and close 2, which
      // gives "A"; the search goes on at 3, finds the next '[' at 6 and gives "B". An opening
      // bracket that is not closed ends the scan without a key.
      while (open != std::string::npos) {
        const size_t close = c.find(']', open + 1);
        if (close == std::string::npos) break;
        keys.insert(c.substr(open + 1, close - open - 1));
        open = c.find('[', close + 1);
      }
    }
    // These user strings hold a bare key without brackets, so the whole value is taken. The test
    // is for a prefix: a key such as "info_data2" counts as well.
    for (const auto& [key, value] : w.user_strings)
      if (key.rfind("info_data", 0) == 0 && !value.empty()) keys.insert(value);
  }
  return keys;
}

std::vector<std::string> check_layout(const std::string& layout_name, const tLayoutFacts& facts,
                                      const tLayoutContract* contract, const tGuiNames& names) {
  std::vector<std::string> problems;
  // With an empty widget name the message goes straight from the layout's name to the text, as for
  // language keys, which are not traced to a widget.
  auto problem = [&](const std::string& widget, const std::string& text) {
    problems.push_back(layout_name + ": " + (widget.empty() ? "" : "\"" + widget + "\": ") + text);
  };
  // The pointers refer to entries of facts.widgets, which stays unchanged during the check. For a
  // name used twice emplace keeps the first widget, and the contract is checked against that one.
  // Unnamed widgets are left out and may repeat.
  std::map<std::string, const tLayoutWidget*> by_name;
  for (const tLayoutWidget& w : facts.widgets) {
    if (!w.name.empty() && !by_name.emplace(w.name, &w).second)
      problem(w.name, "the name is used twice");
    if (!known_types().count(w.type)) problem(w.name, "unknown widget type \"" + w.type + "\"");
    // An empty skin and "Default" pass without being in the skin list.
    if (!w.skin.empty() && w.skin != "Default" && !names.skins.count(w.skin))
      problem(w.name, "unknown skin \"" + w.skin + "\"");
    // A root must name a layer, while a child may leave it out. If a child does name one, the next
    // test still requires that it exists.
    if (w.root && w.layer.empty()) problem(w.name, "a root widget on no layer");
    if (!w.layer.empty() && !names.layers.count(w.layer))
      problem(w.name, "unknown layer \"" + w.layer + "\"");
  }
  // The keys come as a set, so one that several widgets use is reported once per layout.
  for (const std::string& key : layout_text_keys(facts))
    if (!names.text_keys.count(key)) problem("", "the language key " + key + " is missing");
  // Without a contract the general checks above are the whole result.
  if (!contract) return problems;
  for (const tWidgetContract& c : contract->widgets) {
    const auto it = by_name.find(c.name);
    if (it == by_name.end()) {
      // Optional excuses absence alone: an optional widget that is present must still have the
      // right type and user strings.
      if (!c.optional) problem(c.name, "missing (the code looks it up as " + c.type + ")");
      continue;
    }
    const tLayoutWidget& w = *it->second;
    // Type names must be equal. A Button is refused where a TextBox is wanted, although MyGUI
    // derives the one from the other.
    if (w.type != c.type) problem(c.name, "is a " + w.type + ", the code wants a " + c.type);
    // An empty value in the contract means the key must be there with any value; otherwise the
    // values must match exactly.
    for (const auto& [key, value] : c.user_strings) {
      const auto us = w.user_strings.find(key);
      if (us == w.user_strings.end())
        problem(c.name, "has no user string \"" + key + "\"");
      else if (!value.empty() && us->second != value)
        problem(c.name, "user string \"" + key + "\" is \"" + us->second + "\", the code wants \"" +
                            value + "\"");
    }
  }
  return problems;
}

namespace {

tWidgetContract widget(const std::string& name, const std::string& type, bool optional = false) {
  return tWidgetContract{name, type, {}, optional};
}

// A tabbed screen's option: its widget carries the tab, its kind, its entry
// and the element id its arrows share.
tWidgetContract option(const std::string& entry, const std::string& function) {
  // Maps an option's kind to its widget type. The at call below throws for a kind not listed here,
  // so a mistyped one cannot pass unnoticed into a contract.
  static const std::map<std::string, std::string> types = {{"slider", "ProgressBar"},
                                                           {"list", "ListBox"},
                                                           {"textlist", "TextBox"},
                                                           {"imglist", "ImageBox"},
                                                           {"inputbtn", "Button"}};
  // option("MasterVolume", "slider") demands a ProgressBar named "option_MasterVolume" whose
  // function is "slider" and entryname "MasterVolume". Tab and element must exist but may hold any
  // value. Keep "tab" first: make_contracts changes it by position.
  return tWidgetContract{
      "option_" + entry,
      types.at(function),
      {{"tab", ""}, {"function", function}, {"entryname", entry}, {"element", ""}},
      false};
}

void add_tabbed_frame(tLayoutContract& c) {
  c.widgets.push_back(widget("tabs", "Widget"));
  c.widgets.push_back(widget("backtomenu", "Button", true));
  c.widgets.push_back(tWidgetContract{"selection", "ImageBox", {{"my_name", "selection_img"}}});
}

// The side is a suffix in some names and a prefix or middle part in others: "flaghome",
// "homeattacknum", "random_home". The strings must match the layout letter for letter.
void add_team_panel(tLayoutContract& c) {
  for (const char* side : {"home", "visitor"}) {
    const std::string s = side;
    c.widgets.push_back(widget("flag" + s, "ImageBox"));
    c.widgets.push_back(widget("trikotgfx" + s, "ImageBox"));
    for (const char* n : {"attacknum", "defensenum", "keepernum", "num"})
      c.widgets.push_back(widget(s + n, "TextBox"));
    c.widgets.push_back(widget("random_" + s, "Button"));
  }
  c.widgets.push_back(widget("back_to_loading", "Button"));
}

std::vector<tLayoutContract> make_contracts() {
  std::vector<tLayoutContract> all;
  all.push_back({"splash.layout",
                 {widget("press_a_key", "TextBox"), widget("logo_brevant", "ImageBox"),
                  widget("logo_quarnel", "ImageBox"), widget("logo_velmora", "ImageBox")}});
  tLayoutContract start{"startmenu.layout", {}};
  for (const char* b : {"startgame", "starttournament", "sevenmeter", "options", "credits", "exit"})
    start.widgets.push_back(widget(b, "Button"));
  all.push_back(start);
  all.push_back({"credits.layout",
                 {widget("credits_big", "TextBox"), widget("credits_small", "TextBox"),
                  widget("credits_biggest", "TextBox"), widget("backtomenu", "Button"),
                  widget("versioninfo", "TextBox", true)}});
  all.push_back({"afterloading.layout",
                 {widget("parent_widget", "Widget"), widget("backtomenu", "Button"),
                  widget("loading_info", "TextBox")}});
  // An empty widget list demands nothing by name, so this layout and the next get just the general
  // checks.
  all.push_back({"match_control_image.layout", {}});
  all.push_back({"7m_control_image.layout", {}});

  tLayoutContract options{"optionsmenu.layout", {}};
  add_tabbed_frame(options);
  for (const char* e : {"MasterVolume", "MusicVolume", "SoundVolume"})
    options.widgets.push_back(option(e, "slider"));
  for (const char* e :
       {"Resolution", "TextureQuality", "StadionDetails", "Reflection", "input_devices"})
    options.widgets.push_back(option(e, "textlist"));
  // One button per action that options_actions returns, named after the action. An action added
  // there makes the options layout fail the check until it has its button.
  for (const int action : options_actions())
    options.widgets.push_back(option(get_action_name(action), "inputbtn"));
  all.push_back(options);

  // Both menus share the frame, five text lists, the colour option and the team panel. The quick
  // one has three more lists, eight in all.
  for (const bool quick : {true, false}) {
    tLayoutContract c{quick ? "fastplaymenu.layout" : "7metermenu.layout", {}};
    add_tabbed_frame(c);
    std::vector<std::string> lists = {"difficult", "trikothome", "trikotvisitor", "landhome",
                                      "landvisitor"};
    if (quick) lists.insert(lists.end(), {"violation", "timeperhalf", "overtime"});
    for (const std::string& e : lists) c.widgets.push_back(option(e, "textlist"));
    c.widgets.push_back(option("playfield_color", "imglist"));
    // Narrows the contract for this one option: its tab must be "match", where the others accept
    // any tab. Index 0 is right because option lists "tab" first.
    for (tWidgetContract& w : c.widgets)
      if (w.name == "option_landhome") w.user_strings[0].second = "match";
    add_team_panel(c);
    all.push_back(c);
  }

  tLayoutContract replay{"replaymenu.layout", {}};
  for (const char* b : {"rewind", "play", "backtobeginning", "fastforward", "backtomenu"})
    replay.widgets.push_back(widget(b, "Button"));
  replay.widgets.push_back(widget("loadbar", "ProgressBar"));
  replay.widgets.push_back(widget("playslider", "ScrollBar"));
  all.push_back(replay);
  // Every widget of this layout is optional, so none is reported as missing, but one that is
  // present with another type is. The sides are "home" and "outwards" here, not "visitor", and the
  // side leads in "home_score" but ends "tore_home".
  tLayoutContract statistic{"statistic.layout", {}};
  for (const char* side : {"home", "outwards"}) {
    const std::string s = side;
    statistic.widgets.push_back(widget(s + "_score", "TextBox", true));
    statistic.widgets.push_back(widget(s + "_name", "TextBox", true));
    for (const char* row :
         {"tore_", "wuerfe_", "torausbeute_", "7m_wuerfe_", "gelbe_karten_", "2_minuten_straffen_",
          "rote_karten_", "ballbesitz_", "zeit_in_offensive_", "zeit_in_defensive_"})
      statistic.widgets.push_back(widget(row + s, "TextBox", true));
  }
  statistic.widgets.push_back(widget("statistic_name", "TextBox", true));
  statistic.widgets.push_back(widget("flag_left", "ImageBox", true));
  statistic.widgets.push_back(widget("flag_right", "ImageBox", true));
  all.push_back(statistic);
  tLayoutContract ingame{"ingame.layout", {}};
  // The names come from the HUD's own table, so a widget renamed there is demanded under its new
  // name without a change here.
  for (int i = 0; i < HT_COUNT; ++i)
    ingame.widgets.push_back(widget(hud_text_name(static_cast<eHudText>(i)), "TextBox"));
  for (int i = 0; i < HP_COUNT; ++i)
    ingame.widgets.push_back(widget(hud_panel_name(static_cast<eHudPanel>(i)),
                                    i == HP_SCOREBOARD ? "Widget" : "ImageBox"));
  for (int i = 0; i < HF_COUNT; ++i)
    ingame.widgets.push_back(widget(hud_flag_name(static_cast<eHudFlag>(i)), "ImageBox"));
  all.push_back(ingame);
  tLayoutContract pause{"pausemenu.layout", {}};
  for (const char* b : {"backtogame", "restart", "replay", "controlleroptions", "controlls",
                        "statistics", "cancel"})
    pause.widgets.push_back(widget(b, "Button"));
  all.push_back(pause);
  // Both files must meet the same contract, so a widget added for one is demanded of the other
  // too. The three selection strings on the back widget may hold any value.
  for (const char* file : {"teamselection.layout", "ingameteamselection.layout"}) {
    tLayoutContract c{
        file,
        {tWidgetContract{"TeamselectionBack",
                         "Widget",
                         {{"noSelectionLeft", ""}, {"selectionLeft", ""}, {"selectionRight", ""}}},
         widget("Flag1", "ImageBox"), widget("Flag2", "ImageBox"), widget("home_land", "TextBox"),
         widget("visitor_land", "TextBox"), widget("selection_backtomenu", "Button"),
         widget("selection_start", "Button")}};
    // Gives "arrow_l0" to "arrow_l3" and "arrow_r0" to "arrow_r3", counted from 0.
    for (int i = 0; i < 4; ++i) {
      c.widgets.push_back(widget("arrow_l" + std::to_string(i), "Button"));
      c.widgets.push_back(widget("arrow_r" + std::to_string(i), "Button"));
    }
    all.push_back(c);
  }
  add_tournament_contracts(all);
  // The shoot-out's board (loaded with the prefix "7m_") and pause menu.
  tLayoutContract board{"ingame7meter.layout", {}};
  // Each side has its result, its flag and six cells, "home_1" to "home_5" and "home_over". The
  // names stand here as in the file, without the load prefix.
  for (const char* side : {"home", "visitor"}) {
    const std::string s = side;
    board.widgets.push_back(widget("result_" + s, "TextBox"));
    board.widgets.push_back(widget("flag_" + s + "_team", "ImageBox"));
    for (const char* cell : {"1", "2", "3", "4", "5", "over"})
      board.widgets.push_back(widget(s + "_" + cell, "ImageBox"));
  }
  board.widgets.push_back(widget("golden_goal_widget", "TextBox", true));
  board.widgets.push_back(widget("result_over_back", "Widget", true));
  all.push_back(board);
  tLayoutContract pause7m{
      "pausemenu7m.layout",
      {widget("pause_title", "TextBox", true), widget("pausemenu7m_root", "Widget", true)}};
  // Unlike the match's pause menu, this one is not asked for "replay" or "statistics".
  for (const char* b : {"backtogame", "restart", "controlleroptions", "controlls", "cancel"})
    pause7m.widgets.push_back(widget(b, "Button"));
  all.push_back(pause7m);
  return all;
}

}  // namespace

const std::vector<tLayoutContract>& layout_contracts() {
  // Built on the first call and kept until the program ends, so references into it stay valid. If
  // building throws, the next call tries again.
  static const std::vector<tLayoutContract> contracts = make_contracts();
  return contracts;
}

}  // namespace gui
}  // namespace ov
