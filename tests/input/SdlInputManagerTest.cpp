#include <gtest/gtest.h>
#include <limits>
#include "Recorder.h"
#include "SdlTestSupport.h"
#include "qInput/Keyboard.h"
#include "qInput/Mouse.h"
#include "qInput/SdlInputManager.h"

using namespace qInput;
using namespace vtest;

namespace {
class SdlInputManagerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    drain_events();
    ASSERT_TRUE(manager_.initialize());
    manager_.add_input_listener(&rec_);
  }
  void TearDown() override {
    manager_.remove_input_listener(&rec_);
    manager_.release();
    drain_events();
  }
  // One frame: the game's pump, then the input step.
  Lines frame() {
    manager_.update();
    drain_events();
    return rec_.take();
  }

  // The recorder outlives the manager it listens to.
  Recorder rec_;
  SdlInputManager manager_;
};
}  // namespace

TEST_F(SdlInputManagerTest, KeysArriveAsScanCodes) {
  push_key(SDL_SCANCODE_RSHIFT, true);
  push_key(SDL_SCANCODE_LSHIFT, true);
  EXPECT_EQ(frame(), (Lines{"key+ 42", "key+ 54"}));
  push_key(SDL_SCANCODE_RSHIFT, true, true);  // auto-repeat
  push_key(SDL_SCANCODE_RSHIFT, true, true);
  EXPECT_EQ(frame(), Lines{});
  EXPECT_TRUE(manager_.get_keyboard()->is_key_held(54));
  push_key(SDL_SCANCODE_RSHIFT, false);
  EXPECT_EQ(frame(), (Lines{"key- 54"}));
  EXPECT_FALSE(manager_.get_keyboard()->is_key_held(54));
}

TEST_F(SdlInputManagerTest, QuickTapIsReportedOverTwoFrames) {
  push_key(SDL_SCANCODE_SPACE, true);
  push_key(SDL_SCANCODE_SPACE, false);
  push_key(SDL_SCANCODE_F24, true);  // no scan code of its own
  EXPECT_EQ(frame(), (Lines{"key+ 57", "key+ 255"}));
  EXPECT_EQ(frame(), (Lines{"key- 57"}));
  push_key(SDL_SCANCODE_A, false);  // a key held before we looked
  EXPECT_EQ(frame(), Lines{});
}

TEST_F(SdlInputManagerTest, TextBecomesUtf16CharactersAfterKeys) {
  push_text("a");
  push_key(SDL_SCANCODE_E, true);
  push_text("\xe2\x82\xac\xf0\x9f\x98\x80");  // euro sign, then a character beyond U+FFFF
  EXPECT_EQ(frame(),
            (Lines{"key+ 18", "char 97 255", "char 8364 18", "char 55357 18", "char 56832 18"}));
  push_text("\xff\xfe");  // not UTF-8: dropped
  push_text("b");
  EXPECT_EQ(frame(), (Lines{"char 98 18"}));
}

TEST_F(SdlInputManagerTest, MouseMotionIsSummedAndButtonsAreNotLost) {
  push_mouse_motion(3, 1);
  push_mouse_motion(4, -6);
  push_mouse_motion(0, 0);
  push_mouse_button(SDL_BUTTON_LEFT, true);
  push_mouse_button(SDL_BUTTON_RIGHT, true);
  push_mouse_button(SDL_BUTTON_LEFT, false);
  push_mouse_button(SDL_BUTTON_X2, true);
  EXPECT_EQ(frame(), (Lines{"mouse+ 0", "mouse+ 1", "mouse+ 4", "move 7 -5"}));
  EXPECT_EQ(frame(), (Lines{"mouse- 0"}));
  // A click between two frames after a release: nothing is swallowed.
  push_mouse_button(SDL_BUTTON_LEFT, true);
  push_mouse_button(SDL_BUTTON_LEFT, false);
  push_mouse_button(SDL_BUTTON_MIDDLE, true);
  EXPECT_EQ(frame(), (Lines{"mouse+ 0", "mouse+ 2"}));
  EXPECT_EQ(frame(), (Lines{"mouse- 0"}));
}

TEST_F(SdlInputManagerTest, WheelStepsOf120) {
  push_wheel(1, 1.0f);
  push_wheel(1, 1.0f);
  EXPECT_EQ(frame(), (Lines{"wheel 240"}));
  push_wheel(-1, -1.0f);
  EXPECT_EQ(frame(), (Lines{"wheel -120"}));
  push_wheel(1, 1.0f, true);  // natural scrolling reports the other way round
  EXPECT_EQ(frame(), (Lines{"wheel -120"}));
  push_wheel(0, 0.25f);  // smooth wheels add up to whole units
  push_wheel(0, 0.25f);
  EXPECT_EQ(frame(), (Lines{"wheel 60"}));
  // Every notch of a steady scroll arrives.
  for (int i = 0; i < 4; ++i) {
    push_wheel(1, 1.0f);
    EXPECT_EQ(frame(), (Lines{"wheel 120"}));
  }
}

// A wheel event whose value is not a number changes nothing.
TEST_F(SdlInputManagerTest, WheelIgnoresValuesThatAreNotNumbers) {
  push_wheel(0, std::numeric_limits<float>::quiet_NaN());
  push_wheel(0, std::numeric_limits<float>::infinity());
  EXPECT_EQ(frame(), Lines{});
  push_wheel(1, 1.0f);
  EXPECT_EQ(frame(), (Lines{"wheel 120"}));
}

