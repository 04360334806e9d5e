#pragma once
// The script functions players and teams call: the rating of a pass partner
// and a player's reaction time to a new team state. The scripting library
// installs the calls once (they reach the game's scripts through its
// gateway); until then, and whenever a call fails, the callers take the
// documented defaults.

#include "match/MatchTypes.h"

#include <functional>
#include <optional>

namespace ov {

namespace bind {
struct tScriptMethods;
}

class Model;
class PlayerModel;

struct tPlayerScriptCalls {
  // rate_pass_partner(holder, candidate): higher is better; nothing when the
  // call fails. `methods` is the game's gateway, null without scripts.
  std::function<std::optional<float>(bind::tScriptMethods* methods, PlayerModel& holder,
                                     PlayerModel& candidate)>
      rate_pass_partner;
  // calc_state_change_reaction_time(player, new_state): seconds.
  std::function<std::optional<float>(bind::tScriptMethods* methods, PlayerModel& player,
                                     eTeamState new_state)>
      calc_state_change_reaction_time;
};

// Installs the calls (empty members remove them).
void set_player_script_calls(tPlayerScriptCalls calls);

// The rating; 0 when no call is installed or the call fails.
float rate_pass_partner(PlayerModel& holder, PlayerModel& candidate);
// The reaction time in seconds; 0 when no call is installed or it fails.
float calc_state_change_reaction_time(PlayerModel& player, eTeamState new_state);

}  // namespace ov
