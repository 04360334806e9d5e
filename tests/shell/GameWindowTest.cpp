// The game's services under the virtual X server (part of the ctest entry
// "shell_window"). The real executable with its GUI, input and music: an
// input script skips the splash's logos, walks the main menu into the
// quick-match set-up and the credits and back, plugs a pad in and out and
// quits through the menu's exit entry; the GUI dump, read while the game
// runs, follows the state on top, the selected button and the options.

#include "ShellTestSupport.h"

#include "camera/CameraManager.h"
#include "control/HumanControllerFactory.h"
#include "control/SteeringView.h"
#include "data/MetaTeamFormation.h"
#include "data/TeamEntry.h"
#include "game/SandboxGame.h"
#include "gui/GuiWidgets.h"
#include "gui/MatchScreens.h"
#include "gui/MessageBox.h"
#include "match/MatchModel.h"
#include "play/AppLoading.h"
#include "play/AppMatchState.h"
#include "scripting/SceneCamera.h"
#include "shell/Application.h"
#include "shell/GameMenuHost.h"
#include "shell/GamePlayHost.h"
#include "shell/GameServices.h"
#include "shell/SandboxHost.h"

#include <qInput/InputEvents.h>
#include <qInput/InputManager.h>
#include <qapf/CommandlineParser.h>

#include <gtest/gtest.h>

#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cctype>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace {

using vtest::dump_field;
using vtest::run_velmora;

namespace fs = std::filesystem;

TEST(WindowStartup, ScriptedMenuWalkWithGuiDump) {
  const fs::path dir = vtest::scratch_dir("e2e");
  const fs::path user = vtest::user_dir();
  fs::remove(user / "MyGUI.log");
  fs::remove(user / "vovuvoza_app.log");
  // Main menu rows: startgame, starttournament, sevenmeter, options,
  // credits, exit. Each key comes after the last screen is up.
  // Return answers the splash until the main menu is up: the logos also
  // pass on their own, so how many it takes depends on the machine.
  std::ofstream(dir / "menu.txt") << "state SplashScreens 300\n"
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
                                     "tap Return\nwait_ms 3000\n";
  const fs::path dump = dir / "gui.json";
  fs::remove(dump);
  // Every distinct (top state, selected button) the dump showed, in order,
  // and the quick-match set-up's options.
  std::vector<std::string> seen;
  std::string setup_json;
  const auto poll = vtest::each_dump(dump, [&](const std::string& json) {
    const std::string top = dump_field(json, "top_state");
    if (top.empty()) return;
    const std::string entry = top + "/" + dump_field(json, "selected_button");
    if (seen.empty() || seen.back() != entry) seen.push_back(entry);
    if (top == "FastGameOptions") setup_json = json;
  });
  EXPECT_EQ(
      run_velmora({"--screen.fullscreen=0", "--screen.vsync=0",
                   "--input-script=" + (dir / "menu.txt").string(), "--gui-dump=" + dump.string()},
                  60.0, poll),
      0);
  poll();
  std::string walk;
  for (const std::string& entry : seen) walk += entry + " ";
  const std::vector<std::string> expected = {
      "SplashScreens/",   "MainMenu/startgame", "MainMenu/starttournament", "MainMenu/startgame",
      "FastGameOptions/", "MainMenu/startgame", "MainMenu/credits",         "AppCredits/",
      "MainMenu/credits", "MainMenu/exit"};
  // The walk passes these in order (a poll may miss a short step between).
  std::size_t next = 0;
  for (const std::string& entry : seen)
    if (next < expected.size() && entry == expected[next]) ++next;
  EXPECT_EQ(next, expected.size()) << walk;
  // The set-up's options reached the dump with their shown values.
  EXPECT_NE(setup_json.find("\"timeperhalf\": \""), std::string::npos) << setup_json;
  EXPECT_NE(setup_json.find("\"overtime\": \""), std::string::npos) << setup_json;
  const std::string json = vtest::read_text(dump);
  EXPECT_NE(json.find("\"message_box\": {\"open\": false}"), std::string::npos) << json;
  EXPECT_NE(json.find("\"name\": \"startgame\""), std::string::npos) << json;
  const std::string log = vtest::read_text(user / "vovuvoza_app.log");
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
  EXPECT_EQ(run_velmora({"--screen.fullscreen=0", "--screen.vsync=0",
                         "--input-script=" + (dir / "stuck.txt").string()}),
            1);
}

