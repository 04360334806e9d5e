#pragma once
// Quaternion arithmetic of the per-tick pose work, inline: the same formulas
// as OGRE's out-of-line operators (Hamilton product, rotation of a vector,
// normalised linear interpolation), so every path that blends or places
// bones computes alike and none pays a library call per bone.

#include <OgreQuaternion.h>
#include <OgreVector.h>

#include <cmath>

namespace ov {
namespace movement {

inline Ogre::Quaternion multiply(const Ogre::Quaternion& p, const Ogre::Quaternion& q) {
  return Ogre::Quaternion(
      p.w * q.w - p.x * q.x - p.y * q.y - p.z * q.z, p.w * q.x + p.x * q.w + p.y * q.z - p.z * q.y,
      p.w * q.y + p.y * q.w + p.z * q.x - p.x * q.z, p.w * q.z + p.z * q.w + p.x * q.y - p.y * q.x);
}

inline Ogre::Vector3 rotate(const Ogre::Quaternion& q, const Ogre::Vector3& v) {
  const Ogre::Vector3 axis(q.x, q.y, q.z);
  Ogre::Vector3 uv = axis.crossProduct(v);
  Ogre::Vector3 uuv = axis.crossProduct(uv);
  uv *= 2.0f * q.w;
  uuv *= 2.0f;
  return v + uv + uuv;
}

// From p towards q by t along the shorter arc, normalised.
inline Ogre::Quaternion nlerp(float t, const Ogre::Quaternion& p, const Ogre::Quaternion& q) {
  const float cosine = p.w * q.w + p.x * q.x + p.y * q.y + p.z * q.z;
  const float s = cosine < 0.0f ? -1.0f : 1.0f;
  Ogre::Quaternion r(p.w + t * (s * q.w - p.w), p.x + t * (s * q.x - p.x),
                     p.y + t * (s * q.y - p.y), p.z + t * (s * q.z - p.z));
  const float factor = 1.0f / std::sqrt(r.w * r.w + r.x * r.x + r.y * r.y + r.z * r.z);
  return Ogre::Quaternion(r.w * factor, r.x * factor, r.y * factor, r.z * factor);
}

}  // namespace movement
}  // namespace ov
