// The tournament's rules: tables, fixtures, who advances, match days and
// simulated results.
#include <gtest/gtest.h>
#include <algorithm>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include "TestPaths.h"
#include "data/TeamDatabase.h"
#include "data/TeamEntry.h"
#include "tournament/GroupTable.h"
#include "tournament/SimulatedResult.h"
#include "tournament/Tournament.h"

using namespace ov;

namespace {

// Checks the tournament rules by building records by hand, handing them to a Tournament through
// set_tournament, advancing it with add_match_result or play_days_without_own_nation, and reading
// the outcome from the held record or its getters. The small helpers build records and reduce
// tables and match lists to strings, so one comparison covers both content and order. A second,
// independent count of the standings serves as the yardstick for whole simulated tournaments.
// Fixed seeds make simulated days repeatable. Tests that register match days share one team
// database, opened on first use from the staged data directory, so that file must be in place
// before they run.
const db::TeamDatabase& teams() {
  static const std::unique_ptr<db::TeamDatabase> database =
      std::make_unique<db::TeamDatabase>((vtest::stage_dir() / "data/teams.db").string());
  return *database;
}

// The table is left empty here. A test that reads it calls update_table first, or lets a
// Tournament play a match day.
tTournamentGroups group(const std::wstring& name, std::vector<std::string> codes,
                        std::vector<tPlayedMatch> played = {}) {
  tTournamentGroups g;
  g.name = name;
  g.teams = std::move(codes);
  g.played_matches = std::move(played);
  return g;
}

// Gives a record before its first match: four groups of four, with no team listed twice. The
// argument changes just the own nation, which has to be one of the sixteen codes, since
// set_tournament refuses a nation drawn in no group.
tTournament fresh(const std::string& own = "GER") {
  tTournament t;
  t.name = "Winter Cup";
  t.country = own;
  t.date = "1.1.2026";
  t.halftime = 600;
  // The order inside each group matters twice: it breaks ties in the table and decides who meets
  // whom on each day. The order of the groups matters too, as tests reach group C by index 2 and
  // compute an index from the group letter.
  t.pre_group_phase = {
      group(L"A", {"CRO", "RUS", "NOR", "UKR"}), group(L"B", {"DEN", "ISL", "AUT", "SRB"}),
      group(L"C", {"GER", "SWE", "POL", "SLO"}), group(L"D", {"FRA", "ESP", "HUN", "CZE"})};
  return t;
}

std::vector<std::string> codes(const std::vector<tGroupStanding>& table) {
  std::vector<std::string> out;
  for (const tGroupStanding& r : table) out.push_back(r.country);
  return out;
}

// Keeps home and visitor apart, so comparing these strings checks which side is at home as well as
// the order of the matches.
std::vector<std::string> pairs(const std::vector<tPlayedMatch>& matches) {
  std::vector<std::string> out;
  for (const tPlayedMatch& m : matches) out.push_back(m.home + "-" + m.visitor);
  return out;
}

// Standings counted without the rules' code: from every played match and
// carried row, ranked by points, then goal difference, then team order.
std::vector<tGroupStanding> reference_table(const tTournamentGroups& g) {
  std::vector<tGroupStanding> rows;
  for (const std::string& code : g.teams) {
    tGroupStanding r;
    r.country = code;
    // A carried row counts from its own team's side: home_goals are the goals it scored and
    // visitor_goals those it conceded, wherever the matches were played.
    for (const tPreRoundStats& c : g.pre_round_stats)
      if (c.country == code) {
        r.goals_for += c.home_goals;
        r.goals_against += c.visitor_goals;
        r.wins += c.wins;
        r.draws += c.draws;
        r.losses += c.lose;
      }
    // Pass in finished matches only. An entry still at -1:-1 would be counted here as a draw with
    // minus one goal each.
    for (const tPlayedMatch& m : g.played_matches) {
      if (m.home != code && m.visitor != code) continue;
      // Turns the score to the side of the team being counted. For POL-SWE 20:21 and SWE, mine is
      // 21 and theirs 20, which adds one win.
      const int mine = m.home == code ? m.goals_home : m.goals_visitor;
      const int theirs = m.home == code ? m.goals_visitor : m.goals_home;
      r.goals_for += mine;
      r.goals_against += theirs;
      // Each comparison adds 0 or 1, and exactly one of the three holds for a match, so wins,
      // draws and losses add up to the matches counted.
      r.wins += mine > theirs;
      r.draws += mine == theirs;
      r.losses += mine < theirs;
    }
    // Two points for a win and one for a draw: 3 wins, 1 draw and 1 loss make 7. Points are
    // derived after both loops, so carried results weigh the same as played ones.
    r.points = 2 * r.wins + r.draws;
    rows.push_back(r);
  }
  // Positions are sorted instead of the rows, because a position is also the last tie-break.
  // std::sort does not keep equal elements in order, so without the final comparison of a and b,
  // tied teams could come out in any order.
  std::vector<std::size_t> order(rows.size());
  for (std::size_t i = 0; i < order.size(); ++i) order[i] = i;
  std::sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) {
    const tGroupStanding& x = rows[a];
    const tGroupStanding& y = rows[b];
    if (x.points != y.points) return x.points > y.points;
    // The difference decides, not the goals scored: 30:28 and 25:23 are both +2, and the tie then
    // falls to the team order.
    const int dx = x.goals_for - x.goals_against, dy = y.goals_for - y.goals_against;
    if (dx != dy) return dx > dy;
    return a < b;
  });
  std::vector<tGroupStanding> sorted;
  for (std::size_t i : order) sorted.push_back(rows[i]);
  return sorted;
}

void expect_rows(const std::vector<tGroupStanding>& actual,
                 const std::vector<tGroupStanding>& expected) {
  // Stops this helper when the teams differ, which also keeps the loop below from indexing past a
  // shorter table. ASSERT_EQ leaves the helper alone, so the calling test carries on after a
  // failure here.
  ASSERT_EQ(codes(actual), codes(expected));
  for (std::size_t i = 0; i < actual.size(); ++i) {
    SCOPED_TRACE(actual[i].country);
    EXPECT_EQ(actual[i].points, expected[i].points);
    EXPECT_EQ(actual[i].goals_for, expected[i].goals_for);
    EXPECT_EQ(actual[i].goals_against, expected[i].goals_against);
    EXPECT_EQ(actual[i].wins, expected[i].wins);
    EXPECT_EQ(actual[i].draws, expected[i].draws);
    EXPECT_EQ(actual[i].losses, expected[i].losses);
  }
}

// Stands in for the text lookup by returning the key itself, widened character by character. The
// tests can then compare against text ids such as THQ_END without any language file. That works
// for plain ASCII keys.
std::wstring text_id(const std::string& key) {
  return std::wstring(key.begin(), key.end());
}

}  // namespace

