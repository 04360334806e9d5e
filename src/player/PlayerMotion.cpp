/*
 * Glides a body without clips across the floor. An order only stores a target and a locomotion;
 * advance then turns the heading, works out one floor velocity and hands it to the PhysicalModel,
 * whose position it reads afresh on the next call. Listeners hear an abort when a new order
 * replaces an unfinished one, and a finish from within advance.
 */
#include "player/PlayerMotion.h"

#include "engine/ReplayRecord.h"

#include "engine/PhysicalModel.h"
#include "movement/Heading.h"

#include <cmath>

namespace ov {

namespace {

// Each event number owns one bit of the unsigned masks, so this count has to stay below 32 for the
// shifts to be defined.
constexpr int EVENT_COUNT = movement::ANNOUNCE_THROW + 1;

}  // namespace

// --- The stand-in ---------------------------------------------------------------

float KinematicMotion::get_locomotion_speed(int locomotion) {
  switch (locomotion) {
    case movement::MLT_WALK:
      return 2.5f;
    case movement::MLT_RUN:
      return 6.0f;
    case movement::MLT_RUN_DRIBBLE:
      return 5.0f;
    case movement::MLT_SPRINT:
      return 7.5f;
    case movement::MLT_GUARD_WALK:
      return 3.0f;
    default:
      return 0.0f;
  }
}

KinematicMotion::KinematicMotion(PhysicalModel& body) : body_(body) {
  // Brings the pose's root orientation in line with heading_ before the first advance.
  set_heading(heading_);
}

void KinematicMotion::set_heading(float degrees) {
  heading_ = movement::wrap_degrees(degrees);
  pose_.root_orientation = movement::orientation_of_heading(heading_);
}

void KinematicMotion::set_speed_factor(float factor) {
  if (!std::isfinite(factor) || factor < 0.0f) return;
  // Keeps the move vector current between two advances: going from factor 1 to 0.5 turns 6 m/s
  // into 3 m/s. From factor 0 there is no ratio to scale by.
  if (speed_factor_ > 0.0f) move_vector_ *= factor / speed_factor_;
  speed_factor_ = factor;
}

void KinematicMotion::set_look_direction(const Ogre::Vector2& direction) {
  // Written as a negated comparison so that a NaN direction is dropped along with the zero vector.
  if (!(direction.squaredLength() > 0.0f)) return;
  const float angle = movement::degrees_of_direction(direction);
  if (std::isfinite(angle)) look_angle_ = angle;
}

bool KinematicMotion::has_event(int event) const {
  return event >= 0 && event < EVENT_COUNT && (events_ & (1u << event)) != 0;
}

void KinematicMotion::raise_event(int event) {
  if (event >= 0 && event < EVENT_COUNT) pending_events_ |= 1u << event;
}

void KinematicMotion::add_movement_listener(MovementListener* listener) {
  listeners_.add_listener(listener);
}

void KinematicMotion::remove_movement_listener(MovementListener* listener) {
  listeners_.remove_listener(listener);
}

void KinematicMotion::write_state(qapf::tArchive& archive) const {
  archive.write<float>(target_.x);
  archive.write<float>(target_.y);
  archive.write<std::int32_t>(locomotion_);
  archive.write<std::uint8_t>(idle_ ? 1 : 0);
  archive.write<float>(speed_factor_);
  archive.write<float>(look_angle_);
  archive.write<float>(heading_);
  archive.write<std::uint8_t>(catch_mark_ ? 1 : 0);
  archive.write<float>(step_distance_);
  archive.write<std::uint8_t>(next_foot_left_ ? 1 : 0);
  archive.write<std::uint32_t>(pending_events_);
}

void KinematicMotion::read_state(qapf::tArchive& archive) {
  // Values go into locals in write_state's order, so an exception on a damaged one leaves the
  // glide as it was.
  const float x = replay::read_finite(archive, "a glide's target");
  const float y = replay::read_finite(archive, "a glide's target");
  const std::int32_t locomotion = archive.read<std::int32_t>();
  const bool idle = replay::read_flag(archive, "a glide's idle flag");
  const float speed_factor = replay::read_finite(archive, "a glide's speed factor");
  const float look_angle = replay::read_finite(archive, "a glide's look angle");
  const float heading = replay::read_finite(archive, "a glide's heading");
  const bool catch_mark = replay::read_flag(archive, "a glide's catch mark");
  const float step_distance = replay::read_finite(archive, "a glide's step distance");
  const bool next_foot_left = replay::read_flag(archive, "a glide's foot flag");
  const std::uint32_t pending = archive.read<std::uint32_t>();
  if (pending >> EVENT_COUNT) replay::fail("a glide's pending events");
  target_ = Ogre::Vector2(x, y);
  locomotion_ = locomotion;
  idle_ = idle;
  speed_factor_ = speed_factor;
  look_angle_ = look_angle;
  // Goes through set_heading because the pose's orientation is not stored and must follow.
  set_heading(heading);
  catch_mark_ = catch_mark;
  step_distance_ = step_distance;
  next_foot_left_ = next_foot_left;
  pending_events_ = pending;
}

void KinematicMotion::begin_order() {
  // Runs before the caller overwrites the target and locomotion.
  if (!idle_) listeners_.for_each_listener([](MovementListener* l) { l->on_movement_aborted(); });
}

void KinematicMotion::move_to(const qomgal::tTransform& target, int locomotion, bool) {
  begin_order();
  target_ = Ogre::Vector2(target.position.x, target.position.z);
  locomotion_ = locomotion;
  idle_ = false;
}

void KinematicMotion::halt(int kind) {
  if (kind != 0 && kind != 1) return;
  begin_order();
  // A halt is an order to the body's own position: MLT_IDLE has speed 0, so the next advance
  // counts it as arrived and reports it finished.
  target_ = body_.get_position_2d();
  locomotion_ = movement::MLT_IDLE;
  idle_ = false;
}

float KinematicMotion::get_angle_to_point(const Ogre::Vector2& point) const {
  return movement::angle_to_point(body_.get_position(), pose_.root_orientation, point);
}

void KinematicMotion::advance(float dt) {
  // Moves raised events over first, which makes each readable for one advance only.
  events_ = pending_events_;
  pending_events_ = 0;

  // Turn towards the look direction.
  const float turn = movement::wrap_degrees(look_angle_ - heading_);
  // With dt 0.02 s this is 10.8 degrees, so a quarter turn takes nine advances.
  const float most = TURN_RATE * dt;
  set_heading(heading_ + (turn > most ? most : turn < -most ? -most : turn));

  const Ogre::Vector2 position = body_.get_position_2d();
  Ogre::Vector2 velocity = Ogre::Vector2::ZERO;
  move_vector_ = Ogre::Vector2::ZERO;
  bool arrived = false;
  if (!idle_ && dt > 0.0f) {
    const Ogre::Vector2 to_target = target_ - position;
    const float distance = to_target.length();
    const float speed = get_locomotion_speed(locomotion_) * speed_factor_;
    // Running at 6 m/s with dt 0.02 s covers 0.12 m; a target 0.1 m away gets 5 m/s instead and is
    // not overshot. A zero distance also ends here, which keeps the division below defined.
    if (distance <= speed * dt || speed <= 0.0f) {
      velocity = to_target / dt;
      idle_ = true;
      arrived = true;
    } else {
      velocity = to_target * (speed / distance);
      move_vector_ = velocity;
    }
  }
  floor_velocity_ = velocity;
  // idle_ is already true here, so a listener may give the next order without causing an abort.
  if (arrived) listeners_.for_each_listener([](MovementListener* l) { l->on_movement_finished(); });
  const Ogre::Vector3 v = body_.get_velocity();
  // Only the floor part is replaced; the vertical velocity stays the body's own.
  body_.set_velocity(Ogre::Vector3(velocity.x, v.y, velocity.y));

  step_distance_ += velocity.length() * dt;
  if (step_distance_ >= STEP_LENGTH) {
    // Carries the remainder over: 0.87 m leaves 0.07 m towards the next step.
    step_distance_ -= STEP_LENGTH;
    events_ |= 1u << (next_foot_left_ ? movement::LEFT_FOOT : movement::RIGHT_FOOT);
    next_foot_left_ = !next_foot_left_;
  }
}

}  // namespace ov
