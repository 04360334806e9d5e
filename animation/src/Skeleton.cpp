/*
 * Creates a skeleton instance whose bones are posed by hand, from a master that has passed
 * check_skeleton_shape.
 */
#include "qomgal/Skeleton.h"

#include "qomgal/BoneTable.h"
#include "qomgal/Pose.h"

#include <OgreBone.h>
#include <OgreResourceGroupManager.h>
#include <OgreSkeletonManager.h>

namespace qomgal {

namespace {

Ogre::SkeletonPtr load_master(const std::string& name) {
  Ogre::SkeletonPtr master =
      Ogre::static_pointer_cast<Ogre::Skeleton>(Ogre::SkeletonManager::getSingleton().load(
          name, Ogre::ResourceGroupManager::AUTODETECT_RESOURCE_GROUP_NAME));
  check_skeleton_shape(*master);
  return master;
}

}  // namespace

Skeleton::Skeleton(const std::string& skeleton_name)
    : Ogre::SkeletonInstance(load_master(skeleton_name)) {
  load();
  // Ogre's animations and a plain reset leave manually controlled bones alone, hence the true in
  // the reset below.
  for (unsigned short h = 0; h < getNumBones(); ++h) getBone(h)->setManuallyControlled(true);
  reset(true);
}

}  // namespace qomgal
