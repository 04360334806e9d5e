// A whole tournament through the real executable under the virtual X
// server (part of the ctest entry "shell_window"): created from the main
// menu, then every match of the own nation played by the computer on both
// sides, one after the other in one run of the game (headquarters,
// controller screen, loading, match, statistics, headquarters ...) until
// the tournament is over. After each match the saved file, the schedule and
// the group table have moved on by that match; at the end the award scene
// or the closing message came and no match is left to start. Every wait is
// on a state or a situation of the game, never on a number of frames.

#include "ShellTestSupport.h"

#include "data/TeamDatabase.h"
#include "data/TeamEntry.h"
#include "tournament/Tournament.h"
#include "tournament/TournamentRecord.h"
#include "tournament/TournamentXml.h"

#include <gtest/gtest.h>

#include <cctype>
#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

// The caption of the widget of that name in a dump ("" when it is not
// shown).
std::string shown_caption(const std::string& json, const std::string& name) {
  const std::size_t at = json.find("\"name\": \"" + name + "\"");
  if (at == std::string::npos) return "";
  const std::size_t end = json.find('}', at);
  return vtest::dump_field(json.substr(at, end == std::string::npos ? end : end - at), "caption");
}

bool shows_widget(const std::string& json, const std::string& name) {
  return json.find("\"name\": \"" + name + "\"") != std::string::npos;
}

// One visit of the headquarters as the test saw it.
struct tHeadquartersVisit {
  std::string saved;     // the tournament's file when the visit began
  std::string schedule;  // the last dump showing the own nation's schedule
  std::string table;     // the last dump showing a group table
  std::string message;   // the text of a message box shown meanwhile
  bool start_shown = false;
  bool end_text_shown = false;
};

struct tTournamentRun {
  int status = -2;
  std::vector<std::string> tops;
  std::vector<tHeadquartersVisit> visits;
  std::string log;

  bool passes(const std::vector<std::string>& expected) const {
    return vtest::appear_in_order(tops, expected);
  }
  std::string walk() const { return vtest::joined(tops); }
};

tTournamentRun run_tournament(const fs::path& dir, const std::string& name,
                              const std::string& script, std::vector<std::string> options) {
  const fs::path script_file = dir / "whole.txt";
  const fs::path dump = dir / "whole.json";
  const fs::path saved = vtest::user_dir() / "tournaments" / (name + ".xml");
  std::ofstream(script_file) << script;
  fs::remove(dump);
  fs::remove(vtest::user_dir() / "vovuvoza_app.log");
  tTournamentRun run;
  const auto poll = vtest::each_dump(dump, [&](const std::string& json) {
    const std::string top = vtest::dump_field(json, "top_state");
    if (top.empty()) return;
    const bool new_top = run.tops.empty() || run.tops.back() != top;
    if (new_top) run.tops.push_back(top);
    if (top != "TournamentHQ") return;
    // The headquarters save the last match before they are shown.
    if (new_top) run.visits.push_back({vtest::read_text(saved), "", "", "", false, false});
    tHeadquartersVisit& visit = run.visits.back();
    if (shows_widget(json, "ps-slot_1_goals_home")) visit.schedule = json;
    if (shows_widget(json, "slot_1_country")) visit.table = json;
    visit.start_shown = visit.start_shown || shows_widget(json, "start_match");
    visit.end_text_shown = visit.end_text_shown || shows_widget(json, "thq_end_text");
    if (json.find("\"message_box\": {\"open\": true") != std::string::npos)
      visit.message = vtest::dump_field(json.substr(json.find("\"message_box\"")), "text");
  });
  options.insert(options.end(), {"--screen.fullscreen=0", "--screen.vsync=0", "--screen.width=800",
                                 "--screen.height=600", "--input-script=" + script_file.string(),
                                 "--gui-dump=" + dump.string()});
  run.status = vtest::run_velmora(options, 600.0, poll);
  poll();
  run.log = vtest::read_text(vtest::user_dir() / "vovuvoza_app.log");
  return run;
}

