#pragma once
// Speed limits of the locomotion sets: defaults for limits the motion data
// leaves out or gives unusable (a turn rate of 0 would freeze a player).

#include "movement/LocomotionRecords.h"

namespace ov {
namespace movement {

// Name of a locomotion set as the motion data writes it ("running", ...);
// "running" for a value outside the sets.
const char* get_locomotion_set_name(int set);

// The defaults of a set (m/s, rad/s); those of "running" for a value outside
// the sets.
tSpeedLimits default_speed_limits(int set);

// Whether a limit can be used: a finite speed of 0 or more, a finite turn
// rate above 0.
bool is_usable_speed(float limit);
bool is_usable_turn(float limit);

// The limits with every unusable value replaced by its default.
tSpeedLimits usable_speed_limits(const tSpeedLimits& given, int set);

// Replaces every unusable limit of the configuration by its default and logs
// one warning per replaced limit, naming the set, the limit and the value
// used. Returns how many were replaced. Run once after loading.
int complete_speed_limits(tLocomotionConfiguration& configuration);

}  // namespace movement
}  // namespace ov
