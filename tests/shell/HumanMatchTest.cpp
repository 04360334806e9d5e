// A human scores (part of the ctest entry "shell_window"): the real
// executable with the home side on the keyboard or a virtual pad. The input
// script plays rounds that each read the match again (every other one opens
// the attack with a pass with no arrow held, then a feint): a throw-off or other
// restart the human's player holds is passed on; in open play he is steered
// towards a throwing spot on the wing of his side, about seven metres out;
// near it, or once within ten metres of the goal, he lets go, jump-throws
// while he brakes, and steers the running throw high at the far corner.
// An attack that brings no goal is played again from the next ball, and a
// match that brings none is played once more. Every
// wait ends at a goal of the home side and at the break, where the
// half-time statistics are answered and the rounds go on in the second
// half. The steps wait on match situations the game answers, never on a
// number of frames; which arrow leads to the spot and which aims at the far
// corner is asked of the game too, so the camera and the side do not
// matter. The road goes on: the match is paused and resumed, the controller
// screen opened and closed, and the match ends in its statistics.

#include "ShellTestSupport.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {

using vtest::dump_field;
using vtest::run_velmora;

namespace fs = std::filesystem;

// The caption of the widget of that name in a GUI dump ("" when missing).
std::string caption_of(const std::string& json, const std::string& name) {
  const std::size_t at = json.find("\"name\": \"" + name + "\"");
  if (at == std::string::npos) return "";
  return dump_field(json.substr(at), "caption");
}

int occurrences(const std::string& text, const std::string& part) {
  int count = 0;
  for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1))
    ++count;
  return count;
}

// How a device does each step of an attack, as input-script lines.
struct tHands {
  std::string name;
  std::string prelude;              // before the match
  std::string pass;                 // a tap of the pass control
  std::string feint;                // a tap of the feint control
  std::string throw_on, throw_off;  // the jump throw
  // Each direction pushed and let go ("up", "down", "left", "right").
  std::string (*push)(const std::string& arrow, bool down);
};

std::string key_push(const std::string& arrow, bool down) {
  const char* code = arrow == "up"     ? "200"
                     : arrow == "down" ? "208"
                     : arrow == "left" ? "203"
                                       : "205";
  return std::string(down ? "key_down " : "key_up ") + code + "\n";
}

std::string stick_push(const std::string& arrow, bool down) {
  const bool vertical = arrow == "up" || arrow == "down";
  const char* value = !down ? "0" : (arrow == "up" || arrow == "left") ? "-1" : "1";
  return std::string("axis 0 ") + (vertical ? "2 " : "3 ") + value + "\n";
}

// Keyboard: pass F (33), feint N (49), jump throw G (34). Pad: pass the
// south button (1), feint the left trigger (6), jump throw the north button
// (3), the left stick for the arrows.
const tHands KEYS = {"human_goal_keys", "",      "tap 33\n", "tap 49\n", "key_down 34\n",
                     "key_up 34\n",     key_push};
const tHands PAD = {"human_goal_pad",    "plug Wiring Pad\nwait 3\n", "press 0 1\n", "press 0 6\n",
                    "button 0 3 down\n", "button 0 3 up\n",           stick_push};

// A wait for a situation that also ends at a goal of the home side and at
// the break.
std::string until(const std::string& situation) {
  return "until " + situation + "|human_scored|break 20000\n";
}

// At the break: the statistics are waited for; the half-time ones are
// left by Return, the final ones end the script's play ("final").
const char* const AT_THE_BREAK =
    "state AppStatistic 20000\nwait_ms 300\ngoto_if over final\ntap Return\n"
    "state AppMatchState 300\n";

// A held arrow, pushed for a step and let go after it.
std::string held(const tHands& hands, const std::string& arrow, const std::string& step) {
  return hands.push(arrow, true) + step + hands.push(arrow, false);
}

const char* const ARROWS[] = {"up", "down", "left", "right"};