// A short computer match in the real executable: loading builds it, the
// HUD shows both teams and the clock, Escape pauses it, the controller
// assignment opens over the pause menu and closes, the match goes on and
// ends in the final statistics.
TEST(WindowStartup, ShortMatchPausesResumesAndEnds) {
  const fs::path dir = vtest::scratch_dir("match");
  const fs::path user = vtest::user_dir();
  fs::remove(user / "vovuvoza_app.log");
  // Pause menu rows: backtogame, restart, replay, controlleroptions, ...
  // The half-time statistics go on by Return; the match is not played on
  // after a draw (overtime mode 2), so the second statistics are the last.
  std::ofstream(dir / "match.txt") << "state AppMatchState 900\nstate AppStatistic 900\n"
                                      "wait_ms 200\ntap Return\nstate AppMatchState 300\n"
                                      "tap Escape\n"
                                      "state AppMatchPause 300\nwait_ms 200\ntap Down\n"
                                      "wait_ms 150\ntap Down\nwait_ms 150\ntap Down\n"
                                      "wait_ms 150\n"
                                      "tap Return\nstate AppControllerMapping 300\n"
                                      "wait_ms 300\ntap Escape\nstate AppMatchPause 300\n"
                                      "wait_ms 200\ntap Escape\nstate AppMatchState 300\n"
                                      "state AppStatistic 3000\nwait_ms 300\n";
  const fs::path dump = dir / "gui.json";
  fs::remove(dump);
  std::vector<std::string> tops;
  std::string hud_json;
  const auto poll = vtest::each_dump(dump, [&](const std::string& json) {
    const std::string top = dump_field(json, "top_state");
    if (top.empty()) return;
    if (tops.empty() || tops.back() != top) tops.push_back(top);
    if (top == "AppMatchState" && json.find("\"name\": \"time_left\"") != std::string::npos)
      hud_json = json;
  });
  EXPECT_EQ(
      run_velmora({"--screen.fullscreen=0", "--screen.vsync=0", "--start-state=AppLoading",
                   "--screen.width=800", "--screen.height=600", "--match-half-seconds=5",
                   "--match-overtime=2", "--match-time-scale=10",
                   "--input-script=" + (dir / "match.txt").string(), "--gui-dump=" + dump.string()},
                  90.0, poll),
      0);
  poll();
  std::string walk;
  for (const std::string& top : tops) walk += top + " ";
  const std::vector<std::string> expected = {
      "AppLoading",    "AppMatchState", "AppMatchPause", "AppControllerMapping",
      "AppMatchPause", "AppMatchState", "AppStatistic"};
  std::size_t next = 0;
  for (const std::string& top : tops)
    if (next < expected.size() && top == expected[next]) ++next;
  EXPECT_EQ(next, expected.size()) << walk;
  EXPECT_EQ(dump_field(vtest::read_text(dump), "top_state"), "AppStatistic");
  // The HUD showed both teams' codes, the score and the clock.
  for (const char* field :
       {"\"name\": \"name_home\"", "\"caption\": \"GER\"", "\"caption\": \"FRA\"",
        "\"name\": \"result_home\"", "\"name\": \"actual_halftime\""})
    EXPECT_NE(hud_json.find(field), std::string::npos) << field << "\n" << hud_json;
  const std::string log = vtest::read_text(user / "vovuvoza_app.log");
  EXPECT_NE(log.find("Match built: GER against FRA, 5 s a half"), std::string::npos) << log;
  EXPECT_NE(log.find("The match is over"), std::string::npos) << log;
  EXPECT_EQ(log.find("[ERROR]"), std::string::npos) << log;
}

// The tournament from the main menu: the empty list, a new tournament
// typed on the creation form, the list with it, the headquarters and their
// tables, and back to the main menu; the files land in the per-user folder.
TEST(WindowStartup, TournamentWalkWithGuiDump) {
  const fs::path dir = vtest::scratch_dir("e2e_tournament");
  const fs::path user = vtest::user_dir();
  fs::remove_all(user / "tournaments");
  std::ofstream(dir / "tournament.txt")
      << "state SplashScreens 300\n"
         "answer SplashScreens Return until MainMenu 3000\n"
         "state MainMenu 300\nwait_ms 150\ntap Down\nwait_ms 150\ntap Return\n"
         "state AppTournamentLoad 300\nwait_ms 200\ntap Return\n"
         "state AppTournamentSave 300\nwait_ms 200\n"
         // The text's characters come with the last key pressed (here
         // Space, not the Return that opened the form), as typing gives.
         "tap 57\ntext Harbour Cup\nwait_ms 200\n"
         "tap Return\nstate AppTournamentLoad 300\nwait_ms 300\ntap Return\n"
         "state TournamentHQ 300\nwait_ms 300\ntap 29\nwait_ms 400\ntap Escape\n"
         "state MainMenu 300\nwait_ms 300\n";
  const fs::path dump = dir / "gui.json";
  fs::remove(dump);
  std::vector<std::string> seen;
  std::string list_json, hq_json;
  const auto poll = vtest::each_dump(dump, [&](const std::string& json) {
    const std::string top = dump_field(json, "top_state");
    if (top.empty()) return;
    if (seen.empty() || seen.back() != top) seen.push_back(top);
    if (top == "AppTournamentLoad" && json.find("Harbour Cup") != std::string::npos)
      list_json = json;
    if (top == "TournamentHQ" && json.find("\"slot_1_country\"") != std::string::npos)
      hq_json = json;
  });
  EXPECT_EQ(run_velmora({"--screen.fullscreen=0", "--screen.vsync=0",
                         "--input-script=" + (dir / "tournament.txt").string(),
                         "--gui-dump=" + dump.string()},
                        60.0, poll),
            0);
  poll();
  std::string walk;
  for (const std::string& entry : seen) walk += entry + " ";
  const std::vector<std::string> expected = {"MainMenu",          "AppTournamentLoad",
                                             "AppTournamentSave", "AppTournamentLoad",
                                             "TournamentHQ",      "MainMenu"};
  std::size_t next = 0;
  for (const std::string& entry : seen)
    if (next < expected.size() && entry == expected[next]) ++next;
  EXPECT_EQ(next, expected.size()) << walk;
  // The list showed the new tournament in its first row; the headquarters'
  // tables showed the own group with the table's title.
  EXPECT_NE(list_json.find("\"name\": \"name1\", \"type\": \"TextBox\", \"layer\": \"RTT_Test\", "
                           "\"caption\": \"Harbour Cup\""),
            std::string::npos)
      << list_json;
  EXPECT_NE(hq_json.find("\"name\": \"table_round\""), std::string::npos) << hq_json;
  EXPECT_NE(hq_json.find("\"group\": \""), std::string::npos) << hq_json;
  // Both files are in the per-user tournament folder.
  const std::string list = vtest::read_text(user / "tournaments" / "tournaments.cfg");
  EXPECT_NE(list.find("tournament=Harbour Cup"), std::string::npos) << list;
  EXPECT_TRUE(fs::exists(user / "tournaments" / "Harbour Cup.xml"));
  const std::string log = vtest::read_text(user / "vovuvoza_app.log");
  EXPECT_NE(log.find("Tournament Harbour Cup created"), std::string::npos) << log;
  EXPECT_EQ(log.find("[ERROR]"), std::string::npos) << log;
  const std::string gui_log = vtest::read_text(user / "MyGUI.log");
  EXPECT_EQ(gui_log.find("Error"), std::string::npos) << gui_log;
}

