// Weak stand-ins for the agent goal base's two out-of-line members, so that
// the goal tests link while the goal base is built elsewhere; the real
// definitions take precedence once they are linked in.
#include "ai/Goal.h"
#include "player/PlayerModel.h"

namespace ov::ai {

__attribute__((weak)) void AgentGoal::handle_message(const tGoalMessage& message) {
  if (dynamic_cast<const tGetTimePenality*>(&message) ||
      dynamic_cast<const tHumanGetControlMessage*>(&message))
    terminate();
}

__attribute__((weak)) bool AgentGoal::blocked_by_human() const {
  return owner_ && owner_->is_human_controlled() && !allow_human_control_;
}

}  // namespace ov::ai
