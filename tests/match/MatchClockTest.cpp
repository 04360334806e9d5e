// The match clock: what follows each period, the clock text, the length of
// a time penalty and the refused half-time lengths.

#include "MatchScene.h"

#include "match/MatchClock.h"

#include <OgreException.h>

#include <gtest/gtest.h>

using ov::MatchClock;

namespace {

// Checks the match clock's rules and arithmetic, mostly by running tables of rows through it. One
// table feeds a finished period, its score and the overtime mode to next_period and compares the
// whole change that comes back. Others set a clock's fields by hand, so that the text depends on
// nothing but the row, or call the static helpers directly. The last test follows a refused
// half-time length from the bare clock up to building a match and changing a running one.
struct tPeriodRow {
  int phase;
  int home;
  int visitor;
  ov::eOvertimeMode mode;
  int next_phase;
  int start_minute;
  bool extra_time;
  bool decision;
};

}  // namespace

TEST(MatchClock, PeriodTableDecidesWhatFollowsEachPeriod) {
  const tPeriodRow rows[] = {
      {ov::MP_FIRST_HALF, 3, 5, ov::OM_7M, ov::MP_SECOND_HALF, 30, false, false},
      {ov::MP_FIRST_HALF, 2, 2, ov::OM_EXTRA_TIME, ov::MP_SECOND_HALF, 30, false, false},
      {ov::MP_SECOND_HALF, 4, 4, ov::OM_NONE, ov::MP_OVER, 60, false, false},
      {ov::MP_SECOND_HALF, 5, 4, ov::OM_7M, ov::MP_OVER, 60, false, false},
      {ov::MP_SECOND_HALF, 4, 5, ov::OM_EXTRA_TIME, ov::MP_OVER, 60, false, false},
      {ov::MP_SECOND_HALF, 4, 4, ov::OM_EXTRA_TIME, ov::MP_EXTRA_1_FIRST, 60, true, false},
      // The decision runs while the phase stays at the second half.
      {ov::MP_SECOND_HALF, 4, 4, ov::OM_7M, ov::MP_SECOND_HALF, 60, false, true},
      {ov::MP_EXTRA_1_FIRST, 6, 5, ov::OM_EXTRA_TIME, ov::MP_EXTRA_1_SECOND, 65, true, false},
      {ov::MP_EXTRA_1_SECOND, 6, 6, ov::OM_EXTRA_TIME, ov::MP_EXTRA_2_FIRST, 70, true, false},
      {ov::MP_EXTRA_1_SECOND, 7, 6, ov::OM_EXTRA_TIME, ov::MP_OVER, 70, false, false},
      {ov::MP_EXTRA_2_FIRST, 7, 7, ov::OM_EXTRA_TIME, ov::MP_EXTRA_2_SECOND, 75, true, false},
      {ov::MP_EXTRA_2_SECOND, 8, 8, ov::OM_EXTRA_TIME, ov::MP_SHOOTOUT, 80, false, true},
      {ov::MP_EXTRA_2_SECOND, 8, 9, ov::OM_EXTRA_TIME, ov::MP_OVER, 80, false, false},
      // No period ends before the kick-off, in the decision or after the end.
      {ov::MP_BEFORE_KICKOFF, 0, 0, ov::OM_7M, ov::MP_OVER, 80, false, false},
      {ov::MP_SHOOTOUT, 1, 1, ov::OM_EXTRA_TIME, ov::MP_OVER, 80, false, false},
  };
  for (const tPeriodRow& row : rows) {
    SCOPED_TRACE("phase " + std::to_string(row.phase) + " score " + std::to_string(row.home) + ":" +
                 std::to_string(row.visitor) + " mode " + std::to_string(row.mode));
    // The score matters only where a pair of halves ends. 3:5 and 2:2 both lead from the first
    // half to the second, and 6:5 after the first extra half still plays the other one, while 7:6
    // after that one ends the match at minute 70.
    const ov::tPeriodChange change = ov::next_period(row.phase, row.home, row.visitor, row.mode);
    EXPECT_EQ(change.phase, row.next_phase);
    EXPECT_EQ(change.start_minute, row.start_minute);
    EXPECT_EQ(change.extra_time, row.extra_time);
    EXPECT_EQ(change.decision, row.decision);
  }
}

