/*
 * Forwards the player's motion interface to the parts of one animated body. Travel and halts go to
 * the movement machine, look and speed settings to the mover inside the motion controller, while
 * pose and measured velocity come from the body itself. It keeps no motion state of its own. Both
 * the controller and the machine are dereferenced directly, so they must exist before these calls.
 */
#include "player/AnimatedMotion.h"

#include "movement/SkeletonAnimatedModel.h"

namespace ov {

AnimatedMotion::AnimatedMotion(SkeletonAnimatedModel& body) : body_(body) {}

Ogre::Vector2 AnimatedMotion::get_floor_velocity() const {
  // What the body moved in its last update: while a clip carries it (a
  // hold keeping it in place, a block, a throw) the mover's velocity is the
  // run it was in before.
  const Ogre::Vector3 v = body_.get_velocity();
  // The floor is the x-z plane: world z becomes the 2D y and height is dropped, so (3, 1, 4) gives
  // (3, 4).
  return Ogre::Vector2(v.x, v.z);
}

// This is the mover's own vector, which can differ from get_floor_velocity while a clip carries
// the body.
Ogre::Vector2 AnimatedMotion::get_move_vector() const {
  return body_.get_motion_controller()->get_mover().get_move_vector();
}

float AnimatedMotion::get_speed_factor() const {
  return body_.get_motion_controller()->get_mover().get_speed_factor();
}

void AnimatedMotion::set_speed_factor(float factor) {
  body_.get_motion_controller()->get_mover().set_speed_factor(factor);
}

void AnimatedMotion::set_look_direction(const Ogre::Vector2& direction) {
  body_.get_motion_controller()->get_mover().set_look_direction(direction);
}

// In degrees, like the heading; LookatInterestManager::is_aligned compares the two.
float AnimatedMotion::get_look_angle() const {
  return body_.get_motion_controller()->get_mover().get_look_angle();
}

float AnimatedMotion::get_heading_angle() const {
  return body_.get_motion_controller()->get_mover().get_heading();
}

bool AnimatedMotion::get_catch_mark() const {
  return body_.get_motion_controller()->is_mover_locked();
}

bool AnimatedMotion::has_event(int event) const {
  return body_.get_motion_controller()->has_event(event);
}

const qomgal::tPose& AnimatedMotion::get_pose() const {
  return body_.get_pose();
}

void AnimatedMotion::move_to(const qomgal::tTransform& target, int locomotion, bool flag) {
  body_.get_movement_machine()->move_to(target, locomotion, flag);
}

void AnimatedMotion::halt(int kind) {
  MovementMachine& machine = *body_.get_movement_machine();
  // The place is set before the halt, so that the machine halts with the body's present position
  // and not one from an earlier halt.
  machine.set_halt_position(body_.get_position());
  machine.halt(kind);
}

bool AnimatedMotion::is_idle() const {
  return body_.get_movement_machine()->is_idle();
}

float AnimatedMotion::get_angle_to_point(const Ogre::Vector2& point) const {
  return body_.get_movement_machine()->get_angle_to_point(point);
}

void AnimatedMotion::add_movement_listener(MovementListener* listener) {
  body_.get_movement_machine()->add_listener(listener);
}

void AnimatedMotion::remove_movement_listener(MovementListener* listener) {
  body_.get_movement_machine()->remove_listener(listener);
}

}  // namespace ov
