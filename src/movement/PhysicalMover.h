#pragma once
// The motion-controller module that walks, runs, dribbles and turns a
// player. Callers give it a wanted velocity (move vector) and a direction to
// face (look vector) in the court's (x, z) plane; it turns the body at the
// locomotion set's turn rate, limits the wanted velocity in the body frame,
// brings the velocity towards it within the body's acceleration, moves
// the body itself and poses it by blending the locomotion clips of the
// current set: each clip fades towards its share of the actual velocity (the
// clips on either side of its direction, at the speeds on either side of
// it, mixed so that the blended step goes where the body goes), and all
// advance by one shared step phase at which the blended stance foot keeps
// pace with the floor. The clips' own root
// motion is discarded. Standing players play idle variations now and then.
// Angles in degrees; see movement/Heading.h for the convention.

#include "movement/LocomotionConfiguration.h"
#include "movement/MotionControllerModule.h"
#include "movement/MovementEnums.h"
#include "movement/NanGuard.h"

#include <qapf/Archive.h>
#include <qapf/RandomNumberGenerator.h>

#include <array>
#include <cstddef>
#include <vector>

namespace ov {
namespace movement {

struct tBlendSlot {
  const tLocomotionSample* sample = nullptr;
  bool active = false;  // the nearest clip (its foot events are heard)
  float target = 0.0f;  // its share of the actual velocity
  float raw_weight = 0.0f;
  float weight = 0.0f;  // normalised over all slots
};

// What set_parameters takes: move vector (m/s), then look vector.
struct tMoverParameters {
  Ogre::Vector2 move = Ogre::Vector2::ZERO;
  Ogre::Vector2 look = Ogre::Vector2::ZERO;
};

class PhysicalMover : public MotionControllerModule {
 public:
  // Wanted velocities below this squared length (0.75 m/s) count as
  // standing.
  static constexpr float MIN_SPEED_SQUARED = 0.5625f;
  // How fast the velocity may change (m/s²): speeding up or turning at
  // speed, and slowing down.
  static constexpr float MAX_ACCELERATION = 4.0f;
  static constexpr float MAX_BRAKING = 6.0f;

  // The configuration and the generator must outlive the mover. Draws the
  // first idle countdown from the generator.
  PhysicalMover(const tLocomotionConfiguration& configuration, qapf::RandomNumberGenerator& random);

  void update(float dt) override;
  void get_bones(qomgal::tPose& pose, const tBoneSelection& bones, float w) override;
  // (x, 0, z) of the position, turned to the heading.
  qomgal::tTransform get_root_transform() const override;
  // False in the protected part of a dribbling step (0.1 < phase < 0.46).
  bool is_interruptible() const override;
  // Takes a tMoverParameters: the look vector, then the move vector.
  bool set_parameters(const void* parameters) override;
  // LEFT_FOOT and RIGHT_FOOT when that foot touched down in the last update.
  bool has_event(std::int32_t event) const override;
  // Position from the transform's x and z, the look angle from its yaw; the
  // heading stays and turns towards the look angle at the turn rate.
  void set_transform(const qomgal::tTransform& transform) override;

  // Takes over a body where another module left it: position, heading and
  // look angle from the transform, so the root does not jump; the velocity
  // stays.
  void take_over(const qomgal::tTransform& transform);
  // The same, and the velocity the body had across the floor (at most the
  // top speed), so that it does not start or stop dead either.
  void take_over(const qomgal::tTransform& transform, const Ogre::Vector2& floor_velocity);

  // A velocity another body's push adds to the wanted one in the next
  // update only (the sum at most the top speed, or the top speed and the
  // push's own speed when over_top); the velocity gets there within the
  // body's acceleration like any other. Not a number: logged and taken as
  // none.
  void set_push(const Ogre::Vector2& v, bool over_top = false);
  const Ogre::Vector2& get_push() const { return push_; }
  // Another body stands that way (a unit vector): in the next update only,
  // after the acceleration's step, the velocity keeps at most `most` m/s
  // of its part along it (up to MAX_LIMITS such bodies; more are left out).
  void limit_towards(const Ogre::Vector2& direction, float most);
  // Drops the push and the limits not taken up by an update.
  void clear_outside();
  static constexpr std::size_t MAX_LIMITS = 4;

