// The replay screen's clock without widgets: the buttons' speeds, the
// slider, the stick with its dead zone and the limits of the span.

#include "gui/ReplayControl.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

using ov::gui::ReplayControl;

// Runs `seconds` of frames at 60 a second.
void run(ReplayControl& c, float seconds) {
  const int frames = static_cast<int>(std::lround(seconds * 60.0f));
  for (int i = 0; i < frames; ++i) c.frame(1.0f / 60.0f);
}

TEST(ReplayControl, OpensPausedAtTheLatestMoment) {
  ReplayControl c;
  c.open(20.0f);
  EXPECT_EQ(c.get_back_time(), 0.0f);
  EXPECT_FALSE(c.is_playing());
  EXPECT_FALSE(c.shows_pause());
  EXPECT_EQ(c.get_speed(), 0.0f);
  EXPECT_EQ(c.progress_range(), 2000);
  EXPECT_EQ(c.progress_position(), 2000);
  run(c, 1.0f);
  EXPECT_EQ(c.get_back_time(), 0.0f);
}

// "play" at once starts from the oldest moment and plays forward at speed 1
// until the latest, where it stays, still playing.
TEST(ReplayControl, PlayRunsFromTheOldestToTheLatestMomentAtSpeedOne) {
  ReplayControl c;
  c.open(12.5f);
  c.play_from_start();
  EXPECT_TRUE(c.is_playing());
  EXPECT_TRUE(c.shows_pause());
  EXPECT_EQ(c.get_back_time(), 12.5f);
  run(c, 5.0f);
  EXPECT_NEAR(c.get_back_time(), 7.5f, 1e-3f);
  EXPECT_NEAR(c.progress_position(), 500, 1);
  EXPECT_NEAR(c.slider_position(), 750, 1);
  run(c, 10.0f);
  EXPECT_EQ(c.get_back_time(), 0.0f);
  EXPECT_TRUE(c.is_playing());

  // Pressing "play" again pauses where the picture is.
  c.slider_moved(300);
  c.toggle_play();  // the slider stopped the speed, not the playing flag
  EXPECT_FALSE(c.is_playing());
  EXPECT_FALSE(c.shows_pause());
  c.play_from_start();  // not at the latest moment: plays on from 3 s back
  EXPECT_EQ(c.get_back_time(), 3.0f);
  EXPECT_EQ(c.get_speed(), 1.0f);
}

TEST(ReplayControl, EachButtonsSpeedAndTheLimitsOfTheSpan) {
  struct {
    const char* button;
    void (ReplayControl::*press)();
    float start, seconds, speed, expected;
  } const cases[] = {
      {"fastforward", &ReplayControl::fast_forward, 10.0f, 2.0f, 2.0f, 6.0f},
      {"fastforward at the latest moment", &ReplayControl::fast_forward, 0.0f, 1.0f, 2.0f, 0.0f},
      {"fastforward runs into the end", &ReplayControl::fast_forward, 3.0f, 4.0f, 2.0f, 0.0f},
      {"rewind", &ReplayControl::rewind, 4.0f, 3.0f, -1.0f, 7.0f},
      {"rewind at the oldest moment", &ReplayControl::rewind, 20.0f, 2.0f, -1.0f, 20.0f},
      {"rewind runs into the start", &ReplayControl::rewind, 18.0f, 5.0f, -1.0f, 20.0f},
      {"space", &ReplayControl::toggle_speed, 10.0f, 4.0f, 1.0f, 6.0f},
  };
  for (const auto& k : cases) {
    SCOPED_TRACE(k.button);
    ReplayControl c;
    c.open(20.0f);
    c.slider_moved(static_cast<int>(k.start * 100.0f));
    (c.*k.press)();
    EXPECT_EQ(c.get_speed(), k.speed);
    run(c, k.seconds);
    EXPECT_NEAR(c.get_back_time(), k.expected, 1e-3f);
  }
}

