#include <gtest/gtest.h>

#include <qInput/InputListener.h>
#include <qInput/SdlInputManager.h>
#include <chrono>
#include <string>
#include <thread>
#include <vector>
#include "SdlTestSupport.h"
#include "TempFolder.h"
#include "devices/DeviceMaps.h"
#include "devices/InputAction.h"
#include "devices/ScriptedInput.h"

using namespace ov;

namespace {
// Records what reaches the game, one line per event, with the tick.
struct Heard : qInput::InputListener {
  void key_pressed(const qInput::tKeyEvent& e) override {
    add("key down " + std::to_string(e.key));
  }
  void key_released(const qInput::tKeyEvent& e) override { add("key up " + std::to_string(e.key)); }
  void character_typed(const qInput::tCharEvent& e) override {
    add(std::string("char ") + static_cast<char>(e.character));
  }
  void gamepad_button_pressed(const qInput::tGamepadButtonEvent& e) override {
    add("button down " + std::to_string(e.button));
  }
  void gamepad_button_released(const qInput::tGamepadButtonEvent& e) override {
    add("button up " + std::to_string(e.button));
  }
  void mouse_moved(const qInput::tMouseMoveEvent& e) override {
    add("move " + std::to_string(e.dx) + " " + std::to_string(e.dy));
  }
  void mouse_button_pressed(const qInput::tMouseButtonEvent& e) override {
    add("mouse down " + std::to_string(e.button));
  }
  void mouse_button_released(const qInput::tMouseButtonEvent& e) override {
    add("mouse up " + std::to_string(e.button));
  }
  void add(const std::string& s) { lines.push_back(std::to_string(*tick) + " " + s); }
  std::vector<std::string> lines;
  const long* tick = nullptr;
};

// A stack of state names as the application keeps it: a state asked for
// becomes top one tick later.
struct TestStates {
  std::vector<std::string> stack{"SplashScreens"};
  std::string requested;
  void update() {
    if (!requested.empty()) stack.push_back(requested);
    requested.clear();
  }
};

class ScriptedInputTest : public ::testing::Test {
 protected:
  void SetUp() override {
    vtest::drain_events();
    if (SDL_NumJoysticks() > 0) GTEST_SKIP() << "a real pad is attached";
    ASSERT_TRUE(manager.initialize());
    manager.scan_for_devices(true);
    manager.add_input_listener(&heard);
    heard.tick = &tick;
    script.set_state_name([this] { return states.stack.back(); });
  }
  void TearDown() override {
    manager.remove_input_listener(&heard);
    manager.release();
    vtest::drain_events();
  }
  // One frame of the game: the script, the input, the states.
  void run(int max_frames) {
    for (tick = 0; tick < max_frames && !script.is_done(); ++tick) {
      script.tick();
      manager.update();
      vtest::drain_events();
      states.update();
    }
  }

  long tick = 0;
  Heard heard;
  TestStates states;
  qInput::SdlInputManager manager;
  ScriptedInput script;
};
}  // namespace

TEST_F(ScriptedInputTest, KeysTextAndPadsArriveInTheirTicks) {
  script.tap_key(28)
      .type_text("Ab")
      .plug_pad("Script Pad")
      .wait_ticks(1)
      .tap_pad_button(0, 1)
      .pad_button(0, 7, true)
      .wait_ticks(1)
      .unplug_pad(0);
  run(50);
  EXPECT_FALSE(script.has_failed()) << script.get_failure();
  EXPECT_EQ(heard.lines,
            (std::vector<std::string>{"0 key down 28", "1 key up 28", "1 char A", "1 char b",
                                      // the pad is found at the end of tick 1; the right
                                      // trigger is button 7 and its axis's button 13 + 2 * 5 + 1
                                      "2 button down 1", "3 button up 1", "3 button down 7",
                                      "3 button down 24"}));
  EXPECT_EQ(script.get_plugged_pad_count(), 0);
  EXPECT_EQ(manager.get_gamepad_count(), 0u);
}

