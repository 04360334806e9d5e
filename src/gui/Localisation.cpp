/*
 * Loads one language's texts into a table of UTF-8 ids and wide strings, and answers lookups from
 * it. Loading goes from file to bytes to XML to table_; a broken document raises an exception,
 * while a broken entry is logged and skipped. Lookups never change the table: a missing id is
 * logged and stands in for its own text, so a caller gets something to show. The two free
 * functions at the end pick the language code and turn it into the path to load.
 */
#include "gui/Localisation.h"

#include "common/Exceptions.h"

#include <OgreConfigFile.h>
#include <OgreException.h>
#include <qapf/CommandlineParser.h>
#include <qapf/LogStream.h>
#include <qapf/StringUtils.h>
#include <qapf/Utf.h>
#include <qapf/XmlBounds.h>
#include <tinyxml.h>

#include <cctype>
#include <fstream>
#include <sstream>

namespace ov {

using qapf::logging::error;
using qapf::logging::warn;

void LocalisationManager::load_language_file(const std::string& path) {
  // Binary mode hands the parser the bytes as they are on disk, with no line-end conversion.
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    table_.clear();
    const std::string description =
        path + " is no valid xml language file, parser description: " + "the file cannot be opened";
    g_log << description << error;
    raise_invalid_parameters(__LINE__, __FILE__, description,
                             "LocalisationManager::load_language_file");
  }
  std::ostringstream bytes;
  bytes << in.rdbuf();
  load_language_text(bytes.str(), path);
}

void LocalisationManager::load_language_text(const std::string& bytes, const std::string& path) {
  // Cleared before parsing, so that a failed load leaves nothing of the language before it.
  table_.clear();
  code_.clear();
  name_.clear();
  // Too large, too deep or cut inside a character: refused before the parser.
  const std::string refused = qapf::check_xml_bounds(bytes);
  TiXmlDocument doc;
  // Parsed only when the bounds check had no objection; the test below then covers both kinds of
  // refusal with one message.
  if (refused.empty()) doc.Parse(bytes.c_str(), nullptr, TIXML_ENCODING_UTF8);
  if (!refused.empty() || doc.Error()) {
    const std::string description = path + " is no valid xml language file, parser description: " +
                                    (!refused.empty()  ? refused
                                     : doc.ErrorDesc() ? doc.ErrorDesc()
                                                       : "");
    g_log << description << error;
    raise_invalid_parameters(__LINE__, __FILE__, description,
                             "LocalisationManager::load_language_file");
  }
  const TiXmlElement* root = doc.FirstChildElement("language");
  if (!root) {
    raise_invalid_state(__LINE__, __FILE__,
                        path + "is not a valid xml language file cant find language tag",
                        "Localisationmanager::load_language_file");
  }
  // A malformed attribute is a bad file like any other: the texts stay,
  // the name or code is empty.
  try {
    const char* name = root->Attribute("name");
    // The conversion throws on bad UTF-8; name_ is then still empty from the clearing above and
    // the load goes on.
    name_ = qapf::utf8_to_utf16(name ? name : "");
  } catch (const std::exception& e) {
    g_log << path << ": the language's name is no UTF-8: " << e.what() << warn;
  }
  const char* code = root->Attribute("code");
  code_ = code ? code : "";

  for (const TiXmlElement* t = root->FirstChildElement("translation"); t;
       t = t->NextSiblingElement("translation")) {
    const char* id = t->Attribute("id");
    if (!id) {
      g_log << path << ": a translation element has no id and is skipped" << warn;
      continue;
    }
    try {
      // The result is dropped: the call only tests the id, which the table keeps as UTF-8 bytes.
      qapf::utf8_to_utf16(id);
    } catch (const std::exception& e) {
      g_log << path << ": a translation's id is no UTF-8 and is skipped: " << e.what() << warn;
      continue;
    }
    const TiXmlElement* text = t->FirstChildElement("text");
    if (!text) {
      g_log << "Translation element with id: " << id << " has no text tag yet" << warn;
      continue;
    }
    // An entry skipped for a missing text or a failed conversion never entered the table, so a
    // later one with the same id can still fill it.
    if (table_.count(id)) {
      g_log << path << ": the translation " << id << " is there twice; the first one holds" << warn;
      continue;
    }
    // GetText gives null for an empty element; it is stored as an empty text, so the id still
    // counts as present.
    const char* raw = text->GetText();
    try {
      table_.emplace(id, qapf::utf8_to_utf16(qapf::unescape_string(raw ? raw : "")));
    } catch (const std::exception& e) {
      g_log << path << ": the translation " << id << " is skipped: " << e.what() << warn;
    }
  }
}

