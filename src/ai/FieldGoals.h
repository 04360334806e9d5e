#pragma once
// The goals that take a player off the court or bring him on: serving a
// time penalty beside the court, a substitution at the exchange point,
// leaving the court at the end of a period and entering it for the next.
// While they run no human controls the player; the time-penalty and
// interchange goals also keep team goals from giving him another goal.

#include "ai/BallGoals.h"
#include "ai/Goal.h"
#include "ai/MoveGoals.h"

#include <OgreVector.h>

#include <cstdint>

namespace ov::ai {

// The look-at lock of a player serving a time penalty.
constexpr int TIME_PENALTY_LOOK_LOCK = 5;

class TimePenalityGoal : public AgentGoal {
  QAPF_TYPE_RECORD(TimePenalityGoal, AgentGoal)

 public:
  enum ePhase : std::int32_t { PHASE_WALKING = 0, PHASE_WAITING = 1 };

  explicit TimePenalityGoal(PlayerModel* owner);
  void activate() override;
  void terminate() override;
  // Completes when the match no longer lists the penalty.
  std::int32_t update(float dt) override;
  void set_owner(PlayerModel* owner) override;

  // Where a player of that side waits for the end of his penalty and comes
  // back on: beside his team's bench, in its own half.
  static Ogre::Vector2 bench_point(float side_sign);
  std::int32_t get_phase() const { return phase_; }

  void write_replay_state(qapf::tArchive& archive) const override;
  void read_replay_state(qapf::tArchive& archive, qapf::Environment* game) override;

 private:
  // Out of the field-player list once the ball has left him.
  void leave_field_list();

  MoveToGoal move_;
  std::int32_t phase_ = PHASE_WALKING;
  bool left_list_ = false;
};

class InterchangeGoal : public AgentGoal {
  QAPF_TYPE_RECORD(InterchangeGoal, AgentGoal)

 public:
  explicit InterchangeGoal(PlayerModel* owner);
  void activate() override;
  void terminate() override;
  // Completes once the incoming player is on the court.
  std::int32_t update(float dt) override;
  void set_owner(PlayerModel* owner) override;

  // Only a player off the court; one on it raises InvalidStateException.
  void set_player_to_change(PlayerModel* player);
  PlayerModel* get_player_to_change() const { return player_to_change_; }

  void write_replay_state(qapf::tArchive& archive) const override;
  void read_replay_state(qapf::tArchive& archive, qapf::Environment* game) override;

 private:
  // The team-mate nearest the player who is not being changed himself and
  // can take a pass; null for none.
  PlayerModel* choose_receiver() const;

  PassGoal pass_;
  MoveToGoal move_;
  PlayerModel* player_to_change_ = nullptr;
};

class LeaveFieldGoal : public AgentGoal {
  QAPF_TYPE_RECORD(LeaveFieldGoal, AgentGoal)

 public:
  explicit LeaveFieldGoal(PlayerModel* owner);
  void activate() override;
  void terminate() override;
  // Completes when the player has left the court.
  std::int32_t update(float dt) override;
  void set_owner(PlayerModel* owner) override;
  const Ogre::Vector2& get_target() const { return move_.get_target(); }

  void write_replay_state(qapf::tArchive& archive) const override;
  void read_replay_state(qapf::tArchive& archive, qapf::Environment* game) override;

 private:
  MoveToGoal move_;
};

class EnterFieldGoal : public AgentGoal {
  QAPF_TYPE_RECORD(EnterFieldGoal, AgentGoal)

 public:
  explicit EnterFieldGoal(PlayerModel* owner);
  void activate() override;
  void terminate() override;
  // Completes when the player stands on the court.
  std::int32_t update(float dt) override;
  void set_owner(PlayerModel* owner) override;
  const Ogre::Vector2& get_target() const { return move_.get_target(); }

  void write_replay_state(qapf::tArchive& archive) const override;
  void read_replay_state(qapf::tArchive& archive, qapf::Environment* game) override;

 private:
  MoveToGoal move_;
};

}  // namespace ov::ai
