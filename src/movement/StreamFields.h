/*
 * Paired writers and readers for vectors and transforms in movement streams. Each reader must take
 * its fields in the order its writer puts them, since the stream carries no field names.
 */
#pragma once
// Fixed-width fields of the movement streams: vectors and transforms as
// little-endian 32-bit floats (orientation w, x, y, z).

#include <qapf/Archive.h>
#include <qomgal/Transform.h>

namespace ov {
namespace movement {

inline void write_vector2(qapf::tArchive& a, const Ogre::Vector2& v) {
  a.write<float>(v.x);
  a.write<float>(v.y);
}

inline Ogre::Vector2 read_vector2(qapf::tArchive& a) {
  // Read into locals first: C++ leaves the evaluation order of constructor arguments open, which
  // could swap the fields.
  const float x = a.read<float>();
  const float y = a.read<float>();
  return Ogre::Vector2(x, y);
}

inline void write_vector3(qapf::tArchive& a, const Ogre::Vector3& v) {
  a.write<float>(v.x);
  a.write<float>(v.y);
  a.write<float>(v.z);
}

inline Ogre::Vector3 read_vector3(qapf::tArchive& a) {
  const float x = a.read<float>();
  const float y = a.read<float>();
  const float z = a.read<float>();
  return Ogre::Vector3(x, y, z);
}

inline void write_transform(qapf::tArchive& a, const qomgal::tTransform& t) {
  write_vector3(a, t.position);
  a.write<float>(t.orientation.w);
  a.write<float>(t.orientation.x);
  a.write<float>(t.orientation.y);
  a.write<float>(t.orientation.z);
}

// Takes seven floats, position first. Values are returned as read, so a caller that needs finite
// numbers tests them, as SpecialAnimationController::read_state does.
inline qomgal::tTransform read_transform(qapf::tArchive& a) {
  const Ogre::Vector3 p = read_vector3(a);
  const float w = a.read<float>();
  const float x = a.read<float>();
  const float y = a.read<float>();
  const float z = a.read<float>();
  return qomgal::tTransform(p, Ogre::Quaternion(w, x, y, z));
}

}  // namespace movement
}  // namespace ov
