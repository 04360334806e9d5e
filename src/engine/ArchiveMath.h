#pragma once
// OGRE's math types in the game's archives: little-endian floats, field by
// field (a vector as x y z, a quaternion as w x y z).

#include <OgreQuaternion.h>
#include <OgreVector.h>
#include <qapf/Archive.h>

namespace ov {

void write_vector(qapf::tArchive& archive, const Ogre::Vector3& v);
Ogre::Vector3 read_vector(qapf::tArchive& archive);
void write_quaternion(qapf::tArchive& archive, const Ogre::Quaternion& q);
Ogre::Quaternion read_quaternion(qapf::tArchive& archive);

}  // namespace ov