  // The wanted velocity times the speed factor. A vector that is not a number
  // is logged and taken as zero.
  void set_move_vector(const Ogre::Vector2& v);
  // The angle of a non-zero vector becomes the look angle; zero is ignored,
  // a vector that is not a number is logged and ignored.
  void set_look_direction(const Ogre::Vector2& v);
  // Rescales the current move vector by the new factor (a factor that is not
  // a finite number of 0 or more is logged and ignored).
  void set_speed_factor(float factor);

  Ogre::Vector2 get_heading_direction() const;
  Ogre::Vector2 get_look_direction() const;
  float get_heading() const { return heading_; }
  float get_look_angle() const { return look_angle_; }
  const Ogre::Vector2& get_position() const { return position_; }
  const Ogre::Vector2& get_move_vector() const { return move_vector_; }
  const Ogre::Vector2& get_velocity() const { return velocity_; }
  const Ogre::Vector2& get_local_velocity() const { return local_velocity_; }
  float get_speed_factor() const { return speed_factor_; }
  float get_phase() const { return phase_; }

  int get_locomotion_set() const { return locomotion_set_; }
  // A value outside the sets is taken as running.
  void set_locomotion_set(int set);
  // The set that becomes current at the end of the step cycle.
  int get_requested_set() const { return requested_set_; }
  void set_requested_set(int set);

  bool is_left_foot_down() const { return left_foot_down_; }
  bool is_right_foot_down() const { return right_foot_down_; }
  const std::vector<tBlendSlot>& get_blend_slots() const { return slots_; }
  // Whether every clip's weight has reached its share of the velocity.
  bool is_settled() const;
  // The limits in use for a set (defaults where the data gave none).
  const tSpeedLimits& get_speed_limits(int set) const;
  // The fastest any set's limits let the body go (m/s).
  float get_top_speed() const;
  // The idle variation playing, or none.
  const tIdleVariation* get_idle_variation() const;
  float get_idle_remaining() const { return idle_remaining_; }
  float get_idle_countdown() const { return idle_countdown_; }
  const tLocomotionConfiguration& get_configuration() const { return configuration_; }
  const NanReporter& get_nan_reporter() const { return nan_; }

  // Every changing field, fixed-width little-endian. A stream made for a
  // configuration with another number of clips raises qapf::ArchiveException.
  void write_state(qapf::tArchive& archive) const;
  void read_state(qapf::tArchive& archive);

 private:
  void turn(float dt);
  void limit_velocity(float dt);
  void update_idle(float dt);
  // Step cycles per second at which the blended stance foot moves back at
  // the body's speed (at most MAX_CADENCE).
  float cadence() const;
  void choose_nearest_sample();
  // Each slot's target: its share of the actual velocity.
  void aim_shares();
  // The nearest clip and the shares, worked out again only when the body
  // velocity or the set changed since the last time (they depend on nothing
  // else).
  void aim();
  // Puts a slot that got a share among the live ones.
  void make_live(int slot);
  // After a stream read: the live slots from scratch, the shares unknown.
  void find_live();

  static bool valid_set(int set);
  void find_foot_events(float previous_phase);
  void weigh(float dt);
  float draw_countdown();
  void start_idle_variation();

  const tLocomotionConfiguration& configuration_;
  qapf::RandomNumberGenerator* random_;
  std::array<tSpeedLimits, LOCOMOTION_SET_COUNT> limits_;

