/*
 * Stores vectors and quaternions in an archive as bare floats, so each reader must take them in
 * its writer's order.
 */
#include "engine/ArchiveMath.h"

namespace ov {

void write_vector(qapf::tArchive& archive, const Ogre::Vector3& v) {
  archive.write<float>(v.x);
  archive.write<float>(v.y);
  archive.write<float>(v.z);
}

Ogre::Vector3 read_vector(qapf::tArchive& archive) {
  // Read into locals because C++ does not fix the order of constructor arguments; inside the call,
  // x and z could swap.
  const float x = archive.read<float>();
  const float y = archive.read<float>();
  const float z = archive.read<float>();
  return Ogre::Vector3(x, y, z);
}

void write_quaternion(qapf::tArchive& archive, const Ogre::Quaternion& q) {
  archive.write<float>(q.w);
  write_vector(archive, Ogre::Vector3(q.x, q.y, q.z));
}

Ogre::Quaternion read_quaternion(qapf::tArchive& archive) {
  const float w = archive.read<float>();
  const Ogre::Vector3 v = read_vector(archive);
  return Ogre::Quaternion(w, v.x, v.y, v.z);
}

}  // namespace ov