// Every other round opens the attack with a pass with no arrow held (along
// the holder's facing; the human follows the ball) and, once he holds the
// ball again, a feint.
std::string attack_round(const tHands& hands, bool pass_first) {
  std::string r = "goto_if human_scored scored\ngoto_if break at_break\n";
  r += until("human_ball|human_restart");
  r += "goto_if human_scored scored\ngoto_if break at_break\ngoto_if human_ball attack\n";
  // A restart he holds is passed on; the next round reads the match again
  // (a pass not taken yet is asked for again).
  r += hands.pass + "wait_ms 250\n";
  r += "label attack\ngoto_if !human_ball next\n";
  if (pass_first) {
    r += hands.pass + "wait_ms 300\n" + until("human_ball|!home_ball");
    r += "goto_if !human_ball next\n" + hands.feint + "wait_ms 300\n";
    r += "goto_if !human_ball next\n";
  }
  // Towards the throwing spot on the wing of his side, about seven metres
  // out: each arrow only while it leads there, the four in turn, until he
  // is near it or within the ten metres of a chance. He runs without
  // sprinting: keys land once a frame, and a slow frame covers up to half
  // a second of match time, so a sprinter (who also needs 4 m to brake)
  // would be carried over the goal-area line before the arrows are let go.
  for (int pass = 0; pass < 3; ++pass)
    for (const char* arrow : ARROWS) {
      const std::string a = arrow;
      r += "goto_if human_near near\ngoto_if human_chance near\n";
      r += "goto_if !human_spot_" + a + " skip_" + a + "\n";
      r += held(hands, a, until("!human_spot_" + a + "|human_near|human_chance|!human_ball"));
      r += "label skip_" + a + "\n";
    }
  r += "label near\ngoto_if human_near throw\ngoto_if !human_chance next\nlabel throw\n";
  // The jump throw fires by itself after half a second of match time while
  // its control is held; meanwhile, with the arrows let go, he brakes (the
  // sooner he throws, the less time the defence has to hold him, and the
  // throw leaves before he reaches the goal area, whatever the frames
  // take). Arrows held before the throw would run him on; once he throws
  // they steer it: up high, and the one the game names at the far corner,
  // away from the keeper's near post.
  r += hands.throw_on + until("human_throwing|!human_ball") + "goto_if !human_throwing thrown\n";
  r += "goto_if human_corner_right far_right\n";
  r += held(hands, "up", held(hands, "left", until("!human_ball")));
  r += "label far_right\ngoto_if !human_ball thrown\n";
  r += held(hands, "up", held(hands, "right", until("!human_ball")));
  r += "label thrown\n" + hands.throw_off;
  r += "label at_break\ngoto_if !break next\n";
  r += AT_THE_BREAK;
  r += "label next\n";
  return r;
}

// Pause menu rows: backtogame, restart, replay, controlleroptions, ...
// A draw is not played on (overtime mode 2).
const char* const PAUSE =
    "tap Escape\nstate AppMatchPause 300\nwait_ms 200\ntap Down\nwait_ms 150\ntap Down\n"
    "wait_ms 150\ntap Down\nwait_ms 150\ntap Return\nstate AppControllerMapping 300\n"
    "wait_ms 300\ntap Escape\nstate AppMatchPause 300\nwait_ms 200\ntap Escape\n"
    "state AppMatchState 300\n";
// After the goal: the rest of the half, in which he feints and passes the
// ball on whenever he holds it in open play (a goal from the first attack
// may come before any pass or feint of his) and passes a restart he takes
// (no feint there: the throw-offs after the other side's goals would use
// up the rounds), the half-time statistics if they are still to come, and
// the final statistics.
std::string to_the_end(const tHands& hands) {
  std::string r = "label scored\n";
  for (int i = 0; i < 8; ++i)
    r += "until human_ball|human_restart|break 20000\ngoto_if break rest\n"
         "goto_if human_restart restart\nwait_ms 200\n" +
         hands.feint + "wait_ms 300\nlabel restart\n" + hands.pass + "wait_ms 300\n";
  return r + "label rest\nuntil break 20000\n" + AT_THE_BREAK +
         "until over 20000\nlabel final\nstate AppStatistic 20000\nwait_ms 300\n";
}

// Rounds enough for both halves; those left after the goal are jumped over.
constexpr int ROUNDS = 80;
// Halves of 250 s at six times the pace (about 42 s of real time each): a
// goal often comes late, and a match in which no attack of his scored is
// played once more.
constexpr int HALF_SECONDS = 250;
constexpr int MATCHES = 2;

struct tGoalRun {
  int status = -2;
  std::string log;
  std::string match_json;  // the last dump over the running match
  std::string last_json;
  std::vector<std::string> tops;
};

