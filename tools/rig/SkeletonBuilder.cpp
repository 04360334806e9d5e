/*
 * Turns the description into OGRE bones in one pass over the handles, so each parent must precede
 * its children for getBone to find it.
 */
#include "SkeletonBuilder.h"

#include <OgreBone.h>
#include <OgreSkeletonManager.h>

namespace rig {

Ogre::SkeletonPtr build_skeleton(const tRigDescription& rig, const std::string& group) {
  Ogre::SkeletonPtr skeleton =
      Ogre::SkeletonManager::getSingleton().create(rig.skeleton_name, group, true);
  for (std::size_t h = 0; h < rig.bones.size(); ++h) {
    const tRigBone& desc = rig.bones[h];
    Ogre::Bone* bone = skeleton->createBone(desc.name, static_cast<unsigned short>(h));
    if (desc.parent >= 0)
      skeleton->getBone(static_cast<unsigned short>(desc.parent))->addChild(bone);
    bone->setPosition(desc.position);
    bone->setOrientation(Ogre::Quaternion::IDENTITY);
  }
  // Records the current transforms as the binding pose, so every bone must be placed first.
  skeleton->setBindingPose();
  return skeleton;
}

}  // namespace rig
