// Test build only, while the player agent has no definitions of its own:
// an agent that switches to its next goal at its update and runs it.
#include "ai/PlayerAgentAI.h"
#include "player/PlayerModel.h"

namespace ov::ai {

const char* get_agent_goal_name(std::int32_t /*id*/) {
  return "AG_???";
}

// The map filled here owns its goals: the destructor deletes each entry.
PlayerAgentAI::PlayerAgentAI(PlayerModel& owner) : owner_(owner) {
  create_agent_goals(owner, goals_);
}

PlayerAgentAI::~PlayerAgentAI() {
  for (auto& entry : goals_) delete entry.second;
}

// A requested goal starts here, not when it is requested. The old goal ends before the new one
// begins, and current_goal_ changes after both calls, so get_current_goal still returns the old
// goal while they run.
void PlayerAgentAI::update(float dt) {
  if (next_goal_ != current_goal_) {
    if (AgentGoal* old = get_goal(current_goal_)) old->terminate();
    if (AgentGoal* goal = get_goal(next_goal_)) goal->activate();
    current_goal_ = next_goal_;
    // Without this the result of the previous goal would be read as that of the new one until its
    // first update.
    last_result_ = GOAL_RUNNING;
  }
  if (AgentGoal* goal = get_goal(current_goal_)) {
    // A goal may have ended itself through a message or refused to start; it is dropped in the
    // same tick instead of being updated.
    if (goal->is_active())
      last_result_ = goal->update(dt);
    else
      clear_goal();
  }
}

void PlayerAgentAI::clear_goal() {
  // With no current goal a pending next_goal_ survives this call and still starts at the next
  // update.
  if (current_goal_ == AG_NONE || !accepts_goals_) return;
  if (AgentGoal* goal = get_goal(current_goal_)) goal->terminate();
  current_goal_ = AG_NONE;
  // If this kept its old value, the next update would see a difference and activate the goal
  // again.
  next_goal_ = AG_NONE;
}

void PlayerAgentAI::on_human_get_control() {
  if (AgentGoal* goal = get_current_goal()) goal->handle_message(tHumanGetControlMessage());
}

void PlayerAgentAI::on_action_started(PlayerModel* /*actor*/, std::int32_t /*action*/) {}

AgentGoal* PlayerAgentAI::get_current_goal() const {
  return get_goal(current_goal_);
}

AgentGoal* PlayerAgentAI::get_goal(std::int32_t id) const {
  auto it = goals_.find(id);
  return it == goals_.end() ? nullptr : it->second;
}

void PlayerAgentAI::send_get_ball_message(PlayerModel* player) {
  if (AgentGoal* goal = get_current_goal()) goal->handle_message(tGetBallMessage(player));
}

// This getter and the typed ones below return null even if goals_ has such a goal; get_goal finds
// it by id.
GoOnPositionGoal* PlayerAgentAI::get_go_on_position_goal() const {
  return nullptr;
}
GetBallGoal* PlayerAgentAI::get_get_ball_goal() const {
  return nullptr;
}
DefendGoal* PlayerAgentAI::get_defend_goal() const {
  return nullptr;
}
HoldEnemyGoal* PlayerAgentAI::get_hold_enemy_goal() const {
  return nullptr;
}
InterchangeGoal* PlayerAgentAI::get_interchange_goal() const {
  return nullptr;
}
InterceptionGoal* PlayerAgentAI::get_interception_goal() const {
  return nullptr;
}
SevenMeterThrowerGoal* PlayerAgentAI::get_seven_meter_thrower_goal() const {
  return nullptr;
}
SevenMeterKeeperGoal* PlayerAgentAI::get_seven_meter_keeper_goal() const {
  return nullptr;
}

void PlayerAgentAI::serialize(qapf::tArchive& /*archive*/) const {}
void PlayerAgentAI::deserialize(qapf::tArchive& /*archive*/) {}
void PlayerAgentAI::check_keeper_block() {}

PlayerAgentAI* agent_of(PlayerModel& player) {
  return dynamic_cast<PlayerAgentAI*>(&player.get_agent());
}

}  // namespace ov::ai