// ---- tables

TEST(GroupTableTest, RanksByPointsThenGoalDifferenceThenTeamOrder) {
  // On day 1 GER has 2 points, SWE and SLO have 1 each with difference 0, and SWE stands higher
  // because it comes second in the group and SLO fourth. In the second case GER passes SWE on team
  // order although SWE scored 30 goals and GER 25. In the third, GER and SLO stay at 0 points and
  // difference 0, so POL with -1 falls to last.
  struct Case {
    const char* what;
    std::vector<tPlayedMatch> played;
    std::vector<std::string> order;
    std::vector<int> points;
  } cases[] = {
      {"day 1",
       {{"GER", "POL", 30, 25}, {"SWE", "SLO", 28, 28}},
       {"GER", "SWE", "SLO", "POL"},
       {2, 1, 1, 0}},
      {"equal points and difference, more goals scored does not count",
       {{"SWE", "POL", 30, 28}, {"GER", "SLO", 25, 23}},
       {"GER", "SWE", "POL", "SLO"},
       {2, 2, 0, 0}},
      {"a match not yet played counts nothing",
       {{"SLO", "GER", -1, -1}, {"POL", "SWE", 20, 21}},
       {"SWE", "GER", "SLO", "POL"},
       {2, 0, 0, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    tTournamentGroups g = group(L"C", {"GER", "SWE", "POL", "SLO"}, c.played);
    g.update_table();
    EXPECT_EQ(codes(g.table), c.order);
    std::vector<int> points;
    for (const tGroupStanding& r : g.table) points.push_back(r.points);
    EXPECT_EQ(points, c.points);
  }
  tTournamentGroups day1 =
      group(L"C", {"GER", "SWE", "POL", "SLO"}, {{"GER", "POL", 30, 25}, {"SWE", "SLO", 28, 28}});
  day1.update_table();
  // GER's 30:25 gives the difference of 5. The row below it is SWE, whose 28:28 is the one draw.
  EXPECT_EQ(day1.table[0].goals_for - day1.table[0].goals_against, 5);
  EXPECT_EQ(day1.table[1].draws, 1);
}

TEST(GroupTableTest, CarriedRowsCountLikePlayedMatches) {
  tTournamentGroups g = group(L"I", {"CRO", "DEN", "RUS", "ISL", "NOR", "AUT"});
  // The two rows are one match, DEN-ISL 27:25, seen from each side. No match is played in this
  // group, so everything in the table comes from them: DEN leads with 2 points and +2, four teams
  // stand at zero, and ISL is last with -2.
  g.pre_round_stats = {tPreRoundStats(27, 25, 1, 0, 0, "DEN"),
                       tPreRoundStats(25, 27, 0, 0, 1, "ISL")};
  g.update_table();
  EXPECT_EQ(g.table[0].country, "DEN");
  EXPECT_EQ(g.table[0].points, 2);
  EXPECT_EQ(g.table[0].goals_for - g.table[0].goals_against, 2);
  EXPECT_EQ(g.table.back().country, "ISL");
  EXPECT_EQ(g.table.back().losses, 1);
}

TEST(GroupTableTest, FinalRoundTableFollowsTheBracket) {
  tKOTournamentGroup ko;
  ko.name = L" ";
  ko.teams = {"GER", "FRA", "DEN", "SWE", "CRO", "NOR"};
  // GER brings 4 wins and 150:140 goals from the round before. In the final round such a row feeds
  // the counters but does not rank: the first check expects plain team order.
  ko.pre_round_stats = {tPreRoundStats(150, 140, 4, 0, 1, "GER")};
  ko.update_table();
  EXPECT_EQ(codes(ko.table), ko.teams) << "no match: team order";

  // Semi-final 1 to the home side, semi-final 2 to the visitor, and a drawn
  // game for 5th place to the visitor.
  ko.played_matches = {{"CRO", "NOR", 27, 27}, {"GER", "SWE", 30, 28}, {"FRA", "DEN", 25, 26}};
  ko.update_table();
  // With the final still open, the two semi-final winners hold places 1 and 2 in the order of the
  // semi-finals, and the losers places 3 and 4 in the same order. NOR is above CRO because a 27:27
  // counts for the visitor.
  EXPECT_EQ(codes(ko.table), (std::vector<std::string>{"GER", "DEN", "SWE", "FRA", "NOR", "CRO"}));
  EXPECT_EQ(ko.table[0].wins, 5) << "rows carry their counters whole";
  // 150 carried goals plus 30 from the semi-final make 180, just as 4 wins plus 1 make the 5
  // above.
  EXPECT_EQ(ko.table[0].goals_for, 180);

  // GER loses the final 24:29, so DEN moves to the top. SWE wins the game for 3rd place and keeps
  // the place it already held, so the rest of the table stays the same.
  ko.played_matches.push_back({"GER", "DEN", 24, 29});
  ko.played_matches.push_back({"SWE", "FRA", 30, 20});
  ko.update_table();
  EXPECT_EQ(codes(ko.table), (std::vector<std::string>{"DEN", "GER", "SWE", "FRA", "NOR", "CRO"}));
}

// ---- fixtures, opponents, own matches

TEST(TournamentRulesTest, FixturesOfEachMatchDay) {
  // Teams at even positions come from one preliminary group and those at odd positions from the
  // other. Each main-round fixture below pairs an even with an odd position, for example NOR (4)
  // with ISL (3), so no two teams from the same preliminary group meet again.
  const std::vector<std::string> main_teams = {"CRO", "DEN", "RUS", "ISL", "NOR", "AUT"};
  struct Case {
    int phase;
    // Selects the match day: a preliminary group plays two matches a day and a main-round group
    // three, so 4 played means the third preliminary day and 6 the third main-round day.
    std::size_t played;
    std::vector<std::string> fixtures;
  } cases[] = {
      {TP_PRELIMINARY, 0, {"GER-POL", "SWE-SLO"}},
      {TP_PRELIMINARY, 2, {"SLO-GER", "POL-SWE"}},
      {TP_PRELIMINARY, 4, {"GER-SWE", "POL-SLO"}},
      {TP_MAIN, 0, {"NOR-ISL", "RUS-AUT", "CRO-DEN"}},
      {TP_MAIN, 3, {"NOR-DEN", "CRO-AUT", "RUS-ISL"}},
      {TP_MAIN, 6, {"CRO-ISL", "RUS-DEN", "NOR-AUT"}},
      {TP_MAIN, 9, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.phase) + "/" + std::to_string(c.played));
    tTournamentGroups g =
        c.phase == TP_PRELIMINARY ? fresh().pre_group_phase[2] : group(L"I", main_teams);
    // The same dummy match is repeated as filler. The expected fixtures depend on how many matches
    // were played, not on who played them.
    g.played_matches.assign(c.played, tPlayedMatch(g.teams[0], g.teams[1], 20, 20));
    EXPECT_EQ(pairs(day_fixtures(c.phase, g)), c.fixtures);
  }
  tKOTournamentGroup ko;
  ko.teams = main_teams;
  // Five matches are a complete final round: three on its first day, then the final and the game
  // for 3rd place.
  ko.played_matches.assign(5, tPlayedMatch("CRO", "DEN", 20, 21));
  EXPECT_TRUE(day_fixtures(TP_FINAL, ko).empty()) << "after the final";
  EXPECT_TRUE(day_fixtures(TP_FINISHED, ko).empty());
  EXPECT_TRUE(day_fixtures(TP_MAIN, group(L"I", {"CRO", "DEN"})).empty()) << "a short group";
  Tournament rules(1);
  EXPECT_TRUE(rules.get_day_fixtures(7).empty()) << "a group that does not exist";
}

TEST(TournamentRulesTest, OwnNationsOpponentsAndMatches) {
  tTournament t = fresh("POL");  // third team of group C
  Tournament rules(1);
  ASSERT_TRUE(rules.set_tournament(t));
  // Groups are counted from 0, so 2 is group C.
  EXPECT_EQ(rules.get_own_group_index(), 2u);
  EXPECT_EQ(rules.get_own_group_opponents(), (std::vector<std::string>{"GER", "SWE", "SLO"}));
  EXPECT_EQ(rules.get_next_opponent(), "GER");

  // Lost 20:25 as the visitor: listed from its own side, then the two
  // matches to come.
  t.pre_group_phase[2].played_matches = {{"GER", "POL", 25, 20}, {"SWE", "SLO", 28, 28}};
  // The other three groups get their own first-day pairings, first against third and second
  // against fourth team, so that the whole record stands after the same day. A group with pairings
  // of another day would make set_tournament refuse it.
  for (auto* g : {&t.pre_group_phase[0], &t.pre_group_phase[1], &t.pre_group_phase[3]})
    g->played_matches = {{g->teams[0], g->teams[2], 30, 30}, {g->teams[1], g->teams[3], 30, 30}};
  ASSERT_TRUE(rules.set_tournament(t));
  EXPECT_EQ(rules.get_next_opponent(), "SWE") << "the group's second team";
  const std::vector<tPlayedMatch> own = rules.get_own_matches();
  ASSERT_EQ(pairs(own), (std::vector<std::string>{"POL-GER", "POL-SWE", "POL-SLO"}));
  // Stored as GER-POL 25:20, the match is turned round for this list, so the own nation is always
  // named first and its goals come first too.
  EXPECT_EQ(own[0].goals_home, 20);
  EXPECT_EQ(own[0].goals_visitor, 25);
  // -1 marks a match still to be played.
  EXPECT_EQ(own[1].goals_home, -1);
  // SWE's one match was the 28:28 against SLO. SWE is also the next opponent, so both ways of
  // asking must report that draw.
  const tWinDrawLoss balance = rules.get_team_balance("SWE");
  EXPECT_EQ(balance.draws, 1);
  EXPECT_EQ(rules.get_next_opponent_balance().draws, 1);
  EXPECT_EQ(rules.get_team_balance("POL").losses, 1);

  EXPECT_EQ(rules.get_group_titles(text_id),
            (std::vector<std::wstring>{L"T_HQ_GROUP A", L"T_HQ_GROUP B", L"T_HQ_GROUP C",
                                       L"T_HQ_GROUP D"}));
  EXPECT_EQ(rules.get_phase_text(text_id), L"THQ_PRE_ROUND");
  // Valid indexes are 0 to 3 here. Index 4 yields an empty table, not a read past the end.
  EXPECT_TRUE(rules.get_group_table(4).empty());
}

// ---- simulated results

TEST(SimulatedResultTest, TheWorkedExample) {
  // Ratings 80 and 60, base total 55, the second draw halfway and n = 2:
  // 55 goals shared 4:3.
  struct Case {
    // The home side's share is 80 / (80 + 60) = 0.571. A draw of 0.5 lies below it and gives a
    // home win, 0.55 is close enough for a drawn group match, and 0.9 gives the visitor the win.
    // In the final round the band is gone: 0.6 is just above the share and already a visitor win.
    float x;
    bool knock_out;
    // 55 goals shared 4:3 are 31.4 and 23.6, expected as 31 and 23. A draw splits 55 into 27 each
    // and drops the odd goal. For a visitor win 23 would contradict the result, so it becomes one
    // more than the home side's 31.
    int home, visitor;
  } cases[] = {
      {0.1f, false, 31, 23},   // home win
      {0.5f, false, 31, 23},   // still the home side's share: home win
      {0.55f, false, 27, 27},  // within the band around the share: draw
      {0.9f, false, 31, 32},   // visitor win, raised above the home goals
      {0.5f, true, 31, 23},    // final round
      {0.6f, true, 31, 32},    // final round: never drawn
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.x);
    tSimulationDraws d;
    d.x = c.x;
    // Comes to 1.2. The factor is written as a float widened to double because 0.4f is not exactly
    // the double 0.4, and a tiny difference could tip a rounded goal count.
    d.y = 1.0 + static_cast<double>(0.4f) * 0.5;
    d.n = 2;
    const tPlayedMatch m = simulated_result("GER", "FRA", 80, 60, 55, c.knock_out, d);
    EXPECT_EQ(m.home, "GER");
    EXPECT_EQ(m.goals_home, c.home);
    EXPECT_EQ(m.goals_visitor, c.visitor);
  }
}

