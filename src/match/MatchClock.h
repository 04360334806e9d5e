#pragma once
// The match clock: the length and time factor of the current period, the
// minute it starts at, the period table that decides what follows a period,
// the clock text of the HUD and the real length of a time penalty.
//
// A regular half lasts 1800 game seconds (30 minutes) whatever its real
// length; an extra-time half lasts 30 real seconds at ten game seconds per
// real second (5 minutes).

#include "match/MatchStatus.h"

#include <qapf/Archive.h>

#include <cstdint>
#include <string>

namespace ov {

// What follows the end of a period (a row of the period table).
struct tPeriodChange {
  std::int32_t phase = MP_OVER;
  std::int32_t start_minute = 0;
  // The new period is an extra-time half.
  bool extra_time = false;
  // The seven-metre decision follows at once.
  bool decision = false;
};

// The row for the period that ended in `phase` with the given score.
tPeriodChange next_period(std::int32_t phase, std::int32_t home_goals, std::int32_t visitor_goals,
                          eOvertimeMode mode);

class MatchClock {
 public:
  static constexpr float GAME_SECONDS_PER_HALF = 1800.0f;
  static constexpr float EXTRA_PERIOD_LENGTH = 30.0f;  // real seconds
  static constexpr float EXTRA_TIME_FACTOR = 10.0f;    // game seconds per real second

  // A half-time length of 0 seconds or less raises InvalidParametersException.
  static void check_half_time_length(std::int32_t seconds);
  // Two match minutes in real seconds, never below 30.
  static float time_penalty_length(std::int32_t half_time_length);
  // "MM : SS", each with a leading 0 below 10.
  static std::string format_clock(int minutes, int seconds);

  // A regular half of that many real seconds (checked), starting at minute 0.
  void start_regular(std::int32_t half_time_length);
  // The factor and length of an extra-time half.
  void start_extra_time();

  // The clock at `time` real seconds left in the period, or, for a negative
  // time, at the period time left after the last update. Time before the
  // period's start reads as its start.
  std::string get_clock_text(float time) const;
  int get_minutes(float time) const;
  int get_seconds(float time) const;

  // Time factor, previous period time, period length, start minute.
  void serialize(qapf::tArchive& archive) const;
  void deserialize(qapf::tArchive& archive);

  float time_factor = 6.0f;           // game seconds per real second
  float previous_period_time = 0.0f;  // period time left after the last update
  float period_length = 300.0f;       // real seconds
  std::int32_t start_minute = 0;      // match minute at the period's start

 private:
  float elapsed_game_seconds(float time) const;
};

}  // namespace ov
