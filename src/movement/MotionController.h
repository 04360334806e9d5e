#pragma once
// Produces a body's pose from at most two motion-controller modules: the
// current one and, during a cross-fade, the previous one. One module is
// always the body's physical mover; an action's special animation request
// starts in a special-animation module as soon as the current module allows
// an interruption, and the body returns to the mover (cross-fading over the
// request's blend time) when the special animation has run out; the mover
// takes over the root where the clip left it, facing as it faced and going
// as fast as the clip last carried it. The root of the pose is the body's
// placement.
//
// A tick asks only for what it reads: the root placement and the events are
// kept up to date by update, bones are sampled when asked for (get_bones for
// a few bones, get_pose for the whole body), each at most once per change,
// so the legs' chains share their hips. Special-animation modules come from a pool of two, so a
// tick allocates nothing.
//
// A body given its bone table (hold_feet) keeps its planted feet on the
// floor (movement/FootHold.h): each update moves the hold on, and the legs
// the controller gives out are the held ones.

#include "movement/FootHold.h"
#include "movement/LocomotionConfiguration.h"
#include "movement/MotionControllerModule.h"
#include "movement/MovementEnums.h"
#include "movement/NanGuard.h"
#include "movement/PhysicalMover.h"
#include "movement/SpecialAnimationController.h"
#include "movement/SpecialAnimationRequest.h"

#include <qapf/Archive.h>
#include <qapf/RandomNumberGenerator.h>
#include <qomgal/Playback.h>

#include <array>
#include <memory>
#include <optional>

namespace ov {
namespace movement {

class MotionController {
 public:
  // Creates the mover and advances it by a random time below one second
  // (drawn from the generator), so that players do not step in unison.
  MotionController(const tLocomotionConfiguration& configuration,
                   qapf::RandomNumberGenerator& random);
  ~MotionController();
  MotionController(const MotionController&) = delete;
  MotionController& operator=(const MotionController&) = delete;

  void update(float dt);
  // Replaces an earlier pending request; the request starts at the first
  // update at which the current module is interruptible. A target that is
  // not a number is logged and dropped (the clip plays without a slide).
  void request_special_animation(const tSpecialAnimationRequest& request);
  // Locomotion set for the mover (0 running, 1 dribbling, 2 keeper,
  // 3 keeper7m, 4 guard walk); ignored while the mover is locked. Dribbling
  // starts at once when the body is slower than 0.75 m/s, any other set at
  // the end of the mover's step cycle.
  void set_locomotion_request(int set);
  // Takes the root from the current module; bones are sampled again when
  // next asked for.
  void apply_pose();
  // Places the current module's root (set_transform) and applies the pose.
  void set_transform(const qomgal::tTransform& transform);

  // Whether the current module reports the event, or, during a cross-fade,
  // the previous one.
  bool has_event(std::int32_t event) const {
    if (current_->has_event(event)) return true;
    return blend_weight_ < 1.0f && previous_ && previous_->has_event(event);
  }

  // The whole pose (sampled on the first call after a change).
  const qomgal::tPose& get_pose();
  // The root and the listed bone elements of the pose into `pose`, the
  // other elements left alone; the same values as get_pose gives.
  void get_bones(qomgal::tPose& pose, const tBoneSelection& bones);
  const qomgal::tTransform& get_root_transform() const { return root_; }
  // How fast the root went across the floor in the last update (x, z); a
  // placement between updates does not count.
  const Ogre::Vector2& get_root_velocity() const { return root_velocity_; }
  // Counts the changes of the pose (each apply_pose and stream read).
  std::uint32_t get_pose_revision() const { return pose_revision_; }

  PhysicalMover& get_mover() { return *mover_; }
  const PhysicalMover& get_mover() const { return *mover_; }
  MotionControllerModule* get_current() const { return current_; }
  MotionControllerModule* get_previous() const { return previous_; }
  float get_blend_weight() const { return blend_weight_; }
  float get_blend_speed() const { return blend_speed_; }
  bool is_request_pending() const { return request_.has_value(); }
  // Set by actions while they own the body's motion (the catch mark).
  bool is_mover_locked() const { return mover_locked_; }
  void set_mover_locked(bool locked) { mover_locked_ = locked; }
  const tLocomotionConfiguration& get_configuration() const { return configuration_; }

  // Holds planted feet from now on, with the body's bone table (which must
  // outlive the controller); false, and no hold, for a table without the
  // rig's legs.
  bool hold_feet(const qomgal::tBoneTable& table);
  // The body's scale about the root (where the soles meet the floor).
  void set_body_scale(float scale) { body_scale_ = scale; }
  const FootHold& get_foot_hold() const { return feet_; }

  // The controller's whole state: mover, modules, cross-fade, lock and
  // pending request, so that a stream read back goes on with the same motion.
  void write_state(qapf::tArchive& archive) const;
  // A stream with a special animation needs the context to find its clips.
  void read_state(qapf::tArchive& archive, const qomgal::tPlaybackReadContext* context);

 private:
  // Samples the listed elements into pose_ unless they are sampled already
  // (both legs together, held).
  void sample(const tBoneSelection& bones);
  // The modules' blend of the listed elements into pose_.
  void sample_modules(const tBoneSelection& bones);
  // The modules' update, the hand-overs between them and the pose.
  void update_modules(float dt);
  // Moves the feet's hold on by dt.
  void update_feet(float dt);
  bool is_sampled(std::uint8_t element) const { return ((sampled_ >> element) & 1u) != 0u; }
  SpecialAnimationController* free_special();
  // Makes `module` current with the old current module as previous.
  void switch_to(MotionControllerModule* module);
  void release_previous();
  std::int32_t module_code(const MotionControllerModule* module) const;
  MotionControllerModule* module_of(std::int32_t code);

  const tLocomotionConfiguration& configuration_;
  std::unique_ptr<PhysicalMover> mover_;
  std::array<std::unique_ptr<SpecialAnimationController>, 2> specials_;
  MotionControllerModule* current_ = nullptr;
  MotionControllerModule* previous_ = nullptr;
  float blend_weight_ = 1.0f;
  float blend_speed_ = 1.0f;
  bool mover_locked_ = false;
  std::optional<tSpecialAnimationRequest> request_;
  // The clip of a pending request read back from a stream.
  std::unique_ptr<qomgal::AnimationPlaybackResource> request_resource_;

  qomgal::tTransform root_;
  Ogre::Vector2 root_velocity_ = Ogre::Vector2::ZERO;
  // The pose as far as it has been sampled since the last apply_pose.
  qomgal::tPose pose_;
  // Bit k: element k is sampled.
  std::uint64_t sampled_ = 0;
  std::uint32_t pose_revision_ = 0;
  qomgal::tPose from_;  // scratch: previous module's pose during a cross-fade
  qomgal::tPose to_;    // scratch: current module's pose during a cross-fade
  FootHold feet_;
  float body_scale_ = 1.0f;
  NanReporter nan_;
};

}  // namespace movement
}  // namespace ov
