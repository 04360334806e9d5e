#include "qapf/TweakGroup.h"

#include <tinyxml.h>

#include <cstdio>
#include <fstream>

#include "qapf/Fault.h"
#include "qapf/LogStream.h"
#include "qapf/Paths.h"
#include "qapf/Utf.h"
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

// TinyXML's UTF-8 mode trusts every lead byte and reads past the end of its
// buffer on damaged UTF-8. A text that is no valid UTF-8 is read byte by
// byte instead (as is any text without declaration); others as TinyXML
// chooses from the declaration.
TiXmlEncoding choose_encoding(const std::string& text) {
  try {
    utf8_to_utf16(text);
  } catch (const UtfConversionException&) {
    return TIXML_ENCODING_LEGACY;
  }
  return TIXML_ENCODING_UNKNOWN;
}

// Attribute text that TinyXML reads back byte for byte: markup characters
// and control characters as references, every other byte as it is.
std::string escape_attribute(const std::string& text) {
  std::string out;
  out.reserve(text.size());
  for (const char c : text) {
    switch (c) {
      case '&':
        out += "&amp;";
        break;
      case '<':
        out += "&lt;";
        break;
      case '>':
        out += "&gt;";
        break;
      case '"':
        out += "&quot;";
        break;
      case '\'':
        out += "&apos;";
        break;
      default:
        if (static_cast<unsigned char>(c) < 0x20) {
          const char* digits = "0123456789ABCDEF";
          out += "&#x";
          out += digits[(c >> 4) & 0xf];
          out += digits[c & 0xf];
          out += ';';
        } else {
          out += c;
        }
    }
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
  doc.Parse(normalise_line_ends(text).c_str(), nullptr, choose_encoding(text));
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
  // Written by hand: TinyXML's printer passes "&#x..." through unescaped
  // (so the text would come back decoded), and a UTF-8 declaration makes it
  // read bytes that are no UTF-8 differently from how a file without one was
  // read. Without a declaration every byte comes back as it was.
  std::string text = "<tweaking>\n";
  for (auto& entry : values_) {
    entry.second->refresh();
    text += "    <tweakable name=\"" + escape_attribute(entry.first) + "\" value=\"" +
            escape_attribute(entry.second->get_value()) + "\" />\n";
  }
  text += "</tweaking>\n";
  // Written beside the file and renamed over it: a crash mid-write leaves
  // the old file whole.
  const std::string path = get_write_path();
  const std::string temporary = path + ".tmp";
  std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
  out << text;
  out.close();
  if (!out || std::rename(temporary.c_str(), path.c_str()) != 0) {
    std::remove(temporary.c_str());
    throw std::runtime_error("Could not write the tweak file " + path);
  }
}

}  // namespace tweaking
}  // namespace qapf
