#pragma once
// The player's motion when his body is animated: the physical mover, the
// motion controller and the movement machine of the skeleton-animated model
// behind the player's motion interface. The body moves itself in its own
// update (the model's), so advance does nothing; angles are the mover's
// court angles (movement/Heading.h).

#include "player/PlayerMotion.h"

namespace ov {

class SkeletonAnimatedModel;

class AnimatedMotion : public IPlayerMotion {
 public:
  // The body must have a motion controller and outlive this.
  explicit AnimatedMotion(SkeletonAnimatedModel& body);

  void advance(float) override {}
  // The body's measured velocity, whatever moves it.
  Ogre::Vector2 get_floor_velocity() const override;
  Ogre::Vector2 get_move_vector() const override;
  float get_speed_factor() const override;
  void set_speed_factor(float factor) override;
  void set_look_direction(const Ogre::Vector2& direction) override;
  float get_look_angle() const override;
  float get_heading_angle() const override;
  bool get_catch_mark() const override;
  bool has_event(int event) const override;
  // The whole pose, sampled on demand.
  const qomgal::tPose& get_pose() const override;
  void move_to(const qomgal::tTransform& target, int locomotion, bool flag) override;
  // At the body's current position.
  void halt(int kind) override;
  bool is_idle() const override;
  float get_angle_to_point(const Ogre::Vector2& point) const override;
  // The movement machine's listeners.
  void add_movement_listener(MovementListener* listener) override;
  void remove_movement_listener(MovementListener* listener) override;

 private:
  SkeletonAnimatedModel& body_;
};

}  // namespace ov
