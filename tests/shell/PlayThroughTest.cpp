// Roads a player takes first, in the real executable: the version is
// printed without a display (ctest "shell_tests"); a human throws in the
// seven-metre duel with the keyboard and with a pad (ctest "shell_window").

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

int duel_count(const std::string& text, const std::string& part) {
  int count = 0;
  for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1))
    ++count;
  return count;
}

// One device's hands in the seven-metre duel.
struct tDuelHands {
  const char* name;
  std::string prelude;  // before the main menu's walk
  std::string to_home;  // moves the device's row to the home side
  std::string aim_on;   // an aim (thrower) or a guess (keeper) held
  std::string shoot;    // a tap of the throw control
};

}  // namespace

// The seven-metre mode with the home side on the keyboard, then on a pad:
// the set-up's controller screen puts the device at home, and in the duel
// the human aims, throws and keeps goal until the shoot-out is decided. His
// throws are his own (logged as a human's) and some of them score.
TEST(WindowStartup, AHumanThrowsInTheSevenMetreDuel) {
  // Keyboard: Left 203, Up 200, throw V 47. Pad: left stick x axis 3 and y
  // axis 2, throw the east button (2).
  const std::vector<tDuelHands> hands = {
      {"duel_keys", "", "tap Left\n", "key_down 200\n", "tap 47\n"},
      {"duel_pad", "plug Wiring Pad\nwait 3\n", "axis 0 3 -1\nwait_ms 300\naxis 0 3 0\n",
       "axis 0 2 -1\n", "press 0 2\n"},
  };
  for (const tDuelHands& hand : hands) {
    SCOPED_TRACE(hand.name);
    const fs::path dir = vtest::scratch_dir(hand.name);
    const fs::path user = vtest::user_dir();
    fs::remove(user / "vovuvoza_app.log");
    // Main menu rows: startgame, starttournament, sevenmeter.
    std::string script = "state MainMenu 300\nmouse_move -4000 -4000\n" + hand.prelude +
                         "wait_ms 300\ntap Down\nwait_ms 150\ntap Down\nwait_ms 150\n"
                         "tap Return\nstate SevenmeterMenu 300\nwait_ms 300\ntap Return\n"
                         "state AppControllerMapping 300\nwait_ms 500\n" +
                         hand.to_home + "wait_ms 300\ntap Return\nstate SevenMeterState 600\n" +
                         hand.aim_on;
    // Throws are asked for all along; the throw takes one when it may. The
    // game runs at twice its pace, so that the time the loading took, which
    // the game catches up on, holds at most one attempt.
    for (int press = 0; press < 400; ++press) script += hand.shoot + "wait_ms 100\n";
    script += "state 7mPauseMenu 30000\n";
    std::ofstream(dir / "duel.txt") << script;
    const int status = vtest::run_velmora(
        {"--screen.fullscreen=0", "--screen.vsync=0", "--game-speed=2", "--start-state=MainMenu",
         "--input-script=" + (dir / "duel.txt").string()},
        150.0);
    const std::string log = vtest::read_text(user / "vovuvoza_app.log");
    EXPECT_EQ(status, 0) << log;
    EXPECT_NE(log.find("Shoot-out over: "), std::string::npos) << log;
    // The home side throws every other attempt, at least five times.
    EXPECT_GE(duel_count(log, "Human throw: "), 4) << log;
    EXPECT_GE(duel_count(log, "Human goal: "), 1) << log;
    EXPECT_EQ(log.find("[ERROR]"), std::string::npos) << log;
  }
}
