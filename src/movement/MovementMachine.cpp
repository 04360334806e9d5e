/*
 * Runs one movement order at a time and tells the listeners how it ended. Each order method calls
 * begin_order, picks one of the tasks built in the constructor and sets its target; update then
 * advances that task until it is finished and turns idle. While idle, the mover gets a zero move
 * vector unless it is locked. State goes to a stream in two parts, serialize for the machine's own
 * fields and write_tasks for the running task.
 */
#include "movement/MovementMachine.h"

#include "movement/Heading.h"
#include "movement/MotionController.h"
#include "movement/StreamFields.h"

#include <algorithm>
#include <vector>

namespace ov {

using movement::MTGuardWalk;
using movement::MTMoveTo;
using movement::MTMoveToAndOrient;

MovementMachine::MovementMachine(movement::MotionController& controller)
    : motion_controller_(&controller) {
  // The tasks are built once and reused by later orders, and each index must hold the type that
  // the order methods cast to.
  tasks_[MT_MOVE_TO] = std::make_unique<MTMoveTo>(controller);
  tasks_[MT_GUARD_WALK] = std::make_unique<MTGuardWalk>(controller);
  tasks_[MT_MOVE_TO_AND_ORIENT] = std::make_unique<MTMoveToAndOrient>(controller);
}

MovementMachine::~MovementMachine() = default;

bool MovementMachine::on_animation_event(const std::string& name) {
  return name == "LEFT_FOOT" || name == "RIGHT_FOOT";
}

movement::MovementTask* MovementMachine::get_task(eTaskId id) const {
  return tasks_[static_cast<std::size_t>(id)].get();
}

// A listener is called only if the live list still has it, so one removed by an earlier call is
// skipped, and one added meanwhile waits for the next notification. Up to 16 pointers fit on the
// stack; 17 go to the vector.
template <class F>
void MovementMachine::notify(F&& f) {
  // Walk a copy (a listener may add or remove listeners, or give an order
  // that notifies again); small lists are copied onto the stack.
  const std::vector<MovementListener*>& live = get_listeners();
  constexpr std::size_t LOCAL = 16;
  MovementListener* local[LOCAL];
  std::vector<MovementListener*> large;
  MovementListener** walk = local;
  const std::size_t n = live.size();
  if (n <= LOCAL) {
    std::copy(live.begin(), live.end(), local);
  } else {
    large = live;
    walk = large.data();
  }
  for (std::size_t i = 0; i < n; ++i) {
    const std::vector<MovementListener*>& now = get_listeners();
    if (std::find(now.begin(), now.end(), walk[i]) != now.end()) f(walk[i]);
  }
}

// Must run before set_target: tasks are reused, so is_finished would otherwise be asked of a task
// already set up for the new order. A finished task raises no abort.
void MovementMachine::begin_order() {
  ++orders_;
  if (current_task_ && !current_task_->is_finished())
    notify([](MovementListener* l) { l->on_movement_aborted(); });
}

void MovementMachine::move_to(const qomgal::tTransform& target, std::int32_t locomotion,
                              bool flag) {
  begin_order();
  auto* task = static_cast<MTMoveTo*>(tasks_[MT_MOVE_TO].get());
  current_task_ = task;
  task->set_target(target, locomotion, flag);
  idle_ = false;
}

void MovementMachine::guard_walk(const qomgal::tTransform& target, std::int32_t locomotion) {
  begin_order();
  auto* task = static_cast<MTGuardWalk*>(tasks_[MT_GUARD_WALK].get());
  current_task_ = task;
  task->set_target(target, locomotion);
  idle_ = false;
}

void MovementMachine::move_to_and_orient(const qomgal::tTransform& target,
                                         const Ogre::Vector3& orient_point) {
  begin_order();
  auto* task = static_cast<MTMoveToAndOrient*>(tasks_[MT_MOVE_TO_AND_ORIENT].get());
  current_task_ = task;
  task->set_target(target, orient_point);
  idle_ = false;
}

// Halting is an ordinary order to halt_position_, so it aborts a running one and is itself
// reported when it finishes. Kinds other than 0 and 1 do nothing.
void MovementMachine::halt(std::int32_t kind) {
  const qomgal::tTransform here(halt_position_, Ogre::Quaternion::IDENTITY);
  if (kind == 0)
    move_to(here, movement::MLT_IDLE, false);
  else if (kind == 1)
    guard_walk(here, movement::MLT_IDLE);
}

void MovementMachine::update(float dt) {
  // A locked mover is left alone, since an action owns the body's motion then.
  if (idle_ && !motion_controller_->is_mover_locked())
    motion_controller_->get_mover().set_move_vector(Ogre::Vector2::ZERO);
  if (!current_task_) return;
  auto* orient = static_cast<MTMoveToAndOrient*>(tasks_[MT_MOVE_TO_AND_ORIENT].get());
  if (idle_) {
    // A finished "run there, then face the point" keeps him facing it
    // until the next order.
    if (current_task_ == orient) orient->keep_facing();
    return;
  }
  current_task_->advance(dt);
  if (!current_task_->is_finished()) return;
  // An order given inside the callback has already set current_task_ and idle_. Without this
  // comparison the lines below would wipe it out.
  const std::uint32_t orders = orders_;
  notify([](MovementListener* l) { l->on_movement_finished(); });
  if (orders_ != orders) return;  // a listener gave the next order
  // The orienting task stays so that keep_facing can run while idle.
  if (current_task_ != orient) current_task_ = nullptr;
  idle_ = true;
}

float MovementMachine::get_angle_to_point(const Ogre::Vector2& point) const {
  const qomgal::tTransform& body = motion_controller_->get_root_transform();
  return movement::angle_to_point(body.position, body.orientation, point);
}

void MovementMachine::serialize(qapf::tArchive& archive) {
  if (archive.is_reading()) {
    deserialize(archive);
    return;
  }
  // The field order must match deserialize, including halt_position_ being written twice.
  movement::write_transform(archive, reference_transform_);
  archive.write<bool>(idle_);
  movement::write_vector3(archive, halt_position_);
  archive.write<bool>(reserved_flag_);
  movement::write_vector3(archive, halt_position_);
}

void MovementMachine::write_tasks(qapf::tArchive& archive) {
  // The stream holds the task's index in tasks_, or -1 for none, so reordering the array changes
  // what an existing stream means.
  std::int32_t current = -1;
  for (std::size_t i = 0; i < tasks_.size(); ++i)
    if (tasks_[i].get() == current_task_) current = static_cast<std::int32_t>(i);
  archive.write<std::int32_t>(current);
  // Only the running task: the others are not read until an order sets
  // them up again from its start.
  if (current_task_) current_task_->serialize(archive);
}

// Everything is read before the first member is assigned, so a read that throws leaves these
// members unchanged. The running task comes back separately, through read_tasks.
void MovementMachine::deserialize(qapf::tArchive& archive) {
  const qomgal::tTransform reference = movement::read_transform(archive);
  const bool idle = archive.read<bool>();
  movement::read_vector3(archive);  // the first copy of the halt position
  const bool reserved = archive.read<bool>();
  const Ogre::Vector3 halt = movement::read_vector3(archive);
  reference_transform_ = reference;
  idle_ = idle;
  halt_position_ = halt;
  reserved_flag_ = reserved;
}

void MovementMachine::read_tasks(qapf::tArchive& archive) {
  const std::int32_t current = archive.read<std::int32_t>();
  if (current < -1 || current >= static_cast<std::int32_t>(tasks_.size()))
    throw qapf::ArchiveException("movement machine: the stream names no task " +
                                 std::to_string(current));
  movement::MovementTask* task =
      current < 0 ? nullptr : tasks_[static_cast<std::size_t>(current)].get();
  // Read before current_task_ is assigned, which therefore still names the old task if this
  // throws.
  if (task) task->deserialize(archive);
  current_task_ = task;
}

}  // namespace ov
