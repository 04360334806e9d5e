// Roads a player takes first, in the real executable: the version is
// printed without a display (ctest "shell_tests"); under the virtual X
// server (ctest "shell_window") drawn quick matches end in their shoot-out,
// a human throws and keeps goal in the seven-metre duel with the keyboard
// and with a pad, the same seed plays the same duel, and Escape on the controller screen goes back
// to the set-up that opened it.

#include "ShellTestSupport.h"
#include "rendering/OgreRootGuard.h"

#include <gtest/gtest.h>

#include <sys/wait.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

namespace {

namespace fs = std::filesystem;
using vtest::dump_field;

// The caption of the widget of that name in a GUI dump ("" when missing).
std::string caption_in(const std::string& json, const std::string& name) {
  const std::size_t at = json.find("\"name\": \"" + name + "\"");
  if (at == std::string::npos) return "";
  return dump_field(json.substr(at), "caption");
}

// Who plays a drawn match: the home side's devices (none: the computer)
// and what the script does before the match.
struct tDrawnMatch {
  const char* name;
  const char* home_devices;  // "" for two computer sides
  const char* prelude;
};

struct tDrawnRun {
  int status = -2;
  std::string log;
  std::string level_sheet;  // the last statistics while the match ran (full time)
  std::string final_sheet;  // the final statistics
};

// Both halves are played out (the half-time and full-time statistics are
// left by Return); the shoot-out that follows a draw runs to its result
// and the final statistics show.
const char* const DRAWN_MATCH_SCRIPT =
    "state AppMatchState 3000\n"
    "state AppStatistic 20000\nwait_ms 300\ntap Return\n"
    "state AppMatchState 300\n"
    "state AppStatistic 20000\nwait_ms 300\n"
    "goto_if over final\ntap Return\nstate AppMatchState 300\n"
    "until over 20000\nlabel final\n"
    "state AppStatistic 20000\nwait_ms 300\n";

// The options of a drawn quick match of two-second halves; the match and
// its shoot-out run eight ticks a frame (the menus keep their pace).
std::vector<std::string> drawn_match_options(const fs::path& script, const fs::path& dump) {
  return {"--screen.fullscreen=0",
          "--screen.vsync=0",
          "--start-state=AppLoading",
          "--match-half-seconds=2",
          "--match-overtime=0",
          "--match-time-scale=4",
          "--game-speed=8",
          "--input-script=" + script.string(),
          "--gui-dump=" + dump.string()};
}

tDrawnRun play_drawn_match(const tDrawnMatch& match) {
  const fs::path dir = vtest::scratch_dir(std::string("drawn_") + match.name);
  const fs::path user = vtest::user_dir();
  fs::remove(user / "vovuvoza_app.log");
  std::ofstream(dir / "play.txt") << match.prelude << DRAWN_MATCH_SCRIPT;
  const fs::path dump = dir / "gui.json";
  fs::remove(dump);
  tDrawnRun run;
  // Every dump the game wrote, however briefly a sheet was shown.
  const auto poll = vtest::each_dump(dump, [&](const std::string& json) {
    if (dump_field(json, "top_state") != "AppStatistic") return;
    const bool final = json.find("\"caption\": \"Full time\"") != std::string::npos;
    (final ? run.final_sheet : run.level_sheet) = json;
  });
  std::vector<std::string> options = drawn_match_options(dir / "play.txt", dump);
  options.push_back("--screen.width=640");
  options.push_back("--screen.height=480");
  if (*match.home_devices)
    options.push_back(std::string("--match-home-devices=") + match.home_devices);
  run.status = vtest::run_velmora(options, 400.0, poll);
  poll();
  run.log = vtest::read_text(user / "vovuvoza_app.log");
  return run;
}

// Reads "H:V" into the two numbers; false when it is not one.
bool read_result(const std::string& text, int& home, int& visitor) {
  return std::sscanf(text.c_str(), "%d:%d", &home, &visitor) == 2;
}

}  // namespace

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

