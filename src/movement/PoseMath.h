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

// OGRE's q * v (uv = axis x v, uuv = axis x uv, v + 2w uv + 2 uuv), written
// out per component: the same operations in the same order, so the same
// results, without the vector template's loops.
inline Ogre::Vector3 rotate(const Ogre::Quaternion& q, const Ogre::Vector3& v) {
  const float uvx = q.y * v.z - q.z * v.y, uvy = q.z * v.x - q.x * v.z, uvz = q.x * v.y - q.y * v.x;
  const float uuvx = q.y * uvz - q.z * uvy, uuvy = q.z * uvx - q.x * uvz,
              uuvz = q.x * uvy - q.y * uvx;
  const float w2 = 2.0f * q.w;
  return Ogre::Vector3((v.x + uvx * w2) + uuvx * 2.0f, (v.y + uvy * w2) + uuvy * 2.0f,
                       (v.z + uvz * w2) + uuvz * 2.0f);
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
