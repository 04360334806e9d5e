#pragma once
// The physical model whose body is a skeleton posed by the motion system: a
// motion controller (locomotion blended with special animations) and a
// movement machine (movement orders) built from the players' shared motion
// data. Each update advances both and takes the model's position from the
// pose root, so a player's position in the simulation is that of his
// animated body. The ball collector and the player model derive from it;
// actions, the ball and the views read bone positions from it.
//
// A model built without motion data (the class registry's constructor, a
// ball game without bodies) has no body: it moves by its velocity like any
// physical model, and every bone is at its position.

#include "engine/PhysicalModel.h"
#include "movement/LocomotionConfiguration.h"
#include "movement/MotionController.h"
#include "movement/MovementMachine.h"
#include "movement/NanGuard.h"

#include <qomgal/BoneTable.h>
#include <qomgal/Playback.h>

#include <OgreMath.h>
#include <OgreSkeleton.h>

#include <array>
#include <cstdint>
#include <memory>
#include <string>

namespace ov {

namespace movement {
struct tMovementParametrics;

// What a body is built from: the shared locomotion data and the player
// skeleton (for the bone table and bone names). Both must outlive the body.
struct tBodySetup {
  const tLocomotionConfiguration* configuration = nullptr;
  Ogre::SkeletonPtr skeleton;
};
}  // namespace movement

class SkeletonAnimatedModel : public PhysicalModel {
  QAPF_TYPE_RECORD(SkeletonAnimatedModel, PhysicalModel)
 public:
  // Without a body.
  explicit SkeletonAnimatedModel(qapf::Environment* game);
  // With a body from the shared motion data, which must outlive the model
  // (none gives a model without a body). The motion controller draws from
  // the game's generator.
  SkeletonAnimatedModel(qapf::Environment* game, const movement::tMovementParametrics* parametrics);
  // With a body from its parts (no configuration: without a body).
  SkeletonAnimatedModel(qapf::Environment* game, const movement::tBodySetup& body);
  ~SkeletonAnimatedModel() override;

  // The physical part, then the movement machine's record (with a body).
  // A position that is no number raises qapf::ArchiveException.
  void serialize(qapf::tArchive& archive) override;
  void deserialize(qapf::tArchive& archive) override;
  // With a body: the movement machine's tasks, the motion controller's state
  // and the measured velocity, written once in a snapshot (the player's
  // record holds the body's record twice). A stream whose numbers are no
  // numbers, or that names no such module, task or clip, raises
  // qapf::ArchiveException (std::runtime_error for an unknown clip or bone).
  void serialize_replay_state(qapf::tArchive& archive) override;
  void deserialize_replay_state(qapf::tArchive& archive) override;
  // The physical update, the movement machine, the motion controller; the
  // position becomes the pose root's. A root that is not a number is logged
  // and the model keeps (and puts the body back to) its last finite position.
  void update(float dt) override;
  // The current movement task's debug text, if there is one.
  void write_debug_text(std::ostream& out) override;
  // Moves the body's root there at once (a position that is not a number is
  // logged and ignored).
  void set_position(const Ogre::Vector3& p) override;
  // With a body: the velocity measured over the last update.
  Ogre::Vector3 get_velocity() override;

  // Turns the body to face the court angle (see movement/Heading.h); the
  // physical mover takes it as the angle to turn to at its turn rate.
  virtual void set_heading(Ogre::Radian heading);
  virtual void set_scale(float scale) { scale_ = scale; }
  virtual float get_scale() const { return scale_; }

  // Handle of the named bone of the player skeleton; 0 without one.
  virtual std::uint16_t find_bone_handle(const std::string& name) const;
  // World position of a bone in the current pose, scaled about the root:
  // root + (bone - root) * get_scale(). Only the bones on the chain to the
  // root are sampled, and each bone's placement is worked out once per pose.
  // Without a body, the model's position. A handle outside the skeleton's
  // table raises InvalidParametersException.
  virtual Ogre::Vector3 get_bone_position(std::uint16_t handle);
  // Asks the motion controller for a locomotion set (0 running, 1 dribbling,
  // ...); nothing without a body.
  virtual void set_locomotion_request(int request);

  bool has_body() const { return motion_controller_ != nullptr; }
  // The whole current pose (sampled on demand, for whoever draws or tests
  // the whole body); identity without a body.
  const qomgal::tPose& get_pose();
  MovementMachine* get_movement_machine() const { return movement_machine_.get(); }
  movement::MotionController* get_motion_controller() const { return motion_controller_.get(); }
  // None for a body built from its parts.
  const movement::tMovementParametrics* get_parametrics() const { return parametrics_; }
  const qomgal::tBoneTable& get_bone_table() const { return *bone_table_; }
  const movement::NanReporter& get_nan_reporter() const { return nan_; }

  // Where a stream's special animations find their clips and bones when it
  // is read back (not owned; a body of the shared motion data uses the
  // data's; none: a stream with a special animation playing cannot be read).
  void set_playback_read_context(const qomgal::tPlaybackReadContext* context) {
    playback_context_ = context;
  }

 private:
  std::unique_ptr<movement::MotionController> motion_controller_;
  std::unique_ptr<MovementMachine> movement_machine_;
  std::unique_ptr<qomgal::tBoneTable> bone_table_;
  const movement::tMovementParametrics* parametrics_ = nullptr;
  Ogre::SkeletonPtr skeleton_;
  float scale_ = 1.0f;
  Ogre::Vector3 measured_velocity_ = Ogre::Vector3::ZERO;
  const qomgal::tPlaybackReadContext* playback_context_ = nullptr;
  // Model-space placements of bones in the current pose, as far as asked for.
  const qomgal::tTransform& get_model_space(std::uint16_t handle);
  qomgal::tPose bone_pose_;  // the sampled chains
  std::array<qomgal::tTransform, qomgal::MAX_SKELETON_BONES> model_space_;
  std::array<bool, qomgal::MAX_SKELETON_BONES> model_space_known_{};
  std::uint32_t model_space_revision_ = 0;
  movement::NanReporter nan_;
};

}  // namespace ov
