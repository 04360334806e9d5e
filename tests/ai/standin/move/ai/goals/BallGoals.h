/*
 * Two player goals built on AgentGoal: one embeds a movement goal for the same player, the other
 * keeps a receiver and the options of a pass. Setters only store their option, and activate,
 * update and terminate are the steps through which an agent runs either goal.
 */
#pragma once
// Temporary stand-in for the get-ball and pass goals, used only while the
// real ones are not in the tree. Removed when the real header lands.

#include "ai/Goal.h"
#include "ai/goals/MoveGoals.h"

#include <functional>

namespace ov::ai {

class GetBallGoal : public AgentGoal {
  QAPF_TYPE_RECORD(GetBallGoal, AgentGoal)

 public:
  explicit GetBallGoal(PlayerModel* owner) : AgentGoal(owner), move_(owner) {}
  void activate() override;
  void terminate() override;
  std::int32_t update(float dt) override;
  void set_ignore_goal_areas(bool ignore) { ignore_goal_areas_ = ignore; }
  bool get_ignore_goal_areas() const { return ignore_goal_areas_; }

 private:
  bool ignore_goal_areas_ = false;
  // Held by value and built with the same owner, so it lives exactly as long as this goal.
  MoveToGoal move_;
};

class PassGoal : public AgentGoal {
  QAPF_TYPE_RECORD(PassGoal, AgentGoal)

 public:
  using ScoreMethod = std::function<float(const PlayerModel*)>;
  explicit PassGoal(PlayerModel* owner) : AgentGoal(owner) {}
  void activate() override;
  void terminate() override;
  std::int32_t update(float dt) override;
  void set_receiver(PlayerModel* receiver);
  PlayerModel* get_receiver() const { return receiver_; }
  void set_score_method(ScoreMethod method) {
    // Raised together with the method, so an empty function still counts as one that was set.
    use_score_method_ = true;
    score_method_ = std::move(method);
  }
  void set_first_flag(bool first) { first_flag_ = first; }
  void set_quick(bool quick) { quick_ = quick; }

 private:
  PlayerModel* receiver_ = nullptr;
  bool quick_ = false;
  bool first_flag_ = false;
  bool use_score_method_ = false;
  ScoreMethod score_method_;
};

}  // namespace ov::ai
