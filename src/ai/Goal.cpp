/*
 * Saves and restores the flags that goals share, and picks the substitutions a team goal orders.
 * The flags fill one byte: base_flags packs those of the base classes from bit 0 on and counts
 * them, the goal's own follow, and read_flags undoes this, so a class that adds a base flag has to
 * extend base_flags and restore_base_flags together. run_substitutions has collect_substitutions
 * compare stamina per formation position, then hands each accepted pair to the outgoing player's
 * agent and its interchange goal.
 */
#include "ai/Goal.h"

#include "ai/AgentOrders.h"
#include "ai/GoalAccess.h"
#include "ai/PlayerAgentAI.h"
#include "data/PlayerEntry.h"
#include "engine/ReplayRecord.h"
#include "player/PlayerModel.h"
#include "player/TeamModel.h"

#include <qapf/Archive.h>

#include <algorithm>
#include <string>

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
  // The goal id is tested as well as the player, since a player stored in the interchange goal
  // does not show by himself that the change is due.
  for (PlayerModel* p : team.get_field_players()) {
    PlayerAgentAI* agent = agent_of(*p);
    if (agent && agent->get_next_goal_id() == AG_INTERCHANGE &&
        player_to_change(*agent) == candidate)
      return true;
  }
  return false;
}

}  // namespace

void Goal::write_replay_state(qapf::tArchive& archive) const {
  write_flags(archive, {});
}

void Goal::read_replay_state(qapf::tArchive& archive, qapf::Environment* /*game*/) {
  read_flags(archive, 0);
}

// For an active goal with one base flag and own flags {false, true} the byte is 1 | 1 << 2 = 5. It
// has room for eight flags in all; the cast drops any beyond that.
void Goal::write_flags(qapf::tArchive& archive, std::initializer_list<bool> own) const {
  int count = 0;
  std::uint32_t bits = base_flags(count);
  for (bool flag : own) {
    if (flag) bits |= 1u << count;
    ++count;
  }
  archive.write<std::uint8_t>(static_cast<std::uint8_t>(bits));
}

std::uint32_t Goal::read_flags(qapf::tArchive& archive, int own_count) {
  int count = 0;
  // Called for the count alone; the bits it returns describe the goal as it was before the read.
  base_flags(count);
  const std::uint32_t bits = archive.read<std::uint8_t>();
  // An agent goal without own flags uses two bits, so a byte of 4 leaves 1 after the shift and is
  // refused before anything is restored.
  if (bits >> (count + own_count))
    replay::fail("a goal's flags are damaged (" + std::to_string(bits) + ")");
  restore_base_flags(bits);
  return bits >> count;
}

std::uint32_t Goal::base_flags(int& count) const {
  count = 1;
  return active_ ? 1u : 0u;
}

void Goal::restore_base_flags(std::uint32_t bits) {
  active_ = (bits & 1u) != 0;
}

void AgentGoal::write_replay_state(qapf::tArchive& archive) const {
  write_flags(archive, {});
}

void AgentGoal::read_replay_state(qapf::tArchive& archive, qapf::Environment* /*game*/) {
  read_flags(archive, 0);
}

std::uint32_t AgentGoal::base_flags(int& count) const {
  std::uint32_t bits = Goal::base_flags(count);
  if (allow_human_control_) bits |= 1u << count;
  ++count;
  return bits;
}

void AgentGoal::restore_base_flags(std::uint32_t bits) {
  Goal::restore_base_flags(bits);
  int count = 0;
  // Asked for its count, so that the flag is looked for where AgentGoal::base_flags put it: in bit
  // 1, behind active_.
  Goal::base_flags(count);
  allow_human_control_ = (bits >> count & 1u) != 0;
}

// terminate is virtual, so a derived goal's own ending runs. Other messages have no effect here.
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
    // With neither of the position's two players in it, the first one returns once his fitness is
    // above 0.75.
    if (actual != first && actual != second && first && f > 0.75f && on_bench(first)) {
      candidate = first;
    } else if (actual == first && f < 0.5f && on_bench(first)) {
      candidate = second;
    } else if (a < 0.45f) {
      // The second needs a lead of more than 0.2 and the first just more than 0.1, which favours
      // the first. With the tired player at 0.4, a second at 0.55 stays on the bench, while a
      // first at 0.55 comes on.
      if (actual == first && second && s - 0.2f > f)
        candidate = second;
      else if (actual == second && first && f - 0.1f > s)
        candidate = first;
    }
    // Neither a disqualified player nor one serving a time penalty comes on.
    if (!candidate || !candidate->may_play()) continue;
    if (in_list(team_->get_field_players(), candidate)) continue;
    if (has_interchange_with(*team_, candidate)) continue;
    // A player may be named for several positions; the first pair that takes him in this pass
    // keeps him.
    const bool chosen = std::any_of(pairs.begin(), pairs.end(),
                                    [&](const tSubstitution& p) { return p.second == candidate; });
    if (chosen) continue;
    pairs.emplace_back(actual, candidate);
  }
}

void TeamGoal::run_substitutions() {
  if (!team_ || !team_->get_formation()) return;
  TeamFormation& formation = *team_->get_formation();
  std::vector<tSubstitution>& pairs = substitutions_;
  // The member vector is cleared and refilled, so its reserved room serves each run.
  pairs.clear();
  collect_substitutions(team_->get_actual_state() == TS_ATTACK ? formation.attack_positions
                                                               : formation.defence_positions,
                        pairs);
  for (const tSubstitution& pair : pairs) {
    PlayerAgentAI* agent = agent_of(*pair.first);
    // A refused pair leaves the agent alone: a player serving a time
    // penalty keeps his goal and his flag.
    if (!agent || !may_substitute(pair.first, pair.second)) continue;
    // The incoming player is stored before the interchange is set as the next goal, so the goal
    // has him when it starts. Closing the agent afterwards keeps a later run from setting the goal
    // again.
    give_player_to_change(*agent, pair.second);
    if (agent->accepts_goals()) agent->set_next_goal_id(AG_INTERCHANGE);
    agent->set_accepts_goals(false);
  }
}

IAgentGoalSetup& TeamGoal::agent_goal_setup() const {
  // The ai:: is needed: inside the class the plain name finds this member, which takes no
  // argument, and hides the free function.
  return team_ ? ai::agent_goal_setup(*team_) : own_agent_goal_setup();
}

}  // namespace ov::ai
