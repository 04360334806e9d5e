// The tournament's road through the real executable under the virtual X
// server (part of the ctest entry "shell_window"): a tournament created
// through the menus, its first match played by the computer on both sides,
// the tables and the saved file after it, the game quit and started again,
// the tournament loaded from the list and its next match played; and a
// tournament played on to its end. Every wait is on a state or on the GUI
// dump, never on a number of frames.

#include "ShellTestSupport.h"

#include "data/TeamDatabase.h"
#include "data/TeamEntry.h"
#include "tournament/Tournament.h"
#include "tournament/TournamentDesk.h"
#include "tournament/TournamentFiles.h"
#include "tournament/TournamentXml.h"

#include <gtest/gtest.h>

#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <qapf/RandomNumberGenerator.h>

#include <algorithm>
#include <cctype>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <regex>
#include <string>
#include <thread>
#include <vector>

namespace {

using vtest::dump_field;
using vtest::run_velmora;

namespace fs = std::filesystem;

// The caption of the widget of that name in a dump ("" when missing).
std::string road_widget_caption(const std::string& json, const std::string& name) {
  const std::size_t at = json.find("\"name\": \"" + name + "\"");
  if (at == std::string::npos) return "";
  const std::size_t end = json.find('}', at);
  const std::string widget = json.substr(at, end == std::string::npos ? end : end - at);
  return dump_field(widget, "caption");
}

// One run of the game on an input script with the GUI dump: the top states
// in order, and the last dump of every visit to the headquarters.
struct tRoadRun {
  int status = -2;
  double seconds = 0;
  std::vector<std::string> tops;
  std::vector<std::string> headquarters;  // one dump per visit
  std::vector<std::string> tables;        // per visit, the last one with the tables
  std::vector<std::string> statistics;    // per visit, the last one with the players' figures
  std::string own_name;                   // the own nation as the headquarters name it
  std::string form_nation;                // the nation the creation form showed last
  // Every dump of the headquarters with the message box open.
  std::vector<std::string> headquarters_messages;
  std::string log;

