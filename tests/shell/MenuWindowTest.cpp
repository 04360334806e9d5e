// The menus in the real executable under the virtual X server: an input
// script skips the splash's logos, walks the main menu into the
// quick-match set-up and the credits and back, plugs a pad in and out and
// quits through the menu's exit entry; the GUI dump, read while the game
// runs, follows the state on top, the selected button and the options.

#include "ShellTestSupport.h"
#include "WindowTestSupport.h"

#include "data/TeamEntry.h"
#include "gui/MatchScreens.h"
#include "shell/GameMenuHost.h"

#include <gtest/gtest.h>

#include <cctype>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {

using vtest::dump_field;
using vtest::run_script;
using vtest::tScriptedRun;

namespace fs = std::filesystem;

TEST(WindowStartup, ScriptedMenuWalkWithGuiDump) {
  const fs::path dir = vtest::scratch_dir("e2e");
  const fs::path user = vtest::user_dir();
  fs::remove(user / "MyGUI.log");
  // Main menu rows: startgame, starttournament, sevenmeter, options,
  // credits, exit. Each key comes after the last screen is up.
  // Return answers the splash until the main menu is up: the logos also
  // pass on their own, so how many it takes depends on the machine.
  const tScriptedRun run = run_script(dir, "menu",
                                      "state SplashScreens 300\n"
                                      "answer SplashScreens Return until MainMenu 3000\n"
                                      "state MainMenu 300\n"
                                      "plug Wiring Pad\nwait 3\nunplug 0\n"
                                      "wait_ms 150\ntap Down\nwait_ms 150\ntap Up\nwait_ms 150\n"
                                      "tap Return\nstate FastGameOptions 300\nwait_ms 150\n"
                                      "tap Escape\nstate MainMenu 300\nwait_ms 150\n"
                                      "tap Down\nwait 4\ntap Down\nwait 4\ntap Down\n"
                                      "wait 4\ntap Down\nwait_ms 150\ntap Return\n"
                                      "state AppCredits 300\nwait_ms 150\ntap Escape\n"
                                      "state MainMenu 300\nwait_ms 150\ntap Down\nwait_ms 150\n"
                                      "tap Return\nwait_ms 3000\n");
  EXPECT_EQ(run.status, 0);
  // The walk passes these in order (a poll may miss a short step between).
  EXPECT_TRUE(run.passes({"SplashScreens/", "MainMenu/startgame", "MainMenu/starttournament",
                          "MainMenu/startgame", "FastGameOptions/", "MainMenu/startgame",
                          "MainMenu/credits", "AppCredits/", "MainMenu/credits", "MainMenu/exit"}))
      << run.walk_text();
  // The set-up's options reached the dump with their shown values.
  ASSERT_EQ(run.last_json.count("FastGameOptions"), 1u) << run.walk_text();
  const std::string setup_json = run.last_json.at("FastGameOptions");
  EXPECT_NE(setup_json.find("\"timeperhalf\": \""), std::string::npos) << setup_json;
  EXPECT_NE(setup_json.find("\"overtime\": \""), std::string::npos) << setup_json;
  const std::string json = vtest::read_text(run.dump);
  EXPECT_NE(json.find("\"message_box\": {\"open\": false}"), std::string::npos) << json;
  EXPECT_NE(json.find("\"name\": \"startgame\""), std::string::npos) << json;
  const std::string& log = run.log;
  // The exit entry ended the game, not the script's end.
  EXPECT_NE(log.find("Quit from the menus"), std::string::npos) << log;
  EXPECT_EQ(log.find("Input script done"), std::string::npos) << log;
  // The pad plugged in over the main menu came and went; it found its key
  // map (a missing one is an error in the log).
  EXPECT_NE(log.find("Input device added: Wiring Pad"), std::string::npos) << log;
  EXPECT_NE(log.find("Input device removed: Wiring Pad"), std::string::npos) << log;
  EXPECT_EQ(log.find("[ERROR]"), std::string::npos) << log;
  const std::string gui_log = vtest::read_text(user / "MyGUI.log");
  EXPECT_FALSE(gui_log.empty());
  EXPECT_EQ(gui_log.find("Error"), std::string::npos) << gui_log;

  // A script whose wait runs out ends the game with a non-zero status.
  std::ofstream(dir / "stuck.txt") << "state NoSuchState 5\n";
  EXPECT_EQ(vtest::run_velmora({"--screen.fullscreen=0", "--screen.vsync=0",
                                "--input-script=" + (dir / "stuck.txt").string()}),
            1);
}

