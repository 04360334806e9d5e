/*
 * Copies an Ogre skeleton into a fixed-size table of parents and binding transforms, and uses that
 * table to place one bone of a pose in model space. build_bone_table runs check_skeleton_shape
 * before it writes an entry. compute_model_space_pose works from the table alone, so it checks the
 * parent links again while it follows them.
 */
#include "qomgal/BoneTable.h"

#include <OgreBone.h>
#include <OgreException.h>
#include <OgreSkeleton.h>

namespace qomgal {

void check_skeleton_shape(const Ogre::Skeleton& skeleton) {
  const unsigned short count = skeleton.getNumBones();
  if (count > MAX_SKELETON_BONES)
    OGRE_EXCEPT(Ogre::Exception::ERR_INVALIDPARAMS,
                "Skeleton " + skeleton.getName() + " has " + std::to_string(count) +
                    " bones, at most 62 are allowed",
                "qomgal::check_skeleton_shape");
  for (unsigned short h = 0; h < count; ++h) {
    const Ogre::Bone* bone = skeleton.getBone(h);
    const bool root = bone->getParent() == nullptr;
    // Raises in both bad cases: bone 0 with a parent, and a later bone without one.
    if (root != (h == 0))
      OGRE_EXCEPT(Ogre::Exception::ERR_INVALIDPARAMS,
                  "Skeleton " + skeleton.getName() + " must have bone 0 as its only root, bone " +
                      bone->getName() + (root ? " has no parent" : " has a parent"),
                  "qomgal::check_skeleton_shape");
  }
}

void build_bone_table(const Ogre::Skeleton& skeleton, tBoneTable& table) {
  // Has to come first: the loop below writes one entry per bone and does not check the table's
  // size itself.
  check_skeleton_shape(skeleton);
  table.bindings.fill(tTransform());
  const unsigned short count = skeleton.getNumBones();
  for (unsigned short h = 0; h < count; ++h) {
    const Ogre::Bone* bone = skeleton.getBone(h);
    const Ogre::Node* parent = bone->getParent();
    // The root is entered as its own parent. compute_model_space_pose stops at bone 0 before it
    // reads that entry, and takes a self-parent anywhere else as a second root.
    table.parents[h] = parent ? static_cast<const Ogre::Bone*>(parent)->getHandle() : h;
    table.bindings[h] = tTransform(bone->getInitialPosition(), bone->getInitialOrientation());
  }
}

void compute_model_space_pose(const tPose& pose, tTransform& out, std::uint16_t handle,
                              const tBoneTable& table) {
  if (handle >= MAX_SKELETON_BONES)
    OGRE_EXCEPT(Ogre::Exception::ERR_INVALIDPARAMS,
                "Bone handle " + std::to_string(handle) + " is out of range",
                "qomgal::compute_model_space_pose");
  // Chain from the bone up to the root; a chain longer than the table has a
  // cycle or a second root.
  std::array<std::uint16_t, MAX_SKELETON_BONES> chain;
  std::uint32_t length = 0;
  std::uint16_t h = handle;
  for (;;) {
    if (length == MAX_SKELETON_BONES || h >= MAX_SKELETON_BONES)
      OGRE_EXCEPT(Ogre::Exception::ERR_INVALIDPARAMS,
                  "Bone " + std::to_string(handle) + " does not descend from bone 0",
                  "qomgal::compute_model_space_pose");
    chain[length++] = h;
    if (h == 0) break;
    const std::uint16_t parent = table.parents[h];
    if (parent == h)
      OGRE_EXCEPT(Ogre::Exception::ERR_INVALIDPARAMS,
                  "Bone " + std::to_string(handle) + " does not descend from bone 0",
                  "qomgal::compute_model_space_pose");
    h = parent;
  }
  tTransform a;
  // Transforms compose from the root down, so the chain is read backwards: if 5 hangs from 2 and 2
  // from 0, it holds 5, 2, 0 and is applied as 0, 2, 5.
  for (std::uint32_t i = length; i-- > 0;) {
    const std::uint16_t j = chain[i];
    const tTransform& binding = table.bindings[j];
    const Ogre::Quaternion q =
        binding.orientation * (j == 0 ? pose.root_orientation : pose.bone_orientations[j - 1]);
    const Ogre::Vector3 v =
        binding.position + (j == 0 ? pose.root_position : pose.bone_positions[j - 1]);
    if (j == 0) {
      a = tTransform(v, q);
    } else {
      // The position goes first: v lies in the parent's frame, so it needs a.orientation before
      // this bone's own rotation is multiplied in.
      a.position = a.position + a.orientation * v;
      a.orientation = a.orientation * q;
    }
  }
  out = a;
}

}  // namespace qomgal
