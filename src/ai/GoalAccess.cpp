#include "ai/GoalAccess.h"

#include "ai/PlayerAgentAI.h"
#include "player/PlayerModel.h"

#if __has_include("ai/goals/FieldGoals.h")
#include "ai/goals/FieldGoals.h"
#define OV_AI_HAS_FIELD_GOALS 1
#endif
#if __has_include("ai/goals/MoveGoals.h")
#include "ai/goals/MoveGoals.h"
#define OV_AI_HAS_MOVE_GOALS 1
#endif

namespace ov::ai {

PlayerModel* player_to_change(const PlayerAgentAI& agent) {
#ifdef OV_AI_HAS_FIELD_GOALS
  if (InterchangeGoal* goal = agent.get_interchange_goal()) return goal->get_player_to_change();
#else
  (void)agent;
#endif
  return nullptr;
}

void give_player_to_change(PlayerAgentAI& agent, PlayerModel* player) {
#ifdef OV_AI_HAS_FIELD_GOALS
  if (InterchangeGoal* goal = agent.get_interchange_goal()) goal->set_player_to_change(player);
#else
  (void)agent;
  (void)player;
#endif
}

void follow_adopted_state(PlayerAgentAI& agent) {
#ifdef OV_AI_HAS_MOVE_GOALS
  GoOnPositionGoal* goal = agent.get_go_on_position_goal();
  if (!goal) return;
  const eTeamState adopted = agent.get_owner().get_adopted_team_state();
  const std::int32_t type = goal->get_formation_type();
  std::int32_t wanted = type;
  if (type == GoOnPositionGoal::FT_ATTACK && adopted == TS_DEFEND)
    wanted = GoOnPositionGoal::FT_DEFENCE;
  else if (type == GoOnPositionGoal::FT_DEFENCE && adopted == TS_ATTACK)
    wanted = GoOnPositionGoal::FT_ATTACK;
  if (wanted == type) return;
  goal->set_formation_type(wanted);
  if (goal->is_active()) goal->compute_target();
#else
  (void)agent;
#endif
}

}  // namespace ov::ai
