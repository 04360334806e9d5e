// Roads a player takes first, in the real executable: the version is
// printed without a display (ctest "shell_tests"); under the virtual X
// server (ctest "shell_window") Escape on the controller screen goes back
// to the set-up that opened it.

#include "ShellTestSupport.h"

#include "rendering/OgreRootGuard.h"

#include <gtest/gtest.h>

#include <sys/wait.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

// Without a display the version goes to standard output (a message box needs
// one); the game ends at once with status 0.
TEST(ShellCommandLine, TheVersionIsPrintedWithoutADisplay) {
  const char* stage = std::getenv("VELMORA_STAGE_DIR");
  const std::string command = "env -u DISPLAY -u WAYLAND_DISPLAY " +
                              std::string(stage ? stage : ".") + "/velmora --version 2>/dev/null";
  FILE* out = popen(command.c_str(), "r");
  ASSERT_NE(out, nullptr);
  std::string text;
  char buffer[256];
  while (std::fgets(buffer, sizeof buffer, out)) text += buffer;
  const int status = pclose(out);
  ASSERT_TRUE(WIFEXITED(status)) << status;
  EXPECT_EQ(WEXITSTATUS(status), 0) << text;
  EXPECT_EQ(text, ov::get_version_string() + "\n");
}

namespace {

namespace fs = std::filesystem;

// Skips the splash's logos with Return; the pointer goes to a corner, away
// from the buttons (a button under it takes the selection).
const char* const TO_THE_MENU =
    "state SplashScreens 3000\n"
    "wait_ms 500\ntap Return\nwait_ms 700\ntap Return\n"
    "wait_ms 700\ntap Return\nwait_ms 500\ntap Return\n"
    "state MainMenu 3000\nmouse_move -4000 -4000\nwait_ms 300\n";

// Each set-up that opens the controller screen: the way there from the
// main menu, and the set-up's state.
struct tSetupRoad {
  const char* name;
  std::string to_setup;
  const char* setup;
};

// Escape on the controller screen goes back to its set-up, which still
// answers: the script's last wait is on the set-up after the Escape.
TEST(WindowStartup, EscapeOnTheControllerScreenGoesBackToItsSetup) {
  const std::vector<tSetupRoad> roads = {
      {"quick_match", "tap Return\nstate FastGameOptions 3000\nwait_ms 300\ntap Return\n",
       "FastGameOptions"},
      {"seven_metre",
       "tap Down\nwait_ms 150\ntap Down\nwait_ms 150\ntap Return\n"
       "state SevenmeterMenu 3000\nwait_ms 300\ntap Return\n",
       "SevenmeterMenu"},
      // A new tournament (its name typed after a Space), opened, and its
      // match started from the headquarters.
      {"tournament",
       "tap Down\nwait_ms 150\ntap Return\nstate AppTournamentLoad 3000\nwait_ms 300\n"
       "tap Return\nstate AppTournamentSave 3000\nwait_ms 300\ntap 57\ntext Escape Cup\n"
       "wait_ms 200\ntap Return\nstate AppTournamentLoad 3000\nwait_ms 300\ntap Return\n"
       "state TournamentHQ 3000\nwait_ms 300\ntap Return\n",
       "TournamentHQ"},
  };
  for (const tSetupRoad& road : roads) {
    SCOPED_TRACE(road.name);
    const fs::path dir = vtest::scratch_dir(std::string("escape_") + road.name);
    const fs::path user = vtest::user_dir();
    fs::remove_all(user / "tournaments");
    fs::remove(user / "vovuvoza_app.log");
    std::ofstream(dir / "road.txt") << TO_THE_MENU << road.to_setup
                                    << "state AppControllerMapping 3000\nwait_ms 300\n"
                                       "tap Escape\nstate "
                                    << road.setup << " 3000\nwait_ms 300\n";
    const fs::path dump = dir / "gui.json";
    fs::remove(dump);
    std::vector<std::string> tops;
    const auto poll = [&] {
      const std::string top = vtest::dump_field(vtest::read_text(dump), "top_state");
      if (!top.empty() && (tops.empty() || tops.back() != top)) tops.push_back(top);
    };
    const int status = vtest::run_velmora(
        {"--screen.fullscreen=0", "--screen.vsync=0",
         "--input-script=" + (dir / "road.txt").string(), "--gui-dump=" + dump.string()},
        90.0, poll);
    poll();
    const std::string log = vtest::read_text(user / "vovuvoza_app.log");
    EXPECT_EQ(status, 0) << vtest::joined(tops) << "\n" << log;
    EXPECT_TRUE(vtest::appear_in_order(tops, {road.setup, "AppControllerMapping", road.setup}))
        << vtest::joined(tops);
    ASSERT_FALSE(tops.empty());
    EXPECT_EQ(tops.back(), road.setup) << vtest::joined(tops);
    EXPECT_EQ(log.find("[ERROR]"), std::string::npos) << log;
  }
}

}  // namespace
