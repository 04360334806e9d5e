#pragma once
// Goals: small state machines the AI runs once per match tick. An agent
// goal steers one player and belongs to his agent; a team goal steers a
// whole team by writing its players' next agent goals, and belongs to the
// team AI. Goals are created once per owner and reused for the whole match.

#include <qapf/TypeRecord.h>

#include "player/TeamFormation.h"

#include <cstdint>
#include <initializer_list>
#include <utility>
#include <vector>

namespace qapf {
struct tArchive;
class Environment;
}  // namespace qapf

namespace ov {
class PlayerModel;
class TeamModel;
}  // namespace ov

namespace ov::ai {

class IAgentGoalSetup;

// Results of Goal::update.
enum eGoalResult : std::int32_t {
  GOAL_FAILED = -1,
  GOAL_RUNNING = 0,
  GOAL_COMPLETED = 1,
};

// Messages handed to a running agent goal; told apart by run-time type.
struct tGoalMessage {
  virtual ~tGoalMessage() = default;
};
// The named player is the one who is to get the ball.
struct tGetBallMessage : tGoalMessage {
  explicit tGetBallMessage(PlayerModel* who) : player(who) {}
  PlayerModel* player = nullptr;
};
// A human took control of the goal's player.
struct tHumanGetControlMessage : tGoalMessage {};
// The goal's player was given a time penalty.
struct tGetTimePenality : tGoalMessage {};

class Goal {
  QAPF_ROOT_TYPE_RECORD(Goal)

 public:
  virtual ~Goal() = default;
  virtual void activate() { active_ = true; }
  // Callable on an inactive goal.
  virtual void terminate() { active_ = false; }
  // One tick; a GOAL_* result.
  virtual std::int32_t update(float /*dt*/) { return GOAL_RUNNING; }
  virtual void handle_message(const tGoalMessage& /*message*/) {}
  bool is_active() const { return active_; }

  // Snapshots: every member that outlives a tick. The read restores them as
  // they were (no activate or terminate runs); references are model ids, and
  // a damaged value raises qapf::ArchiveException.
  virtual void write_replay_state(qapf::tArchive& archive) const;
  virtual void read_replay_state(qapf::tArchive& archive, qapf::Environment* game);

 protected:
  // The base classes' flags and the goal's own ones in one byte.
  void write_flags(qapf::tArchive& archive, std::initializer_list<bool> own) const;
  // Restores the base classes' flags; the own ones come back from bit 0 on.
  std::uint32_t read_flags(qapf::tArchive& archive, int own_count);
  // The base classes' flags from bit 0 on; count is their number.
  virtual std::uint32_t base_flags(int& count) const;
  virtual void restore_base_flags(std::uint32_t bits);

  bool active_ = false;
};

class AgentGoal : public Goal {
  QAPF_TYPE_RECORD(AgentGoal, Goal)

 public:
  explicit AgentGoal(PlayerModel* owner) : owner_(owner) {}
  // A time penalty or a human taking over ends the goal.
  void handle_message(const tGoalMessage& message) override;
  virtual void set_owner(PlayerModel* owner) { owner_ = owner; }
  PlayerModel* get_owner() const { return owner_; }
  bool get_allow_human_control() const { return allow_human_control_; }
  void set_allow_human_control(bool allow) { allow_human_control_ = allow; }

  void write_replay_state(qapf::tArchive& archive) const override;
  void read_replay_state(qapf::tArchive& archive, qapf::Environment* game) override;

 protected:
  std::uint32_t base_flags(int& count) const override;
  void restore_base_flags(std::uint32_t bits) override;

  // True when update must fail at once: a human controls the owner and the
  // goal does not allow it.
  bool blocked_by_human() const;

  bool allow_human_control_ = false;
  PlayerModel* owner_ = nullptr;
};

// A formation position's player going out and the one coming in.
using tSubstitution = std::pair<PlayerModel*, PlayerModel*>;

class TeamGoal : public Goal {
  QAPF_TYPE_RECORD(TeamGoal, Goal)

 public:
  explicit TeamGoal(TeamModel* team) : team_(team) {
    substitutions_.reserve(TeamFormation::POSITION_COUNT);
  }
  // False while the going-out player's agent runs or is about to run a time
  // penalty (12) or an interchange (16).
  virtual bool may_substitute(PlayerModel* out, PlayerModel* in);
  // Sends tired players to the bench for fresher ones of their position.
  void run_substitutions();
  // The substitutions the positions call for, appended to pairs.
  void collect_substitutions(TeamFormation::tPositionList& positions,
                             std::vector<tSubstitution>& pairs);
  TeamModel* get_team() const { return team_; }
  // Who fills in the agent goals this goal chooses (agent_goal_setup).
  IAgentGoalSetup& agent_goal_setup() const;

 protected:
  TeamModel* team_ = nullptr;
  // The pairs of the last run_substitutions; keeps its room.
  std::vector<tSubstitution> substitutions_;
};

}  // namespace ov::ai
