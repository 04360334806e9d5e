/*
 * Builds a new agent or team AI on each call and hands its ownership to the caller.
 */
#include "ai/AgentFactory.h"

#include "ai/PlayerAgentAI.h"
#include "ai/TeamAI.h"

namespace ov::ai {

std::unique_ptr<IPlayerAgent> AgentFactory::create_player_agent(PlayerModel& player) {
  return std::make_unique<PlayerAgentAI>(player);
}

std::unique_ptr<ITeamAI> AgentFactory::create_team_ai(TeamModel& team) {
  return std::make_unique<TeamAI>(team);
}

}  // namespace ov::ai