// Played matches of every group of every phase, and those of the own nation.
int played_anywhere(const ov::tTournament& record) {
  int count = 0;
  const auto scan = [&](const auto& phase) {
    for (const auto& group : phase)
      for (const ov::tPlayedMatch& m : group.played_matches) count += m.goals_home >= 0 ? 1 : 0;
  };
  scan(record.pre_group_phase);
  scan(record.main_group_phase);
  scan(record.ko_phase);
  return count;
}

std::vector<ov::tPlayedMatch> own_results(const ov::Tournament& rules) {
  std::vector<ov::tPlayedMatch> played;
  for (const ov::tPlayedMatch& m : rules.get_own_matches())
    if (m.goals_home >= 0) played.push_back(m);
  return played;
}

// Home and visitor may be either way round in the log.
bool same_result(const ov::tPlayedMatch& a, const ov::tPlayedMatch& b) {
  return (a.home == b.home && a.visitor == b.visitor && a.goals_home == b.goals_home &&
          a.goals_visitor == b.goals_visitor) ||
         (a.home == b.visitor && a.visitor == b.home && a.goals_home == b.goals_visitor &&
          a.goals_visitor == b.goals_home);
}

// The schedule on the overview shows every own match of the saved file
// with its score, "-" for those still to come.
void expect_schedule_shown(const std::string& json, const ov::Tournament& rules) {
  const std::vector<ov::tPlayedMatch> matches = rules.get_own_matches();
  ASSERT_FALSE(matches.empty());
  for (std::size_t s = 1; s <= matches.size() && s <= 8; ++s) {
    const ov::tPlayedMatch& m = matches[s - 1];
    const std::string slot = "ps-slot_" + std::to_string(s);
    SCOPED_TRACE(slot + " " + m.home + "-" + m.visitor);
    EXPECT_EQ(shown_caption(json, slot + "_goals_home"),
              m.goals_home < 0 ? "-" : std::to_string(m.goals_home));
    EXPECT_EQ(shown_caption(json, slot + "_goals_visitor"),
              m.goals_visitor < 0 ? "-" : std::to_string(m.goals_visitor));
  }
}

// The table tab shows the own group's table as the rules work it out from
// the saved file (the final round's once the tournament is over, with the
// own nation in it if it got that far).
void expect_table_shown(const std::string& json, const ov::Tournament& rules, bool own_in_it) {
  const std::vector<ov::tGroupStanding> table = rules.get_group_table(rules.get_own_group_index());
  ASSERT_GE(table.size(), 4u);
  bool own_row = false;
  for (std::size_t i = 0; i < table.size() && i < 6; ++i) {
    const std::string slot = "slot_" + std::to_string(i + 1);
    const ov::tGroupStanding& row = table[i];
    SCOPED_TRACE(slot + " " + row.country);
    EXPECT_FALSE(shown_caption(json, slot + "_country").empty());
    EXPECT_EQ(shown_caption(json, slot + "_g"), std::to_string(row.wins));
    EXPECT_EQ(shown_caption(json, slot + "_u"), std::to_string(row.draws));
    EXPECT_EQ(shown_caption(json, slot + "_v"), std::to_string(row.losses));
    EXPECT_EQ(shown_caption(json, slot + "_points"), std::to_string(row.points));
    own_row = own_row || row.country == rules.tournament().country;
  }
  EXPECT_EQ(own_row, own_in_it);
}

// From the headquarters: on to the end when the tournament is over;
// otherwise every tab once and back, the match started, the controller
// screen accepted as it is (no device on either side: the computer plays
// both), the statistics of each period confirmed, and the award scene
// after a won final, until the headquarters are back.
// Each tab stays for two frames at least, so that a slow frame cannot take
// two taps before the tab was drawn and dumped.
#define WHOLE_TAB "tap 29\nwait 2\nwait_ms 250\n"
#define WHOLE_EVERY_TAB WHOLE_TAB WHOLE_TAB WHOLE_TAB WHOLE_TAB
#define WHOLE_NEXT_MATCH                                                                   \
  "state TournamentHQ 100000\nwait_ms 250\ngoto_if tournament_over over\n" WHOLE_EVERY_TAB \
  "answer TournamentHQ Return until AppControllerMapping 10000\n"                          \
  "answer AppControllerMapping Return until AppMatchState 100000\n"                        \
  "answer AppStatistic,TournamentFinalSceneState Return until TournamentHQ 1000000\n"