TEST_F(ScriptedInputTest, TheMouseMovesAndClicks) {
  std::string error;
  ASSERT_TRUE(
      script.parse("mouse_move -2000 -2000\nwait 1\nmouse_move 30 4\nclick\nmouse 1 down\n", error))
      << error;
  run(20);
  EXPECT_FALSE(script.has_failed()) << script.get_failure();
  // Within a frame the manager hands out buttons before motion.
  EXPECT_EQ(heard.lines,
            (std::vector<std::string>{"0 move -2000 -2000", "1 mouse down 0", "1 move 30 4",
                                      "2 mouse up 0", "2 mouse down 1"}));
}

TEST_F(ScriptedInputTest, WaitsForStatesWithoutSleepingAndFailsWhenOneNeverComes) {
  script.call([this] { states.requested = "MainMenu"; })
      .wait_for_state("MainMenu", 5)
      .tap_key(1)
      .wait_for_state("Options", 3)
      .tap_key(28);
  run(100);
  EXPECT_TRUE(script.has_failed());
  EXPECT_NE(script.get_failure().find("state Options not reached in 3 ticks (top: MainMenu)"),
            std::string::npos)
      << script.get_failure();
  EXPECT_EQ(heard.lines, (std::vector<std::string>{"1 key down 1", "2 key up 1"}));
  EXPECT_EQ(script.get_tick(), 6);
}

