// A human's match in the real executable: an input script runs with the
// ball, passes and throws with the keyboard or a virtual pad.

#include "ShellTestSupport.h"
#include "WindowTestSupport.h"

#include <gtest/gtest.h>

#include <cctype>
#include <string>
#include <vector>

namespace {

// The human's match below runs six times the real pace on the frame clock
// (a frame is a sixtieth of a second however long it takes to draw), so a
// slow machine plays the same match in more time. The script's short waits
// are given in match time and wait that many frames.
constexpr int HUMAN_PLAY_SCALE = 6;
std::string wait_match_ms(int match_milliseconds) {
  return "wait " + std::to_string(match_milliseconds * 60 / (1000 * HUMAN_PLAY_SCALE)) + "\n";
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
// it; a throw-in or free throw that waits for his player is passed on the
// same way), and throw once the human's player holds it. The steps wait on
// match situations or a little match time: a round the computer plays
// without him (it keeps the ball or loses it) goes on at `missed` instead
// of waiting for his next ball; one in which he throws goes on at
// `thrown`, once his throw is away and the attack is over (the ball gone
// from him after a push is taken for his throw).
std::string human_round(const tHumanPlay& play, const std::string& thrown,
                        const std::string& missed) {
  std::string r = play.run + "until home_ball|human_restart 20000\n" + play.pass +
                  wait_match_ms(1500) + play.run_over + "until human_ball|!home_ball 20000\n" +
                  "goto_if !human_ball " + missed + "\n";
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
  tHumanRun run;
  const vtest::tScriptedRun scripted = vtest::run_script(
      vtest::scratch_dir(play.name), "play", script,
      {"--start-state=AppLoading", "--frame-clock", "--screen.width=640", "--screen.height=480",
       "--match-half-seconds=600", "--match-overtime=2",
       "--match-time-scale=" + std::to_string(HUMAN_PLAY_SCALE),
       "--match-home-devices=" + play.devices},
      150.0, [&](const std::string& top, const std::string& json) {
        if (top == "AppMatchState" && json.find("\"name\": \"result_home\"") != std::string::npos)
          run.match_json = json;
      });
  run.status = scripted.status;
  run.log = scripted.log;
  return run;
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
    const std::string home_goals = vtest::caption_in_dump(run.match_json, "result_home");
    ASSERT_FALSE(home_goals.empty()) << run.match_json;
    EXPECT_TRUE(std::isdigit(static_cast<unsigned char>(home_goals[0]))) << home_goals;
    const bool panel = !play.epilogue.empty();
    EXPECT_EQ(run.match_json.find("\"caption\": \"Rendering\"") != std::string::npos, panel);
    EXPECT_EQ(run.match_json.find("\"caption\": \"Sun Color Red:: ") != std::string::npos, panel);
  }
}

}  // namespace