TEST(SimulatedResultTest, BaseTotalStaysWithinHandballScores) {
  EXPECT_EQ(simulation_base_total(-1, -1), SIM_BASE_TOTAL_DEFAULT) << "no match that day";
  // 3 + 2 = 5 goals are lifted to the minimum, while 45 + 40 = 85 below are cut to the maximum. 29
  // + 27 = 56 lies between the two and is used as it is.
  EXPECT_EQ(simulation_base_total(3, 2), SIM_BASE_TOTAL_MIN) << "a short match";
  EXPECT_EQ(simulation_base_total(29, 27), 56);
  EXPECT_EQ(simulation_base_total(45, 40), SIM_BASE_TOTAL_MAX);
  // The smallest and largest totals the draws can give.
  tSimulationDraws low;
  // With equal ratings a first draw of 0 is a home win. The visitor's goals are then the lower
  // score and the home goals the higher, so one check on each match covers the lower and the upper
  // bound.
  low.x = 0.0f;
  tSimulationDraws high;
  high.x = 0.0f;
  high.y = 1.0 + static_cast<double>(0.4f);
  high.n = 5;
  const tPlayedMatch a = simulated_result("A", "B", 70, 70, SIM_BASE_TOTAL_MIN, false, low);
  const tPlayedMatch b = simulated_result("A", "B", 70, 70, SIM_BASE_TOTAL_MAX, false, high);
  EXPECT_GE(a.goals_visitor, 18);
  EXPECT_LE(b.goals_home, 42);
  // Ratings that are missing count as equal teams, never as a division by 0.
  const tPlayedMatch c = simulated_result("A", "B", 0, 0, 58, false, high);
  // Two ratings of 0 would make the share 0 / 0. Counting the teams as equal still gives a normal
  // handball score.
  EXPECT_GT(c.goals_home, 20);
}

