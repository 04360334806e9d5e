#pragma once
// What a player reads and sets of its body's motion: the physical mover
// (velocity, move vector, speed factor, look direction and heading), the
// motion controller (catch mark, animation events, current pose) and the
// movement machine (move orders, idle flag). The player model talks to its
// body only through this interface.
//
// KinematicMotion is the body used until the animated movement drives the
// players: it glides towards its move target at the locomotion's speed,
// turns towards the look direction, reports a foot touching down every
// step length and keeps the binding pose.

#include <qomgal/Pose.h>
#include <qomgal/Transform.h>

#include <OgreVector.h>

namespace ov {

class PhysicalModel;

// Annotation types of the clips that the player's actions listen for.
enum ePlayerEvent {
  PE_CATCH_BALL = 0,
  PE_DETACH_BALL = 1,
  PE_LEFT_FOOT = 2,
  PE_RIGHT_FOOT = 3,
  PE_KEEPER_BLOCK_BALL = 4,
  PE_DROP_BALL = 5,
  PE_THROW_BALL = 6,
  PE_LAND_ON_FEET = 7,
  PE_GROAN = 8,
  PE_ANNOUNCE_THROW = 9,
  PE_EVENT_COUNT = 10
};

// Locomotion of a move order.
enum eLocomotion {
  LOC_IDLE = 0,
  LOC_WALK = 1,
  LOC_RUN = 2,
  LOC_RUN_DRIBBLE = 3,
  LOC_SPRINT = 4,
  LOC_GUARD_WALK = 5
};

class IPlayerMotion {
 public:
  virtual ~IPlayerMotion() = default;

  // Advances the motion by dt seconds and sets the body's velocity for the
  // physical update that follows.
  virtual void advance(float dt) = 0;

  // The physical mover. Velocities in m/s on the floor (x, z).
  virtual Ogre::Vector2 get_floor_velocity() const = 0;
  // The wanted move vector, already multiplied by the speed factor.
  virtual Ogre::Vector2 get_move_vector() const = 0;
  virtual float get_speed_factor() const = 0;
  virtual void set_speed_factor(float factor) = 0;
  // A zero vector is ignored.
  virtual void set_look_direction(const Ogre::Vector2& direction) = 0;
  // Yaw about +Y in degrees; 0 faces +z, 90 faces +x.
  virtual float get_look_angle() const = 0;
  virtual float get_heading_angle() const = 0;

  // The motion controller.
  virtual bool get_catch_mark() const = 0;
  // The event was reported by the last advance (of the current module, or
  // of the previous one while the two blend).
  virtual bool has_event(int event) const = 0;
  // The current pose; its root orientation is the body's facing.
  virtual const qomgal::tPose& get_pose() const = 0;

  // The movement machine.
  virtual void move_to(const qomgal::tTransform& target, int locomotion, bool flag) = 0;
  // Kind 0: a move to where the body stands; other kinds stop as well.
  virtual void halt(int kind) = 0;
  // No movement in progress.
  virtual bool is_idle() const = 0;
  // Signed angle in degrees, [-180, 180], from the heading to the point (x, z).
  virtual float get_angle_to_point(const Ogre::Vector2& point) const = 0;
};

class KinematicMotion : public IPlayerMotion {
 public:
  // Metres per second of each locomotion at speed factor 1.
  static float get_locomotion_speed(int locomotion);
  // Metres travelled per foot touching down.
  static constexpr float STEP_LENGTH = 0.8f;
  // Degrees per second the body turns towards its look direction.
  static constexpr float TURN_RATE = 540.0f;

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

  void set_catch_mark(bool mark) { catch_mark_ = mark; }
  // Reports the event in the next advance only (for a body without clips).
  void raise_event(int event);

 private:
  void set_heading(float degrees);

  PhysicalModel& body_;
  Ogre::Vector2 target_ = Ogre::Vector2::ZERO;
  int locomotion_ = LOC_IDLE;
  bool idle_ = true;
  float speed_factor_ = 1.0f;
  Ogre::Vector2 move_vector_ = Ogre::Vector2::ZERO;
  Ogre::Vector2 floor_velocity_ = Ogre::Vector2::ZERO;
  float look_angle_ = 90.0f;  // along +x
  float heading_ = 90.0f;
  bool catch_mark_ = false;
  float step_distance_ = 0.0f;  // metres since the last step
  bool next_foot_left_ = true;
  unsigned events_ = 0;          // bit per event of the last advance
  unsigned pending_events_ = 0;  // raised for the next advance
  qomgal::tPose pose_;
};

// a wrapped into [-180, 180] degrees.
float wrap_degrees(float a);

}  // namespace ov
