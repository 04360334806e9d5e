// Temporary stand-in of the team AI, built only while the real one is not
// in the tree: it holds the defence goal and resets the agents.
#include "ai/TeamAI.h"

#include "ai/PlayerAgentAI.h"
#include "ai/teamgoals/DefendTeamGoal.h"
#include "player/PlayerModel.h"
#include "player/TeamModel.h"

namespace ov::ai {

TeamAI::TeamAI(TeamModel& team) : team_(team) {
  goals_[TG_DEFEND] = new DefendTeamGoal(&team);
}

TeamAI::~TeamAI() {
  for (auto& entry : goals_) delete entry.second;
}

void TeamAI::update(float) {}

void TeamAI::reset_agents() {
  for (PlayerModel* player : team_.get_field_players())
    if (!player->is_keeper()) player->get_agent().clear_goal();
}

DefendTeamGoal* TeamAI::get_defend_team_goal() const {
  return dynamic_cast<DefendTeamGoal*>(get_goal(TG_DEFEND));
}

TeamGoal* TeamAI::get_goal(std::int32_t id) const {
  auto it = goals_.find(id);
  return it == goals_.end() ? nullptr : it->second;
}

TeamAI* team_ai_of(TeamModel& team) {
  return dynamic_cast<TeamAI*>(&team.get_team_ai());
}

}  // namespace ov::ai
