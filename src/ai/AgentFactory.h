#pragma once
// Gives the players of a match the computer's agents and the teams their
// team AI.

#include "player/PlayerAgent.h"

namespace ov::ai {

class AgentFactory : public IAgentFactory {
 public:
  std::unique_ptr<IPlayerAgent> create_player_agent(PlayerModel& player) override;
  std::unique_ptr<ITeamAI> create_team_ai(TeamModel& team) override;
};

}  // namespace ov::ai
