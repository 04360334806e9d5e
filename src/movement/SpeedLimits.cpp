#include "movement/SpeedLimits.h"

#include <qapf/LogStream.h>

#include <cmath>

namespace ov {
namespace movement {

namespace {

const char* const SET_NAMES[LOCOMOTION_SET_COUNT] = {"running", "dribbling", "keeper", "keeper7m",
                                                     "guardwalk"};

// forward, backward, side (m/s), turn (rad/s). Every move order's speed
// (2.5, 5, 6, 7.5 m/s) is reachable in the running set; a half turn takes
// about 0.4 s.
const tSpeedLimits DEFAULTS[LOCOMOTION_SET_COUNT] = {
    {7.5f, 3.0f, 4.0f, 8.0f},  // running
    {6.0f, 2.5f, 3.5f, 7.0f},  // dribbling
    {4.0f, 3.0f, 4.0f, 8.0f},  // keeper
    {1.5f, 1.5f, 3.0f, 6.0f},  // keeper7m
    {3.0f, 3.0f, 3.0f, 8.0f},  // guardwalk
};

int checked(int set) {
  return set >= 0 && set < LOCOMOTION_SET_COUNT ? set : LS_RUNNING;
}

}  // namespace

const char* get_locomotion_set_name(int set) {
  return SET_NAMES[checked(set)];
}

tSpeedLimits default_speed_limits(int set) {
  return DEFAULTS[checked(set)];
}

bool is_usable_speed(float limit) {
  return std::isfinite(limit) && limit >= 0.0f;
}

bool is_usable_turn(float limit) {
  return std::isfinite(limit) && limit > 0.0f;
}

tSpeedLimits usable_speed_limits(const tSpeedLimits& given, int set) {
  const tSpeedLimits d = default_speed_limits(set);
  tSpeedLimits r;
  r.forward = is_usable_speed(given.forward) ? given.forward : d.forward;
  r.backward = is_usable_speed(given.backward) ? given.backward : d.backward;
  r.side = is_usable_speed(given.side) ? given.side : d.side;
  r.turn = is_usable_turn(given.turn) ? given.turn : d.turn;
  return r;
}

int complete_speed_limits(tLocomotionConfiguration& configuration) {
  int replaced = 0;
  for (int set = 0; set < LOCOMOTION_SET_COUNT; ++set) {
    tSpeedLimits& limits = configuration.speed_limits[static_cast<std::size_t>(set)];
    const tSpeedLimits d = default_speed_limits(set);
    struct tLimit {
      const char* name;
      float* value;
      float fallback;
      bool usable;
    } rows[] = {
        {"forward", &limits.forward, d.forward, is_usable_speed(limits.forward)},
        {"backward", &limits.backward, d.backward, is_usable_speed(limits.backward)},
        {"side", &limits.side, d.side, is_usable_speed(limits.side)},
        {"turn", &limits.turn, d.turn, is_usable_turn(limits.turn)},
    };
    for (const tLimit& row : rows) {
      if (row.usable) continue;
      g_log << "Speed limit \"" << row.name << "\" of locomotion set \"" << SET_NAMES[set]
            << "\" is missing or unusable (" << *row.value << "); using " << row.fallback
            << qapf::logging::warn;
      *row.value = row.fallback;
      ++replaced;
    }
  }
  return replaced;
}

}  // namespace movement
}  // namespace ov
