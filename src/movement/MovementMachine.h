#pragma once
// Carries out one movement order at a time for a skeleton-animated body: run
// (walk, sprint) to a point, side-step there in the guard walk, run there and
// then orient, or stop. Each order is a task that turns the distance to its
// target into the physical mover's wanted velocity every tick; the machine
// sets only velocities, the look direction comes from elsewhere. Listeners
// hear when an order finishes and when a new order replaces an unfinished
// one.

#include "movement/MovementListener.h"
#include "movement/MovementTasks.h"

#include <qapf/Archive.h>
#include <qapf/GenericListenerRegistrar.h>
#include <qomgal/Transform.h>

#include <array>
#include <cstdint>
#include <memory>
#include <ostream>
#include <string>

namespace ov {

namespace movement {
class MotionController;
}

class MovementMachine : public qapf::GenericListenerRegistrar<MovementListener> {
 public:
  enum eTaskId : std::int32_t { MT_MOVE_TO = 0, MT_GUARD_WALK = 1, MT_MOVE_TO_AND_ORIENT = 2 };
  // Bytes of the order-independent head of the stream.
  static constexpr std::size_t STREAM_HEAD_BYTES = 54;

  explicit MovementMachine(movement::MotionController& controller);
  ~MovementMachine() override;
  MovementMachine(const MovementMachine&) = delete;
  MovementMachine& operator=(const MovementMachine&) = delete;

  // True for "LEFT_FOOT" and "RIGHT_FOOT".
  virtual bool on_animation_event(const std::string& name);

  // Orders. Each replaces the current order; an unfinished one is reported
  // aborted first. An order given by a listener while it hears that the last
  // order finished stands.
  void move_to(const qomgal::tTransform& target, std::int32_t locomotion, bool flag);
  void guard_walk(const qomgal::tTransform& target, std::int32_t locomotion);
  // Runs to the target; the orient point's x and z are kept.
  void move_to_and_orient(const qomgal::tTransform& target, const Ogre::Vector3& orient_point);
  // Kind 0: move_to the halt position with MLT_IDLE; kind 1: guard_walk
  // there with MLT_IDLE; other kinds do nothing. Either way the body stops at
  // the next update.
  void halt(std::int32_t kind);

  // Stops an idle body (unless its mover is locked), advances the current
  // task and tells the listeners when it finished. A finished "run there,
  // then face the point" stays current and keeps the body facing the point
  // until the next order.
  void update(float dt);

  bool is_idle() const { return idle_; }
  movement::MovementTask* get_current_task() const { return current_task_; }
  movement::MovementTask* get_task(eTaskId id) const;
  // Signed angle in degrees from the body's facing to the court point
  // (x, z): positive to the body's left, in [-180, 180].
  float get_angle_to_point(const Ogre::Vector2& point) const;
  const Ogre::Vector3& get_halt_position() const { return halt_position_; }
  void set_halt_position(const Ogre::Vector3& p) { halt_position_ = p; }

  // The machine's 54-byte record: reference transform, idle, halt
  // position, reserved flag, halt position again.
  void serialize(qapf::tArchive& archive);
  void deserialize(qapf::tArchive& archive);
  // What a snapshot adds once, beside the record (which the player's record
  // holds twice): the current task's id (-1 for none) and that task's
  // state, so that a stream read back goes on with the same order (a task
  // that does not run is set up afresh by the order that starts it).
  void write_tasks(qapf::tArchive& archive);
  void read_tasks(qapf::tArchive& archive);

 private:
  // Reports the current order aborted if it has not finished, and counts the
  // new order.
  void begin_order();
  template <class F>
  void notify(F&& f);

  std::array<std::unique_ptr<movement::MovementTask>, 3> tasks_;
  bool reserved_flag_ = false;
  bool idle_ = true;
  qomgal::tTransform reference_transform_;
  Ogre::Vector3 halt_position_ = Ogre::Vector3::ZERO;
  movement::MovementTask* current_task_ = nullptr;
  movement::MotionController* motion_controller_;
  std::uint32_t orders_ = 0;  // orders given so far
};

}  // namespace ov