TEST(SimulatedResultTest, EqualTeamsWinAsOftenAtHomeAsAway) {
  qapf::RandomNumberGenerator generator;
  // One generator serves both loops, so the underdog matches continue with the draws left by the
  // first 4000. Adding a draw anywhere shifts all later results, which is why the checks below use
  // ranges and not exact counts.
  generator.seed(4242);
  int home = 0, visitor = 0, drawn = 0;
  const int matches = 4000;
  for (int i = 0; i < matches; ++i) {
    const tPlayedMatch m =
        simulated_result("A", "B", 75, 75, 58, false, draw_simulation(generator));
    home += m.goals_home > m.goals_visitor;
    visitor += m.goals_home < m.goals_visitor;
    drawn += m.goals_home == m.goals_visitor;
  }
  // Over 4000 matches a true rate of 0.45 strays by about 0.008 and one of 0.10 by about 0.005, so
  // the margins are roughly four times the normal scatter.
  EXPECT_NEAR(double(home) / matches, 0.45, 0.03);
  EXPECT_NEAR(double(visitor) / matches, 0.45, 0.03);
  EXPECT_NEAR(double(drawn) / matches, 0.10, 0.02);
  // A clear underdog (a fifth of the ratings) still wins at home now and
  // then, and the favourite wins most.
  int underdog = 0;
  for (int i = 0; i < matches; ++i) {
    const tPlayedMatch m =
        simulated_result("A", "B", 20, 80, 58, false, draw_simulation(generator));
    underdog += m.goals_home > m.goals_visitor;
  }
  // 20 against 80 is a share of 0.2. The underdog has to win more than 200 and fewer than 1000 of
  // the 4000 matches.
  EXPECT_GT(underdog, matches / 20);
  EXPECT_LT(underdog, matches / 4);
}

// ---- match days

TEST(MatchDayTest, TheUsersMatchIsStoredAsScheduledAndTheRestSimulated) {
  Tournament rules(7);
  // Replaces the source of the date, so the stored date can be checked and does not depend on the
  // day the test runs.
  rules.set_date_source([] { return "9.3.2026"; });
  ASSERT_TRUE(rules.set_tournament(fresh()));
  // Scheduled GER-POL; registered from the other side.
  ASSERT_EQ(rules.add_match_result(teams(), tPlayedMatch("POL", "GER", 25, 30)), MD_REGISTERED);
  const tTournament& t = rules.tournament();
  EXPECT_EQ(t.date, "9.3.2026");
  const std::vector<tPlayedMatch>& c = t.pre_group_phase[2].played_matches;
  // The match was handed in as POL-GER 25:30 and is stored as the fixture has it, GER-POL 30:25.
  // It comes first, followed by the group's simulated match.
  ASSERT_EQ(pairs(c), (std::vector<std::string>{"GER-POL", "SWE-SLO"}));
  EXPECT_EQ(c[0].goals_home, 30);
  EXPECT_EQ(c[0].goals_visitor, 25);
  // One registered match completes the day in every group, which brings each of the four to two
  // matches.
  for (const tTournamentGroups& g : t.pre_group_phase) EXPECT_EQ(g.played_matches.size(), 2u);
  // GER stands at 2 points and +5. The simulated SWE-SLO match also counts: a winner there by more
  // than five goals would stand above GER, so this check leans on seed 7.
  EXPECT_EQ(t.pre_group_phase[2].table[0].country, "GER");
}

TEST(MatchDayTest, AMatchThatIsNoFixtureOfTheDayIsRefused) {
  Tournament rules(7);
  ASSERT_TRUE(rules.set_tournament(fresh()));
  // A copy, not a reference, so it still shows the old date if a refused call were to change the
  // record.
  const tTournament before = rules.get_tournament();
  // Taken as given, such a match would leave the group at three matches,
  // a count no fixture follows, and the tournament could never end.
  for (const tPlayedMatch& m :
       {tPlayedMatch("GER", "SWE", 30, 20), tPlayedMatch("FRA", "ESP", 30, 20),
        tPlayedMatch("GER", "POL", -1, -1)}) {
    SCOPED_TRACE(m.home + "-" + m.visitor);
    EXPECT_EQ(rules.add_match_result(teams(), m), MD_NOT_A_FIXTURE);
    // A refusal must come before anything is stored or simulated. GER-SWE is a pairing of the
    // third day, FRA-ESP does not involve the own nation, and GER-POL is the right pairing but has
    // no score.
    EXPECT_EQ(rules.tournament().pre_group_phase[2].played_matches.size(), 0u);
    EXPECT_EQ(rules.tournament().date, before.date);
  }
}

TEST(MatchDayTest, ADayWithoutTheOwnNationSimulatesEveryFixture) {
  Tournament a(11), b(11);
  for (Tournament* rules : {&a, &b}) {
    rules->set_date_source([] { return "3.4.2026"; });
    ASSERT_TRUE(rules->set_tournament(fresh()));
    ASSERT_EQ(rules->add_match_result(teams(), tPlayedMatch("", "", -1, -1)), MD_REGISTERED);
  }
  const tTournament& t = a.tournament();
  EXPECT_EQ(t.date, "3.4.2026");
  EXPECT_EQ(pairs(t.pre_group_phase[2].played_matches),
            (std::vector<std::string>{"GER-POL", "SWE-SLO"}));
  // Same seed, same results; a base total of -2 takes the typical total.
  for (std::size_t g = 0; g < 4; ++g)
    for (std::size_t m = 0; m < 2; ++m) {
      // Both tournaments were seeded with 11, so they must agree match by match.
      const tPlayedMatch& x = t.pre_group_phase[g].played_matches[m];
      EXPECT_EQ(x.goals_home, b.tournament().pre_group_phase[g].played_matches[m].goals_home);
      EXPECT_GE(x.goals_home + x.goals_visitor, 40) << x.home << "-" << x.visitor;
    }
  // Three draws per match, groups in list order, fixtures in fixture order.
  qapf::RandomNumberGenerator generator;
  // Replays the draws of the tournament from the same seed. This works as long as both sides use
  // up the generator in the same order; one extra draw, or groups taken in another order, would
  // change each match after it.
  generator.seed(11);
  auto rating = [](const std::string& code) {
    return teams().get_team(code)->get_overall_rating();
  };
  // The range is a data member of the temporary record, and binding it directly keeps that whole
  // record alive for the loop. Taking the groups through a function that returns a reference would
  // not extend its life in the same way.
  for (const tTournamentGroups& g : fresh().pre_group_phase) {
    const std::vector<tPlayedMatch> fixtures = day_fixtures(TP_PRELIMINARY, g);
    for (std::size_t m = 0; m < fixtures.size(); ++m) {
      const tPlayedMatch expected = simulated_result(
          fixtures[m].home, fixtures[m].visitor, rating(fixtures[m].home),
          rating(fixtures[m].visitor), SIM_BASE_TOTAL_DEFAULT, false, draw_simulation(generator));
      // Turns the group's letter into its index: A gives 0 and D gives 3.
      const tPlayedMatch& actual = t.pre_group_phase[g.name[0] - L'A'].played_matches[m];
      EXPECT_EQ(actual.goals_home, expected.goals_home) << actual.home << "-" << actual.visitor;
      EXPECT_EQ(actual.goals_visitor, expected.goals_visitor);
    }
  }
}