// Runs the game on a script with the GUI dump; collects every distinct
// (top state, selected button) in order and the last dump seen over each
// state.
struct tScriptedRun {
  int status = -2;
  std::vector<std::string> walk;
  std::map<std::string, std::string> last_json;  // top state -> dump
  std::string log;

  bool passes(const std::vector<std::string>& expected) const {
    return vtest::appear_in_order(walk, expected);
  }
  std::string walk_text() const { return vtest::joined(walk); }
};

tScriptedRun run_script(const fs::path& dir, const std::string& name, const std::string& script) {
  std::ofstream(dir / (name + ".txt")) << script;
  const fs::path dump = dir / (name + ".json");
  fs::remove(dump);
  fs::remove(vtest::user_dir() / "vovuvoza_app.log");
  tScriptedRun run;
  const auto poll = vtest::each_dump(dump, [&](const std::string& json) {
    const std::string top = dump_field(json, "top_state");
    if (top.empty()) return;
    const std::string entry = top + "/" + dump_field(json, "selected_button");
    if (run.walk.empty() || run.walk.back() != entry) run.walk.push_back(entry);
    run.last_json[top] = json;
  });
  run.status = run_velmora(
      {"--screen.fullscreen=0", "--screen.vsync=0",
       "--input-script=" + (dir / (name + ".txt")).string(), "--gui-dump=" + dump.string()},
      60.0, poll);
  poll();
  run.log = vtest::read_text(vtest::user_dir() / "vovuvoza_app.log");
  return run;
}

// Skips the splash's three logos with the keyboard's Return.
const char* const SPLASH_BY_KEYS =
    "state SplashScreens 300\n"
    "answer SplashScreens Return until MainMenu 3000\n"
    "state MainMenu 300\nwait_ms 150\n";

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
  const std::string to_options = std::string(SPLASH_BY_KEYS) +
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

// The seven-metre mode from the main menu through its set-up to the menu
// of its end, the game ticked sixteen times an update (how many attempts a
// shoot-out takes depends on its seed, which comes from the clock): the
// set-up reaches the shoot-out, whose board shows the score the game logs;
// the end's menu starts on "restart" and leads back to the main menu,
// whose exit ends the game.
TEST(WindowStartup, SevenMeterShootoutToItsEnd) {
  const fs::path dir = vtest::scratch_dir("shootout");
  const fs::path user = vtest::user_dir();
  fs::remove(user / "vovuvoza_app.log");
  // Main menu rows: startgame, starttournament, sevenmeter, ...; the
  // set-up accepts its defaults with Return. The end's menu: restart,
  // controlleroptions, controlls, cancel.
  // The pointer goes to the top-left corner first, away from the buttons
  // (a button under it takes the selection).
  std::ofstream(dir / "shootout.txt") << "state MainMenu 300\nmouse_move -4000 -4000\n"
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
                                         "wait_ms 150\ntap Return\nwait_ms 3000\n";
  const fs::path dump = dir / "gui.json";
  fs::remove(dump);
  std::vector<std::string> seen;
  std::string running_json, end_json;
  const auto poll = vtest::each_dump(dump, [&](const std::string& json) {
    const std::string top = dump_field(json, "top_state");
    if (top.empty()) return;
    const std::string entry = top + "/" + dump_field(json, "selected_button");
    if (seen.empty() || seen.back() != entry) seen.push_back(entry);
    if (top == "SevenMeterState") running_json = json;
    if (top == "7mPauseMenu" && end_json.empty()) end_json = json;
  });
  EXPECT_EQ(
      run_velmora(
          {"--screen.fullscreen=0", "--screen.vsync=0", "--game-speed=16", "--start-state=MainMenu",
           "--input-script=" + (dir / "shootout.txt").string(), "--gui-dump=" + dump.string()},
          150.0, poll),
      0);
  poll();
  std::string walk;
  for (const std::string& entry : seen) walk += entry + " ";
  const std::vector<std::string> expected = {"MainMenu/sevenmeter", "SevenmeterMenu/",
                                             "SevenMeterState/",    "7mPauseMenu/restart",
                                             "7mPauseMenu/cancel",  "MainMenu/exit"};
  std::size_t next = 0;
  for (const std::string& entry : seen)
    if (next < expected.size() && entry == expected[next]) ++next;
  EXPECT_EQ(next, expected.size()) << walk;

  // The board was up while the shoot-out ran.
  EXPECT_NE(running_json.find("\"name\": \"7m_result_home\""), std::string::npos) << running_json;
  // At the end: the score the game logged, and the menu of the end.
  const std::string log = vtest::read_text(user / "vovuvoza_app.log");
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
    const std::size_t w = end_json.find("\"name\": \"" + name + "\"");
    return w == std::string::npos ? std::string("<none>")
                                  : dump_field(end_json.substr(w), "caption");
  };
  EXPECT_EQ(caption_of("7m_result_home"), home) << end_json;
  EXPECT_EQ(caption_of("7m_result_visitor"), visitor) << end_json;
  EXPECT_EQ(caption_of("pause_title"), "Shoot-out over") << end_json;
  EXPECT_EQ(caption_of("backtogame"), "<none>") << end_json;  // hidden once over
  EXPECT_EQ(caption_of("restart"), "New shoot-out") << end_json;
  EXPECT_EQ(log.find("[ERROR]"), std::string::npos) << log;
  EXPECT_NE(log.find("Quit from the menus"), std::string::npos) << log;
}