// Quick matches of two-second halves end level, and the default
// "seven-metre shoot-out" decides them: with a human at home on the
// keyboard, on a pad, and between two computer sides. Each reaches its
// result: the sheet level at full time, the final one with a winner, and
// the log with the same result.
TEST(WindowStartup, DrawnQuickMatchesEndInTheirShootout) {
  const tDrawnMatch matches[] = {
      {"keyboard", "0", ""},
      {"pad", "1", "plug Wiring Pad\nwait 3\n"},
      {"computer", "", ""},
  };
  for (const tDrawnMatch& match : matches) {
    SCOPED_TRACE(match.name);
    const tDrawnRun run = play_drawn_match(match);
    EXPECT_EQ(run.status, 0) << run.log;
    const std::string& level = run.level_sheet;
    ASSERT_NE(caption_in(level, "home_score"), "") << run.log;
    EXPECT_EQ(caption_in(level, "home_score"), caption_in(level, "outwards_score")) << level;
    const std::string& final_sheet = run.final_sheet;
    const std::string sheet_result =
        caption_in(final_sheet, "home_score") + ":" + caption_in(final_sheet, "outwards_score");
    int home = 0, visitor = 0;
    ASSERT_TRUE(read_result(sheet_result, home, visitor)) << final_sheet;
    EXPECT_NE(home, visitor) << sheet_result;
    const std::string over = "The match is over: ";
    const std::size_t at = run.log.find(over);
    ASSERT_NE(at, std::string::npos) << run.log;
    EXPECT_EQ(run.log.substr(at + over.size(), sheet_result.size() + 1), sheet_result + "\n");
    EXPECT_EQ(run.log.find("[ERROR]"), std::string::npos) << run.log;
  }
}

namespace {

// The match's score box ("name_home" "result_home" ... in "ingame.layout")
// and the shoot-out's board ("7m_board" of "ingame7meter.layout").
const char* const SCORE_BOX[] = {"name_home",       "result_home",    "time_left",
                                 "actual_halftime", "result_visitor", "name_visitor"};

bool caption_shown(const std::string& json, const std::string& name) {
  return json.find("\"name\": \"" + name + "\"") != std::string::npos;
}

}  // namespace

// In a drawn quick match's shoot-out the shoot-out's board takes the place
// of the match's score box at the top: while the board shows, nothing of
// the score box does (they would stand one over the other). In a 4:3 and
// a 16:9 window (960x540: the virtual screen is 1024x768, and the screens
// are laid out by the window's shape, so it stands for 1280x720).
TEST(WindowStartup, TheShootoutBoardTakesTheScoreBoxsPlace) {
  for (const auto& [width, height] : {std::pair{1024, 768}, std::pair{960, 540}}) {
    const std::string size = std::to_string(width) + "x" + std::to_string(height);
    SCOPED_TRACE(size);
    const fs::path dir = vtest::scratch_dir("shootout_board_" + size);
    const fs::path user = vtest::user_dir();
    fs::remove(user / "vovuvoza_app.log");
    std::ofstream(dir / "play.txt") << DRAWN_MATCH_SCRIPT;
    const fs::path dump = dir / "gui.json";
    int board_dumps = 0, match_dumps = 0;
    std::string overlapped;
    const auto poll = vtest::each_dump(dump, [&](const std::string& json) {
      if (dump_field(json, "top_state") != "AppMatchState") return;
      if (!caption_shown(json, "7m_result_home")) {
        match_dumps += caption_shown(json, "result_home") ? 1 : 0;
        return;
      }
      ++board_dumps;
      EXPECT_NE(json.find("\"width\": " + std::to_string(width)), std::string::npos) << json;
      for (const char* name : SCORE_BOX)
        if (caption_shown(json, name) && overlapped.empty()) overlapped = json;
    });
    std::vector<std::string> options = drawn_match_options(dir / "play.txt", dump);
    options.push_back("--screen.width=" + std::to_string(width));
    options.push_back("--screen.height=" + std::to_string(height));
    const int status = vtest::run_velmora(options, 400.0, poll);
    poll();
    const std::string log = vtest::read_text(user / "vovuvoza_app.log");
    EXPECT_EQ(status, 0) << log;
    EXPECT_GT(match_dumps, 0) << log;
    EXPECT_GT(board_dumps, 0) << log;
    EXPECT_EQ(overlapped, "");
  }
}

namespace {

namespace fs = std::filesystem;

int duel_count(const std::string& text, const std::string& part) {
  int count = 0;
  for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1))
    ++count;
  return count;
}

// The duel's own lines of a log, without their time stamps: each human
// throw, goal and save, and the result.
std::string duel_lines(const std::string& log) {
  std::istringstream lines(log);
  std::string kept;
  for (std::string line; std::getline(lines, line);)
    for (const char* part : {"Human throw: ", "Human goal: ", "Human save: ", "Shoot-out over: "})
      if (const std::size_t at = line.find(part); at != std::string::npos) {
        kept += line.substr(at) + "\n";
        break;
      }
  return kept;
}

// One device's hands in the seven-metre duel.
struct tDuelHands {
  const char* name;
  std::string prelude;  // before the main menu's walk
  std::string to_home;  // moves the device's row to the home side
  std::string aim_on;   // an aim (thrower) or a guess (keeper) held
  std::string shoot;    // a tap of the throw control
};

