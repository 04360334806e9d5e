#pragma once
// A placement in space: position in metres, orientation as a unit quaternion.

#include <OgreQuaternion.h>
#include <OgreVector.h>

namespace qomgal {

struct tTransform {
  Ogre::Vector3 position = Ogre::Vector3::ZERO;
  Ogre::Quaternion orientation = Ogre::Quaternion::IDENTITY;

  tTransform() = default;
  tTransform(const Ogre::Vector3& p, const Ogre::Quaternion& q) : position(p), orientation(q) {}
};

// The transform reduced to the ground: height 0 and only the heading about +Y.
tTransform to_ground(const tTransform& t);

}  // namespace qomgal