// Without an input listener motion and wheel are kept, not cleared, and
// reach the first listener that comes.
TEST_F(SdlInputManagerTest, MotionWaitsForAListener) {
  manager_.remove_input_listener(&rec_);
  push_mouse_motion(5, -2);
  push_wheel(1, 1.0f);
  manager_.update();
  drain_events();
  push_mouse_motion(1, 1);
  manager_.update();
  drain_events();
  EXPECT_EQ(manager_.get_mouse()->get_dx(), 6);
  manager_.update();
  drain_events();
  manager_.add_input_listener(&rec_);
  EXPECT_EQ(frame(), (Lines{"move 6 -1", "wheel 120"}));
  EXPECT_EQ(frame(), Lines{});
}

// Events wait for the next update up to as many as SDL's own queue holds;
// a game that pumps but stops updating does not grow without bound.
TEST_F(SdlInputManagerTest, WaitingEventsAreBounded) {
  for (int i = 0; i < 70000; ++i) {
    push_mouse_motion(1, 0);
    if (i % 1000 == 999) drain_events();
  }
  EXPECT_EQ(frame(), (Lines{"move 65535 0"}));
  push_mouse_motion(2, 0);
  EXPECT_EQ(frame(), (Lines{"move 2 0"}));
}

TEST_F(SdlInputManagerTest, WorksWithoutAWindow) {
  EXPECT_FALSE(manager_.is_cursor_confined());
  manager_.show_cursor(false);
  EXPECT_EQ(SDL_ShowCursor(SDL_QUERY), SDL_DISABLE);
  manager_.show_cursor(true);
  EXPECT_EQ(SDL_ShowCursor(SDL_QUERY), SDL_ENABLE);
  EXPECT_EQ(manager_.get_keyboard()->get_name(), "Keyboard");
  EXPECT_EQ(manager_.get_mouse()->get_name(), "Mouse");
  EXPECT_EQ(manager_.get_mouse()->get_button_count(), 5);
}

TEST(SdlInputManagerWindow, CursorFollowsTheWindowFocus) {
  drain_events();
  SDL_Window* window = SDL_CreateWindow("input test", 0, 0, 320, 240, SDL_WINDOW_HIDDEN);
  ASSERT_NE(window, nullptr) << SDL_GetError();
  SDL_Window* other = SDL_CreateWindow("other", 0, 0, 32, 24, SDL_WINDOW_HIDDEN);
  const auto grabbed = [&] { return (SDL_GetWindowFlags(window) & SDL_WINDOW_MOUSE_GRABBED) != 0; };
  {
    SdlInputManager manager(window);
    ASSERT_TRUE(manager.initialize());
    EXPECT_TRUE(manager.is_cursor_confined());
    EXPECT_TRUE(grabbed());

    const std::pair<Uint8, bool> steps[] = {
        {SDL_WINDOWEVENT_FOCUS_LOST, false}, {SDL_WINDOWEVENT_MOVED, true},
        {SDL_WINDOWEVENT_FOCUS_LOST, false}, {SDL_WINDOWEVENT_FOCUS_GAINED, true},
        {SDL_WINDOWEVENT_CLOSE, false},      {SDL_WINDOWEVENT_RESIZED, true},
    };
    for (const auto& step : steps) {
      push_window_event(window, step.first);
      manager.update();
      EXPECT_EQ(manager.is_cursor_confined(), step.second) << int(step.first);
      EXPECT_EQ(grabbed(), step.second) << int(step.first);
    }
    // Another window's events are not ours.
    push_window_event(other, SDL_WINDOWEVENT_FOCUS_LOST);
    manager.update();
    EXPECT_TRUE(manager.is_cursor_confined());

    // Key events of another window are not ours either.
    Recorder rec;
    manager.add_input_listener(&rec);
    SDL_Event e{};
    e.type = SDL_KEYDOWN;
    e.key.windowID = SDL_GetWindowID(other);
    e.key.keysym.scancode = SDL_SCANCODE_A;
    SDL_PushEvent(&e);
    e.key.windowID = SDL_GetWindowID(window);
    e.key.keysym.scancode = SDL_SCANCODE_B;
    SDL_PushEvent(&e);
    manager.update();
    EXPECT_EQ(rec.take(), (Lines{"key+ 48"}));
    manager.remove_input_listener(&rec);
    manager.release();
    EXPECT_FALSE(grabbed());
  }
  SDL_DestroyWindow(other);
  SDL_DestroyWindow(window);
  drain_events();
}

TEST(SdlInputManagerLifecycle, ReleaseStopsListeningAndRestartWorks) {
  drain_events();
  // The recorder outlives the manager it listens to.
  Recorder rec;
  SdlInputManager manager;
  ASSERT_TRUE(manager.initialize());
  manager.add_input_listener(&rec);
  manager.release();
  push_key(SDL_SCANCODE_A, true);
  manager.update();
  EXPECT_TRUE(rec.take().empty());
  EXPECT_EQ(manager.get_keyboard(), nullptr);
  ASSERT_TRUE(manager.initialize());
  push_key(SDL_SCANCODE_B, true);
  manager.update();
  EXPECT_EQ(rec.take(), (Lines{"key+ 48"}));
  manager.remove_input_listener(&rec);
  drain_events();
}