// The same kind of match opened in its replay from the pause menu, played
// from the start, left again, and its final statistics with the match's
// own figures (the half-time statistics go on by Return).
TEST(WindowStartup, AMatchsReplayAndItsFinalStatistics) {
  const fs::path dir = vtest::scratch_dir("replay");
  const fs::path user = vtest::user_dir();
  fs::remove(user / "vovuvoza_app.log");
  // Pause menu rows: backtogame, restart, replay, ...; replay columns:
  // rewind, play, ...
  std::ofstream(dir / "replay.txt") << "state AppMatchState 900\nstate AppStatistic 900\n"
                                       "wait_ms 200\ntap Return\nstate AppMatchState 300\n"
                                       "tap Escape\n"
                                       "state AppMatchPause 300\nwait_ms 200\ntap Down\n"
                                       "wait_ms 150\ntap Down\nwait_ms 150\ntap Return\n"
                                       "state AppMatchReplay 300\nwait_ms 300\ntap Right\n"
                                       "wait_ms 150\ntap Return\nwait_ms 800\ntap Escape\n"
                                       "state AppMatchPause 300\nwait_ms 200\ntap Escape\n"
                                       "state AppMatchState 300\n"
                                       "state AppStatistic 3000\nwait_ms 300\n";
  const fs::path dump = dir / "gui.json";
  fs::remove(dump);
  std::vector<std::string> tops;
  std::string replay_json;
  const auto poll = vtest::each_dump(dump, [&](const std::string& json) {
    const std::string top = dump_field(json, "top_state");
    if (top.empty()) return;
    if (tops.empty() || tops.back() != top) tops.push_back(top);
    if (top == "AppMatchReplay") replay_json = json;
  });
  EXPECT_EQ(run_velmora(
                {"--screen.fullscreen=0", "--screen.vsync=0", "--start-state=AppLoading",
                 "--screen.width=800", "--screen.height=600", "--match-half-seconds=5",
                 "--match-overtime=2", "--match-time-scale=10",
                 "--input-script=" + (dir / "replay.txt").string(), "--gui-dump=" + dump.string()},
                90.0, poll),
            0);
  poll();
  std::string walk;
  for (const std::string& top : tops) walk += top + " ";
  const std::vector<std::string> expected = {"AppMatchState", "AppStatistic",   "AppMatchState",
                                             "AppMatchPause", "AppMatchReplay", "AppMatchPause",
                                             "AppMatchState", "AppStatistic"};
  std::size_t next = 0;
  for (const std::string& top : tops)
    if (next < expected.size() && top == expected[next]) ++next;
  EXPECT_EQ(next, expected.size()) << walk;
  // The replay showed its bar and played (the play button shows "pause").
  EXPECT_NE(replay_json.find("\"name\": \"replay_caption\""), std::string::npos) << replay_json;
  EXPECT_NE(replay_json.find("\"caption\": \"||\""), std::string::npos) << replay_json;
  // The final statistics: the full-time caption and both sides' figures.
  const std::string json = vtest::read_text(dump);
  for (const char* field :
       {"\"caption\": \"Full time\"", "\"name\": \"tore_home\"", "\"name\": \"wuerfe_outwards\"",
        "\"name\": \"ballbesitz_home\"", "\"caption\": \"Germany\"", "\"caption\": \"France\""})
    EXPECT_NE(json.find(field), std::string::npos) << field << "\n" << json;
  const std::string log = vtest::read_text(user / "vovuvoza_app.log");
  EXPECT_EQ(log.find("[ERROR]"), std::string::npos) << log;
}

// The human's match below runs six times the real pace; the script's short
// waits are given in match time and wait that long in real time at this
// pace.
constexpr int HUMAN_PLAY_SCALE = 6;
std::string wait_match_ms(int match_milliseconds) {
  return "wait_ms " + std::to_string(match_milliseconds / HUMAN_PLAY_SCALE) + "\n";
}

