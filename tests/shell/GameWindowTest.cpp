// The game's services under the virtual X server (part of the ctest entry
// "shell_window"). The real executable with its GUI, input and music: an
// input script skips the splash's logos, walks the main menu into the
// quick-match set-up and the credits and back, plugs a pad in and out and
// quits through the menu's exit entry; the GUI dump, read while the game
// runs, follows the state on top, the selected button and the options.

#include "ShellTestSupport.h"

#include "data/TeamEntry.h"
#include "gui/GuiWidgets.h"
#include "gui/MessageBox.h"
#include "shell/Application.h"
#include "shell/GameMenuHost.h"
#include "shell/GameServices.h"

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
#include <memory>
#include <string>
#include <thread>
#include <vector>

extern char** environ;

namespace {

namespace fs = std::filesystem;

// The staged game's exit status, or -1 when it had to be killed. poll runs
// every 20 ms while the game runs.
int run_velmora(const std::vector<std::string>& arguments, double timeout_seconds = 60.0,
                const std::function<void()>& poll = nullptr) {
  const char* stage = std::getenv("VELMORA_STAGE_DIR");
  std::string program = std::string(stage ? stage : ".") + "/velmora";
  std::vector<std::string> args = arguments;
  std::vector<char*> argv{program.data()};
  for (std::string& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  pid_t pid = 0;
  if (posix_spawn(&pid, program.c_str(), nullptr, nullptr, argv.data(), environ) != 0) return -2;
  const auto deadline =
      std::chrono::steady_clock::now() + std::chrono::duration<double>(timeout_seconds);
  int status = 0;
  while (waitpid(pid, &status, WNOHANG) != pid) {
    if (std::chrono::steady_clock::now() > deadline) {
      kill(pid, SIGKILL);
      waitpid(pid, &status, 0);
      return -1;
    }
    if (poll) poll();
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

// A field of the dump's JSON: the quoted text after "key": .
std::string dump_field(const std::string& json, const std::string& key) {
  const std::string mark = "\"" + key + "\": \"";
  const std::size_t at = json.find(mark);
  if (at == std::string::npos) return "";
  const std::size_t begin = at + mark.size();
  return json.substr(begin, json.find('"', begin) - begin);
}

TEST(WindowStartup, ScriptedMenuWalkWithGuiDump) {
  const fs::path dir = vtest::scratch_dir("e2e");
  const fs::path user = vtest::user_dir();
  fs::remove(user / "MyGUI.log");
  fs::remove(user / "vovuvoza_app.log");
  // Main menu rows: startgame, starttournament, sevenmeter, options,
  // credits, exit. Each key comes after the last screen is up.
  // Each Return skips a logo once it has faded in (the fades run on real
  // time); the last goes on to the main menu.
  std::ofstream(dir / "menu.txt") << "state SplashScreens 300\n"
                                     "wait_ms 500\ntap Return\nwait_ms 700\ntap Return\n"
                                     "wait_ms 700\ntap Return\nwait_ms 500\ntap Return\n"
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
  const auto poll = [&] {
    std::ifstream in(dump);
    if (!in) return;
    const std::string json((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    const std::string top = dump_field(json, "top_state");
    if (top.empty()) return;
    const std::string entry = top + "/" + dump_field(json, "selected_button");
    if (seen.empty() || seen.back() != entry) seen.push_back(entry);
    if (top == "FastGameOptions") setup_json = json;
  };
  const auto started = std::chrono::steady_clock::now();
  EXPECT_EQ(
      run_velmora({"--screen.fullscreen=0", "--screen.vsync=0",
                   "--input-script=" + (dir / "menu.txt").string(), "--gui-dump=" + dump.string()},
                  60.0, poll),
      0);
  const double seconds =
      std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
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
  EXPECT_LT(seconds, 40.0);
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

// The seven-metre mode from its start to the menu of its end, with the
// game clock eight times as fast: the shoot-out's board shows the score
// the game logs, the end's menu starts on "restart" and leads back to the
// main menu, whose exit ends the game.
TEST(WindowStartup, SevenMeterShootoutToItsEnd) {
  const fs::path dir = vtest::scratch_dir("shootout");
  const fs::path user = vtest::user_dir();
  fs::remove(user / "vovuvoza_app.log");
  // The end's menu: restart, controlleroptions, controlls, cancel.
  std::ofstream(dir / "shootout.txt") << "state SevenMeterState 300\n"
                                         "state 7mPauseMenu 6000\n"
                                         "wait_ms 300\ntap Down\nwait_ms 150\ntap Down\n"
                                         "wait_ms 150\ntap Down\nwait_ms 150\ntap Return\n"
                                         "state MainMenu 300\nwait_ms 300\ntap Up\n"
                                         "wait_ms 150\ntap Return\nwait_ms 3000\n";
  const fs::path dump = dir / "gui.json";
  fs::remove(dump);
  std::vector<std::string> seen;
  std::string running_json, end_json;
  const auto poll = [&] {
    std::ifstream in(dump);
    if (!in) return;
    const std::string json((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    const std::string top = dump_field(json, "top_state");
    if (top.empty()) return;
    const std::string entry = top + "/" + dump_field(json, "selected_button");
    if (seen.empty() || seen.back() != entry) seen.push_back(entry);
    if (top == "SevenMeterState") running_json = json;
    if (top == "7mPauseMenu" && end_json.empty()) end_json = json;
  };
  EXPECT_EQ(run_velmora({"--screen.fullscreen=0", "--screen.vsync=0", "--time-scale=8",
                         "--start-state=SevenMeterState",
                         "--input-script=" + (dir / "shootout.txt").string(),
                         "--gui-dump=" + dump.string()},
                        150.0, poll),
            0);
  poll();
  std::string walk;
  for (const std::string& entry : seen) walk += entry + " ";
  const std::vector<std::string> expected = {"SevenMeterState/", "7mPauseMenu/restart",
                                             "7mPauseMenu/cancel", "MainMenu/startgame",
                                             "MainMenu/exit"};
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
      {"tacticalmovesb", "tap N\nwait 20\ntap Escape\nstate MainMenu 300\n",
       "tacticalmovesb: game started"},
      {"physicalmoversb", "tap R\nwait 5\ntap Escape\n", "physicalmoversb: body ready"},
      {"motioncontrollersb", "plug Sandbox Pad\nwait 5\ntap Escape\n",
       "motioncontrollersb: body ready"},
      {"catchingsb", "wait 20\ntap C\nwait 5\ntap Escape\n", "catchingsb: body ready"},
      {"anisandbox", "tap N\nwait 10\ntap Escape\n", "anisandbox: body ready"},
      {"spsandbox", "plug Sandbox Pad\nwait 20\ntap T\nwait 5\ntap Escape\n",
       "spsandbox: game started"},
      {"PlayerFieldSandbox", "tap B\nwait 5\ntap P\ntap S\nwait 5\ntap Escape\n", "Position: "},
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
