// The players' names of the staged team database, read with the game's own
// reader: every surname belongs to one team, no full name repeats, the
// surnames of a team begin differently, and every name is readable UTF-8.

#include "NameCheck.h"
#include "TestPaths.h"
#include "data/TeamDatabase.h"

#include <gtest/gtest.h>

#include <map>
#include <set>

namespace {

class GeneratedNames : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    teams = new ov::db::TeamDatabase((vtest::stage_dir() / "data/teams.db").string());
  }
  static void TearDownTestSuite() { delete teams; }

  static ov::db::TeamDatabase* teams;
};

ov::db::TeamDatabase* GeneratedNames::teams = nullptr;

// The first four letters of a name, ASCII letters folded to lower case.
std::u32string stem(const std::string& name) {
  std::u32string letters;
  EXPECT_TRUE(datagen::decode_utf8(name, letters)) << name;
  letters.resize(std::min<std::size_t>(letters.size(), 4));
  for (char32_t& c : letters) {
    if (c >= U'A' && c <= U'Z') {
      c += U'a' - U'A';
    }
  }
  return letters;
}

TEST_F(GeneratedNames, NoSurnameInTwoTeamsAndNoFullNameTwice) {
  ASSERT_EQ(teams->get_load_result(), ov::DFR_OK);
  ASSERT_EQ(teams->get_teams().size(), 16u);
  std::map<std::string, std::string> surname_team;
  std::map<std::string, std::string> full_name_team;
  for (const ov::db::TeamEntry* team : teams->get_teams()) {
    const std::string code = team->get_country_code();
    std::set<std::string> own;
    for (const ov::db::PlayerEntry* player : team->get_players()) {
      const std::string surname = player->get_definition().last_name();
      if (own.insert(surname).second) {
        const auto [found, added] = surname_team.emplace(surname, code);
        EXPECT_TRUE(added) << surname << " plays for " << found->second << " and " << code;
      }
      const auto [found, added] = full_name_team.emplace(player->get_full_name(), code);
      EXPECT_TRUE(added) << player->get_full_name() << " plays for " << found->second << " and "
                         << code;
    }
  }
  EXPECT_GE(surname_team.size(), 16u * 16u);
}

TEST_F(GeneratedNames, SurnamesAndFirstNamesOfATeamDoNotRepeatTheirStems) {
  for (const ov::db::TeamEntry* team : teams->get_teams()) {
    std::map<std::u32string, std::string> surname_stems;
    std::set<std::string> first_names;
    for (const ov::db::PlayerEntry* player : team->get_players()) {
      const auto& d = player->get_definition();
      const auto [found, added] = surname_stems.emplace(stem(d.last_name()), d.last_name());
      EXPECT_TRUE(added) << team->get_country_code() << ": " << d.last_name() << " and "
                         << found->second;
      EXPECT_TRUE(first_names.insert(d.first_name()).second)
          << team->get_country_code() << " has two called " << d.first_name();
    }
  }
}

TEST_F(GeneratedNames, NamesAndShortNamesAreReadableUtf8) {
  ASSERT_FALSE(teams->get_teams().empty());
  for (const ov::db::TeamEntry* team : teams->get_teams()) {
    for (const ov::db::PlayerEntry* player : team->get_players()) {
      const auto& d = player->get_definition();
      EXPECT_TRUE(datagen::is_printable_name(d.first_name())) << d.first_name();
      EXPECT_TRUE(datagen::is_printable_name(d.last_name())) << d.last_name();
      // The short name keeps the first name's initial: it must stay whole.
      std::u32string decoded;
      EXPECT_TRUE(datagen::decode_utf8(player->get_short_name(), decoded))
          << player->get_full_name();
    }
  }
}

}  // namespace