// A short stretch of a match with a human at home: the input script runs
// with the ball and passes and throws, over and over, with the keyboard or
// a virtual pad. The log names every pass and throw a human ordered.
struct tHumanPlay {
  std::string name;
  std::string devices;  // the option "match-home-devices"
  std::string prelude;  // before the match
  // A run across the court that goes on forward, and its end.
  std::string run, run_over;
  std::string pass;                 // a tap of the pass control
  std::string throw_on, throw_off;  // the throw control pushed and let go
  std::string epilogue;             // after the rounds
};

// One round: run, pass as soon as the home side has the ball (or ask for
// it), and throw once the human's player holds it. The steps wait on match
// situations or a little real time, never on frames: a round the computer
// plays without him (it keeps the ball or loses it) goes on at `missed`
// instead of waiting for his next ball; one in which he throws goes on at
// `thrown`, once his throw is away and the attack is over (the ball gone
// from him after a push is taken for his throw).
std::string human_round(const tHumanPlay& play, const std::string& thrown,
                        const std::string& missed) {
  std::string r = play.run + "until home_ball 20000\n" + play.pass + wait_match_ms(1500) +
                  play.run_over + "until human_ball|!home_ball 20000\n" + "goto_if !human_ball " +
                  missed + "\n";
  // He may throw a second of match time after he took the ball; a push
  // while he may not yet throws nothing, so it is tried again while he
  // holds on.
  r += wait_match_ms(1500);
  for (int push = 0; push < 3; ++push)
    r += play.throw_on + wait_match_ms(1200) + play.throw_off +
         "goto_if human_throwing|!human_ball throwing_" + thrown + "\n";
  r += "goto_if human_ball " + missed + "\n";
  // The next round starts when the ball is away and the home side has
  // lost it or he has it again.
  return r + "label throwing_" + thrown + "\nuntil !human_throwing 20000\n" +
         "until !home_ball|human_ball 20000\ngoto_if human_ball|!human_ball " + thrown + "\n";
}

struct tHumanRun {
  int status = -2;
  std::string log;
  std::string match_json;  // the last dump over the match
};

// Rounds until the human has thrown `throws` times, `rounds` at most.
tHumanRun run_human_play(const tHumanPlay& play, int throws, int rounds) {
  const fs::path dir = vtest::scratch_dir(play.name);
  const fs::path user = vtest::user_dir();
  fs::remove(user / "vovuvoza_app.log");
  std::string script = play.prelude + "state AppMatchState 900\nwait 20\n";
  // Round `played` after `thrown` throws: the labels run forward with the
  // rounds played, so a round jumps only ahead.
  const auto round_label = [&](int played, int thrown) {
    if (thrown == throws || played == rounds) return std::string("played");
    return "round_" + std::to_string(played) + "_" + std::to_string(thrown);
  };
  for (int played = 0; played < rounds; ++played)
    for (int thrown = 0; thrown <= played && thrown < throws; ++thrown)
      script +=
          "label " + round_label(played, thrown) + "\n" +
          human_round(play, round_label(played + 1, thrown + 1), round_label(played + 1, thrown));
  script += "label played\n" + play.epilogue;
  std::ofstream(dir / "play.txt") << script;
  const fs::path dump = dir / "gui.json";
  fs::remove(dump);
  tHumanRun run;
  const auto poll = vtest::each_dump(dump, [&](const std::string& json) {
    if (dump_field(json, "top_state") == "AppMatchState" &&
        json.find("\"name\": \"result_home\"") != std::string::npos)
      run.match_json = json;
  });
  run.status =
      run_velmora({"--screen.fullscreen=0", "--screen.vsync=0", "--start-state=AppLoading",
                   "--screen.width=640", "--screen.height=480", "--match-half-seconds=600",
                   "--match-overtime=2", "--match-time-scale=" + std::to_string(HUMAN_PLAY_SCALE),
                   "--match-home-devices=" + play.devices,
                   "--input-script=" + (dir / "play.txt").string(), "--gui-dump=" + dump.string()},
                  150.0, poll);
  poll();
  run.log = vtest::read_text(user / "vovuvoza_app.log");
  return run;
}

// The caption of the widget of that name in a dump ("" when missing).
std::string caption_in_dump(const std::string& json, const std::string& name) {
  const std::size_t at = json.find("\"name\": \"" + name + "\"");
  if (at == std::string::npos) return "";
  return dump_field(json.substr(at), "caption");
}

int count_of(const std::string& text, const std::string& part) {
  int count = 0;
  for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1))
    ++count;
  return count;
}