tGoalRun play_for_a_goal(const tHands& hands, const std::string& to_match,
                         const std::vector<std::string>& start_options) {
  const fs::path dir = vtest::scratch_dir(hands.name);
  const fs::path user = vtest::user_dir();
  fs::remove(user / "vovuvoza_app.log");
  // The pause first, then the attacks until a goal, then on to the end.
  std::string script = hands.prelude + to_match + "state AppMatchState 3000\n" + PAUSE;
  for (int i = 0; i < ROUNDS; ++i) script += attack_round(hands, i % 2 == 0);
  script += to_the_end(hands);
  std::ofstream(dir / "play.txt") << script;
  const fs::path dump = dir / "gui.json";
  fs::remove(dump);
  tGoalRun run;
  const auto poll = vtest::each_dump(dump, [&](const std::string& json) {
    const std::string top = dump_field(json, "top_state");
    if (top.empty()) return;
    run.last_json = json;
    if (run.tops.empty() || run.tops.back() != top) run.tops.push_back(top);
    if (top == "AppMatchState" && json.find("\"name\": \"result_home\"") != std::string::npos)
      run.match_json = json;
  });
  std::vector<std::string> options = {"--screen.fullscreen=0",
                                      "--screen.vsync=0",
                                      "--screen.width=640",
                                      "--screen.height=480",
                                      "--match-half-seconds=" + std::to_string(HALF_SECONDS),
                                      "--match-overtime=2",
                                      "--match-time-scale=6",
                                      "--input-script=" + (dir / "play.txt").string(),
                                      "--gui-dump=" + dump.string()};
  options.insert(options.end(), start_options.begin(), start_options.end());
  run.status = run_velmora(options, 300.0, poll);
  poll();
  run.log = vtest::read_text(user / "vovuvoza_app.log");
  return run;
}

// What every goal road shows: a human's goal in the log and on the
// scoreboard, the pause menu and the controller screen on the way, and
// the final statistics with the home side's goal.
void expect_a_human_goal(const tGoalRun& run) {
  EXPECT_EQ(run.status, 0) << run.log;
  EXPECT_NE(run.log.find("Humans: 1 at home, 0 away"), std::string::npos) << run.log;
  EXPECT_GE(occurrences(run.log, "Human throw: "), 1) << run.log;
  EXPECT_GE(occurrences(run.log, "Human goal: "), 1) << run.log;
  // Passes with no arrow held found a team-mate; the feint control feinted.
  EXPECT_GE(occurrences(run.log, "Human pass: "), 1) << run.log;
  EXPECT_GE(occurrences(run.log, "Human feint: "), 1) << run.log;
  const std::string home_goals = caption_of(run.match_json, "result_home");
  ASSERT_FALSE(home_goals.empty()) << run.match_json;
  EXPECT_GE(std::atoi(home_goals.c_str()), 1) << run.match_json;
  const std::size_t over = run.log.find("The match is over: ");
  ASSERT_NE(over, std::string::npos) << run.log;
  EXPECT_GE(std::atoi(run.log.c_str() + over + 19), 1) << run.log.substr(over, 40);
  std::string walk;
  for (const std::string& top : run.tops) walk += top + " ";
  const std::vector<std::string> expected = {
      "AppMatchState", "AppMatchPause", "AppControllerMapping", "AppMatchPause",
      "AppMatchState", "AppStatistic",  "AppMatchState",        "AppStatistic"};
  std::size_t next = 0;
  for (const std::string& top : run.tops)
    if (next < expected.size() && top == expected[next]) ++next;
  EXPECT_EQ(next, expected.size()) << walk;
  EXPECT_EQ(dump_field(run.last_json, "top_state"), "AppStatistic") << walk;
  EXPECT_NE(run.last_json.find("\"caption\": \"Full time\""), std::string::npos) << run.last_json;
  EXPECT_EQ(run.log.find("[ERROR]"), std::string::npos) << run.log;
}

// Matches until one in which the human scored, MATCHES at most: the last
// one played.
tGoalRun play_until_a_goal(const tHands& hands, const std::vector<std::string>& start_options) {
  tGoalRun run;
  for (int match = 0; match < MATCHES; ++match) {
    run = play_for_a_goal(hands, "", start_options);
    if (run.status != 0 || occurrences(run.log, "Human goal: ") > 0) break;
  }
  return run;
}

// The rounds on the keyboard, from the loading screen.
TEST(WindowStartup, AHumanSideScoresWithTheKeyboard) {
  expect_a_human_goal(
      play_until_a_goal(KEYS, {"--start-state=AppLoading", "--match-home-devices=0"}));
}

