#pragma once
// An action that first turns its player towards a target (the throw and
// the pass): it locks the player's look-at on a point ahead in the target's
// direction and counts as oriented once the body's heading is within the
// tolerance of the look angle. The body faces the target: the look point is
// the owner's position plus the target direction.

#include "player/Action.h"

#include <OgreVector.h>

namespace ov {
namespace action {

class OrientedAction : public Action {
  QAPF_TYPE_RECORD(OrientedAction, Action)
 public:
  using Action::Action;

  // Starts turning: not oriented, the tolerance (radians), the target
  // direction; the player's agent pauses, the mover stops (unless an action
  // holds it) or, when the action keeps the run, runs on at its velocity
  // under the action's hold; the look-at locks on the target; not finished,
  // not busy.
  virtual void orient(float tolerance);
  // Whether the player runs on while he turns (orient asks once).
  virtual bool keeps_run() const { return false; }
  // Court (x, z) direction from the owner towards what it turns to.
  virtual Ogre::Vector2 get_target_direction() = 0;
  // Called once when the body faces the target.
  virtual void on_oriented() {}

  bool is_oriented() const { return oriented_; }
  float get_tolerance() const { return tolerance_; }
  const Ogre::Vector2& get_stored_direction() const { return target_direction_; }

 protected:
  // Looks at the owner's position plus the target direction, under lock 1
  // (a lock held by someone else stays; then the look-at is not changed).
  void turn_to_target();
  // The timer, then, while the body may be interrupted and the action is not
  // oriented yet: the target direction again, the turn, and the check of the
  // heading against the look angle.
  void update_orientation(float dt);
  // The mover's look angle minus its heading, radians in [-pi, pi]; 0 without a body.
  float heading_error() const;

  bool oriented_ = false;
  Ogre::Vector2 target_direction_ = Ogre::Vector2::ZERO;  // normalised
  float tolerance_ = 0.0f;                                // radians
};

}  // namespace action
}  // namespace ov