TEST(WindowStartup, AHumanPassesAndThrowsWithTheKeyboardAndAPad) {
  // Keyboard: arrows 203/205, pass F (33), throw V (47). Pad: left stick x
  // is axis 3, pass the south button (1), throw the east one (2). Each
  // round passes as soon as the home side has the ball, and throws once
  // the human's player holds it; a round in which the computer plays the
  // attack without him is given up, so how long the computer keeps the
  // ball does not decide what the run shows.
  const std::vector<tHumanPlay> plays = {
      {"human_keys", "0", "", "key_down 203\n" + wait_match_ms(900) + "key_up 203\nkey_down 200\n",
       "key_up 200\n", "tap 33\n", "key_down 47\n", "key_up 47\n",
       // Ctrl+T: the developer panel with the scene's lights.
       "key_down 29\nwait 2\ntap 20\nwait 2\nkey_up 29\nwait 10\n"},
      {"human_pad", "1", "plug Wiring Pad\nwait 3\n",
       "axis 0 3 -1\n" + wait_match_ms(900) + "axis 0 3 0\naxis 0 2 -1\n", "axis 0 2 0\n",
       "press 0 1\n", "button 0 2 down\n", "button 0 2 up\n", ""},
  };
  for (const tHumanPlay& play : plays) {
    SCOPED_TRACE(play.name);
    const tHumanRun run = run_human_play(play, 3, 5);
    EXPECT_EQ(run.status, 0) << run.log;
    EXPECT_NE(run.log.find("Humans: 1 at home, 0 away"), std::string::npos) << run.log;
    EXPECT_GE(count_of(run.log, "Human pass: "), 1) << run.log;
    EXPECT_GE(count_of(run.log, "Human throw: "), 1) << run.log;
    EXPECT_EQ(run.log.find("[ERROR]"), std::string::npos) << run.log;
    // The scoreboard shows the home side's goals as a number.
    const std::string home_goals = caption_in_dump(run.match_json, "result_home");
    ASSERT_FALSE(home_goals.empty()) << run.match_json;
    EXPECT_TRUE(std::isdigit(static_cast<unsigned char>(home_goals[0]))) << home_goals;
    const bool panel = !play.epilogue.empty();
    EXPECT_EQ(run.match_json.find("\"caption\": \"Rendering\"") != std::string::npos, panel);
    EXPECT_EQ(run.match_json.find("\"caption\": \"Sun Color Red:: ") != std::string::npos, panel);
  }
}

}  // namespace