// The same rounds on a virtual pad's buttons and left stick.
TEST(WindowStartup, AHumanSideScoresWithAPad) {
  expect_a_human_goal(
      play_until_a_goal(PAD, {"--start-state=AppLoading", "--match-home-devices=1"}));
}

// The jump throw rebound from G to K in the options, then a quick match
// from the main menu with the keyboard at home: while the human's player
// holds the ball, G throws nothing; after a pause K throws.
TEST(WindowStartup, AKeyReboundInTheOptionsThrowsInAMatch) {
  const fs::path dir = vtest::scratch_dir("rebound_throw");
  const fs::path user = vtest::user_dir();
  const char* home = std::getenv("XDG_CONFIG_HOME");
  ASSERT_NE(home, nullptr);
  fs::remove(fs::path(home) / "Quarnel" / "Velmora" / "input" / "keyboard.ini");
  fs::remove(user / "vovuvoza_app.log");
  fs::remove(user / "config.ini");  // the pointer's places below are at 1024x768
  // Options: Left Control twice reaches the controls tab; the jump
  // throw's button is the seventh of the first column (427, 494); its
  // capture takes the next key. Return accepts. The main menu's first row
  // (512, 298) starts a quick match; on the controller screen Left moves the
  // keyboard to the home side.
  std::string script =
      "state SplashScreens 300\nanswer SplashScreens Return until MainMenu 3000\n"
      "state MainMenu 300\nwait_ms 150\n"
      "mouse_move -3000 -3000\nwait 2\nmouse_move 512 508\nwait 3\nclick\n"
      "state AppOptions 300\nwait_ms 150\ntap 29\nwait_ms 150\ntap 29\nwait_ms 150\n"
      "mouse_move -3000 -3000\nwait 2\nmouse_move 427 494\nwait 3\nclick\nwait_ms 150\n"
      "tap 37\nwait_ms 300\ntap Return\nstate MainMenu 300\nwait_ms 150\n"
      "mouse_move -3000 -3000\nwait 2\nmouse_move 512 298\nwait 3\nclick\n"
      "state FastGameOptions 300\nwait_ms 300\n"
      "tap Return\nstate AppControllerMapping 300\nwait_ms 300\ntap Left\nwait_ms 400\n"
      "tap Return\nstate AppMatchState 3000\n";
  // Each try waits until the human's player has held the ball for over a
  // second of match time (200 ms at six times the pace).
  for (int i = 0; i < 3; ++i)
    script += "until human_ball 20000\nwait_ms 200\nuntil human_ball 20000\ntap 34\nwait_ms 200\n";
  script +=
      "tap Escape\nstate AppMatchPause 300\nwait_ms 200\ntap Escape\n"
      "state AppMatchState 300\n";
  for (int i = 0; i < 3; ++i)
    script += "until human_ball 20000\nwait_ms 200\nuntil human_ball 20000\ntap 37\nwait_ms 200\n";
  std::ofstream(dir / "play.txt") << script;
  const fs::path dump = dir / "gui.json";
  fs::remove(dump);
  std::string options_json;
  const auto poll = vtest::each_dump(dump, [&](const std::string& json) {
    if (dump_field(json, "top_state") == "AppOptions") options_json = json;
  });
  const int status = run_velmora(
      {"--screen.fullscreen=0", "--screen.vsync=0", "--screen.width=1024", "--screen.height=768",
       "--match-half-seconds=600", "--match-overtime=2", "--match-time-scale=6",
       "--input-script=" + (dir / "play.txt").string(), "--gui-dump=" + dump.string()},
      120.0, poll);
  const std::string log = vtest::read_text(user / "vovuvoza_app.log");
  EXPECT_EQ(status, 0) << log;
  EXPECT_EQ(dump_field(options_json, "jump_throw"), "K") << options_json;
  EXPECT_NE(log.find("Humans: 1 at home, 0 away"), std::string::npos) << log;
  const std::size_t paused = log.find("[RESOURCES] AppMatchPause");
  ASSERT_NE(paused, std::string::npos) << log;
  EXPECT_EQ(occurrences(log.substr(0, paused), "Human throw: "), 0) << log;
  EXPECT_GE(occurrences(log.substr(paused), "Human throw: "), 1) << log;
  EXPECT_EQ(log.find("[ERROR]"), std::string::npos) << log;
}

}  // namespace
