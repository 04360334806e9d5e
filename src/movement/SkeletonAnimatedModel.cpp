/*
 * Joins a game object's physical state to an animated body: tasks in the movement machine steer
 * the motion controller, the controller moves and poses the body, and the model copies the
 * resulting root position back after each update. Bone positions are worked out on demand from the
 * controller's pose and kept until the pose revision changes. A model made without a configuration
 * has no controller or machine, so the methods check has_body() first and fall back to the base
 * class, a default or nothing. Both stream pairs must read in the order they write, base class
 * first.
 */
#include "movement/SkeletonAnimatedModel.h"

#include "movement/Heading.h"
#include "movement/MovementParametrics.h"
#include "movement/PoseMath.h"
#include "movement/StreamFields.h"

#include <OgreBone.h>

namespace ov {

namespace {

// Without parametrics the setup stays at its defaults, which gives a model without a body.
movement::tBodySetup body_of(const movement::tMovementParametrics* parametrics) {
  movement::tBodySetup body;
  if (parametrics) {
    body.configuration = parametrics->locomotion_configuration.get();
    body.skeleton = parametrics->skeleton;
  }
  return body;
}

}  // namespace

SkeletonAnimatedModel::SkeletonAnimatedModel(qapf::Environment* game)
    : SkeletonAnimatedModel(game, movement::tBodySetup()) {}

SkeletonAnimatedModel::SkeletonAnimatedModel(qapf::Environment* game,
                                             const movement::tMovementParametrics* parametrics)
    : SkeletonAnimatedModel(game, body_of(parametrics)) {
  // The configuration, skeleton and read context are borrowed by pointer, so the parametrics must
  // outlive the model.
  parametrics_ = parametrics;
  if (parametrics) playback_context_ = parametrics->read_context.get();
}

SkeletonAnimatedModel::SkeletonAnimatedModel(qapf::Environment* game,
                                             const movement::tBodySetup& body)
    : PhysicalModel(game),
      bone_table_(std::make_unique<qomgal::tBoneTable>()),
      skeleton_(body.skeleton) {
  if (!body.configuration) return;
  motion_controller_ =
      std::make_unique<movement::MotionController>(*body.configuration, get_random_generator());
  // The machine works on the controller, so the controller has to exist first.
  movement_machine_ = std::make_unique<MovementMachine>(*motion_controller_);
  if (skeleton_) {
    // The table is filled before hold_feet gets it; without a skeleton both steps are left out.
    qomgal::build_bone_table(*skeleton_, *bone_table_);
    motion_controller_->hold_feet(*bone_table_);
  }
  // Both positions start at the controller's root, so the first measured velocity holds no jump
  // from an unrelated starting point.
  position_ = motion_controller_->get_root_transform().position;
  previous_position_ = position_;
}

SkeletonAnimatedModel::~SkeletonAnimatedModel() = default;

void SkeletonAnimatedModel::serialize(qapf::tArchive& archive) {
  PhysicalModel::serialize(archive);
  if (!archive.out || !has_body()) return;
  movement_machine_->serialize(archive);
}

void SkeletonAnimatedModel::deserialize(qapf::tArchive& archive) {
  PhysicalModel::deserialize(archive);
  if (!archive.in || !has_body()) return;
  // Checked once the base class has read its fields and before the machine reads on, so a position
  // that is not a number ends the load here.
  if (!movement::is_finite(position_) || !movement::is_finite(previous_position_) ||
      !movement::is_finite(velocity_))
    throw qapf::ArchiveException("animated body: the stream's position is no number");
  movement_machine_->deserialize(archive);
}

void SkeletonAnimatedModel::serialize_replay_state(qapf::tArchive& archive) {
  PhysicalModel::serialize_replay_state(archive);
  if (!archive.out || !has_body()) return;
  movement_machine_->write_tasks(archive);
  motion_controller_->write_state(archive);
  // Stored because get_velocity answers with it until the next update measures a new one.
  movement::write_vector3(archive, measured_velocity_);
}

void SkeletonAnimatedModel::deserialize_replay_state(qapf::tArchive& archive) {
  PhysicalModel::deserialize_replay_state(archive);
  if (!archive.in || !has_body()) return;
  movement_machine_->read_tasks(archive);
  motion_controller_->read_state(archive, playback_context_);
  measured_velocity_ = movement::read_vector3(archive);
}

void SkeletonAnimatedModel::update(float dt) {
  PhysicalModel::update(dt);
  if (!has_body()) return;
  // The machine goes before the controller, so what its tasks ask for counts in this same step;
  // the scale is also set before the controller moves the body.
  movement_machine_->update(dt);
  motion_controller_->set_body_scale(get_scale());
  motion_controller_->update(dt);
  const qomgal::tTransform& root = motion_controller_->get_root_transform();
  if (movement::is_finite(root.position)) {
    position_ = root.position;
  } else {
    nan_.report("body position");
    // position_ has not taken the bad value, so the controller is put back there, keeping its
    // orientation if that is finite. Otherwise the bad root would carry over into the next update.
    const Ogre::Quaternion turn =
        movement::is_finite(root.orientation) ? root.orientation : Ogre::Quaternion::IDENTITY;
    motion_controller_->set_transform(qomgal::tTransform(position_, turn));
  }
  // Measured from the distance really covered, not from the wanted speed: 0.1 m in 0.02 s gives 5
  // m/s. A step of zero length gives zero instead of a division by zero.
  measured_velocity_ = dt > 0.0f ? (position_ - previous_position_) / dt : Ogre::Vector3::ZERO;
}

void SkeletonAnimatedModel::write_debug_text(std::ostream& out) {
  if (!has_body()) return;
  if (movement::MovementTask* task = movement_machine_->get_current_task())
    task->append_debug_text(out);
}

void SkeletonAnimatedModel::set_position(const Ogre::Vector3& p) {
  if (!has_body()) {
    PhysicalModel::set_position(p);
    return;
  }
  if (!movement::is_finite(p)) {
    nan_.report("body placed at a position");
    return;
  }
  // set_transform takes a whole transform, so the current root is copied and only its position
  // replaced; the orientation is handed back as it was.
  qomgal::tTransform root = motion_controller_->get_root_transform();
  root.position = p;
  motion_controller_->set_transform(root);
  // Set here as well, so that the new place is seen before the next update.
  position_ = p;
}

Ogre::Vector3 SkeletonAnimatedModel::get_velocity() {
  return has_body() ? measured_velocity_ : PhysicalModel::get_velocity();
}

void SkeletonAnimatedModel::set_heading(Ogre::Radian heading) {
  if (!has_body()) return;
  qomgal::tTransform root = motion_controller_->get_root_transform();
  // The movement code counts headings in degrees, hence the conversion from radians.
  root.orientation = movement::orientation_of_heading(heading.valueDegrees());
  motion_controller_->set_transform(root);
}

std::uint16_t SkeletonAnimatedModel::find_bone_handle(const std::string& name) const {
  // 0 is also the root bone's handle, so an unknown name or a missing skeleton leads to the root
  // and cannot be told apart from it.
  if (!skeleton_ || !skeleton_->hasBone(name)) return 0;
  return skeleton_->getBone(name)->getHandle();
}

Ogre::Vector3 SkeletonAnimatedModel::get_bone_position(std::uint16_t handle) {
  if (!has_body()) return get_position();
  const Ogre::Vector3 bone = get_model_space(handle).position;
  const Ogre::Vector3 root = motion_controller_->get_root_transform().position;
  // The model-space pose is unscaled, so the scale is applied about the root: root height 0, bone
  // height 2 and scale 1.1 give 2.2, while the root itself stays put.
  return root + (bone - root) * get_scale();
}

const qomgal::tTransform& SkeletonAnimatedModel::get_model_space(std::uint16_t handle) {
  const std::uint32_t revision = motion_controller_->get_pose_revision();
  // Each walk below leaves the root known, so a clear root flag means that nothing has been placed
  // yet and a matching revision proves nothing.
  if (revision != model_space_revision_ || !model_space_known_[0]) {
    model_space_known_.fill(false);
    model_space_revision_ = revision;
  }
  if (handle < model_space_known_.size() && model_space_known_[handle]) return model_space_[handle];
  // The bones from this one up to the first known one (or the root), with
  // their pose elements sampled; then placed from the top down, as
  // qomgal::compute_model_space_pose places them.
  const movement::tBoneSelection chain = movement::select_chain(*bone_table_, handle);
  motion_controller_->get_bones(bone_pose_, chain);
  std::array<std::uint16_t, qomgal::MAX_SKELETON_BONES> path;
  std::size_t length = 0;
  for (std::uint16_t h = handle;; h = bone_table_->parents[h]) {
    // A known bone's ancestors are all known too, since each walk fills its path up to a known
    // bone or the root, so the first known one is enough to stop at. With parents 7, 4, 1, 0 and
    // bone 1 known, the path is 7, 4.
    if (model_space_known_[h]) break;
    path[length++] = h;
    if (h == 0) break;
  }
  // Backwards through the path, because a bone needs its parent's finished transform: 4 is placed
  // before 7.
  for (std::size_t i = length; i-- > 0;) {
    const std::uint16_t j = path[i];
    const qomgal::tTransform& binding = bone_table_->bindings[j];
    if (j == 0) {
      model_space_[0] =
          qomgal::tTransform(binding.position + bone_pose_.root_position,
                             movement::multiply(binding.orientation, bone_pose_.root_orientation));
    } else {
      const qomgal::tTransform& a = model_space_[bone_table_->parents[j]];
      // The pose arrays leave out the root, so bone j is at index j - 1: bone 1 reads element 0.
      const Ogre::Quaternion q =
          movement::multiply(binding.orientation, bone_pose_.bone_orientations[j - 1]);
      const Ogre::Vector3 v = binding.position + bone_pose_.bone_positions[j - 1];
      model_space_[j] = qomgal::tTransform(a.position + movement::rotate(a.orientation, v),
                                           movement::multiply(a.orientation, q));
    }
    model_space_known_[j] = true;
  }
  // This refers to the cache, so its value may change once the pose revision moves on; copy what
  // has to last longer.
  return model_space_[handle];
}

void SkeletonAnimatedModel::set_locomotion_request(int request) {
  if (has_body()) motion_controller_->set_locomotion_request(request);
}

const qomgal::tPose& SkeletonAnimatedModel::get_pose() {
  if (has_body()) return motion_controller_->get_pose();
  // Static, so the returned reference stays valid after the call; models without a body share it.
  static const qomgal::tPose identity;
  return identity;
}

}  // namespace ov
