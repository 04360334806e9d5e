#pragma once
// Agent goals that move a player to a point and keep him there: the basic
// move that every other moving goal embeds, standing still, holding the
// formation position, following a path, leaving an area, and running free.
// They move the player only through his body's move orders.

#include "ai/Goal.h"
#include "engine/MatchTypes.h"

#include <OgreVector.h>

#include <cstdint>
#include <vector>

namespace ov::ai {

// Moves the player to the target at the pace the need calls for; the order
// is renewed every 0.1 s until the body reports it reached the target.
class MoveToGoal : public AgentGoal {
  QAPF_TYPE_RECORD(MoveToGoal, AgentGoal)

 public:
  // How fast the player goes. A reposition (a set attack or defence
  // shifting, a walk to a place in a break) walks, and runs only while the
  // target is more than the reposition's reach away.
  enum ePace : std::int32_t { PACE_RUN = 0, PACE_SPRINT = 1, PACE_REPOSITION = 2 };

  explicit MoveToGoal(PlayerModel* owner);

  // Starts again when already active.
  void activate() override;
  void terminate() override;
  std::int32_t update(float dt) override;

  // Moves to the target, unless a catch or grab waits for the free ball.
  void issue_move();
  // The pace is the owner goal's choice, set when it is made or before
  // every update (it is not part of the goal's snapshot).
  void set_pace(ePace pace, float reach = REPOSITION_REACH) {
    pace_ = pace;
    reach_ = reach;
  }
  ePace get_pace() const { return pace_; }
  // The locomotion (movement::eLocomotionType) of the pace for a target
  // that far away (a reposition walks in every break of play while he is in
  // his own half; a run with the ball in a break is a restart's taker on
  // his way to the spot, who sprints).
  std::int32_t locomotion_for(float distance) const;
  // Metres beyond which a reposition runs: a player's in a set attack or
  // in a break, a beaten defender's.
  static constexpr float REPOSITION_REACH = 14.0f;
  static constexpr float BEATEN_REACH = 3.0f;
  // A defender's on his way back to his line once the ball is lost.
  static constexpr float RETREAT_REACH = 8.5f;
  // The first seconds of a possession, in which the attack breaks and the
  // defence gets back.
  static constexpr float TRANSITION_SECONDS = 8.0f;
  // Whether his team is in that state (attacking or defending) in the
  // first seconds of the possession, in open play.
  bool in_transition(eTeamState state) const;
  void set_target(const Ogre::Vector2& target) { target_ = target; }
  // A court point (x, y, z): its x and z.
  void set_target(const Ogre::Vector3& target) { set_target(Ogre::Vector2(target.x, target.z)); }
  const Ogre::Vector2& get_target() const { return target_; }
  // Handed with every move order.
  void set_move_flag(bool flag) { move_flag_ = flag; }
  bool get_move_flag() const { return move_flag_; }
  bool is_finished() const { return finished_; }

  void write_replay_state(qapf::tArchive& archive) const override;
  void read_replay_state(qapf::tArchive& archive, qapf::Environment* game) override;

 private:
  // The body stands idle again after an order of this run.
  void poll_body();

  float timer_ = 0.0f;  // seconds until the order is renewed
  bool finished_ = false;
  bool move_flag_ = false;
  Ogre::Vector2 target_ = Ogre::Vector2::ZERO;
  bool ordered_ = false;  // an order of this run went out
  ePace pace_ = PACE_RUN;
  float reach_ = REPOSITION_REACH;
};

// Stands still; never completes.
class WaitGoal : public AgentGoal {
  QAPF_TYPE_RECORD(WaitGoal, AgentGoal)

 public:
  explicit WaitGoal(PlayerModel* owner) : AgentGoal(owner) {}
  void activate() override;
  std::int32_t update(float dt) override;
};

// Keeps the player on his formation position plus an offset; the
// formation follows the team state he has adopted. Never completes.
class GoOnPositionGoal : public AgentGoal {
  QAPF_TYPE_RECORD(GoOnPositionGoal, AgentGoal)

