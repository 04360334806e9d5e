#pragma once
// The computer's agent of one player: it owns one goal of every kind, runs
// at most one at a time and switches only at its own update, to the goal
// whose id the team goals, tactical moves and the match write as its next
// goal. By itself it orders the catch of a team-mate's pass to its player
// and the keeper's save of a shot at his goal.

#include "ai/Goal.h"
#include "player/PlayerAgent.h"

#include <array>
#include <cstdint>
#include <map>
#include <memory>

namespace qapf {
struct tArchive;
}

namespace ov {
class PlayerModel;
}

namespace ov::ai {

class GoOnPositionGoal;
class GetBallGoal;
class DefendGoal;
class HoldEnemyGoal;
class InterchangeGoal;
class InterceptionGoal;
class SevenMeterThrowerGoal;
class SevenMeterKeeperGoal;

// Agent goal ids; 0 is none. 7 has no agent goal: it names the team's
// tactical moves in debug output.
enum eAgentGoalId : std::int32_t {
  AG_NONE = 0,
  AG_MOVETO = 1,
  AG_GETBALL = 2,
  AG_WAIT = 3,
  AG_GOONPOSITION = 4,
  AG_DEFEND = 5,
  AG_MOVEPATH = 6,
  AG_EXEC_MOVE = 7,
  AG_PIVOT = 8,
  AG_RUNFREE = 9,
  AG_HOLDENEMY = 10,
  AG_KEEPER = 11,
  AG_TIMEPENALITY = 12,
  AG_7M_KEEPER = 13,
  AG_7M_THROWER = 14,
  AG_PASS = 15,
  AG_INTERCHANGE = 16,
  AG_INTERCEPTION = 17,
  AG_LEAVEFIELD = 18,
  AG_ENTERFIELD = 19,
  AG_ATTACKER = 20,
  AG_SIDEPLAYER = 21,
  AG_LEAVEAREA = 22,
};

// "AG_..." for the ids that have a debug name, "AG_???" for the others.
const char* get_agent_goal_name(std::int32_t id);

class PlayerAgentAI : public IPlayerAgent {
 public:
  explicit PlayerAgentAI(PlayerModel& owner);
  ~PlayerAgentAI() override;
  PlayerAgentAI(const PlayerAgentAI&) = delete;
  PlayerAgentAI& operator=(const PlayerAgentAI&) = delete;

  // IPlayerAgent
  void update(float dt) override;
  bool has_current_goal() const override { return current_goal_ != AG_NONE; }
  std::int32_t get_next_goal_id() const override { return next_goal_; }
  void clear_goal() override;
  void on_human_get_control() override;
  void on_action_started(PlayerModel* actor, std::int32_t action) override;

  // Writers of the next id check accepts_goals first.
  void set_next_goal_id(std::int32_t id) override { next_goal_ = id; }
  std::int32_t get_current_goal_id() const override { return current_goal_; }
  bool accepts_goals() const override { return accepts_goals_; }
  void set_accepts_goals(bool accepts) { accepts_goals_ = accepts; }
  std::int32_t get_last_result() const { return last_result_; }
  // True when id is the next id.
  bool has_goal(std::int32_t id) const { return next_goal_ == id; }
  AgentGoal* get_current_goal() const;
  AgentGoal* get_goal(std::int32_t id) const;
  // Puts the goal (owned from now on) under the id in place of the one
  // there, which is deleted; the current goal cannot be replaced.
  void set_goal(std::int32_t id, std::unique_ptr<AgentGoal> goal);
  // Hands a tGetBallMessage to the current goal.
  void send_get_ball_message(PlayerModel* player);
  // Seconds before the reaction to an opponent's throw whose action timer
  // shows throw_timer, for a draw of the game's generator.
  static float throw_reaction_delay(float throw_timer, std::int32_t draw);

  GoOnPositionGoal* get_go_on_position_goal() const;
  GetBallGoal* get_get_ball_goal() const;
  DefendGoal* get_defend_goal() const;
  HoldEnemyGoal* get_hold_enemy_goal() const;
  InterchangeGoal* get_interchange_goal() const;
  InterceptionGoal* get_interception_goal() const;
  SevenMeterThrowerGoal* get_seven_meter_thrower_goal() const;
  SevenMeterKeeperGoal* get_seven_meter_keeper_goal() const;

  // The agent's model record (the "serialize" part of a snapshot,
  // engine/Snapshot.h): only the owner's model id, an int32. The goals
  // live in the replay state below: a restored match needs them to go on
  // exactly, and the model record keeps its fixed layout.
  void serialize(qapf::tArchive& archive) const;
  void deserialize(qapf::tArchive& archive);
  // The goal ids, the accepts-goals flag, the last result and every goal's
  // record in id order.
  void write_replay_state(qapf::tArchive& archive) const override;
  void read_replay_state(qapf::tArchive& archive) override;

  PlayerModel& get_owner() const { return owner_; }

 private:
  void run(float dt);
  // After an error: the current goal is dropped (see AIErrors.h).
  void recover();
  void check_keeper_block();
  // by_id_ from goals_.
  void index_goals();

  std::int32_t last_result_ = GOAL_RUNNING;
  std::map<std::int32_t, AgentGoal*> goals_;
  // goals_ by id, for the look-ups of a tick.
  std::array<AgentGoal*, AG_LEAVEAREA + 1> by_id_{};
  std::int32_t current_goal_ = AG_NONE;
  std::int32_t next_goal_ = AG_NONE;
  bool accepts_goals_ = true;
  PlayerModel& owner_;
};

// The player's agent as the AI's; null when he has another kind of agent.
PlayerAgentAI* agent_of(PlayerModel& player);

// Creates the goals of one agent in the order of their table; defined with
// the goals.
void create_agent_goals(PlayerModel& owner, std::map<std::int32_t, AgentGoal*>& goals);

}  // namespace ov::ai
