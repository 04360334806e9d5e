/*
 * Reaches into an agent's interchange and position goals for callers that hold just the agent;
 * without the goal in question the calls do nothing or return null.
 */
#include "ai/GoalAccess.h"

#include "ai/PlayerAgentAI.h"
#include "player/PlayerModel.h"

#include "ai/FieldGoals.h"
#include "ai/MoveGoals.h"

namespace ov::ai {

PlayerModel* player_to_change(const PlayerAgentAI& agent) {
  if (InterchangeGoal* goal = agent.get_interchange_goal()) return goal->get_player_to_change();
  return nullptr;
}

void give_player_to_change(PlayerAgentAI& agent, PlayerModel* player) {
  if (InterchangeGoal* goal = agent.get_interchange_goal()) goal->set_player_to_change(player);
}

void follow_adopted_state(PlayerAgentAI& agent) {
  GoOnPositionGoal* goal = agent.get_go_on_position_goal();
  if (!goal) return;
  const eTeamState adopted = agent.get_owner().get_adopted_team_state();
  const std::int32_t type = goal->get_formation_type();
  std::int32_t wanted = type;
  if (type == GoOnPositionGoal::FT_ATTACK && adopted == TS_DEFEND)
    wanted = GoOnPositionGoal::FT_DEFENCE;
  else if (type == GoOnPositionGoal::FT_DEFENCE && adopted == TS_ATTACK)
    wanted = GoOnPositionGoal::FT_ATTACK;
  // For a type other than these two, or one that already fits the adopted state, a running goal
  // keeps its target.
  if (wanted == type) return;
  goal->set_formation_type(wanted);
  if (goal->is_active()) goal->compute_target();
}

}  // namespace ov::ai
