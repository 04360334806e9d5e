/*
 * Projects a transform onto the ground: the height becomes 0 and only the yaw stays.
 */
#include "qomgal/Transform.h"

namespace qomgal {

tTransform to_ground(const tTransform& t) {
  const Ogre::Radian yaw = t.orientation.getYaw(true);
  return tTransform(Ogre::Vector3(t.position.x, 0.0f, t.position.z),
                    Ogre::Quaternion(yaw, Ogre::Vector3::UNIT_Y));
}

}  // namespace qomgal
