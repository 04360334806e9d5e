#pragma once
// Base of every model that can hold the ball (the player model).

#include "movement/SkeletonAnimatedModel.h"

#include <cstdint>

namespace ov {

class BallModel;

class BallCollector : public SkeletonAnimatedModel {
  QAPF_TYPE_RECORD(BallCollector, SkeletonAnimatedModel)
 public:
  explicit BallCollector(qapf::Environment* game);
  BallCollector(qapf::Environment* game, BallModel* ball);
  // With a body (see SkeletonAnimatedModel).
  BallCollector(qapf::Environment* game, BallModel* ball, const movement::tBodySetup& body);
  ~BallCollector() override;

  // Physical part, then time_without_ball.
  void serialize(qapf::tArchive& archive) override;
  void deserialize(qapf::tArchive& archive) override;
  // The body's update; then counts the time without the ball.
  void update(float dt) override;

  virtual bool is_field_player() const { return false; }
  // Called by the ball on its new holder: dribbling for a field player.
  virtual void on_ball_received();
  // Called by the ball on its previous holder.
  virtual void on_ball_lost();
  virtual void on_got_ball() {}
  virtual void on_lost_ball() {}

  float get_time_without_ball() const { return time_without_ball_; }  // seconds
  // Where the ball sits while this collector holds it: the "ball" bone.
  Ogre::Vector3 get_ball_hand_position();
  float get_squared_distance_to_ball();
  BallModel* get_ball() const { return ball_; }
  void set_ball(BallModel* match_ball) { ball_ = match_ball; }

 private:
  void find_bones();

  BallModel* ball_ = nullptr;
  float time_without_ball_ = 0.0f;
  std::uint16_t ball_bone_ = 0;
  std::uint16_t opponent_bone_ = 0;
};

}  // namespace ov
