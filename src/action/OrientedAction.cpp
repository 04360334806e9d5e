/*
 * Turns a player towards a target by steering his look-at and waiting for the body to follow.
 * orient() prepares the turn; a derived action then calls update_orientation() each tick, which
 * aims again until the heading is within tolerance and calls on_oriented().
 */
#include "action/OrientedAction.h"

#include "action/ActionSupport.h"
#include "movement/Heading.h"
#include "player/PlayerModel.h"

#include <OgreMath.h>

#include <cmath>

namespace ov {
namespace action {

namespace {

Ogre::Vector2 normalised(Ogre::Vector2 v) {
  if (v.squaredLength() > 0.0f) v.normalise();
  return v;
}

}  // namespace

void OrientedAction::orient(float tolerance) {
  PlayerModel& owner = *get_owner();
  oriented_ = false;
  tolerance_ = tolerance;
  target_direction_ = normalised(get_target_direction());
  owner.set_agent_enabled(false);
  if (!is_mover_locked(owner))
    if (movement::MotionController* controller = motion_controller(owner)) {
      movement::PhysicalMover& mover = controller->get_mover();
      if (keeps_run()) {
        // Wanting the velocity he already has keeps him from braking while the lock is on.
        mover.set_move_vector(mover.get_velocity());
        controller->set_mover_locked(true);
      } else {
        mover.set_move_vector(Ogre::Vector2::ZERO);
      }
    }
  turn_to_target();
  set_finished(false);
  set_busy(false);
}

void OrientedAction::turn_to_target() {
  PlayerModel& owner = *get_owner();
  LookatInterestManager& look_at = owner.get_look_at();
  const Ogre::Vector3 at =
      owner.get_position() + Ogre::Vector3(target_direction_.x, 0.0f, target_direction_.y);
  // The lock from the previous tick must go first; one still present afterwards belongs to someone
  // else.
  release_look_lock(look_at, LOCK_ORIENTED);
  look_at.look_at_position(at);
  if (!look_at.is_locked()) look_at.lock(LOCK_ORIENTED);
}

float OrientedAction::heading_error() const {
  const movement::MotionController* controller = motion_controller(*get_owner());
  if (!controller) return 0.0f;
  const movement::PhysicalMover& mover = controller->get_mover();
  // Wrapping takes the short way round: look angle 170 and heading -170 differ by 340 degrees,
  // which becomes -20.
  return movement::wrap_radians(
      Ogre::Degree(mover.get_look_angle() - mover.get_heading()).valueRadians());
}

void OrientedAction::update_orientation(float dt) {
  Action::update(dt);
  if (oriented_ || !is_body_interruptible(*get_owner())) return;
  const Ogre::Vector2 direction = normalised(get_target_direction());
  // A zero direction keeps the last usable one.
  if (direction.squaredLength() > 0.0f) target_direction_ = direction;
  turn_to_target();
  if (std::fabs(heading_error()) < tolerance_) {
    // Set before the call, so on_oriented() already sees the action as oriented.
    oriented_ = true;
    on_oriented();
  }
}

}  // namespace action
}  // namespace ov
