// A match in the real executable and the match's states in this process:
// loading, the HUD, the pause menu over a match standing still, the replay
// and the final statistics.

#include "ShellTestSupport.h"
#include "WindowTestSupport.h"

#include "game/SandboxGame.h"
#include "gui/MatchScreens.h"
#include "match/MatchModel.h"
#include "play/AppLoading.h"
#include "play/AppMatchState.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace {

using vtest::run_script;
using vtest::tScriptedRun;

namespace fs = std::filesystem;

// The match's short halves at ten times the real pace, in a small window.
const std::vector<std::string> SHORT_MATCH = {"--start-state=AppLoading", "--screen.width=800",
                                              "--screen.height=600",      "--match-half-seconds=5",
                                              "--match-overtime=2",       "--match-time-scale=10"};

// A short computer match in the real executable: loading builds it, the
// HUD shows both teams and the clock, Escape pauses it, the controller
// assignment opens over the pause menu and closes, the match goes on and
// ends in the final statistics.
TEST(WindowStartup, ShortMatchPausesResumesAndEnds) {
  // Pause menu rows: backtogame, restart, replay, controlleroptions, ...
  // The half-time statistics go on by Return; the match is not played on
  // after a draw (overtime mode 2), so the second statistics are the last.
  std::string hud_json;
  const tScriptedRun run = run_script(
      vtest::scratch_dir("match"), "match",
      "state AppMatchState 900\nstate AppStatistic 900\n"
      "wait_ms 200\ntap Return\nstate AppMatchState 300\n"
      "tap Escape\n"
      "state AppMatchPause 300\nwait_ms 200\ntap Down\n"
      "wait_ms 150\ntap Down\nwait_ms 150\ntap Down\n"
      "wait_ms 150\n"
      "tap Return\nstate AppControllerMapping 300\n"
      "wait_ms 300\ntap Escape\nstate AppMatchPause 300\n"
      "wait_ms 200\ntap Escape\nstate AppMatchState 300\n"
      "state AppStatistic 3000\nwait_ms 300\n",
      SHORT_MATCH, 90.0, [&](const std::string& top, const std::string& json) {
        if (top == "AppMatchState" && json.find("\"name\": \"time_left\"") != std::string::npos)
          hud_json = json;
      });
  EXPECT_EQ(run.status, 0);
  EXPECT_TRUE(
      run.passes_tops({"AppLoading", "AppMatchState", "AppMatchPause", "AppControllerMapping",
                       "AppMatchPause", "AppMatchState", "AppStatistic"}))
      << run.tops_text();
  EXPECT_EQ(vtest::dump_field(vtest::read_text(run.dump), "top_state"), "AppStatistic");
  // The HUD showed both teams' codes, the score and the clock.
  for (const char* field :
       {"\"name\": \"name_home\"", "\"caption\": \"GER\"", "\"caption\": \"FRA\"",
        "\"name\": \"result_home\"", "\"name\": \"actual_halftime\""})
    EXPECT_NE(hud_json.find(field), std::string::npos) << field << "\n" << hud_json;
  const std::string& log = run.log;
  EXPECT_NE(log.find("Match built: GER against FRA, 5 s a half"), std::string::npos) << log;
  EXPECT_NE(log.find("The match is over"), std::string::npos) << log;
  EXPECT_EQ(log.find("[ERROR]"), std::string::npos) << log;
}

// The same kind of match opened in its replay from the pause menu, played
// from the start, left again, and its final statistics with the match's
// own figures (the half-time statistics go on by Return).
TEST(WindowStartup, AMatchsReplayAndItsFinalStatistics) {
  // Pause menu rows: backtogame, restart, replay, ...; replay columns:
  // rewind, play, ...
  const tScriptedRun run = run_script(vtest::scratch_dir("replay"), "replay",
                                      "state AppMatchState 900\nstate AppStatistic 900\n"
                                      "wait_ms 200\ntap Return\nstate AppMatchState 300\n"
                                      "tap Escape\n"
                                      "state AppMatchPause 300\nwait_ms 200\ntap Down\n"
                                      "wait_ms 150\ntap Down\nwait_ms 150\ntap Return\n"
                                      "state AppMatchReplay 300\nwait_ms 300\ntap Right\n"
                                      "wait_ms 150\ntap Return\nwait_ms 800\ntap Escape\n"
                                      "state AppMatchPause 300\nwait_ms 200\ntap Escape\n"
                                      "state AppMatchState 300\n"
                                      "state AppStatistic 3000\nwait_ms 300\n",
                                      SHORT_MATCH, 90.0);
  EXPECT_EQ(run.status, 0);
  EXPECT_TRUE(run.passes_tops({"AppMatchState", "AppStatistic", "AppMatchState", "AppMatchPause",
                               "AppMatchReplay", "AppMatchPause", "AppMatchState", "AppStatistic"}))
      << run.tops_text();
  // The replay showed its bar and played (the play button shows "pause").
  const std::string replay_json =
      run.last_json.count("AppMatchReplay") ? run.last_json.at("AppMatchReplay") : "";
  EXPECT_NE(replay_json.find("\"name\": \"replay_caption\""), std::string::npos) << replay_json;
  EXPECT_NE(replay_json.find("\"caption\": \"||\""), std::string::npos) << replay_json;
  // The final statistics: the full-time caption and both sides' figures.
  const std::string json = vtest::read_text(run.dump);
  for (const char* field :
       {"\"caption\": \"Full time\"", "\"name\": \"tore_home\"", "\"name\": \"wuerfe_outwards\"",
        "\"name\": \"ballbesitz_home\"", "\"caption\": \"Germany\"", "\"caption\": \"France\""})
    EXPECT_NE(json.find(field), std::string::npos) << field << "\n" << json;
  EXPECT_EQ(run.log.find("[ERROR]"), std::string::npos) << run.log;
}

