#pragma once
// The computer's side of players and teams as this folder sees it: each
// player has an agent that picks and follows its goals, each team a team AI
// that decides for the whole team. The AI implements these interfaces and
// hands a factory to the teams; without one (tests, sandboxes) the players
// get null agents that never act.

#include <cstdint>
#include <memory>

namespace qapf {
struct tArchive;
}

namespace ov {

class PlayerModel;
class TeamModel;

class IPlayerAgent {
 public:
  virtual ~IPlayerAgent() = default;
  // Once per tick from the player's update, while the player is on court,
  // after his look direction and team switch and before his actions. The
  // agent switches goals in any case but runs its goal only while the
  // player's agent_enabled is set (no action owns the body).
  virtual void update(float dt) = 0;
  virtual bool has_current_goal() const = 0;
  // Id of the goal the agent runs now; 0 for none.
  virtual std::int32_t get_current_goal_id() const { return 0; }
  // Id of the goal the agent takes up next; 0 for none. The interchange goal
  // is 16.
  virtual std::int32_t get_next_goal_id() const = 0;
  // Whether the tactics may give the agent its next goal; a null agent takes
  // none.
  virtual bool accepts_goals() const { return false; }
  // The goal the agent takes up next; writers check accepts_goals first.
  virtual void set_next_goal_id(std::int32_t /*id*/) {}
  virtual void clear_goal() = 0;
  // A human takes this player over.
  virtual void on_human_get_control() = 0;
  // A player of the match started an action (numbered as the executor's).
  virtual void on_action_started(PlayerModel* actor, std::int32_t action) = 0;
  // Snapshots: the agent's state at the end of its player's replay state;
  // nothing by default. A damaged record raises qapf::ArchiveException.
  virtual void write_replay_state(qapf::tArchive& /*archive*/) const {}
  virtual void read_replay_state(qapf::tArchive& /*archive*/) {}
};

class ITeamAI {
 public:
  virtual ~ITeamAI() = default;
  // Once per tick from the team's update.
  virtual void update(float dt) = 0;
  // Snapshots: as the player agent's, at the end of the team's replay state.
  virtual void write_replay_state(qapf::tArchive& /*archive*/) const {}
  virtual void read_replay_state(qapf::tArchive& /*archive*/) {}
};

// Creates the agents of one match; held by the match's creator for as long
// as the teams live.
class IAgentFactory {
 public:
  virtual ~IAgentFactory() = default;
  virtual std::unique_ptr<IPlayerAgent> create_player_agent(PlayerModel& player) = 0;
  virtual std::unique_ptr<ITeamAI> create_team_ai(TeamModel& team) = 0;
};

// The id of the agent goal that takes a player to the bench.
constexpr std::int32_t INTERCHANGE_GOAL = 16;

// An agent without goals: it never moves its player.
class NullPlayerAgent : public IPlayerAgent {
 public:
  void update(float) override {}
  bool has_current_goal() const override { return false; }
  std::int32_t get_next_goal_id() const override { return 0; }
  void clear_goal() override {}
  void on_human_get_control() override {}
  void on_action_started(PlayerModel*, std::int32_t) override {}
};

class NullTeamAI : public ITeamAI {
 public:
  void update(float) override {}
};

}  // namespace ov
