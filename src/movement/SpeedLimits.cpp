/*
 * Checks the speed and turn limits of locomotion sets against two rules and puts the defaults of a
 * fresh tSpeedLimits in place of values that fail. One entry point returns a corrected copy
 * silently, the other corrects a whole configuration in place and logs what it changed.
 */
#include "movement/SpeedLimits.h"

#include <qapf/LogStream.h>

#include <cmath>

namespace ov {
namespace movement {

namespace {

// Indexed by the set's number, so the order must follow the locomotion sets.
const char* const SET_NAMES[LOCOMOTION_SET_COUNT] = {"running", "dribbling", "keeper", "keeper7m",
                                                     "guardwalk"};

}  // namespace

// 0 passes: it merely rules out movement in that direction.
bool is_usable_speed(float limit) {
  return std::isfinite(limit) && limit >= 0.0f;
}

bool is_usable_turn(float limit) {
  return std::isfinite(limit) && limit > 0.0f;
}

// Each limit is judged alone: with forward not a number and side 0, forward takes its default and
// side stays 0.
tSpeedLimits usable_speed_limits(const tSpeedLimits& given) {
  const tSpeedLimits d;
  tSpeedLimits r = given;
  if (!is_usable_speed(r.forward)) r.forward = d.forward;
  if (!is_usable_speed(r.backward)) r.backward = d.backward;
  if (!is_usable_speed(r.side)) r.side = d.side;
  if (!is_usable_turn(r.turn)) r.turn = d.turn;
  return r;
}

int replace_unusable_speed_limits(tLocomotionConfiguration& configuration,
                                  const std::string& file) {
  int replaced = 0;
  const tSpeedLimits d;
  for (std::size_t set = 0; set < configuration.speed_limits.size(); ++set) {
    tSpeedLimits& limits = configuration.speed_limits[set];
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
      // Logged before the assignment below, while the rejected value can still be printed.
      g_log << file << ": the speed limit \"" << row.name << "\" of " << SET_NAMES[set] << " ("
            << *row.value << ") cannot be used; it keeps its default " << row.fallback
            << qapf::logging::warn;
      *row.value = row.fallback;
      ++replaced;
    }
  }
  return replaced;
}

}  // namespace movement
}  // namespace ov
