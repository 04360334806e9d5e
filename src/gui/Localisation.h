#pragma once
// The user-interface texts of one language, keyed by identifier, read from
// a UTF-8 language file:
//   <language name="English" code="en">
//     <translation id="MSG_YES"><text>Yes</text></translation> ...
// Texts are wide strings holding UTF-16 code units; an empty text stays an
// empty text. Widget captions mark identifiers in square brackets; the
// MyGUI side of the translation is in gui/GuiWidgets.h.
#include <map>
#include <string>
#include <vector>

namespace qapf {
class CommandlineParser;
}

namespace ov {

class LocalisationManager {
 public:
  using tTable = std::map<std::string, std::wstring>;

  LocalisationManager() = default;
  virtual ~LocalisationManager() = default;

  // Replaces the table by the file's texts. A file that cannot be read or
  // parsed raises the invalid-parameters exception (logged first), one
  // without a "language" element the invalid-state exception; the table is
  // then empty.
  void load_language_file(const std::string& path);
  // The same over the file's bytes; path only names it in messages.
  void load_language_text(const std::string& bytes, const std::string& path);

  // The text, or the identifier itself (logged) when it is missing.
  std::wstring get_text(const char* id) const;
  std::wstring get_text(const std::string& id) const;
  bool has_text(const std::string& id) const { return table_.count(id) != 0; }
  // The text with "$1" filled by the UTF-8 argument ("$2".."$4" empty).
  std::wstring get_formatted_text(const std::string& id, const std::string& arg) const;
  std::wstring get_formatted_text(const std::string& id, const std::wstring& arg1,
                                  const std::wstring& arg2 = std::wstring()) const;

  // A caption with its "[ID]" marks replaced by their texts: an unknown
  // identifier is shown bare (and logged with the widget's name), an
  // identifier still open at the end is dropped. missing, if given,
  // receives the unknown identifiers.
  std::wstring translate_caption(const std::wstring& caption, const std::string& widget_name,
                                 std::vector<std::string>* missing = nullptr) const;

  const tTable& get_table() const { return table_; }
  const std::string& get_language_code() const { return code_; }
  const std::wstring& get_language_name() const { return name_; }

 private:
  tTable table_;
  std::string code_;
  std::wstring name_;
};

// The language the game starts in: "en"; the command-line option
// "language" if given; otherwise the key "language" of language_ini
// ("data/lang/language.ini"), empty when the key is missing. A file that
// cannot be read is logged and gives "en".
std::string choose_language_code(const qapf::CommandlineParser* command_line,
                                 const std::string& language_ini);
// "data/lang/" + code + ".xml", with the code limited to letters, digits,
// '_' and '-' (anything else is dropped), so that no option names a file
// outside the language folder.
std::string language_file_path(const std::string& code);

}  // namespace ov