  float speed_factor_ = 1.0f;
  std::vector<tBlendSlot> slots_;
  // The slots whose target, raw weight or weight is not zero, in file
  // order; every other slot has all three at zero and stays so until it
  // gets a share, so the blend looks at these alone.
  std::vector<int> live_;
  // What the nearest clip and the shares were worked out for.
  bool aimed_ = false;
  bool actives_known_ = false;  // exactly the nearest slot is active
  int aimed_set_ = 0;
  Ogre::Vector2 aimed_velocity_ = Ogre::Vector2::ZERO;
  std::vector<float> ray_slowest_;  // per slot: the slowest clip of its set in its direction
  // What the blend reads of each clip's fixed data, worked out once: its
  // direction's angle and length, its travel per cycle, whether it moves.
  struct tSlotShape {
    float angle = 0.0f;
    float length = 0.0f;
    Ogre::Vector2 travel = Ogre::Vector2::ZERO;
    bool moving = false;
  };
  std::vector<tSlotShape> shapes_;
  // Per set: its moving clips grouped by their direction's angle (the same
  // bits), in file order, with the slowest clip of their ray.
  struct tRay {
    float angle = 0.0f;
    float slowest = 0.0f;
    std::vector<int> clips;
  };
  std::array<std::vector<tRay>, LOCOMOTION_SET_COUNT> rays_;
  // Per set: its clips' directions, x and y apart, in file order; and room
  // for their distances from the velocity.
  struct tSetDirections {
    std::vector<float> x, y;
  };
  std::array<tSetDirections, LOCOMOTION_SET_COUNT> directions_;
  std::vector<float> distances_;
  // Per set: its slots in file order, and its first standing clip (-1: none).
  std::array<std::vector<int>, LOCOMOTION_SET_COUNT> set_slots_;
  std::array<int, LOCOMOTION_SET_COUNT> standing_{};
  // Per set: its slowest moving clip (0: none) and the slowest clip of its
  // slowest ray (infinity: none), fixed data the shares read.
  std::array<float, LOCOMOTION_SET_COUNT> set_slowest_{};
  std::array<float, LOCOMOTION_SET_COUNT> set_slowest_ray_{};
  Ogre::Vector2 position_ = Ogre::Vector2::ZERO;
  Ogre::Vector2 move_vector_ = Ogre::Vector2::ZERO;
  Ogre::Vector2 push_ = Ogre::Vector2::ZERO;  // for the next update only
  bool push_over_top_ = false;
  // The limits of the next update only: direction and most speed along it.
  struct tLimit {
    Ogre::Vector2 direction = Ogre::Vector2::ZERO;
    float most = 0.0f;
  };
  std::array<tLimit, MAX_LIMITS> limits_towards_{};
  std::size_t limit_count_ = 0;
  float heading_ = 0.0f;
  float look_angle_ = 0.0f;
  Ogre::Vector2 local_velocity_ = Ogre::Vector2::ZERO;
  Ogre::Vector2 velocity_ = Ogre::Vector2::ZERO;
  float phase_ = 0.0f;
  int locomotion_set_ = LS_RUNNING;
  int requested_set_ = LS_RUNNING;
  int nearest_ = -1;  // slot of the nearest clip, -1 without clips
  bool left_foot_down_ = false;
  bool right_foot_down_ = false;
  int idle_index_ = -1;  // into the configuration's idle variations
  float idle_remaining_ = 0.0f;
  float idle_countdown_ = 0.0f;

  qomgal::tPose sample_;  // scratch for one clip's bones
  // The last look vector asked for and its angle, and the last heading's
  // orientation: each worked out again only when its input changed.
  bool look_known_ = false;
  Ogre::Vector2 look_asked_ = Ogre::Vector2::ZERO;
  float look_of_asked_ = 0.0f;
  bool frame_known_ = false;
  float frame_heading_ = 0.0f;
  std::array<float, 4> frame_{};  // cosine and sine into the body frame, then out of it
  mutable bool turn_known_ = false;
  mutable float turn_heading_ = 0.0f;
  mutable Ogre::Quaternion turn_of_heading_ = Ogre::Quaternion::IDENTITY;
  NanReporter nan_;
};

}  // namespace movement
}  // namespace ov
