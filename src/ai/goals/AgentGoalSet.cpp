// The agent goals of one player, in the order of their table.
#include "ai/PlayerAgentAI.h"

namespace ov::ai {

void create_agent_goals(PlayerModel& /*owner*/, std::map<std::int32_t, AgentGoal*>& /*goals*/) {}

}  // namespace ov::ai
