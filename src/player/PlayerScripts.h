#pragma once
// The script functions players and teams call through their game's
// interpreter: the rating of a pass partner and a player's reaction time to
// a new team state. Without scripts, and whenever a call fails, the callers
// take the documented defaults.

#include "engine/MatchTypes.h"

namespace ov {

class PlayerModel;

// The rating; 0 without scripts or when the call fails.
float rate_pass_partner(PlayerModel& holder, PlayerModel& candidate);
// The reaction time in seconds; 0 without scripts or when the call fails.
float calc_state_change_reaction_time(PlayerModel& player, eTeamState new_state);

}  // namespace ov
