#pragma once
// Parents and binding transforms of a skeleton's bones, indexed by handle,
// for forward kinematics without OGRE's scene nodes.

#include "qomgal/Pose.h"

#include <array>
#include <cstdint>

namespace Ogre {
class Skeleton;
}

namespace qomgal {

struct tBoneTable {
  // Parent handle of each bone; a bone without parent holds its own handle.
  std::array<std::uint16_t, MAX_SKELETON_BONES> parents{};
  // Binding position and orientation relative to the parent.
  std::array<tTransform, MAX_SKELETON_BONES> bindings;
};

// Fills the table from a skeleton of at most 62 bones whose only root is
// handle 0; raises InvalidParametersException for any other skeleton.
void build_bone_table(const Ogre::Skeleton& skeleton, tBoneTable& table);

// Model-space transform of bone `handle` under the pose. Raises
// InvalidParametersException for a handle outside the table or a chain that
// does not end at handle 0.
void compute_model_space_pose(const tPose& pose, tTransform& out, std::uint16_t handle,
                              const tBoneTable& table);

// Raises InvalidParametersException unless the skeleton has at most 62 bones
// and handle 0 is its single root.
void check_skeleton_shape(const Ogre::Skeleton& skeleton);

}  // namespace qomgal