namespace {
namespace fs = std::filesystem;

// The application with the game's services, in this process: an error is
// shown in the message box over the splash placeholder, Return closes the
// box and then goes on to the main menu, a screenshot leaves the GUI out
// when asked, and a new window size reaches the GUI.
TEST(WindowStartup, GameServicesInProcess) {
  const qapf::CommandlineParser parser("--screen.fullscreen=0 --screen.vsync=0", "velmora", "./");
  ov::VovuvozaApplication::tOptions options;
  options.match_data = false;
  ov::VovuvozaApplication app(parser, options);
  const std::unique_ptr<ov::GameServices> services = ov::plug_in_game_services(app, parser);
  // The placeholders' own navigation: the splash and main menu stay
  // placeholders here.
  app.set_state_factory("SplashScreens", nullptr);
  app.set_state_factory("MainMenu", nullptr);
  app.initialize();
  ov::gui::GuiSystem& gui = *services->gui->get_gui_system();
  ASSERT_TRUE(gui.is_started());
  ASSERT_NE(services->input->get_manager(), nullptr);
  app.on_frame_end(1.0f / 30.0f);
  EXPECT_EQ(services->gui->make_dump_state().top_state, "SplashScreens");

  app.show_error(L"Kein Ball gefunden: Überprüfung läuft");
  app.pre_update(1.0f / 30.0f);
  app.on_frame_end(1.0f / 30.0f);
  ASSERT_TRUE(services->gui->is_message_box_open());
  EXPECT_EQ(gui.get_message_box().get_text(), L"Kein Ball gefunden: Überprüfung läuft");
  EXPECT_EQ(gui.get_message_box().get_owner(), app.get_current_state());

  // Return, as the keyboard reports it: the first closes the box, the
  // second leaves the splash.
  const qInput::tKeyEvent enter{services->input->get_manager()->get_keyboard(), 28};
  services->input->key_released(enter);
  EXPECT_FALSE(services->gui->is_message_box_open());
  EXPECT_EQ(app.get_current_state()->get_name(), "SplashScreens");
  services->input->key_released(enter);
  app.update(1.0f / 30.0f);
  app.on_frame_end(1.0f / 30.0f);
  EXPECT_EQ(app.get_current_state()->get_name(), "MainMenu");
  bool titled = false;
  for (const ov::gui::tCaptionEntry& caption : ov::gui::collect_visible_captions())
    titled = titled || (caption.name == "placeholder_title" && caption.caption == "MainMenu");
  EXPECT_TRUE(titled);

  // F8 with Control takes the picture without the GUI: over a placeholder
  // that is the empty scene, far smaller as PNG than the menu background.
  app.on_key_pressed(66, false);
  app.on_frame_end(1.0f / 30.0f);
  const auto with_gui = fs::file_size(app.get_last_screenshot());
  app.on_key_pressed(66, true);
  app.on_frame_end(1.0f / 30.0f);
  const auto without_gui = fs::file_size(app.get_last_screenshot());
  EXPECT_LT(without_gui * 4, with_gui);
  app.on_key_pressed(66, false);
  app.on_frame_end(1.0f / 30.0f);
  EXPECT_GT(fs::file_size(app.get_last_screenshot()) * 4, with_gui);  // back in the scene

  app.edited_settings.resolution_width = 800;
  app.edited_settings.resolution_height = 600;
  app.apply_settings();
  app.on_frame_end(1.0f / 30.0f);
  EXPECT_EQ(gui.get_view_width(), 800);
  EXPECT_EQ(gui.get_view_height(), 600);
  app.shutdown();
  EXPECT_FALSE(gui.is_started());
  EXPECT_EQ(services->input->get_manager(), nullptr);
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
  const qapf::CommandlineParser parser(
      "--match-half-seconds=3 --match-overtime=2 --replay=" + missing, "velmora", "./");
  ov::VovuvozaApplication::tOptions options;
  options.window = false;
  options.start_state = "AppLoading";
  ov::VovuvozaApplication app(parser, options);
  ov::GameGuiService gui(app, "en");
  gui.load_language();
  ov::GameInputService input(app, gui);
  ov::register_play_screens(app, gui, std::make_unique<ov::GamePlayHost>(app, input));
  app.initialize();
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

// The shoot-out's "restart" goes through the loading screen, set to the
// seven-metre mode.
TEST(WindowStartup, AShootoutRestartsThroughTheLoadingScreen) {
  const qapf::CommandlineParser parser("", "velmora", "./");
  ov::VovuvozaApplication::tOptions options;
  options.window = false;
  options.start_state = "MainMenu";
  ov::VovuvozaApplication app(parser, options);
  ov::GameGuiService gui(app, "en");
  gui.load_language();
  ov::GameInputService input(app, gui);
  ov::register_play_screens(app, gui, std::make_unique<ov::GamePlayHost>(app, input));
  app.initialize();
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

// A tournament's match: its result goes to the headquarters when the match
// ends, and the final statistics go on to them. The humans' forward follows
// the broadcast camera's view meanwhile.
TEST(WindowStartup, ATournamentMatchGoesOnToTheHeadquarters) {
  const qapf::CommandlineParser parser("--match-half-seconds=2 --match-overtime=2", "velmora",
                                       "./");
  ov::VovuvozaApplication::tOptions options;
  options.window = false;
  options.start_state = "AppLoading";
  ov::VovuvozaApplication app(parser, options);
  ov::GameGuiService gui(app, "en");
  gui.load_language();
  ov::GameInputService input(app, gui);
  ov::register_play_screens(app, gui, std::make_unique<ov::GamePlayHost>(app, input));
  app.initialize();
  app.tournament_match = true;
  const float dt = 1.0f / 30.0f;
  const auto top = [&app] { return app.get_current_state()->get_name(); };
  auto* match = app.get_state<ov::AppMatchState>();
  ASSERT_NE(match, nullptr);
  app.render(0.0f);
  app.update(dt);
  app.update(dt);
  ASSERT_EQ(top(), "AppMatchState");
  EXPECT_NE(dynamic_cast<ov::HumanControllerFactory*>(&match->get_controller_factory()), nullptr);
  EXPECT_EQ(match->get_match_model()->get_setup().services.human_control,
            &match->get_human_control_services());
  for (int i = 0; i < 30; ++i) app.update(dt);
  // Forward is the camera's view, which is against the camera state's +z.
  const Ogre::Vector3 look =
      match->get_camera_manager().get_camera()->get_current_state().get_look_vector();
  const Ogre::Vector2 view = Ogre::Vector2(-look.x, -look.z).normalisedCopy();
  EXPECT_GT(match->get_steering_view().get_forward().dotProduct(view), 0.999f);

  for (int i = 0; i < 20000 && top() == "AppMatchState"; ++i) app.update(dt);
  ASSERT_EQ(top(), "AppStatistic");
  const qapf::tStateRequest next = app.find_state("AppStatistic")->get_request();
  EXPECT_EQ(next.kind, qapf::SR_CHANGE);
  EXPECT_EQ(next.state_name, "TournamentHQ");
  EXPECT_FALSE(app.tournament_match);
  const ov::tPlayedMatch& result = app.tournament_result;
  EXPECT_EQ(result.home, "GER");
  EXPECT_EQ(result.visitor, "FRA");
  EXPECT_EQ(std::to_string(result.goals_home), match->get_hud_record().home_goals);
  EXPECT_EQ(std::to_string(result.goals_visitor), match->get_hud_record().visitor_goals);
  // The home side's players: one keeper row at least, the rest field rows.
  EXPECT_GE(result.goal_keeper_stats.size(), 1u);
  EXPECT_GE(result.field_player_stats.size(), 6u);
  int goals = 0;
  for (const ov::tFieldPlayerStats& row : result.field_player_stats) {
    EXPECT_FALSE(row.name.empty());
    goals += row.goals;
  }
  EXPECT_LE(goals, result.goals_home);
  app.pop_all_states();
  app.shutdown();
}

// The menus' host keeps the tournament: per-user files go through the
// temporary-file writer into a folder it makes, a tournament match carries
// the edited line-up and is marked, and its result waits for the
// headquarters only when the match was the tournament's.
TEST(WindowStartup, MenuHostKeepsTheTournament) {
  const qapf::CommandlineParser parser("", "velmora", "./");
  ov::VovuvozaApplication::tOptions options;
  options.window = false;
  options.start_state = "AppTournamentLoad";
  ov::VovuvozaApplication app(parser, options);
  app.initialize();
  ov::GameGuiService gui(app, "en");
  gui.load_language();
  ov::GameInputService input(app, gui);
  ov::GameMenuHost host(app, input);

  const std::string folder = host.get_tournament_folder();
  EXPECT_EQ(folder, app.get_user_folder() + "tournaments/");
  fs::remove_all(folder);
  ASSERT_TRUE(host.write_user_file(folder + "tournaments.cfg", "tournament=Host Cup\n"));
  host.reload_tournament_list();
  EXPECT_EQ(host.get_tournament_names(), std::vector<std::string>{"Host Cup"});
  EXPECT_EQ(host.get_tournament(), &app.tournament);
  ASSERT_NE(host.get_team_database(), nullptr);
  ASSERT_NE(host.get_formations(), nullptr);

  // A quick match's result is not the tournament's.
  ov::gui::tMatchChoice quick;
  quick.home_code = "GER";
  quick.visitor_code = "FRA";
  host.start_match_setup(quick);
  EXPECT_EQ(ov::record_tournament_match(app, ov::tPlayedMatch("GER", "FRA", 30, 20)), "");
  EXPECT_TRUE(host.get_tournament_result().home.empty());

  // The tournament's: the edited line-up goes into the set-up.
  ov::MetaTeamFormation edited = app.match_setup.home.line_up;
  edited.defence_formation_name = "5:1";
  ov::gui::tTournamentMatch match;
  match.choice = quick;
  match.choice.overtime_mode = 1;
  match.home_line_up = &edited;
  host.start_tournament_match(match);
  EXPECT_EQ(app.match_setup.home.line_up.defence_formation_name, "5:1");
  EXPECT_EQ(app.match_setup.overtime_mode, 1);
  EXPECT_EQ(ov::record_tournament_match(app, ov::tPlayedMatch("GER", "FRA", 31, 29)),
            "TournamentHQ");
  EXPECT_EQ(host.get_tournament_result().goals_home, 31);
  // Once only.
  EXPECT_EQ(ov::record_tournament_match(app, ov::tPlayedMatch("GER", "FRA", 1, 2)), "");
  EXPECT_EQ(host.get_tournament_result().goals_home, 31);
  host.clear_tournament_result();
  EXPECT_TRUE(host.get_tournament_result().home.empty());

  // A tournament match left through the main menu counts for nothing.
  host.start_tournament_match(match);
  host.clear_match_result();
  EXPECT_EQ(ov::record_tournament_match(app, ov::tPlayedMatch("GER", "FRA", 31, 29)), "");
  app.shutdown();
}

// The menus' host over the application's team data: the set-up screens'
// teams, a quick-match choice written into the match set-up with loading
// opened, a seven-metre choice keeping the record's half-time length, and
// a code the database lacks refused without touching the record.
TEST(WindowStartup, MenuHostWritesTheMatchSetup) {
  const qapf::CommandlineParser parser("", "velmora", "./");
  ov::VovuvozaApplication::tOptions options;
  options.window = false;
  options.start_state = "AppTournamentLoad";
  ov::VovuvozaApplication app(parser, options);
  app.initialize();
  // Input that never starts: only its device maps are asked for.
  ov::GameGuiService gui(app, "en");
  gui.load_language();
  ov::GameInputService input(app, gui);
  ov::GameMenuHost host(app, input);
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

namespace {
namespace fs = std::filesystem;

// Every developer sandbox opens by name: it reaches its state, draws frames
// (a screenshot of the window is taken over it) and the program ends
// cleanly, through Escape where that ends the program, else back through
// the main menu.
TEST(WindowStartup, DeveloperSandboxesOpenByName) {
  const fs::path dir = vtest::scratch_dir("sandboxes");
  const fs::path user = vtest::user_dir();
  struct tCase {
    const char* state;
    const char* steps;   // after the state is up and has drawn a while
    const char* expect;  // a line of its log
  } cases[] = {
      {"SoundTestState", "tap Q\nwait 3\ntap Escape\n", "sound group 24 (1)"},
      {"Marlex", "tap Escape\n", "Marlex: game started"},
      {"CollisionTest", "key_down Right\nwait 10\nkey_up Right\ntap R\ntap Escape\n",
       "CollisionTest: game started"},
      {"aitest", "tap Escape\nstate MainMenu 300\n", "aitest: game started"},
      {"tacticalmovesb", "wait 20\ntap Escape\nstate MainMenu 300\n",
       "tacticalmovesb: game started"},
      {"physicalmoversb", "tap R\nwait 5\ntap Escape\n", "physicalmoversb: body ready"},
      {"motioncontrollersb", "plug Sandbox Pad\nwait 5\ntap Escape\n",
       "motioncontrollersb: body ready"},
      {"catchingsb", "wait 20\ntap Escape\n", "catchingsb: body ready"},
      {"anisandbox", "wait 10\ntap Escape\n", "anisandbox: body ready"},
      {"spsandbox", "plug Sandbox Pad\nwait 20\ntap Escape\n", "spsandbox: game started"},
      {"PlayerFieldSandbox", "tap B\nwait 5\ntap P\nwait 5\ntap Escape\n", "Position: "},
  };
  for (const tCase& c : cases) {
    SCOPED_TRACE(c.state);
    fs::remove(user / "vovuvoza_app.log");
    const fs::path script = dir / (std::string(c.state) + ".txt");
    std::ofstream(script) << "state " << c.state << " 600\nwait 15\ntap F8\nwait 3\n" << c.steps;
    EXPECT_EQ(
        run_velmora({"--screen.fullscreen=0", "--screen.vsync=0",
                     "--start-state=" + std::string(c.state), "--input-script=" + script.string()},
                    40.0),
        0);
    const std::string log = vtest::read_text(user / "vovuvoza_app.log");
    EXPECT_NE(log.find(c.expect), std::string::npos) << log;
    EXPECT_NE(log.find("Screenshot "), std::string::npos) << log;
    EXPECT_EQ(log.find("[ERROR]"), std::string::npos) << log;
    EXPECT_EQ(log.find("Input script failed"), std::string::npos) << log;
  }
}

}  // namespace
