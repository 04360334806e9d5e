// The nations' shirts in the staged data/kits.ini and the visitor's default
// shirt: with the defaults no match is played in shirts that clash.

#include "TestPaths.h"
#include "data/KitShirts.h"
#include "data/TeamDatabase.h"

#include <gtest/gtest.h>

#include <iomanip>
#include <sstream>

namespace {

using ov::db::tKitShirts;

std::map<std::string, tKitShirts> staged_kits() {
  return ov::db::read_kit_shirts((vtest::stage_dir() / "data" / "kits.ini").string());
}

std::string hex(std::uint32_t colour) {
  std::ostringstream out;
  out << '#' << std::hex << std::setw(6) << std::setfill('0') << colour;
  return out.str();
}

// The threshold, pinned on colours whose look everyone agrees on.
TEST(KitShirts, TheClashThresholdSeparatesLookalikesFromDifferentShirts) {
  EXPECT_EQ(ov::db::KIT_CLASH_DISTANCE, 30.0f);
  EXPECT_NEAR(ov::db::shirt_colour_distance(0xffffff, 0x000000), 100.0f, 0.1f);
  EXPECT_EQ(ov::db::shirt_colour_distance(0xc8202a, 0xc8202a), 0.0f);
  const struct {
    std::uint32_t a, b;
    bool clash;
  } cases[] = {
      {0xc6363c, 0xc8202a, true},   // two reds
      {0x1f4fa8, 0x1f3f8f, true},   // two blues
      {0xf5d213, 0xf2c12e, true},   // two yellows
      {0xd01c1f, 0xf07c1a, false},  // red and orange
      {0xc8202a, 0x5e1424, false},  // red and wine
      {0xf4f4f4, 0x8c8c8c, false},  // white and grey
      {0x1f4fa8, 0x1b2f7a, true},   // blue and navy
  };
  for (const auto& c : cases)
    EXPECT_EQ(ov::db::shirts_clash(c.a, c.b), c.clash)
        << hex(c.a) << " " << hex(c.b) << " " << ov::db::shirt_colour_distance(c.a, c.b);
}

TEST(KitShirts, ReadsEachNationsHomeAndAwayShirt) {
  const auto kits = ov::db::parse_kit_shirts(
      "# the kits\n[ger]\nhome_shirt = #f4f4f4\naway_shirt=#1b1b1b\nhome_trim = #000000\n"
      "[ISL]\nhome_shirt = #1f4fa8\n[FRA]\naway_shirt = blue\nhome_shirt = #1f3f8f\n");
  ASSERT_EQ(kits.size(), 1u);  // Iceland lacks an away shirt, France a readable one
  EXPECT_EQ(kits.at("GER").home, 0xf4f4f4u);
  EXPECT_EQ(kits.at("GER").away, 0x1b1b1bu);
  EXPECT_TRUE(ov::db::read_kit_shirts("no/such/kits.ini").empty());
}

// Every nation of the team database against every other, at home and away:
// the visitor's default shirt never clashes with the home side's, and every
// away shirt stands clear of every other nation's home shirt.
TEST(KitShirts, NoPairOfNationsPlaysInClashingShirtsByDefault) {
  const auto kits = staged_kits();
  const ov::db::TeamDatabase teams((vtest::stage_dir() / "data" / "teams.db").string());
  std::vector<std::string> codes;
  for (const ov::db::TeamEntry* team : teams.get_teams()) {
    std::string code = team->get_country_code();
    for (char& c : code) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    codes.push_back(code);
    EXPECT_EQ(kits.count(code), 1u) << code << " has no kit";
  }
  ASSERT_EQ(codes.size(), 16u);
  int changed = 0;
  for (const std::string& home : codes)
    for (const std::string& visitor : codes) {
      if (home == visitor || !kits.count(home) || !kits.count(visitor)) continue;
      const bool wears_home = ov::db::visitor_wears_home_by_default(kits, home, visitor);
      const std::uint32_t shirt = wears_home ? kits.at(visitor).home : kits.at(visitor).away;
      changed += wears_home ? 0 : 1;
      EXPECT_FALSE(ov::db::shirts_clash(kits.at(home).home, shirt))
          << home << " " << hex(kits.at(home).home) << " against " << visitor << " " << hex(shirt);
      EXPECT_FALSE(ov::db::shirts_clash(kits.at(home).home, kits.at(visitor).away))
          << visitor << "'s away shirt " << hex(kits.at(visitor).away) << " is close to " << home
          << "'s home shirt " << hex(kits.at(home).home);
    }
  // The reds, the whites, the blues and the yellows meet among themselves.
  EXPECT_GT(changed, 0);
  EXPECT_FALSE(ov::db::visitor_wears_home_by_default(kits, "SRB", "NOR"));
  EXPECT_TRUE(ov::db::visitor_wears_home_by_default(kits, "ISL", "CZE"));
}

}  // namespace