 public:
  enum eFormationType : std::int32_t { FT_ATTACK = 1, FT_DEFENCE = 2, FT_ADOPTED = 3 };

  explicit GoOnPositionGoal(PlayerModel* owner);

  void activate() override;
  std::int32_t update(float dt) override;
  void set_owner(PlayerModel* owner) override;

  // The move's target := formation position + offset.
  void compute_target();
  void set_offset(const Ogre::Vector2& offset) { offset_ = offset; }
  const Ogre::Vector2& get_offset() const { return offset_; }
  void set_formation_type(std::int32_t type) { formation_type_ = type; }
  std::int32_t get_formation_type() const { return formation_type_; }
  MoveToGoal& get_move() { return move_; }

  void write_replay_state(qapf::tArchive& archive) const override;
  void read_replay_state(qapf::tArchive& archive, qapf::Environment* game) override;

 private:
  Ogre::Vector2 offset_ = Ogre::Vector2::ZERO;
  std::int32_t formation_type_ = FT_ADOPTED;
  MoveToGoal move_;
};

// Runs through the points of a path one after the other.
class MovePathGoal : public AgentGoal {
  QAPF_TYPE_RECORD(MovePathGoal, AgentGoal)

 public:
  explicit MovePathGoal(PlayerModel* owner);

  // An empty path raises InvalidParametersException (the goal is active).
  void activate() override;
  void terminate() override;
  std::int32_t update(float dt) override;
  void set_owner(PlayerModel* owner) override;

  // The points to run through, from the first.
  void set_path(const std::vector<Ogre::Vector2>& path);
  const std::vector<Ogre::Vector2>& get_path() const { return path_; }
  std::uint32_t get_next_point() const { return next_point_; }

  void write_replay_state(qapf::tArchive& archive) const override;
  void read_replay_state(qapf::tArchive& archive, qapf::Environment* game) override;

 private:
  std::uint32_t next_point_ = 0;
  MoveToGoal move_;
  std::vector<Ogre::Vector2> path_;
};

// Holds the player's slot while nothing else is wanted: never fails, never
// completes, also for a human-controlled player.
class RunFreeGoal : public AgentGoal {
  QAPF_TYPE_RECORD(RunFreeGoal, AgentGoal)

 public:
  explicit RunFreeGoal(PlayerModel* owner) : AgentGoal(owner) {}
};

// Takes the player out of an area and completes once he is outside.
class LeaveAreaGoal : public AgentGoal {
  QAPF_TYPE_RECORD(LeaveAreaGoal, AgentGoal)

 public:
  enum eArea : std::int32_t { LA_GOAL_AREA = 0, LA_FREE_THROW_ZONE = 1, LA_ENEMY_HALF = 2 };

  explicit LeaveAreaGoal(PlayerModel* owner);

  void activate() override;
  void terminate() override;
  // Area 0 raises UnimplementedException.
  std::int32_t update(float dt) override;
  void set_owner(PlayerModel* owner) override;

  void set_area(std::int32_t area) { area_ = area; }
  std::int32_t get_area() const { return area_; }
  // While set (the default, again after every run), no human may take the
  // player over and the goal runs on for a human-controlled player.
  void set_lock_human_control(bool lock) { lock_human_control_ = lock; }
  bool get_lock_human_control() const { return lock_human_control_; }
  MoveToGoal& get_move() { return move_; }

  void write_replay_state(qapf::tArchive& archive) const override;
  void read_replay_state(qapf::tArchive& archive, qapf::Environment* game) override;

 private:
  bool is_inside() const;

  MoveToGoal move_;
  bool lock_human_control_ = true;
  std::int32_t area_ = LA_ENEMY_HALF;
};

// The player's 2-D formation position of the type (1 attack, 2 defence, 3
// the adopted state's); his own position without a team.
Ogre::Vector2 formation_position_of(PlayerModel& player, std::int32_t type);

// Unless the look-at manager is locked, the player faces his movement.
void face_movement_direction(PlayerModel& player);

}  // namespace ov::ai
