#pragma once
// A body posture as changes against the skeleton's binding pose: one transform
// for the root (handle 0) and one rotation and offset for each bone with the
// handles 1 to 62. Element k of the bone arrays belongs to handle k + 1.
// Fixed size: a pose never allocates.

#include "qomgal/Transform.h"

#include <array>
#include <cstdint>

namespace Ogre {
class SkeletonInstance;
}

namespace qomgal {

// Bone elements of a pose (handles 1 to 62).
constexpr std::uint32_t POSE_BONE_COUNT = 62;
// Bones of a skeleton the library drives (handles 0 to 61).
constexpr std::uint32_t MAX_SKELETON_BONES = 62;

struct tPose {
  Ogre::Vector3 root_position = Ogre::Vector3::ZERO;
  Ogre::Quaternion root_orientation = Ogre::Quaternion::IDENTITY;
  std::array<Ogre::Quaternion, POSE_BONE_COUNT> bone_orientations;
  std::array<Ogre::Vector3, POSE_BONE_COUNT> bone_positions;
  // Number of bone elements in use; always 62.
  std::uint32_t bone_count = POSE_BONE_COUNT;
  // Sum of the blend weights accumulated into the pose so far.
  float weight = 0.0f;

  tPose();
  tPose(const tPose& other);
  tPose& operator=(const tPose& other) = default;

  // Copies the weight, the root and the first bone_count bone elements.
  void assign(const tPose& other);
  // Root and bones to zero offset and identity rotation; weight stays.
  void set_identity();
};

// out := a blended towards b by t in [0, 1]: Slerp for the root rotation,
// normalised linear interpolation for the bone rotations, linear for offsets.
// The weight and bone count of out are left alone.
void interpolate_poses(tPose& out, const tPose& a, const tPose& b, float t);

// Writes the pose into the skeleton's bones; the skeleton must be in its
// binding pose (reset_skeleton) so that the pose acts as a change against it.
void apply_pose(const tPose& pose, Ogre::SkeletonInstance& skeleton);

// As apply_pose, but the root bone keeps only height, tilt and roll; the
// ground position and heading go to root_out for whoever places the node.
void apply_pose_split_root(const tPose& pose, Ogre::SkeletonInstance& skeleton,
                           tTransform& root_out);

// Binding pose (manual bones included), root bone at the origin.
void reset_skeleton(Ogre::SkeletonInstance& skeleton);

}  // namespace qomgal
