#include "ai/Goal.h"

#include "ai/GoalAccess.h"
#include "ai/PlayerAgentAI.h"
#include "data/PlayerEntry.h"
#include "player/PlayerModel.h"
#include "player/TeamModel.h"

#include <algorithm>

namespace ov::ai {

namespace {

// Stamina over capacity; 0 for a player without capacity.
float fitness_of(const PlayerModel& player) {
  const float capacity = static_cast<float>(player.get_entry().get_stamina_capacity());
  return capacity > 0.0f ? player.get_stamina() / capacity : 0.0f;
}

bool on_bench(const PlayerModel* player) {
  return player && player->get_presence() == PlayerModel::PRESENCE_BENCH;
}

bool in_list(const TeamModel::PlayerList& list, const PlayerModel* player) {
  return std::find(list.begin(), list.end(), player) != list.end();
}

// A field player is already on his way out for `candidate`.
bool has_interchange_with(const TeamModel& team, const PlayerModel* candidate) {
  for (PlayerModel* p : team.get_field_players()) {
    PlayerAgentAI* agent = agent_of(*p);
    if (agent && agent->get_next_goal_id() == AG_INTERCHANGE &&
        player_to_change(*agent) == candidate)
      return true;
  }
  return false;
}

}  // namespace

void AgentGoal::handle_message(const tGoalMessage& message) {
  if (dynamic_cast<const tGetTimePenality*>(&message) ||
      dynamic_cast<const tHumanGetControlMessage*>(&message))
    terminate();
}

bool AgentGoal::blocked_by_human() const {
  return owner_ && owner_->is_human_controlled() && !allow_human_control_;
}

bool TeamGoal::may_substitute(PlayerModel* out, PlayerModel* /*in*/) {
  PlayerAgentAI* agent = out ? agent_of(*out) : nullptr;
  if (!agent) return true;
  for (std::int32_t id : {AG_TIMEPENALITY, AG_INTERCHANGE})
    if (agent->get_current_goal_id() == id || agent->get_next_goal_id() == id) return false;
  return true;
}

void TeamGoal::collect_substitutions(TeamFormation::tPositionList& positions,
                                     std::vector<tSubstitution>& pairs) {
  if (!team_) return;
  for (tPosition& position : positions) {
    PlayerModel* first = position.first;
    PlayerModel* second = position.second;
    PlayerModel* actual = position.actual;
    if (!actual) continue;
    const float f = first ? fitness_of(*first) : 0.0f;
    const float s = second ? fitness_of(*second) : 0.0f;
    const float a = fitness_of(*actual);
    PlayerModel* candidate = nullptr;
    if (actual != first && actual != second && first && f > 0.75f && on_bench(first)) {
      candidate = first;
    } else if (actual == first && f < 0.5f && on_bench(first)) {
      candidate = second;
    } else if (a < 0.45f) {
      if (actual == first && second && s - 0.2f > f)
        candidate = second;
      else if (actual == second && first && f - 0.1f > s)
        candidate = first;
    }
    if (!candidate) continue;
    if (in_list(team_->get_field_players(), candidate)) continue;
    if (has_interchange_with(*team_, candidate)) continue;
    const bool chosen = std::any_of(pairs.begin(), pairs.end(),
                                    [&](const tSubstitution& p) { return p.second == candidate; });
    if (chosen) continue;
    pairs.emplace_back(actual, candidate);
  }
}

void TeamGoal::run_substitutions() {
  if (!team_ || !team_->get_formation()) return;
  TeamFormation& formation = *team_->get_formation();
  std::vector<tSubstitution> pairs;
  collect_substitutions(team_->get_actual_state() == TS_ATTACK ? formation.attack_positions
                                                               : formation.defence_positions,
                        pairs);
  for (const tSubstitution& pair : pairs) {
    PlayerAgentAI* agent = agent_of(*pair.first);
    // A refused pair leaves the agent alone: a player serving a time
    // penalty keeps his goal and his flag.
    if (!agent || !may_substitute(pair.first, pair.second)) continue;
    give_player_to_change(*agent, pair.second);
    if (agent->accepts_goals()) agent->set_next_goal_id(AG_INTERCHANGE);
    agent->set_accepts_goals(false);
  }
}

}  // namespace ov::ai
