#pragma once
// The computer's side of one team: every tick it picks one of its twelve
// team goals from the match state, the team taking the set piece, ball
// possession and the team's attack or defence state, and runs it. Team goals
// steer the players through their agents' next goal ids.

#include "ai/AgentOrders.h"
#include "ai/Goal.h"
#include "player/PlayerAgent.h"

#include <cstdint>
#include <map>
#include <memory>

namespace ov {
class TeamModel;
}

namespace ov::ai {

class DefendTeamGoal;

// Team goal ids; 0 is none.
enum eTeamGoalId : std::int32_t {
  TG_NONE = 0,
  TG_GETBALL = 1,
  TG_THROWIN = 2,
  TG_DROPPING = 3,
  TG_KICKOFF = 4,
  TG_DEFEND = 5,
  TG_PREPARE_ATTACK = 6,
  TG_EXECUTE_MOVE = 7,
  TG_GETBALL_TO_PLAYER = 8,
  TG_SEVEN_METER = 9,
  TG_FREE_THROW = 10,
  TG_LEAVE_FIELD = 11,
  TG_ENTER_FIELD = 12,
};

class TeamAI : public ITeamAI, public AgentGoalSetupHolder {
 public:
  explicit TeamAI(TeamModel& team);
  ~TeamAI() override;
  TeamAI(const TeamAI&) = delete;
  TeamAI& operator=(const TeamAI&) = delete;

  // An error of a goal is logged and resets the team's goal (see AIErrors.h).
  void update(float dt) override;
  // Clears the agent goal of every field player (the keeper keeps his).
  void reset_agents();
  DefendTeamGoal* get_defend_team_goal() const;
  TeamGoal* get_goal(std::int32_t id) const;
  // Puts the goal (owned from now on) under the id in place of the one
  // there, which is deleted; the current goal cannot be replaced.
  void set_goal(std::int32_t id, std::unique_ptr<TeamGoal> goal);
  std::int32_t get_current_goal_id() const { return current_goal_; }
  std::int32_t get_next_goal_id() const { return next_goal_; }
  void set_next_goal_id(std::int32_t id) { next_goal_ = id; }
  TeamModel& get_team() const { return team_; }
  // The goal ids and every goal's record in id order.
  void write_replay_state(qapf::tArchive& archive) const override;
  void read_replay_state(qapf::tArchive& archive) override;

 private:
  void run(float dt);
  // After an error: the current goal is dropped and the agents cleared.
  void recover();
  void decide();
  void choose(std::int32_t id);

  std::map<std::int32_t, TeamGoal*> goals_;
  std::int32_t current_goal_ = TG_NONE;
  std::int32_t next_goal_ = TG_NONE;
  TeamModel& team_;
};

// The team's AI as ours; null when the team has another kind.
TeamAI* team_ai_of(TeamModel& team);

// Creates the twelve team goals in the order of their table; defined with
// the team goals.
void create_team_goals(TeamModel& team, std::map<std::int32_t, TeamGoal*>& goals);

}  // namespace ov::ai
