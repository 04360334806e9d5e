#include "ai/MatchAgentsAI.h"

#include "ai/BallGoals.h"
#include "ai/KeeperGoals.h"
#include "ai/PlayerAgentAI.h"
#include "ai/TeamAI.h"
#include "player/PlayerModel.h"
#include "player/TeamModel.h"

namespace ov::ai {

void MatchAgentsAI::send_off(PlayerModel& player) {
  PlayerAgentAI* agent = agent_of(player);
  if (!agent) {
    stand_in_.send_off(player);
    return;
  }
  if (agent->accepts_goals()) agent->set_next_goal_id(AG_TIMEPENALITY);
  agent->set_accepts_goals(false);
}

void MatchAgentsAI::end_time_penalty(PlayerModel& player) {
  if (!agent_of(player)) stand_in_.end_time_penalty(player);
}

void MatchAgentsAI::start_seven_meter(PlayerModel& player, eSevenMeterRole role,
                                      SevenMeter& throw_sequence) {
  PlayerAgentAI* agent = agent_of(player);
  if (!agent) {
    stand_in_.start_seven_meter(player, role, throw_sequence);
    return;
  }
  // A substitution under way is called off: the throw needs him on his
  // spot (a drawn match's shoot-out may catch a player on his way off).
  if (agent->get_current_goal_id() == AG_INTERCHANGE ||
      agent->get_next_goal_id() == AG_INTERCHANGE) {
    agent->set_accepts_goals(true);
    agent->clear_goal();
  }
  if (role == SMR_KEEPER) {
    if (SevenMeterKeeperGoal* goal = agent->get_seven_meter_keeper_goal())
      goal->set_seven_meter(&throw_sequence);
  } else if (SevenMeterThrowerGoal* goal = agent->get_seven_meter_thrower_goal()) {
    goal->set_seven_meter(&throw_sequence);
  }
  if (agent->accepts_goals())
    agent->set_next_goal_id(role == SMR_KEEPER ? AG_7M_KEEPER : AG_7M_THROWER);
}

void MatchAgentsAI::follow_seven_meter(PlayerModel& player, SevenMeter& throw_sequence) {
  PlayerAgentAI* agent = agent_of(player);
  if (!agent) return;
  if (SevenMeterKeeperGoal* goal = agent->get_seven_meter_keeper_goal())
    goal->set_seven_meter(&throw_sequence);
  if (SevenMeterThrowerGoal* goal = agent->get_seven_meter_thrower_goal())
    goal->set_seven_meter(&throw_sequence);
}

namespace {

// At a seven-metre throw in play the thrower is ready only once every other
// field player stands outside the free-throw line: a defender still walking
// out of the zone when the referee whistles would stand inside 9 m at the
// throw. (A shoot-out's other players stand elsewhere.)
bool others_outside_free_throw_line(PlayerModel& thrower) {
  ITeamMatch* match = thrower.get_match();
  if (!match || match->get_current_state_id() != MS_7MTHROW) return true;
  TeamModel* team = thrower.get_team();
  TeamModel* attacked = team ? team->get_enemy_team() : nullptr;
  if (!attacked) return true;
  const int zone = attacked->get_side() == FS_LEFT ? 1 : 2;
  for (TeamModel* side : {team, attacked})
    for (PlayerModel* p : side->get_field_players())
      if (p != &thrower && p->is_in_free_throw_zone(zone)) return false;
  return true;
}

}  // namespace

bool MatchAgentsAI::is_seven_meter_ready(PlayerModel& player, eSevenMeterRole role) {
  if (role == SMR_THROWER && !others_outside_free_throw_line(player)) return false;
  PlayerAgentAI* agent = agent_of(player);
  if (!agent) return stand_in_.is_seven_meter_ready(player, role);
  if (agent->get_current_goal_id() != role) return false;
  if (role == SMR_KEEPER) {
    const SevenMeterKeeperGoal* goal = agent->get_seven_meter_keeper_goal();
    return goal && goal->is_active() && goal->is_ready();
  }
  const SevenMeterThrowerGoal* goal = agent->get_seven_meter_thrower_goal();
  return goal && goal->is_active() && goal->is_ready();
}

void MatchAgentsAI::end_seven_meter(PlayerModel& thrower) {
  PlayerAgentAI* agent = agent_of(thrower);
  if (GetBallGoal* goal = agent ? agent->get_get_ball_goal() : nullptr)
    goal->set_ignore_goal_areas(false);
}

void MatchAgentsAI::reset_agents(TeamModel& team) {
  if (TeamAI* ai = team_ai_of(team))
    ai->reset_agents();
  else
    stand_in_.reset_agents(team);
}

}  // namespace ov::ai