TEST(MatchDayTest, PlayerStatisticsGoToThePlayerTheyBelongTo) {
  tTournament t = fresh();
  t.field_player_stats.resize(3);
  // Two players share a name on purpose. The first J. Brandl in the match belongs to the first in
  // the team and the second to the next one of that name, so the totals must land at positions 0
  // and 2.
  t.field_player_stats[0].name = "J. Brandl";
  t.field_player_stats[1].name = "M. Kessler";
  t.field_player_stats[2].name = "J. Brandl";  // another J. Brandl, further down the team
  t.goal_keeper_stats.resize(1);
  t.goal_keeper_stats[0].name = "T. Wirth";
  Tournament rules(3);
  ASSERT_TRUE(rules.set_tournament(t));
  tPlayedMatch m("GER", "POL", 30, 25);
  tFieldPlayerStats first, second, stranger;
  first.name = second.name = "J. Brandl";
  stranger.name = "K. Nobody";
  first.goals = 5;
  first.throws = 8;
  second.goals = 2;
  second.time_penalties = 1;
  stranger.goals = 9;
  // The order counts, as it is what tells the two players of the same name apart. The stranger
  // matches nobody in the team, so his 9 goals must not turn up in another player's total.
  m.field_player_stats = {first, second, stranger};
  tGoalkeeperStats keeper;
  keeper.name = "T. Wirth";
  keeper.hold = 12;
  keeper.throws = 37;
  m.goal_keeper_stats = {keeper};
  ASSERT_EQ(rules.add_match_result(teams(), m), MD_REGISTERED);
  const tTournament& after = rules.tournament();
  EXPECT_EQ(after.field_player_stats[0].goals, 5);
  EXPECT_EQ(after.field_player_stats[0].throws, 8);
  EXPECT_EQ(after.field_player_stats[1].goals, 0);
  EXPECT_EQ(after.field_player_stats[2].goals, 2);
  EXPECT_EQ(after.field_player_stats[2].time_penalties, 1);
  EXPECT_EQ(after.goal_keeper_stats[0].hold, 12);
  EXPECT_EQ(after.goal_keeper_stats[0].throws, 37);
  EXPECT_TRUE(after.pre_group_phase[2].played_matches[0].field_player_stats.empty())
      << "the match keeps no statistics of its own";
}

