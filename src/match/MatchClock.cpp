/*
 * Decides what follows a period and turns the real time left in a period into match time.
 * next_period only returns a row and touches no clock; whoever applies it has to set start_minute.
 * start_regular and start_extra_time set the length and factor, from which elapsed_game_seconds
 * derives the game time that the minutes, seconds and clock text share.
 */
#include "match/MatchClock.h"

#include "common/Exceptions.h"

#include <algorithm>
#include <cstdio>

namespace ov {

// The mode counts only after the second half; a draw after the last extra-time half leads to the
// shoot-out whatever it is. With OM_EXTRA_TIME, 25:25 after the second half gives MP_EXTRA_1_FIRST
// from minute 60, and 26:25 gives MP_OVER.
tPeriodChange next_period(std::int32_t phase, std::int32_t home_goals, std::int32_t visitor_goals,
                          eOvertimeMode mode) {
  const bool drawn = home_goals == visitor_goals;
  tPeriodChange change;
  switch (phase) {
    case MP_FIRST_HALF:
      change.phase = MP_SECOND_HALF;
      change.start_minute = 30;
      break;
    case MP_SECOND_HALF:
      change.start_minute = 60;
      if (mode == OM_NONE || !drawn) {
        change.phase = MP_OVER;
      } else if (mode == OM_EXTRA_TIME) {
        change.phase = MP_EXTRA_1_FIRST;
        change.extra_time = true;
      } else {
        // The decision runs while the phase stays at the second half.
        change.phase = MP_SECOND_HALF;
        change.decision = true;
      }
      break;
    case MP_EXTRA_1_FIRST:
      change.phase = MP_EXTRA_1_SECOND;
      change.start_minute = 65;
      change.extra_time = true;
      break;
    case MP_EXTRA_1_SECOND:
      change.start_minute = 70;
      change.phase = drawn ? MP_EXTRA_2_FIRST : MP_OVER;
      change.extra_time = drawn;
      break;
    case MP_EXTRA_2_FIRST:
      change.phase = MP_EXTRA_2_SECOND;
      change.start_minute = 75;
      change.extra_time = true;
      break;
    case MP_EXTRA_2_SECOND:
      change.start_minute = 80;
      change.phase = drawn ? MP_SHOOTOUT : MP_OVER;
      change.decision = drawn;
      break;
    default:
      // No period runs before the kick-off, during the decision or after the end.
      change.phase = MP_OVER;
      change.start_minute = 80;
      break;
  }
  return change;
}

void MatchClock::check_half_time_length(std::int32_t seconds) {
  if (seconds <= 0)
    raise_invalid_parameters(
        __LINE__, __FILE__,
        "The half-time length must be above 0 seconds, but is " + std::to_string(seconds),
        "MatchModel");
}

float MatchClock::time_penalty_length(std::int32_t half_time_length) {
  // A 600-second half gives 600 / 1800 * 120 = 40 seconds; a 300-second half gives 20, which is
  // raised to 30.
  return std::max(static_cast<float>(half_time_length) / GAME_SECONDS_PER_HALF * 120.0f, 30.0f);
}

std::string MatchClock::format_clock(int minutes, int seconds) {
  char text[32];
  // The buffer holds two ints of any size with their padding; 5 and 7 give "05 : 07".
  std::snprintf(text, sizeof(text), "%s%d : %s%d", minutes < 10 ? "0" : "", minutes,
                seconds < 10 ? "0" : "", seconds);
  return text;
}

void MatchClock::start_regular(std::int32_t half_time_length) {
  // Checked first, because the factor below divides by this length.
  check_half_time_length(half_time_length);
  period_length = static_cast<float>(half_time_length);
  time_factor = GAME_SECONDS_PER_HALF / static_cast<float>(half_time_length);
  previous_period_time = 0.0f;
  start_minute = 0;
}

void MatchClock::start_extra_time() {
  period_length = EXTRA_PERIOD_LENGTH;
  time_factor = EXTRA_TIME_FACTOR;
}

float MatchClock::elapsed_game_seconds(float time) const {
  const float t = time < 0.0f ? previous_period_time : time;
  // With 300 seconds in the period, a factor of 6 and 250 left, 50 * 6 = 300 game seconds have
  // passed, which a start minute of 30 shows as "35 : 00".
  return std::max((period_length - t) * time_factor, 0.0f);
}

int MatchClock::get_minutes(float time) const {
  return start_minute + static_cast<int>(elapsed_game_seconds(time) / 60.0f);
}

int MatchClock::get_seconds(float time) const {
  return static_cast<int>(elapsed_game_seconds(time)) % 60;
}

std::string MatchClock::get_clock_text(float time) const {
  return format_clock(get_minutes(time), get_seconds(time));
}

void MatchClock::serialize(qapf::tArchive& archive) const {
  archive.write<float>(time_factor);
  archive.write<float>(previous_period_time);
  archive.write<float>(period_length);
  archive.write<std::int32_t>(start_minute);
}

void MatchClock::deserialize(qapf::tArchive& archive) {
  time_factor = archive.read<float>();
  previous_period_time = archive.read<float>();
  period_length = archive.read<float>();
  start_minute = archive.read<std::int32_t>();
}

}  // namespace ov
