#pragma once
// Agent goals around the ball: running to a free or flying ball and picking
// it up, and passing it to a given receiver or to the best-rated team-mate.

#include "ai/Goal.h"
#include "ai/MoveGoals.h"
#include "ball/BallListener.h"

#include <OgreVector.h>

#include <cstdint>
#include <functional>

namespace ov {
class BallModel;
}

namespace ov::ai {

// Runs to where the ball will be and grabs it when it is within reach.
// Completes when the player holds the ball, the grab ended, or the ball may
// not be chased (it lies in a goal area outside play); fails when another
// player is named the one to get the ball.
class GetBallGoal : public AgentGoal, public BallListener {
  QAPF_TYPE_RECORD(GetBallGoal, AgentGoal)

 public:
  explicit GetBallGoal(PlayerModel* owner);
  ~GetBallGoal() override;

  // Without a ball the goal stays inactive.
  void activate() override;
  void terminate() override;
  std::int32_t update(float dt) override;
  void handle_message(const tGoalMessage& message) override;
  void set_owner(PlayerModel* owner) override;

  // The ball's flight changed.
  void on_ball_event(std::int32_t kind, BallCollector* collector) override;

  // Re-aims at the ball: 0, or -1 when the ball may not be chased.
  std::int32_t plan();
  // Ball position + ball velocity * (0.25 * distance to the player), (x, z).
  Ogre::Vector2 aim_point() const;

  void set_ignore_goal_areas(bool ignore) { ignore_goal_areas_ = ignore; }
  bool get_ignore_goal_areas() const { return ignore_goal_areas_; }
  bool is_picking() const { return picking_; }
  bool is_failed() const { return failed_; }
  bool get_replan() const { return replan_; }
  BallModel* get_ball() const { return ball_; }
  // A ball other than the team's (a player without a team).
  void set_ball(BallModel* ball);
  MoveToGoal& get_move() { return move_; }

  void write_replay_state(qapf::tArchive& archive) const override;
  void read_replay_state(qapf::tArchive& archive, qapf::Environment* game) override;

 private:
  void listen(bool on);

  bool failed_ = false;
  bool picking_ = false;
  bool ignore_goal_areas_ = false;
  BallModel* ball_ = nullptr;
  MoveToGoal move_;
  float timer_ = 0.0f;   // seconds until the first re-plan
  bool replan_ = false;  // once set, the goal plans at every update
  bool listening_ = false;
};

// Passes the ball, once the player holds it, to the receiver or to the
// team-mate the score method rates highest; completes when the ball has
// left him. Without any receiver he keeps the ball.
class PassGoal : public AgentGoal {
  QAPF_TYPE_RECORD(PassGoal, AgentGoal)

 public:
  using ScoreMethod = std::function<float(const PlayerModel*)>;

  explicit PassGoal(PlayerModel* owner);

  void activate() override;
  void terminate() override;
  std::int32_t update(float dt) override;
  void set_owner(PlayerModel* owner) override;

  // The owner himself raises InvalidStateException; null is allowed.
  void set_receiver(PlayerModel* receiver);
  PlayerModel* get_receiver() const { return receiver_; }
  void set_score_method(ScoreMethod method);
  // Switched on without a stored method, the keeper's rating is used.
  void set_use_score_method(bool use);
  bool get_use_score_method() const { return use_score_method_; }
  void set_quick(bool quick) { quick_ = quick; }
  bool get_quick() const { return quick_; }
  void set_first_flag(bool first) { first_flag_ = first; }
  bool get_first_flag() const { return first_flag_; }
  void set_reenable_separation(bool reenable) { reenable_separation_ = reenable; }
  bool get_reenable_separation() const { return reenable_separation_; }
  // Whether the player is still stepping out of the goal mouth.
  bool is_leaving_goal_mouth() const { return active_ && move_.is_active(); }
  MoveToGoal& get_move() { return move_; }

  // The keeper's rating of a team-mate as the receiver of his pass: best
  // around 8 m from the team-mate's own goal, never inside his goal area.
  static float rate_keeper_pass_receiver(const PlayerModel* candidate);

  void write_replay_state(qapf::tArchive& archive) const override;
  void read_replay_state(qapf::tArchive& archive, qapf::Environment* game) override;

 private:
  // The best-rated team-mate, the earlier of equal ratings; null for none.
  PlayerModel* choose_receiver() const;
  // The team-mate nearest the owner who can take a pass (on the court, not
  // on his way off); null for none.
  PlayerModel* nearest_staying_mate() const;

  PlayerModel* receiver_ = nullptr;  // kept across runs
  MoveToGoal move_;
  bool quick_ = false;
  bool first_flag_ = false;
  bool reenable_separation_ = false;
  bool use_score_method_ = false;
  ScoreMethod score_method_;
};

}  // namespace ov::ai
