// The team database: lookups, team ratings and strength.

#include "DataBuilders.h"
#include "data/TeamDatabase.h"

#include <gtest/gtest.h>

#include <fstream>
#include <limits>

namespace {

using ov::db::TeamDatabase;
using ov::db::TeamEntry;
using vtest::Definition;

// Both GER teams stay in the list, which is why the size is 3. They differ in their field players,
// 12 and 14 beside 2 keepers each, so the 14 players found (2 + 12) prove the first one answers;
// the second would give 16.
TEST(TeamDatabase, LooksTeamsUpByCodeFirstOneWins) {
  proto::Database database;
  *database.add_teams() = vtest::make_team("GER", 2, 12);
  *database.add_teams() = vtest::make_team("FRA", 2, 12);
  *database.add_teams() = vtest::make_team("GER", 2, 14);
  const TeamDatabase teams(database);

  ASSERT_EQ(teams.get_teams().size(), 3u);
  EXPECT_EQ(teams.get_team("GER"), teams.get_teams()[0]);
  EXPECT_EQ(teams.get_team("FRA"), teams.get_teams()[1]);
  EXPECT_EQ(teams.get_team("ESP"), nullptr);
  EXPECT_EQ(teams.get_team("GER")->get_players().size(), 14u);
  EXPECT_EQ(teams.get_team("FRA")->get_country_code(), "FRA");
  EXPECT_EQ(teams.get_team("FRA")->get_name(), "FRA team");
}

// A missing file must not throw: the database stays usable, and the caller learns of the failure
// from the load result and from one log record naming the file.
TEST(TeamDatabase, MissingFileGivesAnEmptyDatabaseAndALoggedError) {
  vtest::LogCapture log;
  const TeamDatabase teams(::testing::TempDir() + "no_such_teams.db");
  EXPECT_TRUE(teams.get_teams().empty());
  EXPECT_EQ(teams.get_team("GER"), nullptr);
  EXPECT_EQ(teams.get_load_result(), ov::DFR_MISSING);
  ASSERT_EQ(log.records.size(), 1u);
  EXPECT_NE(log.records[0].text.find("no_such_teams.db"), std::string::npos);
}

TEST(TeamDatabase, DamagedFileGivesThePartBeforeTheFault) {
  proto::Database database;
  *database.add_teams() = vtest::make_team("CRO", 2, 12);
  *database.add_teams() = vtest::make_team("SRB", 2, 12);
  // Teams are serialised in the order they were added, so a cut of 30 bytes at the end falls
  // inside SRB and leaves CRO whole. How much of SRB survives is left open.
  const std::string bytes = database.SerializeAsString();
  const std::string file = ::testing::TempDir() + "cut_teams.db";
  {
    // The inner block closes the stream, so the bytes are written out before the database reads
    // them.
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out << bytes.substr(0, bytes.size() - 30);
  }
  vtest::LogCapture log;
  const TeamDatabase teams(file);
  EXPECT_EQ(teams.get_load_result(), ov::DFR_DAMAGED);
  ASSERT_NE(teams.get_team("CRO"), nullptr);
  EXPECT_EQ(teams.get_team("CRO")->get_players().size(), 14u);
  EXPECT_EQ(log.records.size(), 1u);
  for (const TeamEntry* team : teams.get_teams()) {
    EXPECT_GE(team->get_overall_rating(), 0);  // whatever survived rates without faults
  }
}

TEST(TeamEntry, PlayersByLastNameAndKeepersInFileOrder) {
  proto::TeamDefinition definition = vtest::make_team("SWE", 0, 12);
  vtest::add_player(definition, "Hallvik", Definition::PT_KEEPER, Definition::AP_NONE,
                    Definition::DP_NONE);
  vtest::add_player(definition, "Field3", Definition::PT_FIELD, Definition::AP_KM,
                    Definition::DP_HML);
  vtest::add_player(definition, "Borrud", Definition::PT_KEEPER, Definition::AP_NONE,
                    Definition::DP_NONE);
  // The made players fill places 0 to 11, then come Hallvik at 12, the second Field3 at 13 and
  // Borrud at 14. Borrud sorts before Hallvik, so a keeper list ordered by name would fail below.
  const TeamEntry team(definition);

  ASSERT_NE(team.get_player("Field3"), nullptr);
  EXPECT_EQ(team.get_player("Field3"), team.get_players()[3])
      << "the first player of a last name is found";
  EXPECT_EQ(team.get_player("Nobody"), nullptr);
  const auto keepers = team.get_keepers();
  ASSERT_EQ(keepers.size(), 2u);
  EXPECT_EQ(keepers[0]->get_definition().last_name(), "Hallvik");
  EXPECT_EQ(keepers[1]->get_definition().last_name(), "Borrud");
}

TEST(TeamEntry, SetStrengthClampsTheFactorsButKeepsTheLevel) {
  struct tCase {
    float level;
    float factor;
    float player_level;
  } cases[] = {{1.5f, 1.2f, 1.0f},
               {1.0f, 1.2f, 1.0f},
               {0.5f, 1.0f, 0.5f},
               {0.0f, 0.8f, 0.0f},
               {-1.0f, 0.8f, 0.0f}};
  const proto::TeamDefinition definition = vtest::make_team("NOR", 2, 12);
  TeamEntry team(definition);
  EXPECT_FLOAT_EQ(team.get_strength(), 1.0f);
  for (const auto& c : cases) {
    team.set_strength(c.level);
    EXPECT_FLOAT_EQ(team.get_strength(), c.level);
    for (const auto* player : team.get_players()) {
      EXPECT_FLOAT_EQ(player->get_factor(), c.factor) << c.level;
      EXPECT_FLOAT_EQ(player->get_level(), c.player_level) << c.level;
    }
  }
  // Compared exactly, not within float tolerance, because a factor even slightly below 1 could
  // push a truncated rating down by one.
  team.set_strength(0.5f);
  EXPECT_EQ(team.get_players()[0]->get_factor(), 1.0f) << "level 0.5 gives exactly factor 1";
}

TEST(TeamEntry, TeamRatingsAverageFieldPlayersAndKeepers) {
  proto::TeamDefinition definition = vtest::make_team("DEN", 0, 12, 71);
  vtest::add_player(definition, "KeeperA", Definition::PT_KEEPER, Definition::AP_NONE,
                    Definition::DP_NONE, 60);
  vtest::add_player(definition, "KeeperB", Definition::PT_KEEPER, Definition::AP_NONE,
                    Definition::DP_NONE, 60);
  TeamEntry team(definition);
  EXPECT_EQ(team.get_attack_rating(), 71);
  EXPECT_EQ(team.get_defence_rating(), 71);
  EXPECT_EQ(team.get_keeper_rating(), 60);
  EXPECT_EQ(team.get_overall_rating(), 65) << "(71 + 60) / 2 truncates";
  // A new team already reports strength 1, yet rates at the plain 71 until set_strength runs. Then
  // the factor 1.2 applies, and 71 * 1.2 = 85.2 is cut to 85.
  team.set_strength(1.0f);
  EXPECT_EQ(team.get_attack_rating(), 85);
}

// A side without players rates 0 but is left out of the overall rating: keepers only gives 70, not
// (0 + 70) / 2 = 35.
TEST(TeamEntry, TeamsWithoutKeepersOrFieldPlayersRateWithoutDividingByZero) {
  struct tCase {
    const char* name;
    int keepers, field;
    int overall, attack, defence, keeper;
  } cases[] = {
      {"empty team", 0, 0, 0, 0, 0, 0},
      {"keepers only", 2, 0, 70, 0, 0, 70},
      {"field players only", 0, 7, 70, 70, 70, 0},
  };
  for (const auto& c : cases) {
    const proto::TeamDefinition definition = vtest::make_team("XXX", c.keepers, c.field, 70);
    const TeamEntry team(definition);
    EXPECT_EQ(team.get_overall_rating(), c.overall) << c.name;
    EXPECT_EQ(team.get_attack_rating(), c.attack) << c.name;
    EXPECT_EQ(team.get_defence_rating(), c.defence) << c.name;
    EXPECT_EQ(team.get_keeper_rating(), c.keeper) << c.name;
  }
}

TEST(TeamEntry, TeamRatingsOfHugeAttributesDoNotOverflow) {
  constexpr std::int32_t MAX = std::numeric_limits<std::int32_t>::max();
  const proto::TeamDefinition definition = vtest::make_team("XXX", 2, 12, MAX);
  const TeamEntry team(definition);
  // These values fit a sum of attributes held at MAX and then divided by their number, here 10, 9
  // or 14. A plain 32-bit sum would overflow at the second attribute.
  EXPECT_EQ(team.get_attack_rating(), MAX / 10);
  EXPECT_EQ(team.get_defence_rating(), MAX / 9);
  EXPECT_EQ(team.get_keeper_rating(), MAX / 9);
  EXPECT_EQ(team.get_overall_rating(), (MAX / 14 + MAX / 9) / 2);
}

}  // namespace