// A virtual pad plugged in over the splash confirms it (so it becomes the
// menus' device) and then alone walks the main menu: down and up with the
// left stick, into the quick-match set-up and back with its buttons, and
// out through the exit entry (up from the first row wraps to it).
TEST(WindowStartup, AVirtualPadDrivesTheMenus) {
  const fs::path dir = vtest::scratch_dir("pad");
  const tScriptedRun run = run_script(dir, "pad",
                                      "state SplashScreens 300\nplug Wiring Pad\nwait 3\n"
                                      "answer SplashScreens pad 0 1 until MainMenu 3000\n"
                                      "state MainMenu 300\nwait_ms 150\n"
                                      "axis 0 2 1\nwait 3\naxis 0 2 0\nwait_ms 150\n"
                                      "axis 0 2 -1\nwait 3\naxis 0 2 0\nwait_ms 150\n"
                                      "press 0 1\nstate FastGameOptions 300\nwait_ms 150\n"
                                      "press 0 2\nstate MainMenu 300\nwait_ms 150\n"
                                      "axis 0 2 -1\nwait 3\naxis 0 2 0\nwait_ms 150\n"
                                      "press 0 1\nwait_ms 3000\n");
  EXPECT_EQ(run.status, 0);
  EXPECT_TRUE(
      run.passes({"SplashScreens/", "MainMenu/startgame", "MainMenu/starttournament",
                  "MainMenu/startgame", "FastGameOptions/", "MainMenu/startgame", "MainMenu/exit"}))
      << run.walk_text();
  EXPECT_NE(run.log.find("Quit from the menus"), std::string::npos) << run.log;
  EXPECT_NE(run.log.find("Input device added: Wiring Pad"), std::string::npos) << run.log;
}

// Options changed in the running game and a key rebound in the options are
// in config.ini and the keyboard's key map after quitting, and the next
// start shows them again.
TEST(WindowStartup, OptionsAndAReboundKeySurviveARestart) {
  const fs::path dir = vtest::scratch_dir("persist");
  const fs::path config = vtest::user_dir() / "config.ini";
  const char* home = std::getenv("XDG_CONFIG_HOME");
  ASSERT_NE(home, nullptr);
  const fs::path key_map = fs::path(home) / "Quarnel" / "Velmora" / "input" / "keyboard.ini";
  fs::remove(config);
  fs::remove(key_map);

  // The pointer does the steps whose keys could repeat on a slow frame:
  // pushed into the top left corner first, it clicks the main menu's
  // "options" (512, 508) and "exit" (512, 648) and, in the options, the
  // right arrow of "Reflection" (852, 380; held for 0.2 s of real time: the
  // list steps at once and then every half second while its arrow is down,
  // and a fast machine may run no update in a few frames) and the button of
  // "left" (427, 230),
  // whose capture then binds K (37). Left Control goes one tab on
  // (sound, graphics, controls); Return accepts, Escape goes back.
  const std::string to_options = std::string(vtest::SPLASH_BY_KEYS) +
                                 "mouse_move -3000 -3000\nwait 2\nmouse_move 512 508\nwait 3\n"
                                 "click\nstate AppOptions 300\nwait_ms 150\n";
  const std::string leave =
      "state MainMenu 300\nwait_ms 150\nmouse_move -3000 -3000\nwait 2\n"
      "mouse_move 512 648\nwait 3\nclick\nwait_ms 3000\n";
  const tScriptedRun first =
      run_script(dir, "change",
                 to_options +
                     "tap 29\nwait_ms 150\nmouse_move 340 -128\nwait 3\nmouse 0 down\nwait_ms 200\n"
                     "mouse 0 up\nwait_ms 300\n"
                     "tap 29\nwait_ms 150\nmouse_move -3000 -3000\nwait 2\n"
                     "mouse_move 427 230\nwait 3\nclick\nwait_ms 150\ntap 37\nwait_ms 300\n"
                     "tap Return\n" +
                     leave);
  EXPECT_EQ(first.status, 0);
  EXPECT_TRUE(
      first.passes({"MainMenu/options", "AppOptions/", "MainMenu/options", "MainMenu/exit"}))
      << first.walk_text();
  ASSERT_EQ(first.last_json.count("AppOptions"), 1u) << first.walk_text();
  const std::string changed = first.last_json.at("AppOptions");
  EXPECT_EQ(dump_field(changed, "Reflection"), "Off") << changed;
  EXPECT_EQ(dump_field(changed, "left"), "K") << changed;
  EXPECT_NE(first.log.find("Quit from the menus"), std::string::npos) << first.log;

  const std::string ini = vtest::read_text(config);
  EXPECT_NE(ini.find("Reflection:false"), std::string::npos) << ini;
  const std::string keys = vtest::read_text(key_map);
  EXPECT_FALSE(keys.empty()) << key_map;
  EXPECT_NE(keys.find("\nleft=37\n"), std::string::npos) << keys;

  // The next start reads them back: the options screen shows both.
  const tScriptedRun second = run_script(dir, "again", to_options + "tap Escape\n" + leave);
  EXPECT_EQ(second.status, 0);
  ASSERT_EQ(second.last_json.count("AppOptions"), 1u) << second.walk_text();
  const std::string shown = second.last_json.at("AppOptions");
  EXPECT_EQ(dump_field(shown, "Reflection"), "Off") << shown;
  EXPECT_EQ(dump_field(shown, "left"), "K") << shown;
  EXPECT_EQ(vtest::read_text(key_map), keys);
}

