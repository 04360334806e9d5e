// Temporary stand-in bodies of the goal bases, built only while the real
// ones are not in the tree.
#include "ai/Goal.h"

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

bool TeamGoal::may_substitute(PlayerModel*, PlayerModel*) {
  return true;
}
void TeamGoal::run_substitutions() {}
void TeamGoal::collect_substitutions(TeamFormation::tPositionList&, std::vector<tSubstitution>&) {}

}  // namespace ov::ai
