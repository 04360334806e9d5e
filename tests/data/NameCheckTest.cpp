// datagen's name rules: UTF-8 decoding, the letters a name may hold, and
// surnames used twice inside a team or by two teams.

#include "NameCheck.h"

#include <gtest/gtest.h>

#include <sstream>
#include <stdexcept>

namespace {

// Feeds small team sources and single strings to datagen's name rules. Byte sequences go straight
// to the decoder and single names to the letter check; whole sources are parsed from a string in
// memory and then checked for repeated surnames, where a refusal arrives as an exception whose
// text gives the line.
datagen::tDatabaseSource read_names(const std::string& text) {
  std::istringstream in(text);
  return datagen::read_team_source(in);
}

TEST(NameCheck, DecodesUtf8AndRefusesMalformedSequences) {
  struct tCase {
    // A hex escape runs on for as long as hex digits follow, so the character after one must not
    // be 0-9 or a-f, as in \x93li.
    const char* text;
    bool valid;
    std::u32string code_points;
  } cases[] = {
      {"", true, U""},
      {"Ab", true, U"Ab"},
      {"\xC3\x93li", true, U"\u00D3li"},            // Óli
      {"\xC5\x82\xC4\x99", true, U"\u0142\u0119"},  // łę
      {"\xE2\x82\xAC", true, U"\u20AC"},            // euro sign
      {"\xF0\x9F\x98\x80", true, U"\U0001F600"},    // four bytes
      {"\xC3", false, U""},                         // cut after the lead byte
      {"a\xE2\x82", false, U""},                    // cut inside
      {"\x93", false, U""},                         // continuation without lead
      {"\xC0\xAF", false, U""},                     // overlong
      {"\xE0\x80\xAF", false, U""},                 // overlong in three bytes
      {"\xED\xA0\x80", false, U""},                 // surrogate
      {"\xF4\x90\x80\x80", false, U""},             // above U+10FFFF
      {"\xC3\x28", false, U""},                     // lead without continuation
      {"\xD3li", false, U""},                       // Latin-1 byte, not UTF-8
  };
  for (const auto& c : cases) {
    std::u32string decoded;
    // The refused rows would otherwise yield a value: C0 AF and E0 80 AF both spell U+002F in too
    // many bytes, ED A0 80 gives U+D800 and F4 90 80 80 gives U+110000.
    EXPECT_EQ(datagen::decode_utf8(c.text, decoded), c.valid) << c.text;
    // What the output holds after a refusal is left open.
    if (c.valid) {
      EXPECT_EQ(decoded, c.code_points) << c.text;
    }
  }
}

TEST(NameCheck, NamesAreLettersTheFontsHold) {
  struct tCase {
    // Hyphen and apostrophe pass between letters but not at either end. The multiplication sign is
    // U+00D7, in the midst of the accented letters, so a plain range check would let it in; C6 80
    // is U+0180, one past the end of Latin Extended-A at U+017F.
    const char* name;
    bool printable;
  } cases[] = {
      {"Kettel", true},
      {"Thor sson", false},
      {"\xC3\x9Eorsteinsson", true},      // Þorsteinsson
      {"Gr\xC3\xB8tting", true},          // Grøtting
      {"Brzezi\xC5\x84ski", true},        // ń
      {"\xC5\xBDivanovi\xC4\x87", true},  // Živanović
      {"Bogosavljevi\xC4\x87", true},
      {"Heged\xC5\xB1s", true},  // Hegedűs
      {"O'Kettel", true},
      {"Kettel-Brall", true},
      {"-Kettel", false},
      {"Kettel'", false},
      {"", false},
      {"K3ttel", false},
      {"K\xC3\x97ttel", false},                     // multiplication sign
      {"K\xC6\x80ttel", false},                     // beyond Latin Extended-A
      {"\xD0\x98\xD0\xB2\xD0\xB0\xD0\xBD", false},  // Cyrillic
      {"Kett\xE9l", false},                         // Latin-1 byte
  };
  for (const auto& c : cases) {
    EXPECT_EQ(datagen::is_printable_name(c.name), c.printable) << c.name;
  }
}

TEST(NameCheck, SurnameTwiceNamesTheLineAndBothTeams) {
  struct tCase {
    const char* text;
    const char* message;
  } cases[] = {
      {"team GER 1 Land\n1 Arno Kettel keeper - - 80\n2 Jesko Kettel field RL HL 70\n",
       "line 3: last name Kettel twice in GER"},
      {"team GER 1 Land\n1 Arno Kettel keeper - - 80\n"
       "team AUT 1 Other\n1 Jesko Brall keeper - - 80\n4 Jesko Kettel field RL HL 70\n",
       "line 5: last name Kettel twice in GER, now in AUT"},
      {"team GER 1 Land\n1 Arno Kettel keeper - - 80\n2 Jes\xC3ko Brall field RL HL 70\n",
       "line 3: name"},
  };
  for (const auto& c : cases) {
    try {
      // Parsing happens inside the try as well, so a refusal by either step counts. Lines are
      // numbered from 1 with the team line included, and the repeat is reported where the surname
      // appears the second time.
      datagen::check_names(read_names(c.text));
      ADD_FAILURE() << "accepted: " << c.text;
    } catch (const std::runtime_error& e) {
      EXPECT_EQ(std::string(e.what()).rfind(c.message, 0), 0u) << e.what();
    }
  }
  // A shared first name is allowed, and Kettels is not Kettel: surnames are compared whole.
  EXPECT_NO_THROW(datagen::check_names(
      read_names("team GER 1 Land\n1 Arno Kettel keeper - - 80\n2 Arno Brall field RL HL 70\n"
                 "team AUT 1 Other\n1 Arno Kettels keeper - - 80\n")));
}

}  // namespace
