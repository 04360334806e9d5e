// The twelve team goals of one team, in the order of their table.
#include "ai/TeamAI.h"

namespace ov::ai {

void create_team_goals(TeamModel& /*team*/, std::map<std::int32_t, TeamGoal*>& /*goals*/) {}

}  // namespace ov::ai