// The match's states over the application without a window: loading waits
// for its first drawing, then builds the match of the set-up with the
// test's short halves (a replay file that is not there is logged and the
// live match goes on); the back message pauses the match, which stands
// still until the pause menu goes back to it; the end of the match opens
// the final statistics with the request the match was started with.
TEST(WindowStartup, PlayStatesWithoutAWindow) {
  const fs::path user = vtest::user_dir();  // the application's folder name first
  const std::string missing = (vtest::scratch_dir("replay") / "missing.rpl").string();
  vtest::tHeadlessGame game("--match-half-seconds=3 --match-overtime=2 --replay=" + missing,
                            "AppLoading");
  ov::VovuvozaApplication& app = game.app;
  ov::GameInputService& input = game.input;
  const float dt = 1.0f / 30.0f;
  const auto top = [&app] { return app.get_current_state()->get_name(); };
  auto* loading = app.get_state<ov::AppLoading>();
  auto* match = app.get_state<ov::AppMatchState>();
  ASSERT_NE(loading, nullptr);
  ASSERT_NE(match, nullptr);
  ASSERT_EQ(top(), "AppLoading");
  app.update(dt);
  EXPECT_EQ(loading->get_builds(), 0);  // not drawn yet
  app.render(0.0f);
  app.update(dt);
  EXPECT_EQ(loading->get_builds(), 1);
  match->set_request({qapf::SR_CHANGE, "MainMenu"});
  app.update(dt);
  ASSERT_EQ(top(), "AppMatchState");
  ASSERT_TRUE(match->is_match_running());
  EXPECT_EQ(app.get_game().get(), static_cast<ov::BasicGame*>(match->get_game()));
  EXPECT_TRUE(app.game_running);
  EXPECT_EQ(match->get_match_model()->get_setup().half_time_length, 3);
  EXPECT_EQ(match->get_match_model()->get_setup().overtime_mode, ov::OM_NONE);
  EXPECT_FALSE(match->get_game()->is_replaying());
  for (int i = 0; i < 60; ++i) app.update(dt);
  // An input script's situations while the period runs.
  EXPECT_FALSE(match->holds("break"));
  EXPECT_FALSE(match->holds("over"));
  EXPECT_TRUE(match->holds("!break"));
  EXPECT_EQ(match->get_hud_record().home_code, "GER");
  EXPECT_EQ(match->get_hud_record().home_goals, "0");
  EXPECT_FALSE(match->get_hud_record().clock.empty());

  // Escape's message: the pause menu, and the match stands still.
  input.get_app_messages().dispatch(ov::AppMessage(ov::AM_BACK, nullptr));
  app.update(dt);
  ASSERT_EQ(top(), "AppMatchPause");
  EXPECT_FALSE(app.game_running);
  // Under the pause menu no situation holds, not even a negation.
  for (const char* situation : {"break", "!break", "over", "!over", "!home_ball", "!break|over"})
    EXPECT_FALSE(match->holds(situation)) << situation;
  const std::uint32_t tick = match->get_game()->get_tick();
  for (int i = 0; i < 10; ++i) app.update(dt);
  EXPECT_EQ(match->get_game()->get_tick(), tick);
  // Escape over the pause menu reaches the menu, not the paused match.
  input.get_app_messages().dispatch(ov::AppMessage(ov::AM_BACK, nullptr));
  ASSERT_TRUE(app.get_state<ov::gui::AppMatchPause>()->run_action("backtogame"));
  app.update(dt);
  ASSERT_EQ(top(), "AppMatchState");
  EXPECT_TRUE(app.game_running);
  app.update(dt);
  EXPECT_GT(match->get_game()->get_tick(), tick);

  // The break comes when the period has run out, while the match is still
  // on top.
  for (int i = 0; i < 20000 && top() == "AppMatchState" && !match->holds("break"); ++i)
    app.update(dt);
  ASSERT_EQ(top(), "AppMatchState");
  EXPECT_LE(match->get_match_model()->get_status().period_time_left, 0.0f);
  EXPECT_FALSE(match->holds("over"));
  // On to the end: the final statistics over the match, where only the
  // break and the end are told.
  for (int i = 0; i < 20000 && top() == "AppMatchState"; ++i) app.update(dt);
  ASSERT_EQ(top(), "AppStatistic");
  EXPECT_TRUE(match->holds("break"));
  EXPECT_TRUE(match->holds("home_ball|over"));
  EXPECT_FALSE(match->holds("!over"));
  EXPECT_FALSE(match->holds("home_scored"));
  EXPECT_TRUE(match->is_match_over());
  EXPECT_FALSE(match->is_match_running());
  EXPECT_EQ(app.find_state("AppStatistic")->get_request().state_name, "MainMenu");
  EXPECT_EQ(app.get_stack().size(), 2u);
  const std::string log = vtest::read_text(user / "vovuvoza_app.log");
  EXPECT_NE(log.find("The replay " + missing + " was not found on disk"), std::string::npos);

  // Leaving the match releases the game.
  app.do_change_state("AppLoading");
  EXPECT_FALSE(match->holds("break"));
  EXPECT_EQ(match->get_game(), nullptr);
  EXPECT_EQ(app.get_game().get(), nullptr);
  EXPECT_FALSE(app.game_running);
  app.pop_all_states();
  app.shutdown();
}

}  // namespace
