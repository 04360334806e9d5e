#include "movement/SkeletonAnimatedModel.h"

#include "movement/Heading.h"
#include "movement/MovementParametrics.h"
#include "movement/StreamFields.h"

#include <OgreBone.h>

namespace ov {

namespace {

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
  parametrics_ = parametrics;
}

SkeletonAnimatedModel::SkeletonAnimatedModel(qapf::Environment* game,
                                             const movement::tBodySetup& body)
    : PhysicalModel(game),
      bone_table_(std::make_unique<qomgal::tBoneTable>()),
      skeleton_(body.skeleton) {
  if (!body.configuration) return;
  motion_controller_ =
      std::make_unique<movement::MotionController>(*body.configuration, get_random_generator());
  movement_machine_ = std::make_unique<MovementMachine>(*motion_controller_);
  if (skeleton_) qomgal::build_bone_table(*skeleton_, *bone_table_);
  position = motion_controller_->get_root_transform().position;
  previous_position = position;
}

SkeletonAnimatedModel::~SkeletonAnimatedModel() = default;

void SkeletonAnimatedModel::serialize(qapf::tArchive& archive) {
  PhysicalModel::serialize(archive);
  if (!archive.out || !has_body()) return;
  movement_machine_->serialize(archive);
  motion_controller_->write_state(archive);
  movement::write_vector3(archive, measured_velocity_);
}

void SkeletonAnimatedModel::deserialize(qapf::tArchive& archive) {
  PhysicalModel::deserialize(archive);
  if (!archive.in || !has_body()) return;
  movement_machine_->deserialize(archive);
  motion_controller_->read_state(archive, playback_context_);
  measured_velocity_ = movement::read_vector3(archive);
}

void SkeletonAnimatedModel::update(float dt) {
  PhysicalModel::update(dt);
  if (!has_body()) return;
  movement_machine_->update(dt);
  motion_controller_->update(dt);
  const qomgal::tTransform& root = motion_controller_->get_root_transform();
  if (movement::is_finite(root.position)) {
    position = root.position;
  } else {
    nan_.report("body position");
    const Ogre::Quaternion turn =
        movement::is_finite(root.orientation) ? root.orientation : Ogre::Quaternion::IDENTITY;
    motion_controller_->set_transform(qomgal::tTransform(position, turn));
  }
  measured_velocity_ = dt > 0.0f ? (position - previous_position) / dt : Ogre::Vector3::ZERO;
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
  qomgal::tTransform root = motion_controller_->get_root_transform();
  root.position = p;
  motion_controller_->set_transform(root);
  position = p;
}

Ogre::Vector3 SkeletonAnimatedModel::get_velocity() {
  return has_body() ? measured_velocity_ : PhysicalModel::get_velocity();
}

void SkeletonAnimatedModel::set_heading(Ogre::Radian heading) {
  if (!has_body()) return;
  qomgal::tTransform root = motion_controller_->get_root_transform();
  root.orientation = movement::orientation_of_heading(heading.valueDegrees());
  motion_controller_->set_transform(root);
}

std::uint16_t SkeletonAnimatedModel::find_bone_handle(const std::string& name) const {
  if (!skeleton_ || !skeleton_->hasBone(name)) return 0;
  return skeleton_->getBone(name)->getHandle();
}

Ogre::Vector3 SkeletonAnimatedModel::get_bone_position(std::uint16_t handle) {
  if (!has_body()) return get_position();
  const movement::tBoneSelection chain = movement::select_chain(*bone_table_, handle);
  motion_controller_->get_bones(bone_pose_, chain);
  qomgal::tTransform bone;
  qomgal::compute_model_space_pose(bone_pose_, bone, handle, *bone_table_);
  const Ogre::Vector3 root = motion_controller_->get_root_transform().position;
  return root + (bone.position - root) * get_scale();
}

void SkeletonAnimatedModel::set_locomotion_request(int request) {
  if (has_body()) motion_controller_->set_locomotion_request(request);
}

const qomgal::tPose& SkeletonAnimatedModel::get_pose() {
  if (has_body()) return motion_controller_->get_pose();
  static const qomgal::tPose identity;
  return identity;
}

}  // namespace ov