// The menus' host over the application's team data: the set-up screens'
// teams, a quick-match choice written into the match set-up with loading
// opened, a seven-metre choice keeping the record's half-time length, and
// a code the database lacks refused without touching the record.
TEST(WindowStartup, MenuHostWritesTheMatchSetup) {
  // Input that never starts: only its device maps are asked for.
  vtest::tHeadlessGame game("", "AppTournamentLoad", false);
  ov::VovuvozaApplication& app = game.app;
  ov::GameMenuHost host(app, game.input);
  EXPECT_EQ(host.get_first_device_map(), nullptr);
  const std::vector<ov::gui::tTeamInfo> teams = host.get_teams();
  ASSERT_GE(teams.size(), 2u);
  for (const ov::gui::tTeamInfo& team : teams) {
    EXPECT_EQ(team.code.size(), 3u);
    EXPECT_TRUE(std::isupper(static_cast<unsigned char>(team.code[0]))) << team.code;
    EXPECT_GT(team.overall, 0) << team.code;
  }

  ov::gui::tMatchChoice choice;
  choice.home_code = teams[1].code;
  choice.visitor_code = teams[0].code;
  choice.visitor_first_shirt = false;
  choice.difficulty = 3;
  choice.overtime_mode = 1;
  choice.violations = false;
  choice.half_time_seconds = 600;
  host.start_match_setup(choice);
  app.update(1.0f / 30.0f);
  EXPECT_EQ(app.get_current_state()->get_name(), "AppLoading");
  const ov::tMatchSetup& setup = app.match_setup;
  EXPECT_EQ(setup.half_time_length, 600);
  EXPECT_EQ(setup.difficulty, 3);
  EXPECT_EQ(setup.overtime_mode, 1);
  EXPECT_FALSE(setup.violations);
  ASSERT_NE(setup.home.team_entry, nullptr);
  ASSERT_NE(setup.visitor.team_entry, nullptr);
  EXPECT_EQ(setup.home.team_entry->get_country_code(), teams[1].code);
  EXPECT_EQ(setup.visitor.team_entry->get_country_code(), teams[0].code);
  EXPECT_TRUE(setup.home.kit_flag);
  EXPECT_FALSE(setup.visitor.kit_flag);

  ov::gui::tMatchChoice seven = choice;
  seven.seven_meter = true;
  seven.half_time_seconds = 60;
  seven.overtime_mode = 2;
  host.start_match_setup(seven);
  EXPECT_EQ(app.match_setup.half_time_length, 600);
  EXPECT_EQ(app.match_setup.overtime_mode, 1);
  EXPECT_EQ(host.get_setups_started(), 2);

  ov::gui::tMatchChoice unknown = choice;
  unknown.home_code = "XXX";
  unknown.half_time_seconds = 900;
  host.start_match_setup(unknown);
  EXPECT_EQ(app.match_setup.half_time_length, 600);
  EXPECT_EQ(host.get_setups_started(), 2);
  app.shutdown();
}

}  // namespace
