#include "gui/LayoutCheck.h"

#include <tinyxml.h>

#include <stdexcept>

namespace ov {
namespace gui {

namespace {

TiXmlDocument parse(const std::string& bytes, const char* what) {
  TiXmlDocument doc;
  doc.Parse(bytes.c_str(), nullptr, TIXML_ENCODING_UTF8);
  if (doc.Error())
    throw std::runtime_error(std::string(what) + ": " + (doc.ErrorDesc() ? doc.ErrorDesc() : ""));
  return doc;
}

std::string attribute(const TiXmlElement* e, const char* name) {
  const char* v = e->Attribute(name);
  return v ? v : "";
}

void read_widget(const TiXmlElement* e, bool root, tLayoutFacts& facts) {
  tLayoutWidget w;
  w.name = attribute(e, "name");
  w.type = attribute(e, "type");
  w.skin = attribute(e, "skin");
  w.layer = attribute(e, "layer");
  w.root = root;
  for (const TiXmlElement* c = e->FirstChildElement(); c; c = c->NextSiblingElement()) {
    const std::string tag = c->ValueStr();
    if (tag == "UserString")
      w.user_strings[attribute(c, "key")] = attribute(c, "value");
    else if (tag == "Property")
      w.properties[attribute(c, "key")] = attribute(c, "value");
  }
  facts.widgets.push_back(w);
  for (const TiXmlElement* c = e->FirstChildElement("Widget"); c;
       c = c->NextSiblingElement("Widget"))
    read_widget(c, false, facts);
}

// MyGUI 3.4's widget types that a layout may name.
const std::set<std::string>& known_types() {
  static const std::set<std::string> types = {
      "Widget",     "Button",       "TextBox",   "ImageBox",    "EditBox",
      "ListBox",    "ComboBox",     "ScrollBar", "ProgressBar", "Window",
      "ScrollView", "TabControl",   "TabItem",   "MenuBar",     "PopupMenu",
      "MenuItem",   "MultiListBox", "ItemBox",   "DDContainer", "Canvas"};
  return types;
}

}  // namespace

tLayoutFacts read_layout(const std::string& bytes) {
  TiXmlDocument doc = parse(bytes, "layout");
  const TiXmlElement* root = doc.FirstChildElement("MyGUI");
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
      while (open != std::string::npos) {
        const size_t close = c.find(']', open + 1);
        if (close == std::string::npos) break;
        keys.insert(c.substr(open + 1, close - open - 1));
        open = c.find('[', close + 1);
      }
    }
    for (const auto& [key, value] : w.user_strings)
      if (key.rfind("info_data", 0) == 0 && !value.empty()) keys.insert(value);
  }
  return keys;
}

std::vector<std::string> check_layout(const std::string& layout_name, const tLayoutFacts& facts,
                                      const tLayoutContract* contract, const tGuiNames& names) {
  std::vector<std::string> problems;
  auto problem = [&](const std::string& widget, const std::string& text) {
    problems.push_back(layout_name + ": " + (widget.empty() ? "" : "\"" + widget + "\": ") + text);
  };
  std::map<std::string, const tLayoutWidget*> by_name;
  for (const tLayoutWidget& w : facts.widgets) {
    if (!w.name.empty() && !by_name.emplace(w.name, &w).second)
      problem(w.name, "the name is used twice");
    if (!known_types().count(w.type)) problem(w.name, "unknown widget type \"" + w.type + "\"");
    if (!w.skin.empty() && w.skin != "Default" && !names.skins.count(w.skin))
      problem(w.name, "unknown skin \"" + w.skin + "\"");
    if (w.root && w.layer.empty()) problem(w.name, "a root widget on no layer");
    if (!w.layer.empty() && !names.layers.count(w.layer))
      problem(w.name, "unknown layer \"" + w.layer + "\"");
  }
  for (const std::string& key : layout_text_keys(facts))
    if (!names.text_keys.count(key)) problem("", "the language key " + key + " is missing");
  if (!contract) return problems;
  for (const tWidgetContract& c : contract->widgets) {
    const auto it = by_name.find(c.name);
    if (it == by_name.end()) {
      if (!c.optional) problem(c.name, "missing (the code looks it up as " + c.type + ")");
      continue;
    }
    const tLayoutWidget& w = *it->second;
    if (w.type != c.type) problem(c.name, "is a " + w.type + ", the code wants a " + c.type);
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

const std::vector<tLayoutContract>& layout_contracts() {
  // The screens add their layouts here as they are built.
  static const std::vector<tLayoutContract> contracts = {};
  return contracts;
}

}  // namespace gui
}  // namespace ov