std::wstring LocalisationManager::get_text(const char* id) const {
  // A std::string must not be built from null, so a null id is looked up as the empty one.
  return get_text(std::string(id ? id : ""));
}

std::wstring LocalisationManager::get_text(const std::string& id) const {
  const auto it = table_.find(id);
  if (it != table_.end()) return it->second;
  g_log << "Localisation Manager: Cant find the identifier: " << id << warn;
  try {
    // An id that is no UTF-8 cannot be shown either and gives an empty text instead of an
    // exception.
    return qapf::utf8_to_utf16(id);
  } catch (const std::exception&) {
    return std::wstring();
  }
}

std::wstring LocalisationManager::get_formatted_text(const std::string& id,
                                                     const std::string& arg) const {
  std::wstring wide;
  try {
    wide = qapf::utf8_to_utf16(arg);
  } catch (const std::exception& e) {
    g_log << "Localisation Manager: the argument of " << id << " is no UTF-8: " << e.what() << warn;
  }
  // After a failed conversion wide is empty, so the text still appears, with nothing in place of
  // "$1".
  return qapf::format_placeholders(get_text(id), wide);
}

std::wstring LocalisationManager::get_formatted_text(const std::string& id,
                                                     const std::wstring& arg1,
                                                     const std::wstring& arg2) const {
  return qapf::format_placeholders(get_text(id), arg1, arg2);
}

std::wstring LocalisationManager::translate_caption(const std::wstring& caption,
                                                    const std::string& widget_name,
                                                    std::vector<std::string>* missing) const {
  std::wstring out;
  std::wstring id;
  bool inside = false;
  // Copies characters until '[', then collects an id until ']'. With "Yes" for MSG_YES, "A
  // [MSG_YES]!" gives "A Yes!". A ']' outside a mark is copied, a second '[' inside one becomes
  // part of the id, and "x [AB" gives "x " because the open id is never written.
  for (const wchar_t c : caption) {
    if (!inside) {
      if (c == L'[') {
        inside = true;
        id.clear();
      } else {
        out += c;
      }
    } else if (c == L']') {
      std::string narrow;
      try {
        narrow = qapf::utf16_to_utf8(id);
      } catch (const std::exception&) {
        narrow.clear();
      }
      const auto it = table_.find(narrow);
      if (it != table_.end()) {
        out += it->second;
      } else {
        g_log << narrow
              << " is marked as identifier but string wasnt found: languagecode: " << code_
              << "Widget name is " << widget_name << warn;
        if (missing) missing->push_back(narrow);
        // Writes the wide id, not narrow, so its characters appear even when the conversion to
        // UTF-8 failed.
        out += id;
      }
      inside = false;
    } else {
      id += c;
    }
  }
  return out;
}

std::string choose_language_code(const qapf::CommandlineParser* command_line,
                                 const std::string& language_ini) {
  std::string code = "en";
  // A given option wins outright; the ini file is then not opened.
  if (command_line && command_line->has_option("language"))
    return command_line->get_option("language", code);
  try {
    Ogre::ConfigFile file;
    // Tab, ':' and '=' each separate key from value, and blanks around both are trimmed.
    file.load(language_ini, "\t:=", true);
    code = file.getSetting("language");
  } catch (const std::exception& e) {
    g_log << "Could not open/load language configuration file data/lang/language.ini: " << e.what()
          << error;
    code = "en";
  }
  return code;
}

std::string language_file_path(const std::string& code) {
  // Dropping dots and slashes turns "../en" into "en" and so into "data/lang/en.xml". The cast is
  // needed because isalnum is undefined for negative char values.
  std::string safe;
  for (const char c : code)
    if (std::isalnum(static_cast<unsigned char>(c)) || c == '_' || c == '-') safe += c;
  return "data/lang/" + safe + ".xml";
}

}  // namespace ov
