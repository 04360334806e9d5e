// What a new player meets in his first hour, in the real game under the
// virtual X server (the shell_window entries): the crowd and mirror options
// reach the match's stadium, whichever road set them.

#include "WindowTestSupport.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <regex>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;
using vtest::dump_field;

// The pointer, pushed into the top left corner, held down on (x, y) for
// 0.2 s: a list's arrow steps once.
std::string press_at(int x, int y) {
  return "mouse_move -3000 -3000\nwait 2\nmouse_move " + std::to_string(x) + " " +
         std::to_string(y) + "\nwait 3\nmouse 0 down\nwait_ms 200\nmouse 0 up\nwait_ms 300\n";
}
// From the main menu: its first row (512, 298) opens the quick match's
// set-up, Return goes on to the controller screen and on into the match.
const char* const QUICK_MATCH_FROM_THE_MENU =
    "mouse_move -3000 -3000\nwait 2\nmouse_move 512 298\nwait 3\nclick\n"
    "state FastGameOptions 300\nwait_ms 300\ntap Return\n"
    "state AppControllerMapping 300\nwait_ms 300\ntap Return\n";

// The crowd's density and the floor's mirror as config.ini, the command
// line and the options screen set them are what the next match's stadium
// shows: its fans placed at that detail, its mirror on or off.
TEST(WindowStartup, CrowdAndMirrorOptionsReachTheMatchsStadium) {
  struct tRoad {
    const char* name;
    const char* config;  // config.ini's text; null: no file
    std::vector<std::string> arguments;
    std::string script;
    const char* stadium;  // what the match's stadium logs after its fan count
    bool crowd;           // fans are placed
  };
  const std::string into_the_match = "state AppMatchState 3000\nwait 5\n";
  const std::vector<tRoad> roads = {
      {"file",
       "SupporterDensity:1\nReflection:true\n",
       {"--start-state=AppLoading"},
       into_the_match,
       " fans at detail 1, the floor's mirror on",
       true},
      {"command_line",
       nullptr,
       {"--start-state=AppLoading", "--fan-detail=0", "--enable-field-mirror=0"},
       into_the_match,
       " fans at detail 0, the floor's mirror off",
       false},
      // The options' graphics tab (Left Control from the sound tab): the
      // right arrows of "StadionDetails" (852, 320; the default 0.25 steps
      // to 0.5) and "Reflection" (852, 380; on steps to off); Return
      // accepts.
      {"options_screen",
       nullptr,
       {},
       std::string(vtest::SPLASH_BY_KEYS) +
           "mouse_move -3000 -3000\nwait 2\nmouse_move 512 508\nwait 3\nclick\n"
           "state AppOptions 300\nwait_ms 150\ntap 29\nwait_ms 150\n" +
           press_at(852, 320) + press_at(852, 380) +
           "tap Return\nstate MainMenu 300\nwait_ms 150\n" + QUICK_MATCH_FROM_THE_MENU +
           into_the_match,
       " fans at detail 0.5, the floor's mirror off",
       true},
  };
  for (const tRoad& road : roads) {
    SCOPED_TRACE(road.name);
    const fs::path dir = vtest::scratch_dir(std::string("stadium_") + road.name);
    const fs::path config = vtest::user_dir() / "config.ini";
    fs::remove(config);
    if (road.config) std::ofstream(config) << road.config;
    std::vector<std::string> arguments = {"--screen.width=1024", "--screen.height=768"};
    arguments.insert(arguments.end(), road.arguments.begin(), road.arguments.end());
    const vtest::tScriptedRun run =
        vtest::run_script(dir, "stadium", road.script, arguments, 120.0);
    EXPECT_EQ(run.status, 0);
    EXPECT_NE(run.log.find("Match built:"), std::string::npos) << run.log;
    std::smatch stadium;
    ASSERT_TRUE(std::regex_search(run.log, stadium,
                                  std::regex(std::string("The stadium: (\\d+)") + road.stadium)))
        << run.log;
    EXPECT_EQ(std::stoi(stadium[1]) > 0, road.crowd) << stadium[0];
    if (road.arguments.empty()) {
      ASSERT_EQ(run.last_json.count("AppOptions"), 1u);
      const std::string& options = run.last_json.at("AppOptions");
      EXPECT_EQ(dump_field(options, "StadionDetails"), "Medium") << options;
      EXPECT_EQ(dump_field(options, "Reflection"), "Off") << options;
    }
  }
}

// The options' controls tab names every bound key from the language file:
// a second on it logs no text the language lacks.
TEST(WindowStartup, TheControlsTabFindsEveryKeysName) {
  const fs::path dir = vtest::scratch_dir("controls_tab");
  fs::remove(vtest::user_dir() / "config.ini");
  const vtest::tScriptedRun run = vtest::run_script(
      dir, "controls",
      std::string(vtest::SPLASH_BY_KEYS) +
          "mouse_move -3000 -3000\nwait 2\nmouse_move 512 508\nwait 3\nclick\n"
          "state AppOptions 300\nwait_ms 150\ntap 29\nwait_ms 150\ntap 29\nwait_ms 1000\n"
          "tap Escape\nstate MainMenu 300\nwait_ms 150\n",
      {"--screen.width=1024", "--screen.height=768"});
  EXPECT_EQ(run.status, 0);
  ASSERT_EQ(run.last_json.count("AppOptions"), 1u) << run.walk_text();
  const std::string& options = run.last_json.at("AppOptions");
  EXPECT_EQ(dump_field(options, "pass"), "F") << options;
  EXPECT_EQ(dump_field(options, "left"), "Left") << options;
  EXPECT_EQ(run.log.find("Cant find the identifier"), std::string::npos) << run.log;
}

}  // namespace
