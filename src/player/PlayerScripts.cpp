/*
 * Passes two questions about players to the script host of the player's game.
 */
#include "player/PlayerScripts.h"

#include "engine/ScriptHost.h"
#include "player/PlayerModel.h"

namespace ov {

float rate_pass_partner(PlayerModel& holder, PlayerModel& candidate) {
  ScriptHost* host = holder.get_script_host();
  // A missing host and an empty result both end as 0.
  return host ? host->rate_pass_partner(holder, candidate).value_or(0.0f) : 0.0f;
}

float calc_state_change_reaction_time(PlayerModel& player, eTeamState new_state) {
  ScriptHost* host = player.get_script_host();
  return host ? host->calc_state_change_reaction_time(player, new_state).value_or(0.0f) : 0.0f;
}

}  // namespace ov