TEST(MatchDayTest, RecordsNoMatchDayLeadsToAreRefused) {
  struct Case {
    const char* what;
    // Each change starts from a fresh record that would be accepted and alters it in place.
    std::function<void(tTournament&)> change;
  } cases[] = {
      {"three matches in a preliminary group",
       [](tTournament& t) {
         // Preliminary groups grow by two matches a day, so they can stand at 0, 2, 4 or 6. Three
         // lies between two days.
         for (auto& g : t.pre_group_phase)
           g.played_matches.assign(3, tPlayedMatch(g.teams[0], g.teams[1], 1, 0));
       }},
      {"main round with four matches",
       [](tTournament& t) {
         for (auto& g : t.pre_group_phase)
           g.played_matches.assign(6, tPlayedMatch(g.teams[0], g.teams[1], 1, 0));
         t.main_group_phase = {group(L"I", {"CRO", "RUS", "NOR", "DEN", "ISL", "AUT"}),
                               group(L"II", {"GER", "SWE", "POL", "FRA", "ESP", "HUN"})};
         // Main-round groups grow by three matches a day, so 4 falls between the first and the
         // second day.
         for (auto& g : t.main_group_phase)
           g.played_matches.assign(4, tPlayedMatch(g.teams[0], g.teams[1], 1, 0));
         t.match_progress = TP_MAIN;
       }},
      {"three preliminary groups", [](tTournament& t) { t.pre_group_phase.pop_back(); }},
      {"a group of five", [](tTournament& t) { t.pre_group_phase[0].teams.push_back("XYZ"); }},
      {"own nation drawn in no group", [](tTournament& t) { t.country = "BRA"; }},
      {"a team twice", [](tTournament& t) { t.pre_group_phase[0].teams[0] = "GER"; }},
      {"phase 7", [](tTournament& t) { t.match_progress = 7; }},
      {"a preliminary group that played another day's pairings",
       [](tTournament& t) {
         for (auto& g : t.pre_group_phase)
           g.played_matches = {{g.teams[0], g.teams[2], 1, 0}, {g.teams[1], g.teams[3], 1, 0}};
         // Group B's first day is DEN-AUT and ISL-SRB. The count of two stays right, but ISL-DEN
         // takes the place of the second pairing, so DEN would have played twice and SRB not at
         // all.
         t.pre_group_phase[1].played_matches[1] = {"ISL", "DEN", 1, 0};
       }},
      {"a match of a team from another group",
       [](tTournament& t) {
         for (auto& g : t.pre_group_phase)
           g.played_matches.assign(2, tPlayedMatch(g.teams[0], g.teams[1], 1, 0));
         t.pre_group_phase[0].played_matches[0].home = "GER";
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    tTournament t = fresh();
    c.change(t);
    // A new object for each case holds no record yet, so empty groups after the refusal show that
    // nothing of the bad record was taken over.
    Tournament rules(1);
    std::string reason;
    EXPECT_FALSE(rules.set_tournament(t, &reason));
    EXPECT_FALSE(reason.empty());
    EXPECT_TRUE(rules.tournament().pre_group_phase.empty()) << "the held record stays";
  }
}

// ---- whole tournaments

namespace {

enum eUserPlay { WIN_ALL, LOSE_ALL, ALTERNATE };

// Plays a whole tournament with the user's matches given, checking each
// phase's hand-over as it happens; returns the ended record.
tTournament play_through(unsigned seed, const std::string& own, eUserPlay play) {
  // The checks here are EXPECT and not ASSERT because a fatal gtest assertion cannot be used in a
  // function that returns a value.
  Tournament rules(seed);
  rules.set_date_source([] { return "5.5.2026"; });
  EXPECT_TRUE(rules.set_tournament(fresh(own)));
  int own_matches = 0;
  // A full tournament takes three preliminary days, three main-round days, two final-round days
  // and a closing call, nine in all. The limit of 12 leaves some room and ends the loop if the
  // phase never reaches its end.
  for (int day = 0; day < 12 && rules.get_phase() != TP_FINISHED; ++day) {
    const std::string opponent = rules.get_next_opponent();
    // No opponent means the own nation is out or has played its last match. The remaining days are
    // then played in one call, which must report at least one day or the tournament would stand
    // still.
    if (opponent.empty()) {
      EXPECT_GT(rules.play_days_without_own_nation(teams(), tPlayedMatch("x", "y", 27, 26)), 0);
      continue;
    }
    // ALTERNATE wins the matches numbered 0, 2, 4 and loses those between. A win is handed in as
    // 31:26 and a defeat as 24:29.
    const bool win = play == WIN_ALL || (play == ALTERNATE && own_matches % 2 == 0);
    ++own_matches;
    // Read before the match is registered, because that call can move the tournament on to the
    // next phase.
    const int phase = rules.get_phase();
    EXPECT_EQ(
        rules.add_match_result(teams(), tPlayedMatch(own, opponent, win ? 31 : 24, win ? 26 : 29)),
        MD_REGISTERED);
    if (phase == TP_FINAL && rules.get_phase() == TP_FINAL && rules.get_next_opponent().empty())
      rules.play_days_without_own_nation(teams(), tPlayedMatch("", "", 30, 30));
  }
  EXPECT_EQ(rules.get_phase(), TP_FINISHED);
  EXPECT_TRUE(rules.get_own_matches().size() >= 3u);
  EXPECT_EQ(rules.get_phase_text(text_id), L"THQ_END");
  EXPECT_EQ(rules.get_next_opponent(), "");
  return rules.get_tournament();
}

bool met(const tTournamentGroups& g, const std::string& a, const std::string& b) {
  // Either side may be at home, but the pair must have met exactly once. A second meeting fails
  // the check just as a missing one does.
  return std::count_if(g.played_matches.begin(), g.played_matches.end(),
                       [&](const tPlayedMatch& m) {
                         return (m.home == a && m.visitor == b) || (m.home == b && m.visitor == a);
                       }) == 1;
}

}  // namespace

TEST(WholeTournamentTest, TablesAndChampionFollowTheRulesForThreeSeeds) {
  struct Case {
    unsigned seed;
    const char* own;
    eUserPlay play;
  } cases[] = {{1, "GER", WIN_ALL}, {20260, "DEN", LOSE_ALL}, {977, "HUN", ALTERNATE}};
  std::set<std::string> champions;
  int group_draws = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.seed);
    const tTournament t = play_through(c.seed, c.own, c.play);

    // Preliminary round: every pair met once, tables as counted by hand.
    std::vector<std::vector<tGroupStanding>> pre;
    for (const tTournamentGroups& g : t.pre_group_phase) {
      // Four teams make 4 * 3 / 2 = 6 pairs. Together with the check that each pair met once, this
      // leaves no room for any other match.
      ASSERT_EQ(g.played_matches.size(), 6u);
      for (std::size_t i = 0; i < 4; ++i)
        for (std::size_t j = i + 1; j < 4; ++j) EXPECT_TRUE(met(g, g.teams[i], g.teams[j]));
      pre.push_back(reference_table(g));
      expect_rows(g.table, pre.back());
    }
    const tTournamentGroups& own_pre =
        *std::find_if(t.pre_group_phase.begin(), t.pre_group_phase.end(),
                      [&](const tTournamentGroups& g) { return g.contains_team(c.own); });
    for (const tPlayedMatch& m : own_pre.played_matches)
      if (m.home == c.own || m.visitor == c.own) {
        const int mine = m.home == c.own ? m.goals_home : m.goals_visitor;
        EXPECT_TRUE(mine == 31 || mine == 24) << "the user's result is stored as given";
      }

    // Main round: the first three of A and B, C and D, alternately, each
    // carrying its matches against the other two qualified teams.
    ASSERT_EQ(t.main_group_phase.size(), 2u);
    std::vector<std::vector<tGroupStanding>> main;
    for (std::size_t j = 0; j < 2; ++j) {
      const tTournamentGroups& g = t.main_group_phase[j];
      // Main-round group I (j = 0) draws on preliminary groups A and B, group II (j = 1) on C and
      // D.
      const auto& p = pre[2 * j];
      const auto& q = pre[2 * j + 1];
      EXPECT_EQ(g.name, j == 0 ? L"I" : L"II");
      EXPECT_EQ(g.teams, (std::vector<std::string>{p[0].country, q[0].country, p[1].country,
                                                   q[1].country, p[2].country, q[2].country}));
      ASSERT_EQ(g.pre_round_stats.size(), 6u);
      for (const tPreRoundStats& carried : g.pre_round_stats) {
        EXPECT_EQ(carried.wins + carried.draws + carried.lose, 2) << carried.country;
        // What the two matches against the other qualified teams give.
        const auto& source = t.pre_group_phase[2 * j].contains_team(carried.country)
                                 ? t.pre_group_phase[2 * j]
                                 : t.pre_group_phase[2 * j + 1];
        // The fourth team does not advance, and results against it are not carried. Leaving out
        // its three matches leaves three of six, two for each qualified team, which is why the
        // carried counters must add up to 2.
        const std::string fourth = reference_table(source)[3].country;
        int scored = 0, conceded = 0;
        for (const tPlayedMatch& m : source.played_matches) {
          if (m.home == fourth || m.visitor == fourth) continue;
          if (m.home == carried.country) scored += m.goals_home, conceded += m.goals_visitor;
          if (m.visitor == carried.country) scored += m.goals_visitor, conceded += m.goals_home;
        }
        EXPECT_EQ(carried.home_goals, scored);
        EXPECT_EQ(carried.visitor_goals, conceded);
      }
      ASSERT_EQ(g.played_matches.size(), 9u);
      // Even positions come from one preliminary group and odd ones from the other, so these are
      // the 3 * 3 = 9 matches of the main round. Teams from the same group have met already, and
      // that result is in their carried rows.
      for (std::size_t a = 0; a < 6; a += 2)
        for (std::size_t b = 1; b < 6; b += 2) EXPECT_TRUE(met(g, g.teams[a], g.teams[b]));
      main.push_back(reference_table(g));
      expect_rows(g.table, main.back());
      for (const tPlayedMatch& m : g.played_matches) group_draws += m.goals_home == m.goals_visitor;
    }

    // Final round: 1st of I, 1st of II, ...; semi-finals 1-4 and 2-3, the
    // game for 5th place; then the final and the game for 3rd place.
    ASSERT_EQ(t.ko_phase.size(), 1u);
    const tKOTournamentGroup& ko = t.ko_phase[0];
    const std::vector<std::string> seeded = {main[0][0].country, main[1][0].country,
                                             main[0][1].country, main[1][1].country,
                                             main[0][2].country, main[1][2].country};
    EXPECT_EQ(ko.teams, seeded);
    ASSERT_EQ(ko.played_matches.size(), 5u);
    // The final round takes over the whole main-round row of the top seed, including the wins it
    // had carried from the preliminary round.
    EXPECT_EQ(ko.pre_round_stats[0].wins, main[0][0].wins);
    // The winner and loser of the match between a and b (the user's match
    // is stored first on its day, so the order of the list says nothing).
    auto decided = [&](const std::string& a, const std::string& b) {
      EXPECT_TRUE(met(ko, a, b)) << a << "-" << b;
      for (const tPlayedMatch& m : ko.played_matches)
        if ((m.home == a && m.visitor == b) || (m.home == b && m.visitor == a)) {
          EXPECT_NE(m.goals_home, m.goals_visitor) << "the final round has no draws";
          return std::make_pair(m.goals_home > m.goals_visitor ? m.home : m.visitor,
                                m.goals_home > m.goals_visitor ? m.visitor : m.home);
        }
      // Reached when the pair did not meet, which the check above has already reported. Spelling
      // out std::string keeps both return types the same, as a lambda with a deduced return type
      // needs.
      return std::make_pair(std::string(), std::string());
    };
    const auto fifth = decided(seeded[4], seeded[5]);
    // Semi-finals are first against fourth and second against third seed. They are worked out
    // before the final and the game for 3rd place, whose teams follow from them.
    const auto sf1 = decided(seeded[0], seeded[3]);
    const auto sf2 = decided(seeded[1], seeded[2]);
    const auto final = decided(sf1.first, sf2.first);
    const auto third = decided(sf1.second, sf2.second);
    EXPECT_EQ(std::set<std::string>({final.first, final.second}),
              std::set<std::string>({sf1.first, sf2.first}));
    EXPECT_EQ(std::set<std::string>({third.first, third.second}),
              std::set<std::string>({sf1.second, sf2.second}));
    EXPECT_EQ(codes(ko.table), (std::vector<std::string>{final.first, final.second, third.first,
                                                         third.second, fifth.first, fifth.second}));
    champions.insert(final.first);

    // Every score looks like handball.
    for (const auto* phase : {&t.pre_group_phase, &t.main_group_phase})
      for (const tTournamentGroups& g : *phase)
        for (const tPlayedMatch& m : g.played_matches) {
          EXPECT_GE(std::min(m.goals_home, m.goals_visitor), 15) << m.home << "-" << m.visitor;
          EXPECT_LE(std::max(m.goals_home, m.goals_visitor), 45) << m.home << "-" << m.visitor;
        }
  }
  // The user's matches in these runs end 31:26 or 24:29, so a drawn group match can come only from
  // the simulation. One among the three seeds is enough.
  EXPECT_GT(group_draws, 0) << "group matches can be drawn";
}

