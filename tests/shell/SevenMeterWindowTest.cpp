// The seven-metre mode in the real executable, from the main menu through
// its set-up to the menu of its end, and its restart in this process.

#include "ShellTestSupport.h"
#include "WindowTestSupport.h"

#include "play/AppLoading.h"
#include "shell/SandboxHost.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

namespace {

using vtest::run_script;
using vtest::tScriptedRun;

// The seven-metre mode from the main menu through its set-up to the menu
// of its end, the game ticked sixteen times an update (how many attempts a
// shoot-out takes depends on its seed, which comes from the clock): the
// set-up reaches the shoot-out, whose board shows the score the game logs;
// the end's menu starts on "restart" and leads back to the main menu,
// whose exit ends the game.
TEST(WindowStartup, SevenMeterShootoutToItsEnd) {
  // Main menu rows: startgame, starttournament, sevenmeter, ...; the
  // set-up accepts its defaults with Return. The end's menu: restart,
  // controlleroptions, controlls, cancel.
  // The pointer goes to the top-left corner first, away from the buttons
  // (a button under it takes the selection).
  std::string end_json;
  const tScriptedRun run = run_script(vtest::scratch_dir("shootout"), "shootout",
                                      "state MainMenu 300\nmouse_move -4000 -4000\n"
                                      "wait_ms 300\ntap Down\n"
                                      "wait_ms 150\ntap Down\nwait_ms 150\ntap Return\n"
                                      "state SevenmeterMenu 300\nwait_ms 300\ntap Return\n"
                                      "state AppControllerMapping 300\nwait_ms 300\n"
                                      "tap Return\nstate SevenMeterState 600\n"
                                      "state 7mPauseMenu 30000\n"
                                      "wait_ms 300\ntap Down\nwait_ms 150\ntap Down\n"
                                      "wait_ms 150\ntap Down\nwait_ms 150\ntap Return\n"
                                      "state MainMenu 300\nwait_ms 300\ntap Up\n"
                                      "wait_ms 150\ntap Up\nwait_ms 150\ntap Up\n"
                                      "wait_ms 150\ntap Return\nwait_ms 3000\n",
                                      {"--game-speed=16", "--start-state=MainMenu"}, 150.0,
                                      [&](const std::string& top, const std::string& json) {
                                        if (top == "7mPauseMenu" && end_json.empty())
                                          end_json = json;
                                      });
  EXPECT_EQ(run.status, 0);
  EXPECT_TRUE(run.passes({"MainMenu/sevenmeter", "SevenmeterMenu/", "SevenMeterState/",
                          "7mPauseMenu/restart", "7mPauseMenu/cancel", "MainMenu/exit"}))
      << run.walk_text();

  // The board was up while the shoot-out ran.
  const std::string running_json =
      run.last_json.count("SevenMeterState") ? run.last_json.at("SevenMeterState") : "";
  EXPECT_NE(running_json.find("\"name\": \"7m_result_home\""), std::string::npos) << running_json;
  // At the end: the score the game logged, and the menu of the end.
  const std::string& log = run.log;
  const std::string mark = "Shoot-out over: ";
  const std::size_t at = log.find(mark);
  ASSERT_NE(at, std::string::npos) << log;
  const std::size_t colon = log.find(':', at + mark.size());
  const std::string home = log.substr(at + mark.size(), colon - at - mark.size());
  const std::string visitor =
      log.substr(colon + 1, log.find_first_not_of("0123456789", colon + 1) - colon - 1);
  EXPECT_NE(home, visitor);
  EXPECT_NE(log.find("(seven metres)"), std::string::npos) << log;
  const auto caption_of = [&](const std::string& name) {
    return vtest::caption_in_dump(end_json, name);
  };
  EXPECT_EQ(caption_of("7m_result_home"), home) << end_json;
  EXPECT_EQ(caption_of("7m_result_visitor"), visitor) << end_json;
  EXPECT_EQ(caption_of("pause_title"), "Shoot-out over") << end_json;
  // Hidden once over.
  EXPECT_EQ(end_json.find("\"name\": \"backtogame\""), std::string::npos) << end_json;
  EXPECT_EQ(caption_of("restart"), "New shoot-out") << end_json;
  EXPECT_EQ(log.find("[ERROR]"), std::string::npos) << log;
  EXPECT_NE(log.find("Quit from the menus"), std::string::npos) << log;
}

// The shoot-out's "restart" goes through the loading screen, set to the
// seven-metre mode.
TEST(WindowStartup, AShootoutRestartsThroughTheLoadingScreen) {
  vtest::tHeadlessGame game("", "MainMenu");
  ov::VovuvozaApplication& app = game.app;
  auto* loading = app.get_state<ov::AppLoading>();
  ASSERT_NE(loading, nullptr);
  loading->mode = ov::AppLoading::LM_MATCH;
  ov::ShellSevenMeterHost host(app, nullptr);
  host.restart_shootout();
  app.update(1.0f / 30.0f);
  EXPECT_EQ(app.get_current_state()->get_name(), "AppLoading");
  EXPECT_EQ(loading->mode, ov::AppLoading::LM_SEVEN_METER);
  app.pop_all_states();
  app.shutdown();
}

}  // namespace
