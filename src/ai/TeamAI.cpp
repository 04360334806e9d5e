/*
 * Picks and runs one goal at a time for a team. On each update decide() turns the match state into
 * a wanted goal id, run() switches to it if it differs from the current one, and the active goal
 * is then updated. next_goal_ holds the request and current_goal_ the goal last switched to, so a
 * goal asked for during an update starts in a later run() at the earliest. An exception from any
 * of this resets both ids to none and clears the agents.
 */
#include "ai/TeamAI.h"

#include "ai/AIErrors.h"
#include "ai/GoalRecord.h"
#include "ai/PlayerAgentAI.h"
#include "ball/BallModel.h"
#include "engine/ReplayRecord.h"
#include "player/PlayerModel.h"
#include "player/TeamMatch.h"
#include "player/TeamModel.h"

#include <qapf/Archive.h>

#include <stdexcept>
#include <typeinfo>

#include "ai/DefendTeamGoal.h"

namespace ov::ai {

TeamAI::TeamAI(TeamModel& team) : team_(team) {
  create_team_goals(team, goals_);
}

TeamAI::~TeamAI() {
  for (auto& entry : goals_) delete entry.second;
}

// Ownership passes only at the release on the last line; when the call throws, the unique_ptr
// still deletes the new goal. An id that is current but has no goal yet may be filled.
void TeamAI::set_goal(std::int32_t id, std::unique_ptr<TeamGoal> goal) {
  if (id == current_goal_ && get_goal(id))
    throw std::logic_error("the current goal cannot be replaced");
  TeamGoal*& slot = goals_[id];
  delete slot;
  slot = goal.release();
}

// Looks up with find, because operator[] would add a null entry, and the snapshot code counts and
// dereferences the entries.
TeamGoal* TeamAI::get_goal(std::int32_t id) const {
  auto it = goals_.find(id);
  return it == goals_.end() ? nullptr : it->second;
}

DefendTeamGoal* TeamAI::get_defend_team_goal() const {
  return dynamic_cast<DefendTeamGoal*>(get_goal(TG_DEFEND));
}

void TeamAI::reset_agents() {
  for (PlayerModel* player : team_.get_player_list(TeamModel::PL_UNSORTED))
    if (PlayerAgentAI* agent = agent_of(*player)) agent->clear_goal();
}

void TeamAI::update(float dt) {
  try {
    run(dt);
  } catch (const std::exception& error) {
    // Taken before recover(), which sets current_goal_ to TG_NONE; otherwise the report would
    // carry id 0.
    const std::int32_t failed = current_goal_;
    recover();
    report_ai_error("TeamAI::update", failed, error);
  }
}

void TeamAI::recover() {
  // Terminating the faulty goal may raise too; it is dropped either way.
  if (TeamGoal* goal = get_goal(current_goal_)) {
    try {
      goal->terminate();
    } catch (const std::exception&) {
    }
  }
  current_goal_ = TG_NONE;
  next_goal_ = TG_NONE;
  for (PlayerModel* player : team_.get_player_list(TeamModel::PL_UNSORTED)) {
    PlayerAgentAI* agent = agent_of(*player);
    if (!agent) continue;
    // Each agent has its own try block, so one that throws does not keep the rest from being
    // cleared.
    try {
      agent->clear_goal();
    } catch (const std::exception&) {
    }
  }
}

void TeamAI::run(float dt) {
  decide();
  if (next_goal_ != current_goal_) {
    // The old goal ends before the new one starts, and current_goal_ still holds the old id while
    // activate() runs. TG_NONE has no entry in the map, so going to or from it skips that call.
    if (TeamGoal* old_goal = get_goal(current_goal_)) old_goal->terminate();
    if (TeamGoal* new_goal = get_goal(next_goal_)) new_goal->activate();
    current_goal_ = next_goal_;
  }
  TeamGoal* goal = get_goal(current_goal_);
  if (!goal) return;
  const std::int32_t result = goal->update(dt);
  if (result == GOAL_COMPLETED) {
    // A goal that asked for a successor during its update has already changed next_goal_, and that
    // request must survive. Otherwise the goal is terminated in the next run(), not here.
    if (current_goal_ == next_goal_ && current_goal_ != TG_NONE) {
      reset_agents();
      next_goal_ = TG_NONE;
    }
  } else if (result == GOAL_FAILED && current_goal_ == TG_GETBALL) {
    reset_agents();
    next_goal_ = TG_NONE;
  }
}

// Asking again for the current or requested goal does nothing, so the agents are not cleared on
// every tick. For example, when goal 1 has just completed (current 1, next 0), choose(1) leaves
// next at 0; run() ends the goal, and only the tick after can start it again.
void TeamAI::choose(std::int32_t id) {
  if (current_goal_ == id || next_goal_ == id) return;
  reset_agents();
  next_goal_ = id;
}

void TeamAI::decide() {
  ITeamMatch* match = team_.get_match();
  if (!match) return;
  const eMatchStateId state = match->get_current_state_id();
  const IBallTeam* executing = match->get_standard_situation_team();
  const bool ours = executing == static_cast<const IBallTeam*>(&team_);
  const bool others = executing && !ours;
  BallModel* ball = team_.get_ball();
  const bool ball_taken = ball && (ball->get_ball_holder() || ball->get_ball_owner());

  switch (state) {
    case MS_PLAYING:
      if (!ball) return;
      if (!ball_taken) {
        TeamModel* enemy = team_.get_enemy_team();
        // While a free ball lies in the enemy's goal area the team keeps the goal it has.
        if (enemy && ball->is_in_goal_area(enemy->get_side())) return;
        choose(TG_GETBALL);
      } else if (team_.get_actual_state() == TS_ATTACK) {
        // The tactical moves run on once the build-up has handed over.
        if (next_goal_ == TG_PREPARE_ATTACK || next_goal_ == TG_EXECUTE_MOVE ||
            current_goal_ == TG_PREPARE_ATTACK)
          return;
        // Reached after a finished tactical move too: current is then 7 and next 0, so the guard
        // above lets it through and the build-up starts again.
        choose(TG_PREPARE_ATTACK);
      } else if (team_.get_actual_state() == TS_DEFEND) {
        choose(TG_DEFEND);
      }
      return;
    case MS_FREETHROW:
      // With no executing team known this side defends, whereas the three set pieces below wait
      // until a team is set.
      choose(ours ? TG_FREE_THROW : TG_DEFEND);
      return;
    case MS_GOALTHROW:
      if (ours || others) choose(ours ? TG_DROPPING : TG_DEFEND);
      return;
    case MS_THROWIN:
      if (ours || others) choose(ours ? TG_THROWIN : TG_DEFEND);
      return;
    case MS_KICKOFF:
      if (ours || others) choose(ours ? TG_KICKOFF : TG_DEFEND);
      return;
    case MS_LEAVEFIELD:
      choose(TG_LEAVE_FIELD);
      return;
    case MS_GOTOFIELD:
      choose(TG_ENTER_FIELD);
      return;
    case MS_7MTHROW:
      choose(TG_SEVEN_METER);
      return;
    default:
      return;
  }
}

void TeamAI::write_replay_state(qapf::tArchive& archive) const {
  record::write_small(archive, current_goal_);
  record::write_small(archive, next_goal_);
  archive.write<std::uint8_t>(static_cast<std::uint8_t>(goals_.size()));
  // The records carry no ids; they follow the map's ascending key order, which the reader relies
  // on.
  for (const auto& entry : goals_) entry.second->write_replay_state(archive);
}

void TeamAI::read_replay_state(qapf::tArchive& archive) {
  const std::int32_t current = record::read_small(archive, TG_NONE, TG_ENTER_FIELD, "a team goal");
  const std::int32_t next = record::read_small(archive, TG_NONE, TG_ENTER_FIELD, "a team goal");
  // A different number of goals would shift every record after this point, so the count is
  // compared before any goal reads.
  if (archive.read<std::uint8_t>() != goals_.size()) replay::fail("a team's goal count differs");
  // The ids are set directly, with no activate() or terminate(); each goal restores its own
  // running state from its record.
  current_goal_ = current;
  next_goal_ = next;
  for (auto& entry : goals_) entry.second->read_replay_state(archive, team_.get_environment());
}

TeamAI* team_ai_of(TeamModel& team) {
  // A match's teams run this very class: a type comparison finds it
  // without the cross cast.
  ITeamAI& ai = team.get_team_ai();
  // The static_cast is valid because the dynamic type is exactly TeamAI; a derived class fails
  // this test and takes the dynamic_cast.
  if (typeid(ai) == typeid(TeamAI)) return static_cast<TeamAI*>(&ai);
  return dynamic_cast<TeamAI*>(&ai);
}

}  // namespace ov::ai