// Return closes the closing message (a finished tournament starts no
// match), then every tab once.
#define WHOLE_OVER \
  "label over\nstate TournamentHQ 1000\nwait_ms 400\ntap Return\nwait_ms 300\n" WHOLE_EVERY_TAB

// Created through the menus and played to its end, match by match.
TEST(WindowStartup, AWholeTournamentIsPlayedMatchByMatch) {
  const fs::path dir = vtest::scratch_dir("tournament_whole");
  fs::remove_all(vtest::user_dir() / "tournaments");
  const std::string name = "Whole Road Cup";
  // The strongest nation, so that the road often goes through the final
  // round: the form's first row, held right or left (wrapping round) a
  // moment per nation, the shorter way.
  const ov::db::TeamDatabase teams("data/teams.db");
  const std::size_t count = teams.get_teams().size();
  std::size_t strongest = 0;
  for (std::size_t i = 0; i < count; ++i)
    if (teams.get_teams()[i]->get_overall_rating() >
        teams.get_teams()[strongest]->get_overall_rating())
      strongest = i;
  const bool rightwards = strongest <= count - strongest;
  const std::string arrow = rightwards ? "205" : "203";
  std::string to_the_nation;
  for (std::size_t i = 0; i < (rightwards ? strongest : count - strongest); ++i)
    to_the_nation += "key_down " + arrow + "\nwait_ms 150\nkey_up " + arrow + "\nwait_ms 150\n";

  std::string script =
      "state SplashScreens 3000\n"
      "answer SplashScreens Return until MainMenu 3000\n"
      "wait_ms 150\ntap Down\nwait_ms 150\ntap Return\n"
      "state AppTournamentLoad 3000\nwait_ms 300\ntap Return\n"
      "state AppTournamentSave 3000\nwait_ms 300\n" +
      to_the_nation + "tap 57\ntext " + name +
      "\nwait_ms 200\ntap Return\n"
      "state AppTournamentLoad 3000\nwait_ms 300\ntap Return\n";
  for (int match = 0; match < 8; ++match) script += WHOLE_NEXT_MATCH;
  script += WHOLE_OVER;
  // Half-minute halves at thirty times the pace; a draw is not played on;
  // the matches and shoot-outs run four ticks a frame (the menus keep
  // their pace).
  const tTournamentRun run = run_tournament(
      dir, name, script,
      {"--match-half-seconds=30", "--match-time-scale=30", "--match-overtime=2", "--game-speed=4"});
  EXPECT_EQ(run.status, 0) << run.walk() << "\n" << run.log;
  EXPECT_EQ(run.log.find("[ERROR]"), std::string::npos) << run.log;
  EXPECT_NE(run.log.find("Input script done"), std::string::npos) << run.log;

  // The saved file of each visit, by the own nation's matches played.
  std::map<std::size_t, const tHeadquartersVisit*> by_played;
  std::vector<ov::tTournament> records;
  for (const tHeadquartersVisit& visit : run.visits) {
    ov::tTournament record;
    std::string reason;
    ASSERT_EQ(ov::read_tournament_xml(visit.saved, record, reason), ov::TR_READ) << reason;
    ov::Tournament rules(1);
    ASSERT_TRUE(rules.set_tournament(record, &reason)) << reason;
    by_played[own_results(rules).size()] = &visit;
    records.push_back(record);
  }
  ASSERT_FALSE(records.empty()) << run.walk();
  const ov::tTournament& last = records.back();
  EXPECT_EQ(last.name, name);
  std::string code = teams.get_teams()[strongest]->get_country_code();
  for (char& c : code) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  EXPECT_EQ(last.country, code);
  EXPECT_EQ(last.match_progress, ov::TP_FINISHED);

  // Every match handed over was kept, one a visit, in the schedule's order.
  const std::vector<ov::tPlayedMatch> handed = vtest::kept_tournament_results(run.log);
  ov::Tournament final_rules(1);
  ASSERT_TRUE(final_rules.set_tournament(last));
  const std::vector<ov::tPlayedMatch> played = own_results(final_rules);
  ASSERT_EQ(handed.size(), played.size()) << run.log;
  // Out after the first round, after the main round, in the game for fifth
  // place, or in the semi-finals and one more.
  EXPECT_TRUE(played.size() == 3 || played.size() == 6 || played.size() == 7 || played.size() == 8)
      << played.size();
  std::size_t controllers = 0;
  for (std::size_t at = 0;
       (at = run.log.find("Controllers assigned: 0 home, 0 visitor", at)) != std::string::npos;
       ++at)
    ++controllers;
  EXPECT_EQ(controllers, played.size())
      << "one controller screen a match, no device on either side";

  int played_before = -1;
  for (std::size_t k = 0; k <= played.size(); ++k) {
    SCOPED_TRACE("after match " + std::to_string(k));
    ASSERT_TRUE(by_played.count(k)) << "no visit of the headquarters after it: " << run.walk();
    const tHeadquartersVisit& visit = *by_played[k];
    ov::tTournament record;
    std::string reason;
    ASSERT_EQ(ov::read_tournament_xml(visit.saved, record, reason), ov::TR_READ);
    ov::Tournament rules(1);
    ASSERT_TRUE(rules.set_tournament(record, &reason)) << reason;
    const std::vector<ov::tPlayedMatch> so_far = own_results(rules);
    // The file holds every result so far, the last one as it was handed.
    for (std::size_t j = 0; j < k; ++j) EXPECT_TRUE(same_result(so_far[j], played[j])) << j;
    if (k > 0) {
      EXPECT_TRUE(same_result(so_far[k - 1], handed[k - 1]))
          << handed[k - 1].home << " " << handed[k - 1].goals_home << ":"
          << handed[k - 1].goals_visitor << " " << handed[k - 1].visitor;
    }
    // The rest of each match day was played beside it.
    const int anywhere = played_anywhere(record);
    EXPECT_GT(anywhere, played_before);
    played_before = anywhere;
    const bool over = record.match_progress == ov::TP_FINISHED;
    EXPECT_EQ(over, k == played.size());
    EXPECT_EQ(visit.start_shown, !over);
    EXPECT_EQ(visit.end_text_shown, over);
    ASSERT_FALSE(visit.schedule.empty()) << "no schedule shown: " << run.walk();
    expect_schedule_shown(visit.schedule, rules);
    ASSERT_FALSE(visit.table.empty()) << "no table shown: " << run.walk();
    // Out before the final round: its table ends the tournament without it.
    expect_table_shown(visit.table, rules, !over || played.size() >= 7);
  }

  // The end: the award scene for the champion, the closing message
  // otherwise.
  const bool champion = final_rules.get_group_table(0).front().country == last.country;
  if (champion) {
    // The final not lost (a draw without extra time goes to the side the
    // fixture names as visitor, which may be the own nation).
    ASSERT_EQ(played.size(), 8u);
    EXPECT_GE(played.back().goals_home, played.back().goals_visitor);
    EXPECT_TRUE(run.passes({"AppStatistic", "TournamentFinalSceneState", "TournamentHQ"}))
        << run.walk();
  } else {
    EXPECT_FALSE(run.passes({"TournamentFinalSceneState"})) << run.walk();
    EXPECT_NE(by_played[played.size()]->message.find("did not win it this time"), std::string::npos)
        << by_played[played.size()]->message;
  }
}

}  // namespace
