#include "qapf/TweakGroup.h"

#include <tinyxml.h>

#include "qapf/Fault.h"
#include "qapf/LogStream.h"
#include "qapf/Paths.h"
#include "qapf/XmlBounds.h"

namespace qapf {
namespace tweaking {

namespace {
bool is_absolute(const std::string& path) {
  return !path.empty() && path[0] == '/';
}

// "\r\n" and a lone "\r" become "\n", as the parser's own file loading does.
std::string normalise_line_ends(const std::string& text) {
  std::string out;
  out.reserve(text.size());
  for (std::size_t k = 0; k < text.size(); ++k) {
    if (text[k] != '\r') {
      out += text[k];
      continue;
    }
    out += '\n';
    if (k + 1 < text.size() && text[k + 1] == '\n') ++k;
  }
  return out;
}
}  // namespace

TweakGroup::TweakGroup(std::string file_name, bool skip_load) : file_name_(std::move(file_name)) {
  if (!skip_load) load();
}

TweakGroup::~TweakGroup() {
  try {
    save();
  } catch (const std::exception& e) {
    report_fault(e);
  }
}

std::string TweakGroup::get_read_path() const {
  return is_absolute(file_name_) ? file_name_ : find_user_file(file_name_);
}

std::string TweakGroup::get_write_path() const {
  return is_absolute(file_name_) ? file_name_ : user_file_path(file_name_);
}

TweakValue* TweakGroup::get_value(const std::string& name, const std::string& default_text) {
  std::unique_ptr<TweakValue>& slot = values_[name];
  if (!slot) slot.reset(new TweakValue(default_text));
  return slot.get();
}

void TweakGroup::sync(bool push) {
  for (auto& entry : values_) {
    if (push)
      entry.second->set(entry.second->get_value());
    else
      entry.second->refresh();
  }
}

void TweakGroup::load() {
  const std::string path = get_read_path();
  // Read and bounded before parsing: the parser recurses once per level of
  // nesting and would overflow the stack on a deep enough file.
  std::string text, reason;
  switch (read_bounded_xml_file(path, tXmlBounds(), text, reason)) {
    case XFR_NOT_OPENED:
      return;
    case XFR_REFUSED:
      ov::g_log << "Tweak file " << path << " was skipped: " << reason << logging::warn;
      return;
    case XFR_READ:
      break;
  }
  TiXmlDocument doc;
  doc.Parse(normalise_line_ends(text).c_str(), nullptr, TIXML_DEFAULT_ENCODING);
  if (doc.Error()) {
    ov::g_log << "Tweak file " << path << " is malformed and was skipped: " << doc.ErrorDesc()
              << " (line " << doc.ErrorRow() << ")" << logging::warn;
    return;
  }
  TiXmlElement* root = doc.RootElement();
  if (!root) return;
  for (TiXmlElement* e = root->FirstChildElement("tweakable"); e;
       e = e->NextSiblingElement("tweakable")) {
    const char* name = e->Attribute("name");
    const char* value = e->Attribute("value");
    if (!name || !value) {
      ov::g_log << "Tweak file " << path << ": a tweakable without name or value (line " << e->Row()
                << ") was skipped" << logging::warn;
      continue;
    }
    if (!get_value(name, "")->set(value)) throw TweakTypeMismatchException(name);
  }
}

void TweakGroup::save() {
  sync(false);
  TiXmlDocument doc;
  doc.LinkEndChild(new TiXmlDeclaration("1.0", "UTF-8", ""));
  auto* root = new TiXmlElement("tweaking");
  doc.LinkEndChild(root);
  for (auto& entry : values_) {
    entry.second->refresh();
    auto* e = new TiXmlElement("tweakable");
    e->SetAttribute("name", entry.first.c_str());
    e->SetAttribute("value", entry.second->get_value().c_str());
    root->LinkEndChild(e);
  }
  const std::string path = get_write_path();
  if (!doc.SaveFile(path.c_str()))
    throw std::runtime_error("Could not write the tweak file " + path);
}

}  // namespace tweaking
}  // namespace qapf
