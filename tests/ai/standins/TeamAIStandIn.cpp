// Test build only, while the team AI has no definitions of its own: it
// owns the team goals and clears agents; the tests run the goals.
#include "ai/PlayerAgentAI.h"
#include "ai/TeamAI.h"
#include "ai/teamgoals/DefendTeamGoal.h"
#include "player/PlayerModel.h"
#include "player/TeamModel.h"

namespace ov::ai {

TeamAI::TeamAI(TeamModel& team) : team_(team) {
  create_team_goals(team, goals_);
}

TeamAI::~TeamAI() {
  for (auto& entry : goals_) delete entry.second;
}

void TeamAI::update(float /*dt*/) {}

void TeamAI::reset_agents() {
  for (PlayerModel* p : team_.get_field_players())
    if (PlayerAgentAI* agent = agent_of(*p)) agent->clear_goal();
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
