// Temporary stand-in of the player agent, built only while the real one is
// not in the tree: goal switching and running, nothing of its own.
#include "ai/PlayerAgentAI.h"

#include "ai/goals/BallGoals.h"
#include "ai/goals/DefenceGoals.h"
#include "ai/goals/FieldGoals.h"
#include "ai/goals/KeeperGoals.h"
#include "ai/goals/MoveGoals.h"
#include "player/PlayerModel.h"

namespace ov::ai {

const char* get_agent_goal_name(std::int32_t) {
  return "AG_???";
}

// create_agent_goals() fills the map with the owner's goals, and the agent owns them from then on;
// the destructor deletes them.
PlayerAgentAI::PlayerAgentAI(PlayerModel& owner) : owner_(owner) {
  create_agent_goals(owner, goals_);
}

PlayerAgentAI::~PlayerAgentAI() {
  for (auto& entry : goals_) delete entry.second;
}

// Switches first and runs second, so a new goal is updated in the same call that activates it.
// Asking for the goal that is already current does not restart it.
void PlayerAgentAI::update(float dt) {
  if (next_goal_ != current_goal_) {
    // The old goal ends before the new one starts, so the two are never active together through
    // this switch.
    if (AgentGoal* goal = get_goal(current_goal_)) goal->terminate();
    if (AgentGoal* goal = get_goal(next_goal_)) goal->activate();
    current_goal_ = next_goal_;
    last_result_ = GOAL_RUNNING;
  }
  if (AgentGoal* goal = get_goal(current_goal_)) {
    // A disabled agent keeps an active goal waiting without updating it. A goal that ended itself
    // is cleared one update later: if it completes in update 5, update 6 sets the id to AG_NONE.
    if (goal->is_active() && owner_.is_agent_enabled())
      last_result_ = goal->update(dt);
    else if (!goal->is_active())
      clear_goal();
  }
}

void PlayerAgentAI::clear_goal() {
  AgentGoal* goal = get_goal(current_goal_);
  // With no current goal, or while the agent accepts none, nothing changes, and a next goal
  // already requested stays requested.
  if (!goal || !accepts_goals_) return;
  // A goal that ended itself is terminated a second time here, so terminate() must bear repeated
  // calls.
  goal->terminate();
  // Both ids are reset; otherwise the next update would see a difference and start the pending
  // goal.
  current_goal_ = next_goal_ = AG_NONE;
}

// The base goal's handler terminates on this message, and the next update then clears the inactive
// goal.
void PlayerAgentAI::on_human_get_control() {
  if (AgentGoal* goal = get_current_goal()) goal->handle_message(tHumanGetControlMessage());
}

void PlayerAgentAI::on_action_started(PlayerModel*, std::int32_t) {}

AgentGoal* PlayerAgentAI::get_current_goal() const {
  return get_goal(current_goal_);
}

// Looks up with find() because indexing would insert a null entry for an unknown id. Callers get
// null for such an id.
AgentGoal* PlayerAgentAI::get_goal(std::int32_t id) const {
  auto it = goals_.find(id);
  return it == goals_.end() ? nullptr : it->second;
}

void PlayerAgentAI::send_get_ball_message(PlayerModel* player) {
  if (AgentGoal* goal = get_current_goal()) goal->handle_message(tGetBallMessage(player));
}

// This getter and those below return null if the id has no goal or its goal is of another type.
GoOnPositionGoal* PlayerAgentAI::get_go_on_position_goal() const {
  return dynamic_cast<GoOnPositionGoal*>(get_goal(AG_GOONPOSITION));
}
GetBallGoal* PlayerAgentAI::get_get_ball_goal() const {
  return dynamic_cast<GetBallGoal*>(get_goal(AG_GETBALL));
}
DefendGoal* PlayerAgentAI::get_defend_goal() const {
  return dynamic_cast<DefendGoal*>(get_goal(AG_DEFEND));
}
HoldEnemyGoal* PlayerAgentAI::get_hold_enemy_goal() const {
  return dynamic_cast<HoldEnemyGoal*>(get_goal(AG_HOLDENEMY));
}
InterchangeGoal* PlayerAgentAI::get_interchange_goal() const {
  return dynamic_cast<InterchangeGoal*>(get_goal(AG_INTERCHANGE));
}
InterceptionGoal* PlayerAgentAI::get_interception_goal() const {
  return dynamic_cast<InterceptionGoal*>(get_goal(AG_INTERCEPTION));
}
SevenMeterThrowerGoal* PlayerAgentAI::get_seven_meter_thrower_goal() const {
  return dynamic_cast<SevenMeterThrowerGoal*>(get_goal(AG_7M_THROWER));
}
SevenMeterKeeperGoal* PlayerAgentAI::get_seven_meter_keeper_goal() const {
  return dynamic_cast<SevenMeterKeeperGoal*>(get_goal(AG_7M_KEEPER));
}

void PlayerAgentAI::serialize(qapf::tArchive&) const {}
void PlayerAgentAI::deserialize(qapf::tArchive&) {}

// Casting the pointer rather than the reference yields null for a player with another kind of
// agent, instead of throwing.
PlayerAgentAI* agent_of(PlayerModel& player) {
  return dynamic_cast<PlayerAgentAI*>(&player.get_agent());
}

}  // namespace ov::ai
