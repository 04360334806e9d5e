#include "player/PlayerScripts.h"

#include "player/PlayerModel.h"

#include <utility>

namespace ov {

namespace {

tPlayerScriptCalls& installed() {
  static tPlayerScriptCalls calls;
  return calls;
}

}  // namespace

void set_player_script_calls(tPlayerScriptCalls calls) {
  installed() = std::move(calls);
}

float rate_pass_partner(PlayerModel& holder, PlayerModel& candidate) {
  const tPlayerScriptCalls& calls = installed();
  if (!calls.rate_pass_partner) return 0.0f;
  return calls.rate_pass_partner(holder.get_script_methods(), holder, candidate).value_or(0.0f);
}

float calc_state_change_reaction_time(PlayerModel& player, eTeamState new_state) {
  const tPlayerScriptCalls& calls = installed();
  if (!calls.calc_state_change_reaction_time) return 0.0f;
  return calls.calc_state_change_reaction_time(player.get_script_methods(), player, new_state)
      .value_or(0.0f);
}

}  // namespace ov