TEST(WholeTournamentTest, PhasesChangeOnTheirDays) {
  Tournament rules(5);
  ASSERT_TRUE(rules.set_tournament(fresh()));
  const tPlayedMatch none("", "", 28, 27);
  for (int day = 0; day < 3; ++day) {
    EXPECT_EQ(rules.get_phase(), TP_PRELIMINARY);
    rules.add_match_result(teams(), none);
  }
  // The call that plays the third day also opens the main round, so no separate call is needed.
  // The final round behaves differently, as checked further down.
  EXPECT_EQ(rules.get_phase(), TP_MAIN);
  EXPECT_EQ(rules.get_group_titles(text_id),
            (std::vector<std::wstring>{L"T_HQ_GROUP I", L"T_HQ_GROUP II"}));
  for (int day = 0; day < 3; ++day) rules.add_match_result(teams(), none);
  EXPECT_EQ(rules.get_phase(), TP_FINAL);
  EXPECT_EQ(rules.get_phase_text(text_id), L"THQ_KO_ROUND");
  EXPECT_EQ(rules.get_own_group_index(), 0u);
  // In the final round there is no list of group opponents, as its pairings follow from seeds and
  // results.
  EXPECT_TRUE(rules.get_own_group_opponents().empty());
  const std::vector<std::string> ko = rules.tournament().ko_phase[0].teams;
  EXPECT_EQ(
      pairs(rules.get_day_fixtures(0)),
      (std::vector<std::string>{ko[4] + "-" + ko[5], ko[0] + "-" + ko[3], ko[1] + "-" + ko[2]}));
  rules.add_match_result(teams(), none);
  rules.add_match_result(teams(), none);
  EXPECT_EQ(rules.get_phase(), TP_FINAL) << "the final is played, the phase ends one call later";
  EXPECT_TRUE(rules.get_day_fixtures(0).empty());
  // This call has no fixture left to play. It is still registered and closes the tournament; the
  // next one is answered with MD_FINISHED.
  EXPECT_EQ(rules.add_match_result(teams(), none), MD_REGISTERED);
  EXPECT_EQ(rules.get_phase(), TP_FINISHED);
  EXPECT_EQ(rules.add_match_result(teams(), none), MD_FINISHED);
  // A saved and reloaded record goes on where it stood.
  Tournament again(99);
  // The new object has another seed, yet the same table must come out, so the standings depend on
  // the record and not on the generator.
  EXPECT_TRUE(again.set_tournament(rules.get_tournament()));
  expect_rows(again.get_group_table(0), rules.get_group_table(0));
}

TEST(WholeTournamentTest, AnEliminatedNationSeesTheRestSimulatedAtOnce) {
  Tournament rules(31);
  ASSERT_TRUE(rules.set_tournament(fresh()));
  // Group C with GER last after three defeats.
  for (int day = 0; day < 3; ++day) {
    const std::string opponent = rules.get_next_opponent();
    ASSERT_FALSE(opponent.empty());
    ASSERT_EQ(rules.add_match_result(teams(), tPlayedMatch("GER", opponent, 10, 40)),
              MD_REGISTERED);
  }
  // Three defeats by 10:40 leave GER with 0 points and -90. Each other team in the group has at
  // least the 2 points from beating GER, so GER is fourth and does not advance.
  EXPECT_EQ(rules.get_next_opponent(), "");
  EXPECT_EQ(rules.get_own_matches().size(), 3u) << "nothing to come in the main round";
  // Three main-round days, two final-round days and the closing call.
  EXPECT_EQ(rules.play_days_without_own_nation(teams(), tPlayedMatch("", "", 10, 40)), 6);
  EXPECT_EQ(rules.get_phase(), TP_FINISHED);
  EXPECT_EQ(rules.play_days_without_own_nation(teams(), tPlayedMatch("", "", 10, 40)), 0);
}

