#include "movement/MovementTasks.h"

#include "common/Exceptions.h"
#include "movement/Heading.h"
#include "movement/MotionController.h"
#include "movement/MovementEnums.h"
#include "movement/NanGuard.h"
#include "movement/StreamFields.h"

#include <OgreMath.h>
#include <OgreStringConverter.h>

#include <algorithm>
#include <cmath>
#include <string>

namespace ov {
namespace movement {

namespace {

constexpr float WALK_SPEED = 1.4f;
constexpr float RUN_SPEED = 4.4f;
constexpr float DRIBBLE_RUN_SPEED = 5.0f;
constexpr float SPRINT_SPEED = 7.5f;
constexpr float GUARD_WALK_SPEED = 3.0f;
constexpr float ARRIVED_SQUARED = 0.04f;  // 0.2 m
constexpr float GUARD_WALK_ARRIVED_SQUARED = 0.1f;
// A body turned to within this of its orient point faces it (degrees).
constexpr float FACING_DEGREES = 3.0f;
// The slowing a task plans for on its way in (m/s²), below the mover's
// braking, so that the body stops at the target rather than past it.
constexpr float APPROACH_BRAKING = 4.0f;

// The slowest approach (m/s on the floor), which the mover still takes for
// moving, not standing.
constexpr float APPROACH_FLOOR = 1.5f;

// The wanted speed, before the mover's speed factor, capped by the floor
// speed from which the body can still stop within the distance.
float approach_speed(float speed, float distance, float factor) {
  if (!(factor > 0.0f)) return speed;
  const float floor_speed = std::max(std::sqrt(2.0f * APPROACH_BRAKING * distance), APPROACH_FLOOR);
  return std::min(speed, floor_speed / factor);
}

[[noreturn]] void unsupported(std::int32_t locomotion, const char* place) {
  raise_invalid_state(__LINE__, __FILE__,
                      "The locomotion type: " + std::to_string(locomotion) + "isnt supported yet!",
                      place);
}

// An order read from a stream, checked: a locomotion type the task carries
// out and a target that is a number (a stream is outside input, and an order
// of another type would raise out of the next tick).
void check_read(bool supported, const qomgal::tTransform& target, const char* task) {
  if (!supported || !is_finite(target.position) || !is_finite(target.orientation))
    throw qapf::ArchiveException(std::string(task) + ": the stream's order is damaged");
}

}  // namespace

void MovementTask::serialize(qapf::tArchive& archive) {
  archive.write<bool>(finished_);
}

void MovementTask::deserialize(qapf::tArchive& archive) {
  finished_ = archive.read<bool>();
}

Ogre::Vector2 MovementTask::get_body_position() const {
  const Ogre::Vector3& p = motion_controller_->get_root_transform().position;
  return Ogre::Vector2(p.x, p.z);
}

void MovementTask::set_move_vector(const Ogre::Vector2& v) {
  if (!motion_controller_->is_mover_locked()) motion_controller_->get_mover().set_move_vector(v);
}

void MTMoveTo::set_target(const qomgal::tTransform& target, std::int32_t locomotion, bool flag) {
  target_ = target;
  locomotion_ = locomotion;
  flag_ = flag;
  finished_ = false;
}

void MTMoveTo::advance(float) {
  float speed = 0.0f;
  switch (locomotion_) {
    case MLT_IDLE:
      set_move_vector(Ogre::Vector2::ZERO);
      finished_ = true;
      return;
    case MLT_WALK:
      speed = WALK_SPEED;
      break;
    case MLT_RUN:
      speed = motion_controller_->get_mover().get_locomotion_set() == LS_DRIBBLING
                  ? DRIBBLE_RUN_SPEED
                  : RUN_SPEED;
      break;
    case MLT_SPRINT:
      speed = SPRINT_SPEED;
      break;
    default:
      unsupported(locomotion_, "MTMoveTo::advance()");
  }
  const Ogre::Vector2 v =
      Ogre::Vector2(target_.position.x, target_.position.z) - get_body_position();
  if (v.squaredLength() < ARRIVED_SQUARED) {
    set_move_vector(Ogre::Vector2::ZERO);
    finished_ = true;
    return;
  }
  const float distance = v.length();
  const float factor = motion_controller_->get_mover().get_speed_factor();
  set_move_vector(v * (approach_speed(speed, distance, factor) / distance));
}

void MTMoveTo::serialize(qapf::tArchive& archive) {
  MovementTask::serialize(archive);
  write_transform(archive, target_);
  archive.write<std::int32_t>(locomotion_);
  archive.write<bool>(flag_);
}

void MTMoveTo::deserialize(qapf::tArchive& archive) {
  const bool finished = archive.read<bool>();
  const qomgal::tTransform target = read_transform(archive);
  const std::int32_t locomotion = archive.read<std::int32_t>();
  const bool flag = archive.read<bool>();
  check_read(locomotion == MLT_IDLE || locomotion == MLT_WALK || locomotion == MLT_RUN ||
                 locomotion == MLT_SPRINT,
             target, "move-to task");
  finished_ = finished;
  target_ = target;
  locomotion_ = locomotion;
  flag_ = flag;
}

void MTGuardWalk::set_target(const qomgal::tTransform& target, std::int32_t locomotion) {
  target_ = target;
  locomotion_ = locomotion;
  look_at_ = Ogre::Vector2::ZERO;
  finished_ = false;
}

void MTGuardWalk::advance(float) {
  switch (locomotion_) {
    case MLT_IDLE:
      set_move_vector(Ogre::Vector2::ZERO);
      finished_ = true;
      return;
    case MLT_GUARD_WALK:
      break;
    default:
      unsupported(locomotion_, "MTGuardWalk::advance()");
  }
  const Ogre::Vector2 v =
      Ogre::Vector2(target_.position.x, target_.position.z) - get_body_position();
  if (v.squaredLength() < GUARD_WALK_ARRIVED_SQUARED) {
    // The idle machine stops the body at its next update.
    finished_ = true;
    return;
  }
  const float distance = v.length();
  const float factor = motion_controller_->get_mover().get_speed_factor();
  set_move_vector(v * (approach_speed(GUARD_WALK_SPEED, distance, factor) / distance));
}

void MTGuardWalk::serialize(qapf::tArchive& archive) {
  MovementTask::serialize(archive);
  write_vector2(archive, look_at_);
  write_transform(archive, target_);
  archive.write<std::int32_t>(locomotion_);
}

void MTGuardWalk::deserialize(qapf::tArchive& archive) {
  const bool finished = archive.read<bool>();
  const Ogre::Vector2 look_at = read_vector2(archive);
  const qomgal::tTransform target = read_transform(archive);
  const std::int32_t locomotion = archive.read<std::int32_t>();
  check_read(locomotion == MLT_IDLE || locomotion == MLT_GUARD_WALK, target, "guard-walk task");
  finished_ = finished;
  look_at_ = look_at;
  target_ = target;
  locomotion_ = locomotion;
}

void MTGuardWalk::append_debug_text(std::ostream& out) {
  const qomgal::tTransform& body = motion_controller_->get_root_transform();
  const float angle =
      classify_direction(target_.position.x, target_.position.z, body.position.x, body.position.z,
                         body.orientation.getYaw(true).valueRadians())
          .difference *
      Ogre::Math::fRad2Deg;
  out << "Task GuardWalk Goal=" << Ogre::StringConverter::toString(target_.position)
      << " lookat=" << Ogre::StringConverter::toString(look_at_)
      << " TargetAngle=" << Ogre::StringConverter::toString(angle, 6) << " deg" << std::endl;
}

void MTMoveToAndOrient::set_target(const qomgal::tTransform& target,
                                   const Ogre::Vector3& orient_point) {
  finished_ = false;
  inner_.set_target(target, MLT_RUN, false);
  orient_point_ = Ogre::Vector2(orient_point.x, orient_point.z);
  approaching_ = true;
}

void MTMoveToAndOrient::advance(float dt) {
  inner_.advance(dt);
  if (approaching_) {
    if (inner_.is_finished()) {
      inner_.set_target(qomgal::tTransform(Ogre::Vector3(orient_point_.x, 0.0f, orient_point_.y),
                                           Ogre::Quaternion::IDENTITY),
                        MLT_IDLE, false);
      approaching_ = false;
    }
    return;
  }
  // Arrived: the body turns on the spot to face the point, and the order is
  // done once it does (at once for a body an action holds).
  const qomgal::tTransform& body = motion_controller_->get_root_transform();
  if (keep_facing() &&
      std::fabs(angle_to_point(body.position, body.orientation, orient_point_)) > FACING_DEGREES)
    return;
  if (inner_.is_finished()) finished_ = true;
}

bool MTMoveToAndOrient::keep_facing() {
  const Ogre::Vector2 to = orient_point_ - get_body_position();
  if (motion_controller_->is_mover_locked() || to.squaredLength() <= ARRIVED_SQUARED) return false;
  motion_controller_->get_mover().set_look_direction(to);
  return true;
}

void MTMoveToAndOrient::serialize(qapf::tArchive& archive) {
  MovementTask::serialize(archive);
  inner_.serialize(archive);
  write_vector2(archive, orient_point_);
  archive.write<bool>(approaching_);
}

void MTMoveToAndOrient::deserialize(qapf::tArchive& archive) {
  MovementTask::deserialize(archive);
  inner_.deserialize(archive);
  orient_point_ = read_vector2(archive);
  approaching_ = archive.read<bool>();
}

}  // namespace movement
}  // namespace ov