TEST(ReplayControl, ButtonsLooksAndStops) {
  ReplayControl c;
  c.open(20.0f);
  c.fast_forward();
  EXPECT_TRUE(c.is_playing());
  EXPECT_TRUE(c.shows_pause());
  c.rewind();  // keeps the playing flag and the look
  EXPECT_TRUE(c.shows_pause());
  EXPECT_EQ(c.get_speed(), -1.0f);
  c.go_to_beginning();
  EXPECT_EQ(c.get_back_time(), 20.0f);
  EXPECT_FALSE(c.is_playing());
  EXPECT_FALSE(c.shows_pause());
  EXPECT_EQ(c.get_speed(), 0.0f);
  // Space toggles the speed only.
  c.toggle_speed();
  EXPECT_EQ(c.get_speed(), 1.0f);
  EXPECT_FALSE(c.is_playing());
  c.toggle_speed();
  EXPECT_EQ(c.get_speed(), 0.0f);
  // Closing leaves speed 1; the next opening is paused again.
  c.close();
  EXPECT_EQ(c.get_button_speed(), 1.0f);
  c.open(8.0f);
  EXPECT_EQ(c.get_speed(), 0.0f);
  EXPECT_EQ(c.get_back_time(), 0.0f);
}

// Dragging the slider stops the replay and shows position / 100 seconds
// before the latest moment, within the span.
TEST(ReplayControl, TheSliderStopsAndSeeks) {
  ReplayControl c;
  c.open(20.0f);
  c.play_from_start();
  run(c, 1.0f);
  c.slider_moved(1234);
  EXPECT_EQ(c.get_speed(), 0.0f);
  EXPECT_FLOAT_EQ(c.get_back_time(), 12.34f);
  run(c, 2.0f);
  EXPECT_FLOAT_EQ(c.get_back_time(), 12.34f);
  c.slider_moved(5000);
  EXPECT_EQ(c.get_back_time(), 20.0f);
  c.slider_moved(-10);
  EXPECT_EQ(c.get_back_time(), 0.0f);
}

TEST(ReplayControl, StickSpeedAndItsThreshold) {
  struct {
    float x, speed;
  } const cases[] = {
      {0.0f, 0.0f},
      {0.1f, 0.0f},
      {-0.2f, 0.0f},
      {0.25f, 0.0f},  // (0.375)^2.5 = 0.086:
                      // below the threshold
      {0.3f, 0.1358f},
      {0.5f, 0.4871f},
      {-0.5f, -0.4871f},
      {1.0f, 2.7557f},
      {-1.0f, -2.7557f},
  };
  for (const auto& k : cases) EXPECT_NEAR(ReplayControl::stick_speed(k.x), k.speed, 1e-3f) << k.x;
}

// The stick steers while the buttons stop, and not while they play.
TEST(ReplayControl, TheStickSteersOnlyWhileTheButtonsStop) {
  ReplayControl c;
  c.open(20.0f);
  c.slider_moved(1000);
  c.set_stick(-1.0f);  // full deflection backwards
  run(c, 1.0f);
  EXPECT_NEAR(c.get_back_time(), 12.7557f, 2e-3f);
  c.set_stick(0.05f);  // inside the dead zone
  run(c, 3.0f);
  EXPECT_NEAR(c.get_back_time(), 12.7557f, 2e-3f);
  c.set_stick(1.0f);
  c.toggle_speed();  // the buttons play at speed 1 now: the stick does nothing
  run(c, 2.0f);
  EXPECT_NEAR(c.get_back_time(), 10.7557f, 2e-3f);
}

// A recording shorter than the ring holds has a span of its own length.
TEST(ReplayControl, AShortRecordingHasItsOwnSpan) {
  ReplayControl c;
  c.open(4.2f);
  EXPECT_EQ(c.progress_range(), 420);
  c.play_from_start();
  EXPECT_FLOAT_EQ(c.get_back_time(), 4.2f);
  c.open(0.0f);
  c.play_from_start();
  run(c, 1.0f);
  EXPECT_EQ(c.get_back_time(), 0.0f);
}

}  // namespace
