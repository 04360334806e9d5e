/*
 * Copies and blends poses and puts them on an Ogre skeleton. A pose keeps the root apart from the
 * other bones: bone 0 takes the root fields, and handle h takes element h - 1. Those other bones
 * are moved relative to where they stand, so reset_skeleton has to run before a pose is applied,
 * or poses add up.
 */
#include "qomgal/Pose.h"

#include <OgreBone.h>
#include <OgreSkeletonInstance.h>

namespace qomgal {

tPose::tPose() {
  bone_orientations.fill(Ogre::Quaternion::IDENTITY);
  bone_positions.fill(Ogre::Vector3::ZERO);
}

// Copies the arrays whole and therefore sets the count to the full size instead of taking the
// other's.
tPose::tPose(const tPose& other)
    : root_position(other.root_position),
      root_orientation(other.root_orientation),
      bone_orientations(other.bone_orientations),
      bone_positions(other.bone_positions),
      bone_count(POSE_BONE_COUNT),
      weight(other.weight) {}

// Copies only the elements that other counts; the rest keep their values, and so does this pose's
// own bone_count.
void tPose::assign(const tPose& other) {
  weight = other.weight;
  root_position = other.root_position;
  root_orientation = other.root_orientation;
  const std::uint32_t n = other.bone_count < POSE_BONE_COUNT ? other.bone_count : POSE_BONE_COUNT;
  for (std::uint32_t k = 0; k < n; ++k) {
    bone_orientations[k] = other.bone_orientations[k];
    bone_positions[k] = other.bone_positions[k];
  }
}

void tPose::set_identity() {
  root_position = Ogre::Vector3::ZERO;
  root_orientation = Ogre::Quaternion::IDENTITY;
  const std::uint32_t n = bone_count < POSE_BONE_COUNT ? bone_count : POSE_BONE_COUNT;
  for (std::uint32_t k = 0; k < n; ++k) {
    bone_orientations[k] = Ogre::Quaternion::IDENTITY;
    bone_positions[k] = Ogre::Vector3::ZERO;
  }
}

// t = 0 gives a and t = 1 gives b. The number of bones comes from out, whose weight stays as it
// was. out may be a or b itself, as each element depends only on its own inputs.
void interpolate_poses(tPose& out, const tPose& a, const tPose& b, float t) {
  const float s = 1.0f - t;
  out.root_orientation = Ogre::Quaternion::Slerp(t, a.root_orientation, b.root_orientation, true);
  out.root_position = a.root_position * s + b.root_position * t;
  const std::uint32_t n = out.bone_count < POSE_BONE_COUNT ? out.bone_count : POSE_BONE_COUNT;
  for (std::uint32_t k = 0; k < n; ++k) {
    out.bone_orientations[k] =
        Ogre::Quaternion::nlerp(t, a.bone_orientations[k], b.bone_orientations[k], true);
    out.bone_positions[k] = a.bone_positions[k] * s + b.bone_positions[k] * t;
  }
}

namespace {

// Bones with handles 1 to 62 take pose elements 0 to 61; further bones
// (which a skeleton of the library never has) are left alone.
void apply_bones(const tPose& pose, Ogre::SkeletonInstance& skeleton) {
  const unsigned short count = skeleton.getNumBones();
  const unsigned short last = count < POSE_BONE_COUNT + 1 ? count : POSE_BONE_COUNT + 1;
  for (unsigned short handle = 1; handle < last; ++handle) {
    Ogre::Bone* bone = skeleton.getBone(handle);
    // TS_PARENT adds to the position whatever the bone's rotation is, so the order of these two
    // calls does not matter.
    bone->rotate(pose.bone_orientations[handle - 1], Ogre::Node::TS_LOCAL);
    bone->translate(pose.bone_positions[handle - 1], Ogre::Node::TS_PARENT);
  }
}

}  // namespace

void apply_pose(const tPose& pose, Ogre::SkeletonInstance& skeleton) {
  if (skeleton.getNumBones() == 0) return;
  Ogre::Bone* root = skeleton.getBone(static_cast<unsigned short>(0));
  root->translate(pose.root_position, Ogre::Node::TS_PARENT);
  root->rotate(pose.root_orientation, Ogre::Node::TS_LOCAL);
  apply_bones(pose, skeleton);
}

void apply_pose_split_root(const tPose& pose, Ogre::SkeletonInstance& skeleton,
                           tTransform& root_out) {
  root_out = tTransform(pose.root_position, pose.root_orientation);
  if (skeleton.getNumBones() == 0) return;
  Ogre::Bone* root = skeleton.getBone(static_cast<unsigned short>(0));
  apply_bones(pose, skeleton);
  // Splits off the turn about Y: a root that is only turned 30 degrees about Y leaves the bone at
  // identity.
  const Ogre::Quaternion heading(pose.root_orientation.getYaw(true), Ogre::Vector3::UNIT_Y);
  // A root at (3, 0.9, 5) puts bone 0 at (0, 0.9, 0), while root_out has the whole position.
  root->setPosition(0.0f, pose.root_position.y, 0.0f);
  root->setOrientation(heading.Inverse() * pose.root_orientation);
}

void reset_skeleton(Ogre::SkeletonInstance& skeleton) {
  skeleton.reset(true);
  if (skeleton.getNumBones() == 0) return;
  Ogre::Bone* root = skeleton.getBone(static_cast<unsigned short>(0));
  // apply_pose adds the root fields to bone 0, so that bone has to start from zero and not from
  // its binding placement.
  root->setPosition(Ogre::Vector3::ZERO);
  root->setOrientation(Ogre::Quaternion::IDENTITY);
}

}  // namespace qomgal
