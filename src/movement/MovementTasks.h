#pragma once
// The orders a movement machine carries out: every tick a task turns the
// distance to its target into a wanted velocity for the physical mover
// (skipped while the mover is locked), and finishes at the target.

#include "movement/LocomotionConfiguration.h"
#include "movement/MovementEnums.h"

#include <qapf/Archive.h>
#include <qapf/TypeRecord.h>
#include <qomgal/Transform.h>

#include <ostream>

namespace ov {
namespace movement {

class MotionController;

class MovementTask {
  QAPF_ROOT_TYPE_RECORD(MovementTask)
 public:
  explicit MovementTask(MotionController& controller) : motion_controller_(&controller) {}
  virtual ~MovementTask() = default;
  MovementTask(const MovementTask&) = delete;
  MovementTask& operator=(const MovementTask&) = delete;

  virtual void advance(float dt) = 0;
  // The finished flag (one byte), then the task's own fields. A read order
  // of a locomotion type the task does not carry out, or with a target that
  // is no number, raises qapf::ArchiveException.
  virtual void serialize(qapf::tArchive& archive);
  virtual void deserialize(qapf::tArchive& archive);
  virtual void append_debug_text(std::ostream&) {}

  bool is_finished() const { return finished_; }

 protected:
  // x and z of the body's root.
  Ogre::Vector2 get_body_position() const;
  // The mover's move vector, unless an action has locked the mover.
  void set_move_vector(const Ogre::Vector2& v);

  bool finished_ = true;
  MotionController* motion_controller_;
};

// Runs (walks, sprints) to a point: 2.5 m/s walking, 6 m/s running (5 while
// dribbling), 7.5 m/s sprinting, slower near the target so that the body
// can stop there (on the floor, after the mover's speed factor, at most the
// speed from which 6 m/s² stops it, and at least 1.5 m/s); within 0.2 m of
// the target it stops and finishes. MLT_IDLE stops and finishes at once. Other locomotion types
// raise InvalidStateException when advanced.
class MTMoveTo : public MovementTask {
  QAPF_TYPE_RECORD(MTMoveTo, MovementTask)
 public:
  using MovementTask::MovementTask;
  virtual void set_target(const qomgal::tTransform& target, std::int32_t locomotion, bool flag);
  void advance(float dt) override;
  void serialize(qapf::tArchive& archive) override;
  void deserialize(qapf::tArchive& archive) override;

  const qomgal::tTransform& get_target() const { return target_; }
  std::int32_t get_locomotion() const { return locomotion_; }
  bool get_flag() const { return flag_; }

 private:
  qomgal::tTransform target_;
  std::int32_t locomotion_ = MLT_IDLE;
  bool flag_ = false;
};

// Side-steps towards a point in the defensive guard walk at 3 m/s (slower
// near it, as a move-to) and finishes within about 0.32 m (squared distance below 0.1). MLT_IDLE
// stops and finishes at once; other types raise InvalidStateException.
class MTGuardWalk : public MovementTask {
  QAPF_TYPE_RECORD(MTGuardWalk, MovementTask)
 public:
  using MovementTask::MovementTask;
  void set_target(const qomgal::tTransform& target, std::int32_t locomotion);
  void advance(float dt) override;
  void serialize(qapf::tArchive& archive) override;
  void deserialize(qapf::tArchive& archive) override;
  // "Task GuardWalk Goal=<x y z> lookat=<x y> TargetAngle=<degrees> deg".
  void append_debug_text(std::ostream& out) override;

  const qomgal::tTransform& get_target() const { return target_; }
  std::int32_t get_locomotion() const { return locomotion_; }

 private:
  Ogre::Vector2 look_at_ = Ogre::Vector2::ZERO;
  qomgal::tTransform target_;
  std::int32_t locomotion_ = MLT_IDLE;
};

// Runs to a point, then turns on the spot to face the orient point and
// finishes once the body faces it (within 3 degrees; at once while an action
// holds the body).
class MTMoveToAndOrient : public MovementTask {
  QAPF_TYPE_RECORD(MTMoveToAndOrient, MovementTask)
 public:
  explicit MTMoveToAndOrient(MotionController& controller)
      : MovementTask(controller), inner_(controller) {}
  void set_target(const qomgal::tTransform& target, const Ogre::Vector3& orient_point);
  void advance(float dt) override;
  // Looks at the point (the order done, until the next one), unless an
  // action holds the body or he stands on the point; false then.
  bool keep_facing();
  void serialize(qapf::tArchive& archive) override;
  void deserialize(qapf::tArchive& archive) override;

  const MTMoveTo& get_inner_task() const { return inner_; }
  const Ogre::Vector2& get_orient_point() const { return orient_point_; }
  bool is_approaching() const { return approaching_; }

 private:
  MTMoveTo inner_;
  Ogre::Vector2 orient_point_ = Ogre::Vector2::ZERO;
  bool approaching_ = true;
};

}  // namespace movement
}  // namespace ov
