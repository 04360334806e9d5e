// Test build only, while the goal bases have no definitions of their own:
// the bases as far as the team-goal tests need them. Substitutions are not
// run here.
#include "ai/Goal.h"
#include "ai/PlayerAgentAI.h"
#include "player/PlayerModel.h"

namespace ov::ai {

void AgentGoal::handle_message(const tGoalMessage& message) {
  if (dynamic_cast<const tHumanGetControlMessage*>(&message) ||
      dynamic_cast<const tGetTimePenality*>(&message))
    terminate();
}

bool AgentGoal::blocked_by_human() const {
  return owner_ && owner_->is_human_controlled() && !allow_human_control_;
}

bool TeamGoal::may_substitute(PlayerModel* out, PlayerModel* /*in*/) {
  PlayerAgentAI* agent = out ? agent_of(*out) : nullptr;
  return !agent || (!agent->has_goal(AG_TIMEPENALITY) && !agent->has_goal(AG_INTERCHANGE) &&
                    agent->get_current_goal_id() != AG_TIMEPENALITY &&
                    agent->get_current_goal_id() != AG_INTERCHANGE);
}

void TeamGoal::run_substitutions() {}

void TeamGoal::collect_substitutions(TeamFormation::tPositionList& /*positions*/,
                                     std::vector<tSubstitution>& /*pairs*/) {}

}  // namespace ov::ai
