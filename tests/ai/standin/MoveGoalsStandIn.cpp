// Temporary stand-in bodies of the movement, get-ball and pass goals, built
// only while the real ones are not in the tree.
#include "ai/goals/BallGoals.h"
#include "ai/goals/MoveGoals.h"

#include "common/Exceptions.h"
#include "match/BallModel.h"
#include "player/PlayerModel.h"
#include "player/TeamModel.h"

#include <limits>

namespace ov::ai {

namespace {

// A locked look-at belongs to someone else's order, so it keeps its direction.
void face_movement(PlayerModel& player) {
  if (player.get_look_at().is_locked()) return;
  player.get_look_at().look_at_movement_direction();
  player.get_look_at().update();
}

}  // namespace

// Restarting an active goal ends the old run first. The zero timer makes the first update issue
// the move at once.
void MoveToGoal::activate() {
  if (active_) terminate();
  active_ = true;
  finished_ = false;
  timer_ = 0.0f;
}

void MoveToGoal::terminate() {
  active_ = false;
}

void MoveToGoal::issue_move() {
  const action::eActionType current = owner_->get_current_action_id();
  const BallModel* ball = owner_->get_ball();
  // While the player catches or grabs a ball that nobody holds yet, no move is ordered; update()
  // tries again 0.1 s later.
  if ((current == action::AT_CATCH || current == action::AT_GRAB) && ball &&
      !ball->get_ball_holder())
    return;
  // The target is a floor point, so its y is the world's z.
  owner_->get_motion().move_to(
      qomgal::tTransform(Ogre::Vector3(target_.x, 0.0f, target_.y), Ogre::Quaternion::IDENTITY),
      movement::MLT_RUN, move_flag_);
}

// Ends within 0.25 m of the target (0.0625 is 0.25 squared) and otherwise repeats the order about
// every 0.1 s. With dt 0.04 the timer goes 0.1, 0.06, 0.02, -0.02, so every third update issues a
// move.
std::int32_t MoveToGoal::update(float dt) {
  if (blocked_by_human()) return GOAL_FAILED;
  timer_ -= dt;
  finished_ = owner_->get_position_2d().squaredDistance(target_) < 0.0625f;
  if (finished_) {
    terminate();
    return GOAL_COMPLETED;
  }
  if (timer_ <= 0.0f) {
    issue_move();
    timer_ = 0.1f;
  }
  return GOAL_RUNNING;
}

// Without a team the previous target stays.
void GoOnPositionGoal::compute_target() {
  TeamModel* team = owner_->get_team();
  if (!team) return;
  move_.set_target(team->get_formation_position(*owner_, formation_type_).position_2d + offset_);
}

void GoOnPositionGoal::activate() {
  // Type 3 leaves the choice to the team state at activation: 2 when defending, otherwise 1. This
  // must come before compute_target(), which reads the type.
  if (formation_type_ == 3) formation_type_ = owner_->get_adopted_team_state() == TS_DEFEND ? 2 : 1;
  compute_target();
  active_ = true;
}

// Never reports completion: once the inner move has arrived and gone inactive, the next update
// starts it again, which holds the player at his place.
std::int32_t GoOnPositionGoal::update(float dt) {
  if (blocked_by_human()) return GOAL_FAILED;
  if (!move_.is_active()) {
    face_movement(*owner_);
    move_.activate();
  }
  move_.update(dt);
  return GOAL_RUNNING;
}

void GetBallGoal::activate() {
  active_ = true;
  // The inner move makes its own check for human control, so it needs the same permission or it
  // would refuse a human's player.
  move_.set_allow_human_control(allow_human_control_);
  move_.set_move_flag(true);
  move_.activate();
}

void GetBallGoal::terminate() {
  if (move_.is_active()) move_.terminate();
  // The permission lasts for one run and must be given again before the next.
  ignore_goal_areas_ = false;
  active_ = false;
}

std::int32_t GetBallGoal::update(float dt) {
  if (blocked_by_human()) return GOAL_FAILED;
  BallModel* ball = owner_->get_ball();
  if (!ball) return GOAL_FAILED;
  if (owner_->holds_ball()) {
    terminate();
    return GOAL_COMPLETED;
  }
  // The target follows the ball in every update. The move goes inactive whenever it arrives, so it
  // may need a restart.
  move_.set_target(ball->get_position_2d());
  if (!move_.is_active()) move_.activate();
  move_.update(dt);
  // Only a free ball within 0.5 m (0.25 is 0.5 squared) is taken. The goal still reports running
  // here; completion comes from the holds_ball() check in a later update.
  if (!ball->get_ball_holder() &&
      ball->get_position_2d().squaredDistance(owner_->get_position_2d()) < 0.25f)
    ball->set_ball_holder(owner_);
  return GOAL_RUNNING;
}

void PassGoal::set_receiver(PlayerModel* receiver) {
  if (receiver == owner_)
    raise_invalid_state(119, "PassGoal",
                        "PassGoal gets my_entity as receiver (giver and receiver are the same)",
                        "PassGoal::set_receiver()");
  receiver_ = receiver;
}

void PassGoal::activate() {
  active_ = true;
  if (!use_score_method_ && (!receiver_ || !owner_))
    raise_invalid_state(36, "PassGoal",
                        "The Player and the pass receiver (or a score method) must be set before "
                        "activate is called",
                        "PassGoal::activate()");
}

// The pass options and the score method are dropped, so they must be set anew for each pass; the
// receiver stays.
void PassGoal::terminate() {
  quick_ = first_flag_ = use_score_method_ = false;
  score_method_ = nullptr;
  active_ = false;
}

std::int32_t PassGoal::update(float) {
  BallModel* ball = owner_->get_ball();
  if (!ball || !owner_->holds_ball()) {
    terminate();
    return GOAL_COMPLETED;
  }
  PlayerModel* receiver = receiver_;
  if (use_score_method_ && owner_->get_team()) {
    // Starts below every ordinary rating, so negative ones can win too. Among equals the first
    // player stays: ratings 0.2, 0.7, 0.7 pick the second. With no field players the receiver set
    // before is kept.
    float best = -std::numeric_limits<float>::max();
    for (PlayerModel* c : owner_->get_team()->get_field_players()) {
      const float rating = score_method_(c);
      if (rating > best) {
        best = rating;
        receiver = c;
      }
    }
    receiver_ = receiver;
  }
  // The stand-in hands the ball over at once.
  if (receiver) ball->set_ball_holder(receiver);
  terminate();
  return GOAL_COMPLETED;
}

}  // namespace ov::ai
