#pragma once
// Quaternion arithmetic of the per-tick pose work, inline: the same formulas
// as OGRE's out-of-line operators (Hamilton product, rotation of a vector,
// normalised linear interpolation), so every path that blends or places
// bones computes alike and none pays a library call per bone. With SSE2 the
// product and the rotation work on all parts at once, each part with the
// same operations in the same order as the scalar formula (the same bits).

#include <OgreQuaternion.h>
#include <OgreVector.h>

#include <cmath>
#include <cstdint>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace ov {
namespace movement {

#if defined(__SSE2__)
namespace lanes {

// The four lanes of v in the order i0 i1 i2 i3.
#define OV_LANES(v, i0, i1, i2, i3) _mm_shuffle_ps((v), (v), _MM_SHUFFLE(i3, i2, i1, i0))

inline __m128 load(const Ogre::Quaternion& q) {
  return _mm_loadu_ps(&q.w);
}

inline Ogre::Quaternion to_quaternion(__m128 r) {
  Ogre::Quaternion q;
  _mm_storeu_ps(&q.w, r);
  return q;
}

// x, y, z and a zero lane.
inline __m128 load(const Ogre::Vector3& v) {
  return _mm_movelh_ps(_mm_loadl_pi(_mm_setzero_ps(), reinterpret_cast<const __m64*>(&v.x)),
                       _mm_load_ss(&v.z));
}

inline Ogre::Vector3 to_vector(__m128 r) {
  Ogre::Vector3 v;
  _mm_storel_pi(reinterpret_cast<__m64*>(&v.x), r);
  _mm_store_ss(&v.z, _mm_movehl_ps(r, r));
  return v;
}

// The Hamilton product, each part summed in the scalar formula's order
// (a - b is a + -b, and -(b c) is -b c, exactly).
inline __m128 multiply(__m128 p, __m128 q) {
  const __m128 minus_w = _mm_castsi128_ps(_mm_setr_epi32(INT32_MIN, 0, 0, 0));
  __m128 r = _mm_mul_ps(OV_LANES(p, 0, 0, 0, 0), q);
  r = _mm_add_ps(r,
                 _mm_xor_ps(_mm_mul_ps(OV_LANES(p, 1, 1, 2, 3), OV_LANES(q, 1, 0, 0, 0)), minus_w));
  r = _mm_add_ps(r,
                 _mm_xor_ps(_mm_mul_ps(OV_LANES(p, 2, 2, 3, 1), OV_LANES(q, 2, 3, 1, 2)), minus_w));
  return _mm_sub_ps(r, _mm_mul_ps(OV_LANES(p, 3, 3, 1, 2), OV_LANES(q, 3, 2, 3, 1)));
}

// q v as in the scalar formula, x, y and z in three lanes.
inline __m128 rotate(__m128 q, __m128 v) {
  const __m128 a = OV_LANES(q, 2, 3, 1, 0), b = OV_LANES(q, 3, 1, 2, 0);
  const __m128 uv =
      _mm_sub_ps(_mm_mul_ps(a, OV_LANES(v, 2, 0, 1, 3)), _mm_mul_ps(b, OV_LANES(v, 1, 2, 0, 3)));
  const __m128 uuv =
      _mm_sub_ps(_mm_mul_ps(a, OV_LANES(uv, 2, 0, 1, 3)), _mm_mul_ps(b, OV_LANES(uv, 1, 2, 0, 3)));
  const __m128 two = _mm_set1_ps(2.0f);
  const __m128 w2 = _mm_mul_ps(two, OV_LANES(q, 0, 0, 0, 0));
  return _mm_add_ps(_mm_add_ps(v, _mm_mul_ps(uv, w2)), _mm_mul_ps(uuv, two));
}

// OGRE's dot product of the x, y and z lanes: 0 + x + y + z, in that order.
inline float dot3(__m128 a, __m128 b) {
  const __m128 p = _mm_mul_ps(a, b);
  __m128 sum = _mm_add_ss(_mm_setzero_ps(), p);
  sum = _mm_add_ss(sum, OV_LANES(p, 1, 1, 1, 1));
  sum = _mm_add_ss(sum, _mm_movehl_ps(p, p));
  return _mm_cvtss_f32(sum);
}

inline float length3(__m128 v) {
  return std::sqrt(dot3(v, v));
}

// OGRE's cross product of the x, y and z lanes.
inline __m128 cross3(__m128 a, __m128 b) {
  return _mm_sub_ps(_mm_mul_ps(OV_LANES(a, 1, 2, 0, 3), OV_LANES(b, 2, 0, 1, 3)),
                    _mm_mul_ps(OV_LANES(a, 2, 0, 1, 3), OV_LANES(b, 1, 2, 0, 3)));
}

// OGRE's normalise: unchanged at zero length.
inline __m128 normalised3(__m128 v) {
  const float length = length3(v);
  if (!(length > 0.0f)) return v;
  return _mm_mul_ps(v, _mm_set1_ps(1.0f / length));
}

// q times one over the root of w w + x x + y y + z z (summed in that order).
inline __m128 normalised(__m128 q) {
  const __m128 p = _mm_mul_ps(q, q);
  __m128 sum = _mm_add_ss(p, OV_LANES(p, 1, 1, 1, 1));
  sum = _mm_add_ss(sum, _mm_movehl_ps(p, p));
  sum = _mm_add_ss(sum, OV_LANES(p, 3, 3, 3, 3));
  return _mm_mul_ps(q, _mm_set1_ps(1.0f / std::sqrt(_mm_cvtss_f32(sum))));
}

// The quaternion with parts w and the x, y and z lanes of v.
inline __m128 with_w(float w, __m128 v) {
  return _mm_move_ss(OV_LANES(v, 0, 0, 1, 2), _mm_set_ss(w));
}

#undef OV_LANES

}  // namespace lanes
#endif

inline Ogre::Quaternion multiply(const Ogre::Quaternion& p, const Ogre::Quaternion& q) {
#if defined(__SSE2__)
  return lanes::to_quaternion(lanes::multiply(lanes::load(p), lanes::load(q)));
#else
  return Ogre::Quaternion(
      p.w * q.w - p.x * q.x - p.y * q.y - p.z * q.z, p.w * q.x + p.x * q.w + p.y * q.z - p.z * q.y,
      p.w * q.y + p.y * q.w + p.z * q.x - p.x * q.z, p.w * q.z + p.z * q.w + p.x * q.y - p.y * q.x);
#endif
}

// OGRE's q * v (uv = axis x v, uuv = axis x uv, v + 2w uv + 2 uuv), written
// out per component: the same operations in the same order, so the same
// results, without the vector template's loops.
inline Ogre::Vector3 rotate(const Ogre::Quaternion& q, const Ogre::Vector3& v) {
#if defined(__SSE2__)
  return lanes::to_vector(lanes::rotate(lanes::load(q), lanes::load(v)));
#else
  const float uvx = q.y * v.z - q.z * v.y, uvy = q.z * v.x - q.x * v.z, uvz = q.x * v.y - q.y * v.x;
  const float uuvx = q.y * uvz - q.z * uvy, uuvy = q.z * uvx - q.x * uvz,
              uuvz = q.x * uvy - q.y * uvx;
  const float w2 = 2.0f * q.w;
  return Ogre::Vector3((v.x + uvx * w2) + uuvx * 2.0f, (v.y + uvy * w2) + uuvy * 2.0f,
                       (v.z + uvz * w2) + uuvz * 2.0f);
#endif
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