TEST(WholeTournamentTest, AfterTheGameForFifthPlaceNothingIsToCome) {
  Tournament rules(8);
  ASSERT_TRUE(rules.set_tournament(fresh()));
  // Six days without a match of the own nation, three preliminary and three main-round, bring the
  // tournament to the start of the final round.
  for (int day = 0; day < 6; ++day) rules.add_match_result(teams(), tPlayedMatch("", "", 30, 28));
  ASSERT_EQ(rules.get_phase(), TP_FINAL);
  // The final round drawn with the own nation fifth seed.
  tTournament t = rules.get_tournament();
  // Puts GER fifth and NOR sixth, which makes them the pairing for 5th place whatever the
  // simulation gave. The carried rows are cleared with it, since they belonged to the teams that
  // had really qualified.
  t.ko_phase[0].teams = {"FRA", "DEN", "SWE", "CRO", "GER", "NOR"};
  t.ko_phase[0].pre_round_stats.clear();
  ASSERT_TRUE(rules.set_tournament(t));
  EXPECT_EQ(rules.get_next_opponent(), "NOR");
  ASSERT_EQ(rules.add_match_result(teams(), tPlayedMatch("NOR", "GER", 29, 27)), MD_REGISTERED);
  // Index 5 is sixth place: GER lost 27:29.
  EXPECT_EQ(rules.get_group_table(0)[5].country, "GER");
  EXPECT_EQ(rules.get_next_opponent(), "");
  const std::vector<tPlayedMatch> own = rules.get_own_matches();
  ASSERT_FALSE(own.empty());
  EXPECT_EQ(own.back().visitor, "") << "one match to come, against nobody";
  EXPECT_EQ(own.back().goals_home, -1);
  EXPECT_EQ(own[own.size() - 2].visitor, "NOR");
  // The final and the game for 3rd place, then the closing call.
  EXPECT_EQ(rules.play_days_without_own_nation(teams(), tPlayedMatch("", "", 27, 29)), 2);
  EXPECT_EQ(rules.get_phase(), TP_FINISHED);
  EXPECT_EQ(rules.get_group_table(0)[5].country, "GER");
}

// The final's winner is crowned, whichever side of the fixture the own
// nation stands on: the game hands in the own nation's match with the own
// nation at home, and the rules turn it round when the fixture has it as
// the visitor. A drawn final-round match goes to the fixture's visitor
// (the game itself never hands in a drawn final: extra time and the
// shoot-out decide it on the court).
TEST(WholeTournamentTest, TheFinalsWinnerIsCrowned) {
  struct tCase {
    const char* name;
    // As first seed GER plays the first semi-final, and its winner is the home side of the final.
    // As second seed GER plays the second semi-final and comes into the final as the visitor.
    std::vector<std::string> seeds;  // the final round's teams; GER 1st or 2nd seed
    bool own_fixture_home;           // GER is the final fixture's home side
    int own_goals, other_goals;      // as the game hands the final in
    bool own_crowned;
  };
  const std::vector<std::string> first = {"GER", "DEN", "SWE", "CRO", "FRA", "NOR"};
  const std::vector<std::string> second = {"DEN", "GER", "SWE", "CRO", "FRA", "NOR"};
  // The two drawn rows show the rule most clearly: the same 0:0 crowns the opponent when GER is
  // the fixture's home side and GER when it is the visitor.
  const tCase cases[] = {
      {"fixture home, won", first, true, 30, 28, true},
      {"fixture home, lost", first, true, 28, 30, false},
      {"fixture home, won by one", first, true, 25, 24, true},
      {"fixture visitor, won", second, false, 30, 28, true},
      {"fixture visitor, lost", second, false, 28, 30, false},
      {"fixture visitor, lost by one", second, false, 24, 25, false},
      {"fixture home, drawn", first, true, 0, 0, false},
      {"fixture visitor, drawn", second, false, 0, 0, true},
  };
  for (const tCase& c : cases) {
    SCOPED_TRACE(c.name);
    Tournament rules(8);
    ASSERT_TRUE(rules.set_tournament(fresh()));
    for (int day = 0; day < 6; ++day) rules.add_match_result(teams(), tPlayedMatch("", "", 30, 28));
    ASSERT_EQ(rules.get_phase(), TP_FINAL);
    tTournament t = rules.get_tournament();
    t.ko_phase[0].teams = c.seeds;
    t.ko_phase[0].pre_round_stats.clear();
    ASSERT_TRUE(rules.set_tournament(t));
    // The semi-final won.
    ASSERT_EQ(
        rules.add_match_result(teams(), tPlayedMatch("GER", rules.get_next_opponent(), 30, 20)),
        MD_REGISTERED);
    // Asked for after the semi-final is registered, since the other finalist is known only once
    // that whole day has been played.
    const std::string opponent = rules.get_next_opponent();
    ASSERT_FALSE(opponent.empty());
    bool final_found = false;
    for (const tPlayedMatch& f : rules.get_day_fixtures(0))
      if (f.home == "GER" || f.visitor == "GER") {
        final_found = true;
        EXPECT_EQ(f.home == "GER", c.own_fixture_home) << f.home << "-" << f.visitor;
      }
    ASSERT_TRUE(final_found);
    ASSERT_EQ(
        rules.add_match_result(teams(), tPlayedMatch("GER", opponent, c.own_goals, c.other_goals)),
        MD_REGISTERED);
    // Runs the closing call. If a call were refused, the ASSERT would leave the test, so the loop
    // cannot go on forever.
    while (rules.get_phase() != TP_FINISHED)
      ASSERT_EQ(rules.add_match_result(teams(), tPlayedMatch("", "", 30, 28)), MD_REGISTERED);
    const std::vector<tGroupStanding> table = rules.get_group_table(0);
    ASSERT_EQ(table.size(), 6u);
    EXPECT_EQ(table[0].country, c.own_crowned ? "GER" : opponent);
    EXPECT_EQ(table[1].country, c.own_crowned ? opponent : "GER");
    // The stored final names the same winner.
    const std::vector<tPlayedMatch>& played = rules.tournament().ko_phase[0].played_matches;
    bool stored = false;
    // The stored final may have GER on either side, so both directions are accepted. The winner
    // read from the stored score must then match the top of the table, which shows that turning
    // the match round moved the goals along with the names.
    for (const tPlayedMatch& m : played)
      if ((m.home == "GER" && m.visitor == opponent) ||
          (m.home == opponent && m.visitor == "GER")) {
        stored = true;
        EXPECT_EQ(knock_out_winner(m), table[0].country);
      }
    EXPECT_TRUE(stored);
  }
}
