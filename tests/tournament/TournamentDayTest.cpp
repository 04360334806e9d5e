// The tournament between two matches of the own nation, without a screen:
// a finished match's sheet becomes a tournament result, and closing a match
// day counts it, simulates the rest of that day and every day the own
// nation sits out, and saves the tournament.
#include <gtest/gtest.h>
#include <map>
#include <memory>
#include "TestPaths.h"
#include "data/TeamDatabase.h"
#include "tournament/TournamentDay.h"
#include "tournament/TournamentFiles.h"
#include "tournament/TournamentXml.h"

using namespace ov;

namespace {

const db::TeamDatabase& day_teams() {
  static const std::unique_ptr<db::TeamDatabase> database =
      std::make_unique<db::TeamDatabase>((vtest::stage_dir() / "data/teams.db").string());
  return *database;
}

tTournament day_tournament() {
  tTournament t;
  t.name = "Spring Cup";
  t.country = "GER";
  t.date = "1.4.2026";
  t.halftime = 300;
  const std::vector<std::vector<std::string>> groups = {{"CRO", "RUS", "NOR", "UKR"},
                                                        {"DEN", "ISL", "AUT", "SRB"},
                                                        {"GER", "SWE", "POL", "SLO"},
                                                        {"FRA", "ESP", "HUN", "CZE"}};
  const wchar_t* names[] = {L"A", L"B", L"C", L"D"};
  for (std::size_t g = 0; g < groups.size(); ++g) {
    tTournamentGroups group;
    group.name = names[g];
    group.teams = groups[g];
    t.pre_group_phase.push_back(group);
  }
  return t;
}

// The files written, by path; a write may be made to fail.
struct tFolder {
  std::map<std::string, std::string> files;
  bool fail = false;
  int writes = 0;
  tWriteUserFile writer() {
    return [this](const std::string& path, const std::string& text) {
      ++writes;
      if (fail) return false;
      files[path] = text;
      return true;
    };
  }
  tTournament saved(const std::string& name) const {
    tTournament record;
    const auto it = files.find(tournament_file_path("/cups/", name));
    if (it == files.end()) {
      ADD_FAILURE() << "no file of " << name;
      return record;
    }
    std::string reason;
    EXPECT_EQ(read_tournament_xml(it->second, record, reason), TR_READ) << reason;
    return record;
  }
};

std::size_t played(const tTournament& t) {
  std::size_t n = 0;
  for (const tTournamentGroups& g : t.pre_group_phase) n += g.played_matches.size();
  for (const tTournamentGroups& g : t.main_group_phase) n += g.played_matches.size();
  for (const tTournamentGroups& g : t.ko_phase) n += g.played_matches.size();
  return n;
}

TEST(TournamentDayTest, AFinishedMatchBecomesTheTournamentsResult) {
  tMatchSheet sheet;
  sheet.home = "GER";
  sheet.visitor = "POL";
  sheet.goals_home = 31;
  sheet.goals_visitor = 27;
  tSheetPlayer keeper;
  keeper.name = "J. Brandt";
  keeper.keeper = true;
  keeper.hold = 9;
  keeper.keeper_throws = 36;
  keeper.seven_m_hold = 1;
  keeper.keeper_seven_m_throws = 4;
  keeper.goals = 7;  // a keeper's row has no goals
  keeper.warning = true;
  tSheetPlayer wing;
  wing.name = "T. Ortlepp";
  wing.goals = 6;
  wing.throws = 8;
  wing.seven_m_goals = 2;
  wing.seven_m_throws = 3;
  wing.time_penalties = 2;
  wing.disqualification = true;
  tSheetPlayer back = wing;
  back.name = "K. Vossberg";
  back.disqualification = false;
  sheet.home_players = {wing, keeper, back};

  const tPlayedMatch result = tournament_result(sheet);
  EXPECT_EQ(result.home, "GER");
  EXPECT_EQ(result.visitor, "POL");
  EXPECT_EQ(result.goals_home, 31);
  EXPECT_EQ(result.goals_visitor, 27);
  ASSERT_EQ(result.field_player_stats.size(), 2u);
  EXPECT_EQ(result.field_player_stats[0], (tFieldPlayerStats{"T. Ortlepp", 6, 8, 2, 3, 2, 0, 1}));
  EXPECT_EQ(result.field_player_stats[1].name, "K. Vossberg");
  EXPECT_EQ(result.field_player_stats[1].disqualification, 0);
  ASSERT_EQ(result.goal_keeper_stats.size(), 1u);
  EXPECT_EQ(result.goal_keeper_stats[0], (tGoalkeeperStats{"J. Brandt", 9, 36, 1, 4, 1, 0}));
}

TEST(TournamentDayTest, TheDaysOtherMatchesAreSimulatedAndTheTournamentSaved) {
  Tournament rules(7);
  ASSERT_TRUE(rules.set_tournament(day_tournament()));
  tFolder folder;
  const std::string opponent = rules.get_next_opponent();
  ASSERT_FALSE(opponent.empty());
  const tMatchDayClose day = close_match_day(
      rules, day_teams(), tPlayedMatch("GER", opponent, 30, 25), "/cups/", folder.writer());
  EXPECT_TRUE(day.counted);
  EXPECT_TRUE(day.fixture);
  EXPECT_TRUE(day.saved);
  EXPECT_FALSE(day.finished);
  EXPECT_EQ(day.days_simulated, 0);
  // Every group played its first day: two matches each, the own one as played.
  const tTournament& record = rules.tournament();
  for (const tTournamentGroups& g : record.pre_group_phase) {
    ASSERT_EQ(g.played_matches.size(), 2u);
    for (const tPlayedMatch& m : g.played_matches) {
      EXPECT_GE(m.goals_home, 0);
      EXPECT_GE(m.goals_visitor, 0);
    }
  }
  const std::vector<tGroupStanding> table = rules.get_group_table(rules.get_own_group_index());
  int own_points = -1, counted_rows = 0;
  for (const tGroupStanding& row : table) {
    counted_rows += row.wins + row.draws + row.losses;
    if (row.country == "GER") own_points = row.points;
  }
  EXPECT_EQ(own_points, 2);
  EXPECT_EQ(counted_rows, 4) << "both matches of the day are in the table";
  EXPECT_NE(rules.get_next_opponent(), opponent);
  // The file holds what the rules hold.
  EXPECT_EQ(folder.writes, 1);
  EXPECT_EQ(played(folder.saved("Spring Cup")), 8u);
  EXPECT_EQ(write_tournament_xml(folder.saved("Spring Cup")), write_tournament_xml(record));
}

TEST(TournamentDayTest, OutOfTheTournamentTheRestIsSimulatedToItsEnd) {
  Tournament rules(31);
  ASSERT_TRUE(rules.set_tournament(day_tournament()));
  tFolder folder;
  for (int match = 0; match < 3; ++match) {
    const tMatchDayClose day =
        close_match_day(rules, day_teams(), tPlayedMatch("GER", rules.get_next_opponent(), 10, 40),
                        "/cups/", folder.writer());
    ASSERT_TRUE(day.counted);
    if (match < 2) {
      EXPECT_FALSE(day.finished);
      continue;
    }
    // Three main-round days, two final-round days and the closing call.
    EXPECT_EQ(day.days_simulated, 6);
    EXPECT_TRUE(day.finished);
    EXPECT_FALSE(day.own_nation_won);
  }
  EXPECT_EQ(rules.get_phase(), TP_FINISHED);
  EXPECT_EQ(folder.saved("Spring Cup").match_progress, TP_FINISHED);
  // A finished tournament takes nothing more and does not end again.
  const tMatchDayClose after = close_match_day(rules, day_teams(), tPlayedMatch("GER", "POL", 1, 0),
                                               "/cups/", folder.writer());
  EXPECT_FALSE(after.counted);
  EXPECT_FALSE(after.finished);
}

TEST(TournamentDayTest, WinningTheFinalIsTold) {
  Tournament rules(21);
  ASSERT_TRUE(rules.set_tournament(day_tournament()));
  tFolder folder;
  tMatchDayClose day;
  for (int match = 0; match < 12 && !day.finished; ++match)
    day =
        close_match_day(rules, day_teams(), tPlayedMatch("GER", rules.get_next_opponent(), 40, 10),
                        "/cups/", folder.writer());
  EXPECT_TRUE(day.finished);
  EXPECT_TRUE(day.own_nation_won);
  EXPECT_EQ(rules.get_group_table(0).front().country, "GER");
}

TEST(TournamentDayTest, NothingWaitingOrNotAFixtureOrNotWritten) {
  // The own nation's first opponent is "POL"; "FRA" plays in another group.
  const struct {
    const char* name;
    tPlayedMatch result;
    bool fail_write;
    bool counted, fixture, saved;
    std::size_t played;
  } cases[] = {
      {"no result waits", tPlayedMatch(), false, false, true, false, 0},
      {"no fixture of today", tPlayedMatch("GER", "FRA", 30, 20), false, false, false, true, 0},
      {"the file cannot be written", tPlayedMatch("GER", "POL", 30, 20), true, true, true, false,
       8},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Tournament rules(3);
    ASSERT_TRUE(rules.set_tournament(day_tournament()));
    ASSERT_EQ(rules.get_next_opponent(), "POL");
    tFolder folder;
    folder.fail = c.fail_write;
    const tMatchDayClose day =
        close_match_day(rules, day_teams(), c.result, "/cups/", folder.writer());
    EXPECT_EQ(day.counted, c.counted);
    EXPECT_EQ(day.fixture, c.fixture);
    EXPECT_EQ(day.saved, c.saved);
    EXPECT_FALSE(day.finished);
    EXPECT_EQ(played(rules.tournament()), c.played);
  }
}

// The hand-over, with no screen: a finished match of the tournament is kept
// for the headquarters, and their activation closes its day in one call,
// which saves the file and stores the rules' record back; a quick match is
// not kept, and a result whose file cannot be written waits to be counted
// again on the old record.
TEST(TournamentDayTest, AFinishedTournamentMatchClosesItsDayWithNoScreen) {
  const struct {
    const char* name;
    bool tournament_match;
    bool fail_write;
    bool kept, waited, saved;
    std::size_t played;  // in the record after the close
  } cases[] = {
      {"the tournament's match", true, false, true, true, true, 8},
      {"a quick match", false, false, false, false, false, 0},
      {"the file cannot be written", true, true, true, true, false, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    tTournament record = day_tournament();
    tFolder folder;
    folder.fail = c.fail_write;
    TournamentDay day(record);
    day.set_files("/cups/", folder.writer());
    day.set_tournament_match(c.tournament_match);
    tMatchSheet sheet;
    sheet.home = "GER";
    sheet.visitor = "POL";
    sheet.goals_home = 30;
    sheet.goals_visitor = 20;
    EXPECT_EQ(day.keep_match(sheet), c.kept);
    EXPECT_FALSE(day.is_tournament_match());  // once only
    EXPECT_FALSE(day.keep_match(sheet));
    EXPECT_EQ(day.get_result().home, c.kept ? "GER" : "");

    // The headquarters open: the rules on the record, then the one call.
    Tournament rules(3);
    ASSERT_TRUE(rules.set_tournament(record));
    const tMatchDayClose closed = day.close_day(rules, day_teams());
    EXPECT_EQ(closed.waited, c.waited);
    EXPECT_EQ(closed.counted, c.waited);
    EXPECT_EQ(closed.saved, c.saved);
    EXPECT_EQ(played(record), c.played);
    EXPECT_EQ(folder.writes, c.waited ? 1 : 0);
    // Counted and saved, nothing waits; unsaved, the result waits still.
    EXPECT_EQ(day.get_result().home, c.waited && !c.saved ? "GER" : "");
    if (c.saved) {
      EXPECT_EQ(played(folder.saved("Spring Cup")), 8u);
    }
  }
}

}  // namespace
