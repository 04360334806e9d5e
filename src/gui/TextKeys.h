#pragma once
// Every language key the game's code asks for by name. The language files
// must hold each of them (and every key a layout uses); the GUI tests check
// both files against this table, the layouts and the sources.
#include <string>
#include <vector>

namespace ov {
namespace gui {

// Keys used by the message box.
extern const char* const TK_MSG_BOX_INFO;
extern const char* const TK_MSG_YES;
extern const char* const TK_MSG_NO;
extern const char* const TK_MSG_OK;
extern const char* const TK_MSG_CANCEL;

// The whole table, in no particular order; the 16 nations' codes and the
// name of every key a key map can hold included.
const std::vector<std::string>& code_text_keys();
// The text key of a keyboard key's name ("INPUT_BUTTON_Space"); empty for a
// code no key has.
std::string key_name_text_key(int scan_code);

}  // namespace gui
}  // namespace ov