  bool passes(const std::vector<std::string>& expected) const {
    return vtest::appear_in_order(tops, expected);
  }
  std::string walk() const { return vtest::joined(tops); }
};

tRoadRun run_road(const fs::path& dir, const std::string& name, const std::string& script,
                  std::vector<std::string> options = {}, double timeout_seconds = 90.0) {
  std::ofstream(dir / (name + ".txt")) << script;
  const fs::path dump = dir / (name + ".json");
  fs::remove(dump);
  fs::remove(vtest::user_dir() / "vovuvoza_app.log");
  tRoadRun run;
  const auto poll = vtest::each_dump(dump, [&](const std::string& json) {
    const std::string top = dump_field(json, "top_state");
    if (top.empty()) return;
    const bool new_top = run.tops.empty() || run.tops.back() != top;
    if (new_top) run.tops.push_back(top);
    if (top == "AppTournamentSave") run.form_nation = dump_field(json, "nation");
    if (top == "TournamentHQ") {
      if (new_top) {
        run.headquarters.emplace_back();
        run.tables.emplace_back();
        run.statistics.emplace_back();
      }
      run.headquarters.back() = json;
      if (json.find("\"name\": \"slot_1_country\"") != std::string::npos) run.tables.back() = json;
      if (json.find("\"name\": \"stats_slot_1_field_name\"") != std::string::npos)
        run.statistics.back() = json;
      const std::string own = road_widget_caption(json, "thq_home");
      if (!own.empty()) run.own_name = own;
      if (json.find("\"message_box\": {\"open\": true") != std::string::npos &&
          (run.headquarters_messages.empty() || run.headquarters_messages.back() != json))
        run.headquarters_messages.push_back(json);
    }
  });
  options.insert(
      options.end(),
      {"--screen.fullscreen=0", "--screen.vsync=0", "--screen.width=800", "--screen.height=600",
       "--input-script=" + (dir / (name + ".txt")).string(), "--gui-dump=" + dump.string()});
  const auto started = std::chrono::steady_clock::now();
  run.status = run_velmora(options, timeout_seconds, poll);
  run.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
  poll();
  run.log = vtest::read_text(vtest::user_dir() / "vovuvoza_app.log");
  return run;
}

// Skips the splash's three logos with Return and opens the tournament list
// from the main menu's second row.
const char* const TO_THE_LIST =
    "state SplashScreens 3000\n"
    "answer SplashScreens Return until MainMenu 3000\n"
    "state MainMenu 3000\nwait_ms 150\ntap Down\nwait_ms 150\ntap Return\n"
    "state AppTournamentLoad 3000\nwait_ms 300\n";

// Left Ctrl four times: every tab of the headquarters once, and back.
#define EVERY_TAB \
  "tap 29\nwait_ms 300\ntap 29\nwait_ms 300\ntap 29\nwait_ms 300\ntap 29\nwait_ms 300\n"

// From the headquarters (every tab shown): Return starts the match, the
// controller screen is accepted as it is (no device on either side), the
// match runs with both halves and comes back to the headquarters.
// From the headquarters through a match to its final statistics, left by
// Return.
#define PLAY_TO_THE_WHISTLE                                                          \
  "state TournamentHQ 3000\nwait_ms 300\n" EVERY_TAB                                 \
  "tap Return\n"                                                                     \
  "state AppControllerMapping 3000\nwait_ms 300\ntap Return\n"                       \
  "state AppMatchState 100000\nstate AppStatistic 100000\nwait_ms 200\ntap Return\n" \
  "state AppMatchState 100000\nstate AppStatistic 100000\nwait_ms 200\ntap Return\n"
const char* const PLAY_ONE_MATCH =
    PLAY_TO_THE_WHISTLE "state TournamentHQ 100000\nwait_ms 300\n" EVERY_TAB;

// A short match: 5 s halves at ten times the pace.
const std::vector<std::string> SHORT_MATCHES = {"--match-half-seconds=5", "--match-time-scale=10"};

std::string upper(std::string text) {
  for (char& c : text) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return text;
}

ov::tTournament read_saved(const std::string& name) {
  ov::tTournament record;
  std::string reason;
  const std::string text = vtest::read_text(vtest::user_dir() / "tournaments" / (name + ".xml"));
  EXPECT_EQ(ov::read_tournament_xml(text, record, reason), ov::TR_READ) << reason;
  return record;
}

// The own nation's matches the record holds with a result.
std::vector<ov::tPlayedMatch> own_played(const ov::tTournament& record) {
  std::vector<ov::tPlayedMatch> out;
  const auto scan = [&](const auto& phase) {
    for (const auto& group : phase)
      for (const ov::tPlayedMatch& m : group.played_matches)
        if (m.goals_home >= 0 && (m.home == record.country || m.visitor == record.country))
          out.push_back(m);
  };
  scan(record.pre_group_phase);
  scan(record.main_group_phase);
  scan(record.ko_phase);
  return out;
}

bool same_match(const ov::tPlayedMatch& a, const ov::tPlayedMatch& b) {
  return (a.home == b.home && a.visitor == b.visitor && a.goals_home == b.goals_home &&
          a.goals_visitor == b.goals_visitor) ||
         (a.home == b.visitor && a.visitor == b.home && a.goals_home == b.goals_visitor &&
          a.goals_visitor == b.goals_home);
}

// The headquarters' table tab shows the own group's table as the rules
// work it out from the saved file; every team of it has played `played`.
void expect_tables_shown(const std::string& json, const std::string& own_name,
                         const ov::tTournament& record, int played) {
  ov::Tournament rules(1);
  std::string reason;
  ASSERT_TRUE(rules.set_tournament(record, &reason)) << reason;
  const std::vector<ov::tGroupStanding> table = rules.get_group_table(rules.get_own_group_index());
  ASSERT_EQ(table.size(), 4u);
  ASSERT_FALSE(own_name.empty());
  int own_rows = 0;
  for (std::size_t i = 0; i < table.size(); ++i) {
    const std::string slot = "slot_" + std::to_string(i + 1);
    const ov::tGroupStanding& row = table[i];
    SCOPED_TRACE(slot + " " + row.country);
    EXPECT_EQ(row.wins + row.draws + row.losses, played);
    EXPECT_EQ(road_widget_caption(json, slot + "_g"), std::to_string(row.wins));
    EXPECT_EQ(road_widget_caption(json, slot + "_u"), std::to_string(row.draws));
    EXPECT_EQ(road_widget_caption(json, slot + "_v"), std::to_string(row.losses));
    EXPECT_EQ(road_widget_caption(json, slot + "_points"), std::to_string(row.points));
    if (road_widget_caption(json, slot + "_country") == own_name) {
      ++own_rows;
      EXPECT_EQ(row.country, record.country);
    }
  }
  EXPECT_EQ(own_rows, 1) << json;
}

// The statistics tab shows the own players' figures of the saved file,
// and they add up to no more than the own nation's goals.
void expect_statistics_shown(const std::string& json, const ov::tTournament& record) {
  ASSERT_FALSE(record.field_player_stats.empty());
  int goals = 0, own_goals = 0;
  for (const ov::tPlayedMatch& m : own_played(record))
    own_goals += m.home == record.country ? m.goals_home : m.goals_visitor;
  for (std::size_t k = 1; k <= record.field_player_stats.size(); ++k) {
    const ov::tFieldPlayerStats& row = record.field_player_stats[k - 1];
    goals += row.goals;
    EXPECT_LE(row.goals, row.throws) << row.name;
    if (k > 17) continue;
    const std::string slot = "stats_slot_" + std::to_string(k) + "_field_";
    EXPECT_EQ(road_widget_caption(json, slot + "name"), row.name);
    EXPECT_EQ(road_widget_caption(json, slot + "goals"), std::to_string(row.goals)) << row.name;
    EXPECT_EQ(road_widget_caption(json, slot + "throws"), std::to_string(row.throws)) << row.name;
  }
  EXPECT_LE(goals, own_goals);
}

// Created through the menus, its first match played, saved; the game quit
// and started again, the tournament loaded from the list and its second
// match played.
TEST(WindowStartup, ATournamentIsPlayedSavedAndPlayedOnAfterARestart) {
  const fs::path dir = vtest::scratch_dir("tournament_road");
  const fs::path folder = vtest::user_dir() / "tournaments";
  fs::remove_all(folder);
  const std::string name = "Coast Trophy";

  // The form: the nation row is the first; the right arrow (205), held a
  // moment, takes another nation.
  // The name's characters come with the last key pressed (Space here).
  const tRoadRun first =
      run_road(dir, "first",
               std::string(TO_THE_LIST) +
                   "tap Return\nstate AppTournamentSave 3000\nwait_ms 300\n"
                   "key_down 205\nwait_ms 150\nkey_up 205\nwait_ms 200\ntap 57\ntext " +
                   name +
                   "\nwait_ms 200\ntap Return\n"
                   "state AppTournamentLoad 3000\nwait_ms 300\ntap Return\n" +
                   PLAY_ONE_MATCH,
               SHORT_MATCHES);
  EXPECT_EQ(first.status, 0) << first.log;
  EXPECT_TRUE(
      first.passes({"MainMenu", "AppTournamentLoad", "AppTournamentSave", "AppTournamentLoad",
                    "TournamentHQ", "AppControllerMapping", "AppLoading", "AppMatchState",
                    "AppStatistic", "AppMatchState", "AppStatistic", "TournamentHQ"}))
      << first.walk();
  EXPECT_NE(first.log.find("Controllers assigned: 0 home, 0 visitor"), std::string::npos)
      << first.log;
  EXPECT_EQ(first.log.find("[ERROR]"), std::string::npos) << first.log;
  const std::vector<ov::tPlayedMatch> first_kept = vtest::kept_tournament_results(first.log);
  ASSERT_EQ(first_kept.size(), 1u) << first.log;

  // Saved in the per-user folder: listed, and the file holds the result.
  EXPECT_NE(vtest::read_text(folder / "tournaments.cfg").find("tournament=" + name),
            std::string::npos);
  const ov::tTournament after_one = read_saved(name);
  EXPECT_EQ(after_one.name, name);
  EXPECT_EQ(after_one.halftime, 5 * 60) << "the form's first half length";
  // The right arrow on the form's first row left the first nation of the
  // team list; the tournament is the nation's the form showed.
  const ov::db::TeamDatabase teams("data/teams.db");
  ASSERT_GE(teams.get_teams().size(), 2u);
  EXPECT_NE(after_one.country, upper(teams.get_teams()[0]->get_country_code()));
  EXPECT_FALSE(first.form_nation.empty());
  EXPECT_EQ(first.form_nation, first.own_name);
  ASSERT_EQ(own_played(after_one).size(), 1u);
  EXPECT_TRUE(same_match(own_played(after_one)[0], first_kept[0]));
  EXPECT_EQ(first_kept[0].home, after_one.country);
  // The headquarters showed the tables before the match and after it.
  ASSERT_EQ(first.headquarters.size(), 2u) << first.walk();
  expect_tables_shown(first.tables[1], first.own_name, after_one, 1);
  expect_statistics_shown(first.statistics[1], after_one);

  // Started again: the list shows it, Return loads it into the
  // headquarters as saved, and its next match is played.
  const tRoadRun second = run_road(
      dir, "second", std::string(TO_THE_LIST) + "tap Return\n" + PLAY_ONE_MATCH, SHORT_MATCHES);
  EXPECT_EQ(second.status, 0) << second.log;
  EXPECT_TRUE(second.passes({"MainMenu", "AppTournamentLoad", "TournamentHQ",
                             "AppControllerMapping", "AppLoading", "AppMatchState", "AppStatistic",
                             "AppMatchState", "AppStatistic", "TournamentHQ"}))
      << second.walk();
  EXPECT_EQ(second.log.find("[ERROR]"), std::string::npos) << second.log;
  ASSERT_EQ(second.headquarters.size(), 2u) << second.walk();
  expect_tables_shown(second.tables[0], second.own_name, after_one, 1);
  const std::vector<ov::tPlayedMatch> second_kept = vtest::kept_tournament_results(second.log);
  ASSERT_EQ(second_kept.size(), 1u) << second.log;
  EXPECT_EQ(second_kept[0].home, after_one.country);
  EXPECT_NE(second_kept[0].visitor, first_kept[0].visitor);
  const ov::tTournament after_two = read_saved(name);
  const std::vector<ov::tPlayedMatch> played = own_played(after_two);
  ASSERT_EQ(played.size(), 2u);
  EXPECT_TRUE(same_match(played[0], first_kept[0]));
  EXPECT_TRUE(same_match(played[1], second_kept[0]));
  expect_tables_shown(second.tables[1], second.own_name, after_two, 2);
  expect_statistics_shown(second.statistics[1], after_two);
}

// A tournament the rules have played up to its last match day, the own
// nation (the strongest team) winning all its matches: it stands in the
// final. Written as the game writes it, with its list.
ov::tTournament write_tournament_before_the_final(const std::string& name, unsigned seed) {
  const ov::db::TeamDatabase teams("data/teams.db");
  ov::tNewTournament choice;
  choice.name = name;
  // The strongest team, so that the final is its to win.
  const ov::db::TeamEntry* own = teams.get_teams().at(0);
  for (const ov::db::TeamEntry* team : teams.get_teams())
    if (team->get_overall_rating() > own->get_overall_rating()) own = team;
  choice.country = upper(own->get_country_code());
  qapf::RandomNumberGenerator random;
  random.seed(seed);
  ov::Tournament rules(seed);
  std::string reason;
  EXPECT_TRUE(
      rules.set_tournament(ov::make_new_tournament(teams, choice, random, "1.1.2027"), &reason))
      << reason;
  for (int day = 0; day < 10; ++day) {
    const bool final_day =
        rules.get_phase() == ov::TP_FINAL && own_played(rules.tournament()).size() == 7;
    if (final_day || rules.get_next_opponent().empty()) break;
    EXPECT_EQ(rules.add_match_result(
                  teams, ov::tPlayedMatch(choice.country, rules.get_next_opponent(), 30, 20)),
              ov::MD_REGISTERED);
  }
  const ov::tTournament record = rules.get_tournament();
  const fs::path folder = vtest::user_dir() / "tournaments";
  fs::create_directories(folder);
  std::ofstream(folder / (name + ".xml")) << ov::write_tournament_xml(record);
  std::ofstream(folder / "tournaments.cfg") << "tournament=" << name << "\n";
  return record;
}

// From the headquarters through the final to its final statistics, left
// by Return, with every wait of the match counted in frames (under the
// frame clock and a fixed seed the final plays the same on every run). A
// drawn final is decided by the shoot-out after its full-time statistics.
// The game starts at the main menu, whose second row opens the list, and
// Return there loads the tournament.
const char* const PLAY_THE_FINAL =
    "state MainMenu 3000\nmouse_move -4000 -4000\nwait 40\ntap Down\nwait 20\ntap Return\n"
    "state AppTournamentLoad 3000\nwait 40\ntap Return\n"
    "state TournamentHQ 3000\nwait 40\ntap Return\n"
    "state AppControllerMapping 3000\nwait 40\ntap Return\n"
    "state AppMatchState 100000\nstate AppStatistic 100000\nwait 12\ntap Return\n"
    "state AppMatchState 100000\nstate AppStatistic 100000\nwait 12\n"
    "goto_if over final\ntap Return\nstate AppMatchState 300\nuntil over 100000\n"
    "state AppStatistic 100000\nwait 12\nlabel final\ntap Return\n";

// A tournament on to its end: loaded as it stands before the final, the
// final played by the computer on both sides under a fixed seed. Won by
// the own nation (in the match or its shoot-out), the headquarters go on to
// the award scene; lost, they show the closing message and no award scene.
// Return leaves either for the headquarters of the finished tournament.
// The final is a knock-out match: the test option "no decision" brings the
// shoot-out instead, so it is never kept drawn, and the crown goes to the
// side that won it. Seeds are played in turn until the final has been won
// and lost once each: which seed wins depends on how the match plays, not
// on the road under test. The first two are a won and a lost final as the
// match plays now (1 and 3); the others stand by should that change.
TEST(WindowStartup, ATournamentIsPlayedToItsEnd) {
  bool seen_won = false;
  bool seen_lost = false;
  for (const unsigned seed : {1u, 3u, 2u, 7u, 4u, 5u}) {
    if (seen_won && seen_lost) break;
    SCOPED_TRACE("seed " + std::to_string(seed));
    const fs::path dir = vtest::scratch_dir("tournament_end_" + std::to_string(seed));
    fs::remove_all(vtest::user_dir() / "tournaments");
    const std::string name = "Last Day Cup";
    const ov::tTournament before = write_tournament_before_the_final(name, 7u);
    ASSERT_EQ(before.match_progress, ov::TP_FINAL);
    ASSERT_EQ(own_played(before).size(), 7u);

    // Halves long enough for goals, so that either end can come; the match
    // and its shoot-out run four ticks a frame (the menus keep their pace).
    const std::vector<std::string> options = {
        "--match-half-seconds=60", "--match-time-scale=30",          "--match-overtime=2",
        "--frame-clock",           "--seed=" + std::to_string(seed), "--start-state=MainMenu",
        "--game-speed=4"};
    const tRoadRun run =
        run_road(dir, "end",
                 // After the final the headquarters go on to the award
                 // scene within the same frame.
                 std::string(PLAY_THE_FINAL) +
                     "state TournamentHQ 3000\nwait 10\n"
                     "answer TournamentFinalSceneState Return until TournamentHQ\nwait_ms 500\n",
                 options, 300.0);
    EXPECT_EQ(run.status, 0) << run.log;
    EXPECT_EQ(run.log.find("[ERROR]"), std::string::npos) << run.log;
    const std::vector<ov::tPlayedMatch> kept = vtest::kept_tournament_results(run.log);
    ASSERT_EQ(kept.size(), 1u) << run.log;
    EXPECT_EQ(kept[0].home, before.country);
    EXPECT_NE(kept[0].goals_home, kept[0].goals_visitor) << "a final is never kept drawn";
    const bool own_wins = kept[0].goals_home > kept[0].goals_visitor;
    (own_wins ? seen_won : seen_lost) = true;
    // The half-time and full-time statistics, and after a shoot-out the
    // final ones.
    const auto sheets = std::count(run.tops.begin(), run.tops.end(), "AppStatistic");
    EXPECT_TRUE(sheets == 2 || sheets == 3) << run.walk();

    // Saved as finished, with the final's result, its winner crowned.
    const ov::tTournament after = read_saved(name);
    EXPECT_EQ(after.match_progress, ov::TP_FINISHED);
    const std::vector<ov::tPlayedMatch> played = own_played(after);
    ASSERT_EQ(played.size(), 8u);
    EXPECT_TRUE(same_match(played.back(), kept[0]));
    ov::Tournament rules(1);
    ASSERT_TRUE(rules.set_tournament(after));
    EXPECT_EQ(rules.get_group_table(0).front().country == after.country, own_wins);

    ASSERT_FALSE(run.headquarters.empty()) << run.walk();
    const std::string& closing = run.headquarters.back();
    if (own_wins) {
      EXPECT_TRUE(
          run.passes({"TournamentHQ", "AppStatistic", "TournamentFinalSceneState", "TournamentHQ"}))
          << run.walk();
    } else {
      EXPECT_FALSE(run.passes({"TournamentFinalSceneState"})) << run.walk();
      // The headquarters showed the closing message after the match.
      bool message = false;
      for (const std::string& json : run.headquarters_messages)
        message = message || json.find("did not win it this time") != std::string::npos;
      EXPECT_TRUE(message) << run.walk();
    }
    // No match left to start: the closing text instead.
    EXPECT_EQ(closing.find("\"name\": \"start_match\""), std::string::npos) << closing;
    EXPECT_NE(closing.find("\"name\": \"thq_end_text\""), std::string::npos) << closing;
  }
  EXPECT_TRUE(seen_won) << "no seed won the final";
  EXPECT_TRUE(seen_lost) << "no seed lost the final";
}

}  // namespace
