#include "ball/BallCollector.h"

#include "ball/BallModel.h"

#include <qapf/Archive.h>

namespace ov {

BallCollector::BallCollector(qapf::Environment* game) : SkeletonAnimatedModel(game) {
  find_bones();
}

BallCollector::BallCollector(qapf::Environment* game, BallModel* match_ball)
    : SkeletonAnimatedModel(game), ball_(match_ball) {
  find_bones();
}

BallCollector::BallCollector(qapf::Environment* game, BallModel* match_ball,
                             const movement::tBodySetup& body)
    : SkeletonAnimatedModel(game, body), ball_(match_ball) {
  find_bones();
}

BallCollector::~BallCollector() = default;

void BallCollector::find_bones() {
  ball_bone_ = find_bone_handle("ball");
  opponent_bone_ = find_bone_handle("OpponentMover");
}

// The body's model record: the physical part (PhysicalModel::serialize),
// the movement machine's head (MovementMachine::STREAM_HEAD_BYTES, 54
// bytes) and the time without the ball (float). It stays that small: what
// the body needs to go on exactly after a restore (the running movement
// task, the motion controller, the measured velocity) is in its replay
// state, written once, while the player's record holds this one twice.
void BallCollector::serialize(qapf::tArchive& archive) {
  SkeletonAnimatedModel::serialize(archive);
  if (archive.out) archive.write<float>(time_without_ball_);
}

void BallCollector::deserialize(qapf::tArchive& archive) {
  SkeletonAnimatedModel::deserialize(archive);
  if (archive.in) time_without_ball_ = archive.read<float>();
}

void BallCollector::update(float dt) {
  SkeletonAnimatedModel::update(dt);
  if (ball_ && ball_->get_ball_holder() == this)
    time_without_ball_ = 0.0f;
  else
    time_without_ball_ += dt;
}

void BallCollector::on_ball_received() {
  if (is_field_player()) set_locomotion_request(1);
  on_got_ball();
}

void BallCollector::on_ball_lost() {
  set_locomotion_request(0);
  on_lost_ball();
}

Ogre::Vector3 BallCollector::get_ball_hand_position() {
  return get_bone_position(ball_bone_);
}

float BallCollector::get_squared_distance_to_ball() {
  return ball_ ? get_position().squaredDistance(ball_->get_position()) : 0.0f;
}

}  // namespace ov