// A screen that comes a varying number of times is confirmed each time it
// has been up for a while, until the goal state is on top.
TEST_F(ScriptedInputTest, AnswersAScreenEachTimeItComesUntilTheGoal) {
  script.call([this] { states.requested = "AppStatistic"; })
      .answer_until("AppStatistic", 28, "MainMenu", 400)
      .tap_key(1);
  // Return on the statistics: the first two go back to the match, whose
  // next period brings them again; the third goes to the menu.
  int answered = 0;
  for (tick = 0; tick < 400 && !script.is_done(); ++tick) {
    script.tick();
    manager.update();
    vtest::drain_events();
    const bool returned =
        !heard.lines.empty() && heard.lines.back() == std::to_string(tick) + " key up 28";
    if (returned && states.stack.back() == "AppStatistic") {
      ++answered;
      states.stack.pop_back();
      if (answered == 3) states.requested = "MainMenu";
    } else if (states.stack.back() != "AppStatistic" && answered < 3 && tick % 10 == 0) {
      states.requested = "AppStatistic";
    }
    states.update();
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  EXPECT_FALSE(script.has_failed()) << script.get_failure();
  EXPECT_EQ(answered, 3);
  EXPECT_EQ(states.stack.back(), "MainMenu");
  // Escape came only after the goal.
  EXPECT_EQ(heard.lines.back().substr(heard.lines.back().find(' ') + 1), "key up 1");
}

// A pad's button answers a screen as a key does: the splash, whose logos
// may pass on their own, is confirmed until the menu is on top, and
// nothing is pressed on the menu.
TEST_F(ScriptedInputTest, APadButtonAnswersAScreenUntilTheGoal) {
  std::string error;
  ASSERT_TRUE(
      script.parse("plug\nwait 3\nanswer SplashScreens pad 0 1 until MainMenu 400\n", error))
      << error;
  int presses = 0;
  for (tick = 0; tick < 400 && !script.is_done(); ++tick) {
    script.tick();
    manager.update();
    vtest::drain_events();
    if (!heard.lines.empty() && heard.lines.back() == std::to_string(tick) + " button up 1") {
      ++presses;
      EXPECT_EQ(states.stack.back(), "SplashScreens");
      // The splash wants two confirmations.
      if (presses == 2) states.requested = "MainMenu";
    }
    states.update();
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  EXPECT_FALSE(script.has_failed()) << script.get_failure();
  EXPECT_TRUE(script.is_done());
  EXPECT_EQ(presses, 2);
  EXPECT_EQ(states.stack.back(), "MainMenu");
  std::string bad;
  ASSERT_FALSE(script.parse("answer SplashScreens pad 0 until MainMenu\n", bad));
  EXPECT_NE(bad.find("answer NAME pad PAD BUTTON until GOAL"), std::string::npos) << bad;
}

// States named together are answered alike, each after it has been up for
// a while; `goto_if` goes on with the next step while its situation does
// not hold and jumps to its label when it does.
TEST_F(ScriptedInputTest, AnswersSeveralScreensAndJumpsWhenASituationHolds) {
  bool over = false;
  script.set_probe([&](const std::string& name) { return name == "over" && over; });
  std::string error;
  ASSERT_TRUE(
      script.parse("goto_if over done\ntap 2\n"
                   "answer AppStatistic,FinalScene Return until Headquarters 400\n"
                   "goto_if over done\ntap 3\nlabel done\ntap 4\n",
                   error))
      << error;
  states.requested = "AppStatistic";
  std::vector<std::string> answered;
  for (tick = 0; tick < 400 && !script.is_done(); ++tick) {
    script.tick();
    manager.update();
    vtest::drain_events();
    const bool returned =
        !heard.lines.empty() && heard.lines.back() == std::to_string(tick) + " key up 28";
    if (returned) {
      answered.push_back(states.stack.back());
      // The statistics lead to the final scene, which leads on and ends it.
      if (states.stack.back() == "AppStatistic") {
        states.requested = "FinalScene";
      } else if (states.stack.back() == "FinalScene") {
        over = true;
        states.requested = "Headquarters";
      }
    }
    states.update();
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  EXPECT_TRUE(script.is_done());
  EXPECT_FALSE(script.has_failed()) << script.get_failure();
  EXPECT_EQ(answered, (std::vector<std::string>{"AppStatistic", "FinalScene"}));
  EXPECT_EQ(states.stack.back(), "Headquarters");
  // The key before the answers came, the one jumped over never, the one
  // after the label last.
  ASSERT_GE(heard.lines.size(), 2u);
  EXPECT_EQ(heard.lines.front().substr(heard.lines.front().find(' ') + 1), "key down 2");
  EXPECT_EQ(heard.lines.back().substr(heard.lines.back().find(' ') + 1), "key up 4");
  for (const std::string& line : heard.lines) EXPECT_EQ(line.find("key down 3"), std::string::npos);
}

TEST_F(ScriptedInputTest, APadPressSpeaksTheKeyMapsNumbers) {
  vtest::TempFolder user, install;
  DeviceMaps maps;
  maps.set_folders(user.str(), install.str());
  ASSERT_TRUE(maps.start(manager));
  bool continued = false;
  script.plug_pad()
      .wait_until(
          "a pad map", [&] { return maps.get_maps().size() == 2; }, 5)
      .pad_button(0, 1, true)
      .wait_until(
          "continue",
          [&] {
            const auto& map = maps.get_maps().back();
            qInput::Gamepad* pad = map->get_gamepad();
            return continued = pad && pad->is_button_held(map->get_code(IA_CONTINUE));
          },
          3)
      .pad_axis(0, 2, -1.0f)
      .wait_until(
          "up",
          [&] {
            const auto& map = maps.get_maps().back();
            qInput::Gamepad* pad = map->get_gamepad();
            return pad && pad->is_button_held(pad->get_axis_negative_button(map->get_code(IA_UP)));
          },
          3);
  run(30);
  EXPECT_FALSE(script.has_failed()) << script.get_failure();
  EXPECT_TRUE(continued);
  maps.stop();
}

TEST(ScriptedInputParseTest, ScriptsReadAndBadLinesAreNamed) {
  ScriptedInput script;
  std::string error;
  EXPECT_TRUE(
      script.parse("# menu\ntap Return\nkey_down 42\nwait 3\nstate MainMenu 600\n"
                   "plug Big Pad\npress 0 1\naxis 0 2 -0.5\nbutton 0 9 down\ntext Hi you\n"
                   "wait_ms 0\nwindow 800 600\nfullscreen on\nfullscreen off\n"
                   "answer AppStatistic Return until MainMenu 9000\nuntil home_ball 3000\n"
                   "answer AppStatistic,TournamentHQ Return until MainMenu\ngoto_if over done\n"
                   "label done\n",
                   error))
      << error;
  const struct {
    const char* text;
    const char* error;
  } bad[] = {
      {"tap\n", "line 1: a key is expected"},
      {"wait 3\ntap NoSuchKey\n", "line 2: a key is expected"},
      {"press 0 13\n", "line 1: a pad and a button are expected"},
      {"button 0 1 sideways\n", "line 1: down or up is expected"},
      {"axis 0 2 1.5\n", "line 1: an axis value from -1 to 1 is expected"},
      {"axis 0 6 0\n", "line 1: a pad, an axis and a value are expected"},
      {"state\n", "line 1: a state name is expected"},
      {"wait_ms -5\n", "line 1: a number of milliseconds is expected"},
      {"wait_ms\n", "line 1: a number of milliseconds is expected"},
      {"jump 1\n", "line 1: unknown step jump"},
      {"click 5\n", "line 1: a mouse button is expected"},
      {"mouse_move 3\n", "line 1: two distances are expected"},
      {"window 800\n", "line 1: a width and a height from 64 to 16384 are expected"},
      {"window 0 600\n", "line 1: a width and a height from 64 to 16384 are expected"},
      {"fullscreen yes\n", "line 1: on or off is expected"},
      {"answer AppStatistic Return MainMenu\n",
       "line 1: answer NAME KEY until GOAL [MAX_TICKS] is expected"},
      {"goto_if over\n", "line 1: goto_if SITUATION LABEL is expected"},
      {"label\n", "line 1: a label name is expected"},
      {"goto_if over done\nlabel end\n", "line 1: no later label done"},
      {"label done\ntap 1\ngoto_if over done\n", "line 3: no later label done"},
      {"until\n", "line 1: until NAME [MAX_TICKS] is expected"},
      {"until home_ball soon\n", "line 1: until NAME [MAX_TICKS] is expected"},
  };
  vtest::TempFolder dir;
  dir.write("menu.txt", "tap Return\nwait x\n");
  EXPECT_FALSE(script.load_file(dir.file("menu.txt"), error));
  EXPECT_EQ(error, dir.file("menu.txt") + ": line 2: a number of ticks is expected");
  EXPECT_FALSE(script.load_file(dir.file("none.txt"), error));
  for (const auto& b : bad) {
    ScriptedInput s;
    EXPECT_FALSE(s.parse(b.text, error));
    EXPECT_EQ(error, b.error) << b.text;
    EXPECT_TRUE(s.is_done()) << "a refused script adds no step";
  }
}

// `until` waits for the application's answer to the name; a name that never
// holds fails the script with that name once its ticks are used up.
TEST(ScriptedInputParseTest, UntilWaitsForTheNamedSituation) {
  ScriptedInput script;
  std::string asked;
  bool holds = false;
  script.set_probe([&](const std::string& name) {
    asked = name;
    return name == "home_ball" && holds;
  });
  std::string error;
  ASSERT_TRUE(script.parse("until home_ball 50\nuntil nothing 3\n", error)) << error;
  for (int t = 0; t < 10; ++t) script.tick();
  EXPECT_EQ(asked, "home_ball");
  EXPECT_FALSE(script.is_done());
  holds = true;
  for (int t = 0; t < 10 && !script.is_done(); ++t) script.tick();
  EXPECT_EQ(asked, "nothing");
  EXPECT_TRUE(script.has_failed());
  EXPECT_NE(script.get_failure().find("condition nothing not reached in 3 ticks"),
            std::string::npos)
      << script.get_failure();
}