// Keyboard: Left 203, Up 200, throw V 47. Pad: left stick x axis 3 and y
// axis 2, throw the east button (2).
const tDuelHands DUEL_KEYS = {"duel_keys", "", "tap Left\n", "key_down 200\n", "tap 47\n"};
const tDuelHands DUEL_PAD = {"duel_pad", "plug Wiring Pad\nwait 3\n",
                             "axis 0 3 -1\nwait 20\naxis 0 3 0\n", "axis 0 2 -1\n", "press 0 2\n"};

// The seed the duels are played with: the computer's throws and guesses
// drawn from it give the human keeper a save besides the human's goals.
constexpr unsigned DUEL_SEED = 7;

// The seven-metre mode from the main menu with the hands at home, played
// to the end of its shoot-out under a fixed seed and the frame clock, every
// wait counted in frames: the same seed plays the same duel however fast
// the machine runs. The duel runs sixteen ticks a frame (the menus keep
// their pace). The log of the run.
std::string play_duel(const tDuelHands& hand, const std::string& run_name, unsigned seed) {
  const fs::path dir = vtest::scratch_dir(run_name);
  const fs::path user = vtest::user_dir();
  fs::remove(user / "vovuvoza_app.log");
  // Main menu rows: startgame, starttournament, sevenmeter.
  std::string script = "state MainMenu 300\nmouse_move -4000 -4000\n" + hand.prelude +
                       "wait 40\ntap Down\nwait 20\ntap Down\nwait 20\n"
                       "tap Return\nstate SevenmeterMenu 300\nwait 40\ntap Return\n"
                       "state AppControllerMapping 300\nwait 40\n" +
                       hand.to_home + "wait 20\ntap Return\nstate SevenMeterState 600\n" +
                       hand.aim_on;
  // Throws are asked for all along, until the pause menu tells the end;
  // the throw takes one when it may.
  for (int press = 0; press < 800; ++press)
    script += hand.shoot + "wait 5\ngoto_if top_7mPauseMenu over\n";
  script += "label over\nstate 7mPauseMenu 300\n";
  std::ofstream(dir / "duel.txt") << script;
  const int status = vtest::run_velmora(
      {"--screen.fullscreen=0", "--screen.vsync=0", "--screen.width=640", "--screen.height=480",
       "--game-speed=16", "--frame-clock", "--seed=" + std::to_string(seed),
       "--start-state=MainMenu", "--input-script=" + (dir / "duel.txt").string()},
      300.0);
  const std::string log = vtest::read_text(user / "vovuvoza_app.log");
  EXPECT_EQ(status, 0) << log;
  EXPECT_EQ(log.find("[ERROR]"), std::string::npos) << log;
  return log;
}

}  // namespace

// The seven-metre mode with the home side on the keyboard, then on a pad:
// the set-up's controller screen puts the device at home, and in the duel
// the human aims, throws and keeps goal until the shoot-out is decided. His
// throws are his own (logged as a human's), some of them score, and his
// keeper, guessing high, saves at least once.
TEST(WindowStartup, AHumanThrowsInTheSevenMetreDuel) {
  for (const tDuelHands& hand : {DUEL_KEYS, DUEL_PAD}) {
    SCOPED_TRACE(hand.name);
    const std::string log = play_duel(hand, hand.name, DUEL_SEED);
    EXPECT_NE(log.find("Shoot-out over: "), std::string::npos) << log;
    // The home side throws every other attempt: at least three times, as
    // a shoot-out of five throws a side is decided at 3:0 at the earliest.
    EXPECT_GE(duel_count(log, "Human throw: "), 3) << log;
    EXPECT_GE(duel_count(log, "Human goal: "), 1) << log;
    EXPECT_GE(duel_count(log, "Human save: "), 1) << duel_lines(log);
  }
}

// "--seed" with the frame clock: two runs of the same input script play
// the same duel, throw for throw and save for save.
TEST(WindowStartup, TheSameSeedPlaysTheSameDuel) {
  const std::string first = duel_lines(play_duel(DUEL_KEYS, "seed_first", DUEL_SEED));
  const std::string second = duel_lines(play_duel(DUEL_KEYS, "seed_second", DUEL_SEED));
  EXPECT_NE(first.find("Shoot-out over: "), std::string::npos) << first;
  EXPECT_EQ(first, second);
}

namespace {

// Skips the splash's logos with Return; the pointer goes to a corner, away
// from the buttons (a button under it takes the selection).
const char* const TO_THE_MENU =
    "state SplashScreens 3000\n"
    "answer SplashScreens Return until MainMenu 3000\n"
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
    // Every screen on top, however briefly: a loaded machine may poll
    // less often than the controller screen is shown.
    const auto poll = vtest::each_dump(dump, [&](const std::string& json) {
      const std::string top = vtest::dump_field(json, "top_state");
      if (!top.empty() && (tops.empty() || tops.back() != top)) tops.push_back(top);
    });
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