TEST(MatchClock, ClockTextCountsGameMinutesOfThePeriod) {
  struct tRow {
    float period_length;
    float factor;
    int start_minute;
    // Real seconds left in the period, not seconds played. The text is start_minute plus
    // (period_length - time) * factor game seconds: with 0.5 of 30 seconds left at factor 10, 295
    // game seconds are played, so a start at 60 reads 64 : 55.
    float time;
    const char* text;
  };
  const tRow rows[] = {
      {60.0f, 30.0f, 0, 60.0f, "00 : 00"},
      {60.0f, 30.0f, 0, 59.0f, "00 : 30"},
      {60.0f, 30.0f, 0, 30.0f, "15 : 00"},
      {60.0f, 30.0f, 30, 0.0f, "60 : 00"},
      {1800.0f, 1.0f, 30, 1800.0f - 309.0f, "35 : 09"},
      {30.0f, 10.0f, 60, 0.5f, "64 : 55"},
      {30.0f, 10.0f, 75, 30.0f, "75 : 00"},
      // A time left above the period's length reads as its start.
      {30.0f, 10.0f, 80, 300.0f, "80 : 00"},
  };
  for (const tRow& row : rows) {
    MatchClock clock;
    clock.period_length = row.period_length;
    clock.time_factor = row.factor;
    clock.start_minute = row.start_minute;
    EXPECT_EQ(clock.get_clock_text(row.time), row.text) << row.time;
  }
  MatchClock clock;
  // A half of 60 real seconds runs at factor 30, so the 20 seconds left below mean 40 * 30 = 1200
  // game seconds played, which is 20 : 00.
  clock.start_regular(60);
  clock.previous_period_time = 20.0f;
  EXPECT_EQ(clock.get_clock_text(-1.0f), "20 : 00") << "a negative time reads the last update's";
  EXPECT_EQ(MatchClock::format_clock(5, 9), "05 : 09");
  EXPECT_EQ(MatchClock::format_clock(65, 10), "65 : 10");
}

TEST(MatchClock, TimePenaltyLastsTwoMatchMinutesButAtLeastHalfAMinute) {
  // Two of a half's 30 minutes are a fifteenth of its real length: 480 / 15 = 32 seconds. 450
  // gives exactly the minimum of 30, and 300 would give 20 and is raised to it.
  const std::pair<int, float> rows[] = {{60, 30.0f},  {300, 30.0f}, {450, 30.0f},
                                        {480, 32.0f}, {600, 40.0f}, {1800, 120.0f}};
  for (const auto& row : rows)
    EXPECT_FLOAT_EQ(MatchClock::time_penalty_length(row.first), row.second) << row.first;
}

TEST(MatchClock, HalfTimeLengthOfZeroOrLessIsRefused) {
  for (int seconds : {0, -1, -300}) {
    SCOPED_TRACE(seconds);
    EXPECT_THROW(MatchClock::check_half_time_length(seconds), Ogre::InvalidParametersException);
    MatchClock clock;
    EXPECT_THROW(clock.start_regular(seconds), Ogre::InvalidParametersException);
    // The length has to be checked before any field is written, so the new clock still has its
    // default of 300 seconds.
    EXPECT_FLOAT_EQ(clock.period_length, 300.0f) << "a refused length changes nothing";

    // No match is built with it, and a running match keeps its own.
    scene::tMatchGameSetup setup;
    setup.half_time_length = seconds;
    EXPECT_THROW(scene::make_match_game(setup), Ogre::InvalidParametersException);
  }
  scene::tMatchGameSetup setup;
  auto game = scene::make_match_game(setup);
  ov::MatchModel& match = *game->get_match_model();
  ov::tMatchSetup changed = match.get_setup();
  changed.half_time_length = 0;
  EXPECT_THROW(match.apply_match_setup(changed), Ogre::InvalidParametersException);
  // The throw must leave both the stored set-up and the running clock's factor as they were, since
  // a half-applied change would let the two disagree.
  EXPECT_EQ(match.get_setup().half_time_length, setup.half_time_length);
  EXPECT_FLOAT_EQ(match.get_clock().time_factor, 1800.0f / setup.half_time_length);
}
