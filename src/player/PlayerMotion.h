#pragma once
// What a player reads and sets of his body's motion: the physical mover
// (velocity, move vector, speed factor, look direction and heading), the
// motion controller (catch mark, animation events, current pose) and the
// movement machine (move orders, idle flag). The player model talks to his
// body only through this interface. Angles are court angles in degrees
// (movement/Heading.h): 0 along +x, 90 along +z.
//
// AnimatedMotion (AnimatedMotion.h) is the animated body of the movement
// code. KinematicMotion stands in for a player built without motion data
// (the class registry's, tests that need no clips): it glides towards its
// move target at the locomotion's speed, turns towards the look direction,
// reports a foot touching down every step length and keeps the binding pose.

#include "movement/MovementEnums.h"
#include "movement/MovementListener.h"

#include <qapf/Archive.h>
#include <qapf/GenericListenerRegistrar.h>
#include <qomgal/Pose.h>
#include <qomgal/Transform.h>

#include <OgreVector.h>

namespace ov {

class PhysicalModel;

class IPlayerMotion {
 public:
  virtual ~IPlayerMotion() = default;

  // Advances what the body's own update does not (the stand-in's glide),
  // before the body's update.
  virtual void advance(float dt) = 0;

  // The physical mover. Velocities in m/s on the floor (x, z); the floor
  // velocity is how the body really moved.
  virtual Ogre::Vector2 get_floor_velocity() const = 0;
  // The wanted move vector, already multiplied by the speed factor.
  virtual Ogre::Vector2 get_move_vector() const = 0;
  virtual float get_speed_factor() const = 0;
  virtual void set_speed_factor(float factor) = 0;
  // A zero vector is ignored.
  virtual void set_look_direction(const Ogre::Vector2& direction) = 0;
  // The wanted look angle and the body's heading.
  virtual float get_look_angle() const = 0;
  virtual float get_heading_angle() const = 0;

  // The motion controller: an action holds the body (the catch mark).
  virtual bool get_catch_mark() const = 0;
  // The event (movement::eAnimationEvent) was reported by the last update
  // (of the current module, or of the previous one while the two blend).
  virtual bool has_event(int event) const = 0;
  // The current pose; its root orientation is the body's facing.
  virtual const qomgal::tPose& get_pose() const = 0;

  // The movement machine (locomotion: movement::eLocomotionType).
  virtual void move_to(const qomgal::tTransform& target, int locomotion, bool flag) = 0;
  // Kind 0 and 1 stop the body where it stands; other kinds do nothing.
  virtual void halt(int kind) = 0;
  // No movement in progress.
  virtual bool is_idle() const = 0;
  // Listeners hear how the movement orders end (an order reaching its
  // target, an unfinished order replaced). A motion without orders of its
  // own tells nobody.
  virtual void add_movement_listener(MovementListener*) {}
  virtual void remove_movement_listener(MovementListener*) {}
  // The motion's own state for a snapshot, where the body's record lacks it.
  virtual void write_state(qapf::tArchive&) const {}
  virtual void read_state(qapf::tArchive&) {}
  // Signed angle in degrees, [-180, 180], from the facing to the point
  // (x, z); positive to the body's left.
  virtual float get_angle_to_point(const Ogre::Vector2& point) const = 0;
};

class KinematicMotion : public IPlayerMotion {
 public:
  // Metres per second of each locomotion at speed factor 1 (those of the
  // movement machine).
  static float get_locomotion_speed(int locomotion);
  // Metres travelled per foot touching down.
  static constexpr float STEP_LENGTH = 0.8f;
  // Degrees per second the body turns towards its look direction.
  static constexpr float TURN_RATE = 540.0f;

  // Faces +x (heading 0).
  explicit KinematicMotion(PhysicalModel& body);

  void advance(float dt) override;
  Ogre::Vector2 get_floor_velocity() const override { return floor_velocity_; }
  Ogre::Vector2 get_move_vector() const override { return move_vector_; }
  float get_speed_factor() const override { return speed_factor_; }
  void set_speed_factor(float factor) override;
  void set_look_direction(const Ogre::Vector2& direction) override;
  float get_look_angle() const override { return look_angle_; }
  float get_heading_angle() const override { return heading_; }
  bool get_catch_mark() const override { return catch_mark_; }
  bool has_event(int event) const override;
  const qomgal::tPose& get_pose() const override { return pose_; }
  void move_to(const qomgal::tTransform& target, int locomotion, bool flag) override;
  void halt(int kind) override;
  bool is_idle() const override { return idle_; }
  float get_angle_to_point(const Ogre::Vector2& point) const override;
  // Told when the glide reaches its target and when an order (or a halt)
  // replaces a glide under way.
  void add_movement_listener(MovementListener* listener) override;
  void remove_movement_listener(MovementListener* listener) override;
  // The glide: target, locomotion, idle flag, speed factor, look and
  // heading, steps and the events raised for the next advance.
  void write_state(qapf::tArchive& archive) const override;
  void read_state(qapf::tArchive& archive) override;

  void set_catch_mark(bool mark) { catch_mark_ = mark; }
  // Reports the event in the next advance only (for a body without clips).
  void raise_event(int event);

 private:
  void set_heading(float degrees);
  void begin_order();

  qapf::GenericListenerRegistrar<MovementListener> listeners_;

  PhysicalModel& body_;
  Ogre::Vector2 target_ = Ogre::Vector2::ZERO;
  int locomotion_ = movement::MLT_IDLE;
  bool idle_ = true;
  float speed_factor_ = 1.0f;
  Ogre::Vector2 move_vector_ = Ogre::Vector2::ZERO;
  Ogre::Vector2 floor_velocity_ = Ogre::Vector2::ZERO;
  float look_angle_ = 0.0f;
  float heading_ = 0.0f;
  bool catch_mark_ = false;
  float step_distance_ = 0.0f;  // metres since the last step
  bool next_foot_left_ = true;
  unsigned events_ = 0;          // bit per event of the last advance
  unsigned pending_events_ = 0;  // raised for the next advance
  qomgal::tPose pose_;
};

}  // namespace ov
