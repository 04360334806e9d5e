#include "player/PlayerMotion.h"

#include "match/PhysicalModel.h"

#include <OgreMath.h>

#include <cmath>

namespace ov {

float wrap_degrees(float a) {
  a = std::fmod(a, 360.0f);
  if (a > 180.0f) a -= 360.0f;
  if (a < -180.0f) a += 360.0f;
  return a;
}

namespace {

// Yaw in degrees of a floor direction (x, z): 0 along +z, 90 along +x.
float yaw_of(const Ogre::Vector2& d) {
  return Ogre::Radian(std::atan2(d.x, d.y)).valueDegrees();
}

}  // namespace

float KinematicMotion::get_locomotion_speed(int locomotion) {
  switch (locomotion) {
    case LOC_WALK:
      return 1.4f;
    case LOC_RUN:
      return 4.0f;
    case LOC_RUN_DRIBBLE:
      return 3.6f;
    case LOC_SPRINT:
      return 6.5f;
    case LOC_GUARD_WALK:
      return 1.5f;
    default:
      return 0.0f;
  }
}

KinematicMotion::KinematicMotion(PhysicalModel& body) : body_(body) {
  set_heading(heading_);
}

void KinematicMotion::set_heading(float degrees) {
  heading_ = wrap_degrees(degrees);
  pose_.root_orientation = Ogre::Quaternion(Ogre::Degree(heading_), Ogre::Vector3::UNIT_Y);
}

void KinematicMotion::set_speed_factor(float factor) {
  if (speed_factor_ > 0.0f) move_vector_ *= factor / speed_factor_;
  speed_factor_ = factor;
}

void KinematicMotion::set_look_direction(const Ogre::Vector2& direction) {
  if (direction.squaredLength() <= 0.0f) return;
  look_angle_ = yaw_of(direction);
}

bool KinematicMotion::has_event(int event) const {
  return event >= 0 && event < PE_EVENT_COUNT && (events_ & (1u << event)) != 0;
}

void KinematicMotion::raise_event(int event) {
  if (event >= 0 && event < PE_EVENT_COUNT) pending_events_ |= 1u << event;
}

void KinematicMotion::move_to(const qomgal::tTransform& target, int locomotion, bool) {
  target_ = Ogre::Vector2(target.position.x, target.position.z);
  locomotion_ = locomotion;
  idle_ = false;
}

void KinematicMotion::halt(int) {
  target_ = body_.get_position_2d();
  locomotion_ = LOC_IDLE;
  idle_ = false;
}

float KinematicMotion::get_angle_to_point(const Ogre::Vector2& point) const {
  const Ogre::Vector2 d = point - body_.get_position_2d();
  if (d.squaredLength() <= 0.0f) return 0.0f;
  return wrap_degrees(yaw_of(d) - heading_);
}

void KinematicMotion::advance(float dt) {
  events_ = pending_events_;
  pending_events_ = 0;

  // Turn towards the look direction.
  const float turn = wrap_degrees(look_angle_ - heading_);
  const float most = TURN_RATE * dt;
  set_heading(heading_ + (turn > most ? most : turn < -most ? -most : turn));

  const Ogre::Vector2 position = body_.get_position_2d();
  Ogre::Vector2 velocity = Ogre::Vector2::ZERO;
  move_vector_ = Ogre::Vector2::ZERO;
  if (!idle_ && dt > 0.0f) {
    const Ogre::Vector2 to_target = target_ - position;
    const float distance = to_target.length();
    const float speed = get_locomotion_speed(locomotion_) * speed_factor_;
    if (distance <= speed * dt || speed <= 0.0f) {
      velocity = to_target / dt;
      idle_ = true;
    } else {
      velocity = to_target * (speed / distance);
      move_vector_ = velocity;
    }
  }
  floor_velocity_ = velocity;
  const Ogre::Vector3 v = body_.get_velocity();
  body_.set_velocity(Ogre::Vector3(velocity.x, v.y, velocity.y));

  step_distance_ += velocity.length() * dt;
  if (step_distance_ >= STEP_LENGTH) {
    step_distance_ -= STEP_LENGTH;
    events_ |= 1u << (next_foot_left_ ? PE_LEFT_FOOT : PE_RIGHT_FOOT);
    next_foot_left_ = !next_foot_left_;
  }
}

}  // namespace ov
