#pragma once
// Speed limits that can be used: a limit that is not a number, a negative
// speed or a turn rate of 0 or less (which would freeze a player) is
// replaced by the record's default.

#include "movement/LocomotionConfiguration.h"

#include <string>

namespace ov {
namespace movement {

bool is_usable_speed(float limit);
bool is_usable_turn(float limit);

// The limits with every unusable value replaced by its default.
tSpeedLimits usable_speed_limits(const tSpeedLimits& given);

// Replaces every unusable limit of the configuration by its default and logs
// one warning per replaced limit, naming the file, the set, the limit and
// the value used. Returns how many were replaced.
int replace_unusable_speed_limits(tLocomotionConfiguration& configuration, const std::string& file);

}  // namespace movement
}  // namespace ov
