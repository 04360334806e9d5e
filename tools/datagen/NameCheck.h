#pragma once
// Rules for the players' names of the team source: readable UTF-8 in the
// fonts' range, and no surname used twice, neither inside a team nor by
// two teams.

#include "TeamSource.h"

#include <string>

namespace datagen {

// The code points of a UTF-8 text; false for a malformed or overlong
// sequence, a surrogate or a value above U+10FFFF.
bool decode_utf8(const std::string& text, std::u32string& code_points);

// True when the text is valid UTF-8 made of letters the game's fonts hold:
// Latin-1 and Latin Extended-A (U+00C0..U+017F) besides ASCII letters, with
// a hyphen or apostrophe allowed inside.
bool is_printable_name(const std::string& text);

// Throws std::runtime_error naming the line of the first player whose name
// breaks a rule.
void check_names(const tDatabaseSource& source);

}  // namespace datagen
