// A human scores (part of the ctest entry "shell_window"): the real
// executable from the loading screen with the home side on the keyboard.
// The input script takes the kick-off with a pass, runs with the ball at
// the enemy goal and jump-throws from close range, over and over; the game's log names every human
// pass, throw and goal from a human's throw, and the HUD shows the home side's goals. A run stops
// as soon as its log shows such a goal; the waits are in wall time, so a slow or a fast machine
// only changes how many attempts fit.

#include "ShellTestSupport.h"

#include <gtest/gtest.h>

#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <thread>
#include <vector>

namespace {

using vtest::dump_field;
using vtest::run_velmora;

namespace fs = std::filesystem;

std::string read_if_there(const fs::path& path) {
  std::ifstream in(path);
  return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// The caption of the widget of that name in a GUI dump ("" when missing).
std::string widget_caption(const std::string& json, const std::string& name) {
  const std::size_t at = json.find("\"name\": \"" + name + "\"");
  if (at == std::string::npos) return "";
  const std::string mark = "\"caption\": \"";
  const std::size_t caption = json.find(mark, at);
  if (caption == std::string::npos) return "";
  const std::size_t begin = caption + mark.size();
  return json.substr(begin, json.find('"', begin) - begin);
}

int count_of(const std::string& text, const std::string& part) {
  int count = 0;
  for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1))
    ++count;
  return count;
}

struct tAttack {
  std::string name;
  std::string devices;  // the option "match-home-devices"
  std::string prelude;  // before the match
  std::string attempt;  // one attack, repeated
};

struct tRun {
  int status = -2;
  std::string log;
  std::string match_json;  // the last dump over the match
};

tRun play(const tAttack& attack, int attempts) {
  const fs::path dir = vtest::scratch_dir(attack.name);
  const fs::path user = vtest::user_dir();
  const fs::path log_file = user / "vovuvoza_app.log";
  fs::remove(log_file);
  std::string script = attack.prelude + "state AppMatchState 3000\nwait_ms 300\n";
  for (int i = 0; i < attempts; ++i) script += attack.attempt;
  std::ofstream(dir / "play.txt") << script;
  const fs::path dump = dir / "gui.json";
  fs::remove(dump);
  tRun run;
  const auto poll = [&] {
    const std::string json = read_if_there(dump);
    if (json.find("\"top_state\": \"AppMatchState\"") != std::string::npos &&
        json.find("\"name\": \"result_home\"") != std::string::npos)
      run.match_json = json;
    // A goal stops the run once the HUD has shown it.
    return read_if_there(log_file).find("Human goal: ") != std::string::npos &&
           widget_caption(run.match_json, "result_home") != "0" &&
           !widget_caption(run.match_json, "result_home").empty();
  };
  run.status = run_velmora(
      {"--screen.fullscreen=0", "--screen.vsync=0", "--start-state=AppLoading",
       "--screen.width=640", "--screen.height=480", "--match-half-seconds=900",
       "--match-overtime=2", "--match-time-scale=6", "--match-home-devices=" + attack.devices,
       "--input-script=" + (dir / "play.txt").string(), "--gui-dump=" + dump.string()},
      120.0, poll);
  run.log = read_if_there(log_file);
  return run;
}

// Whether the scripted attack scores depends on the computer's defence: it
// did in most runs but not all, so the test command leaves it out. Run it
// with --gtest_also_run_disabled_tests.
TEST(WindowStartup, DISABLED_AHumanSideScoresWithTheKeyboard) {
  // The home side attacks the goal on the left of the broadcast camera in
  // the first half. Keyboard: left arrow 203, pass F (33), sprint D (32),
  // jump throw G (34). The pass key goes
  // down before the direction, so the player aims instead of leaving the
  // kick-off spot; the pass takes the kick-off, and in play it gives the
  // ball to a team-mate nearer the goal, whom the human then steers. The
  // jump throw fires by itself after half a second.
  const std::vector<tAttack> attacks = {
      {"human_goal_keys", "0", "",
       "key_down 33\nkey_down 203\nwait_ms 50\nkey_up 33\nwait_ms 120\nkey_down 32\n"
       "wait_ms 370\nkey_down 34\nwait_ms 200\nkey_up 34\nkey_up 32\nkey_up 203\n"
       "wait_ms 260\n"},
  };
  for (const tAttack& attack : attacks) {
    SCOPED_TRACE(attack.name);
    const tRun run = play(attack, 100);
    EXPECT_EQ(run.status, 0);
    EXPECT_NE(run.log.find("Humans: 1 at home, 0 away"), std::string::npos) << run.log;
    EXPECT_GE(count_of(run.log, "Human throw: "), 1) << run.log;
    // A goal from a human's throw, and the HUD counts it for the home side.
    EXPECT_GE(count_of(run.log, "Human goal: "), 1) << run.log;
    const std::string home_goals = widget_caption(run.match_json, "result_home");
    ASSERT_FALSE(home_goals.empty()) << run.match_json;
    EXPECT_GE(std::atoi(home_goals.c_str()), 1) << run.match_json;
    EXPECT_EQ(run.log.find("[ERROR]"), std::string::npos) << run.log;
  }
}

}  // namespace
