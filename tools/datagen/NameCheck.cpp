/*
 * Checks player names in one pass over all teams and throws at the first failure, with the source
 * line in the message. Each name is decoded from bytes to code points, then judged letter by
 * letter; only after both of a player's names pass is the surname entered in a map shared by all
 * teams.
 */
#include "NameCheck.h"

#include <map>
#include <stdexcept>

namespace datagen {

namespace {

[[noreturn]] void fail(const tPlayerSource& player, const std::string& what) {
  throw std::runtime_error("line " + std::to_string(player.line) + ": " + what);
}

bool is_letter(char32_t c) {
  // 0xD7 and 0xF7 are the multiplication and division signs, which sit among the accented letters.
  return (c >= U'A' && c <= U'Z') || (c >= U'a' && c <= U'z') ||
         (c >= 0xC0 && c <= 0x17F && c != 0xD7 && c != 0xF7);
}

}  // namespace

bool decode_utf8(const std::string& text, std::u32string& code_points) {
  code_points.clear();
  for (std::size_t i = 0; i < text.size();) {
    const auto lead = static_cast<unsigned char>(text[i]);
    int extra = 0;
    char32_t c = 0;
    if (lead < 0x80) {
      c = lead;
    } else if (lead >= 0xC2 && lead < 0xE0) {
      extra = 1;
      c = lead & 0x1F;
    } else if (lead >= 0xE0 && lead < 0xF0) {
      extra = 2;
      c = lead & 0x0F;
    } else if (lead >= 0xF0 && lead < 0xF5) {
      extra = 3;
      c = lead & 0x07;
    } else {
      return false;
    }
    // The last continuation byte is at i + extra, so a lone 0xC3 ending the text fails here,
    // before the loop could read past the end.
    if (i + extra >= text.size()) {
      return false;
    }
    for (int k = 1; k <= extra; ++k) {
      const auto next = static_cast<unsigned char>(text[i + k]);
      if ((next & 0xC0) != 0x80) {
        return false;
      }
      c = (c << 6) | (next & 0x3F);
    }
    // Indexed by the number of continuation bytes: E0 80 80 decodes to 0, below 0x800, and is
    // rejected as overlong.
    static const char32_t smallest[4] = {0, 0x80, 0x800, 0x10000};
    if (c < smallest[extra] || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) {
      return false;
    }
    code_points.push_back(c);
    i += 1 + extra;
  }
  return true;
}

bool is_printable_name(const std::string& text) {
  std::u32string code_points;
  if (!decode_utf8(text, code_points) || code_points.empty()) {
    return false;
  }
  for (std::size_t i = 0; i < code_points.size(); ++i) {
    const char32_t c = code_points[i];
    // False at both ends, so "O'Neil" passes but "-" alone fails.
    const bool inside = i > 0 && i + 1 < code_points.size();
    if (!is_letter(c) && !(inside && (c == U'-' || c == U'\''))) {
      return false;
    }
  }
  return true;
}

void check_names(const tDatabaseSource& source) {
  std::map<std::string, const tTeamSource*> owner;
  for (const tTeamSource& team : source.teams) {
    for (const tPlayerSource& player : team.players) {
      for (const std::string* name : {&player.first_name, &player.last_name}) {
        if (!is_printable_name(*name)) {
          fail(player, "name \"" + *name + "\" is not made of letters in UTF-8");
        }
      }
      // emplace keeps the existing entry on a duplicate, so found->second is still the team that
      // had the surname first.
      const auto [found, added] = owner.emplace(player.last_name, &team);
      if (!added) {
        fail(player, "last name " + player.last_name + " twice in " + found->second->code +
                         (found->second == &team ? "" : ", now in " + team.code));
      }
    }
  }
}

}  // namespace datagen
