#pragma once
// One contact point as the collision manager hands it to a body. Valid only
// during the on_collision call that receives it.

#include <BulletCollision/NarrowPhaseCollision/btManifoldPoint.h>
#include <OgreVector.h>

#include <cstdint>

class btCollisionObject;

namespace ov {
namespace collision {

class Collidable;

struct tContact {
  // Signed distance of the contact point, negative while the shapes overlap (metres).
  float distance = 0.0f;
  Collidable* other = nullptr;
  const btCollisionObject* other_object = nullptr;
  std::uint16_t other_group = 0;
  // Unit vector from the box's contact point towards the sphere's centre,
  // sign flipped for the first body of the pair.
  Ogre::Vector3 normal = Ogre::Vector3::ZERO;
  btVector3 normal_on_b{0, 0, 0};
  btVector3 point_on_a{0, 0, 0};
  btManifoldPoint point;
};

}  // namespace collision
}  // namespace ov
