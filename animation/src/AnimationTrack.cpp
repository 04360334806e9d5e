#include "qomgal/AnimationTrack.h"

#include <OgreException.h>

#include <algorithm>
#include <cmath>

#if defined(__SSE2__)
#include <xmmintrin.h>
#endif

namespace qomgal {

namespace {

// Ogre::Quaternion::nlerp along the shorter arc, written out inline: the
// same operations in the same order (so the same results) without a library
// call per bone.
inline Ogre::Quaternion nlerp_shortest(float t, const Ogre::Quaternion& p,
                                       const Ogre::Quaternion& q) {
  const float cosine = p.w * q.w + p.x * q.x + p.y * q.y + p.z * q.z;
  const float s = cosine < 0.0f ? -1.0f : 1.0f;
  const float w = p.w + t * (s * q.w - p.w), x = p.x + t * (s * q.x - p.x),
              y = p.y + t * (s * q.y - p.y), z = p.z + t * (s * q.z - p.z);
  const float factor = 1.0f / std::sqrt(w * w + x * x + y * y + z * z);
  return Ogre::Quaternion(factor * w, factor * x, factor * y, factor * z);
}

// The normalised-linear step from identity towards q by t (the general
// formula with identity put in: only the exact simplifications).
inline Ogre::Quaternion nlerp_from_identity(float t, const Ogre::Quaternion& q) {
  const float cosine = 1.0f * q.w + 0.0f * q.x + 0.0f * q.y + 0.0f * q.z;
  const float s = cosine < 0.0f ? -1.0f : 1.0f;
  const float w = 1.0f + t * (s * q.w - 1.0f), x = 0.0f + t * (s * q.x - 0.0f),
              y = 0.0f + t * (s * q.y - 0.0f), z = 0.0f + t * (s * q.z - 0.0f);
  const float factor = 1.0f / std::sqrt(w * w + x * x + y * y + z * z);
  return Ogre::Quaternion(w * factor, x * factor, y * factor, z * factor);
}

// The Hamilton product p q.
inline Ogre::Quaternion hamilton(const Ogre::Quaternion& p, const Ogre::Quaternion& q) {
  return Ogre::Quaternion(
      p.w * q.w - p.x * q.x - p.y * q.y - p.z * q.z, p.w * q.x + p.x * q.w + p.y * q.z - p.z * q.y,
      p.w * q.y + p.y * q.w + p.z * q.x - p.x * q.z, p.w * q.z + p.z * q.w + p.x * q.y - p.y * q.x);
}

}  // namespace

SimpleTrack::SimpleTrack(std::uint32_t uid_, std::size_t frame_count)
    : keyframes(frame_count), uid(uid_) {}

const tTransform& SimpleTrack::get_keyframe(std::size_t index) const {
  if (index >= keyframes.size())
    Ogre::ExceptionFactory::throwException(
        Ogre::Exception::ERR_INVALIDPARAMS, "Cannot access non-existing keyframe in SimpleTrack",
        "qomgal::SimpleTrack::get_keyframe", "animationtrack", 236);
  return keyframes[index];
}

tTransform& SimpleTrack::get_keyframe(std::size_t index) {
  return const_cast<tTransform&>(static_cast<const SimpleTrack*>(this)->get_keyframe(index));
}

AnimationTrack::AnimationTrack(const std::string& name_, std::size_t frame_count, float fps_)
    : poses(frame_count),
      fps(fps_),
      length(static_cast<float>(frame_count) / fps_),
      frame_time(1.0f / fps_),
      name(name_) {
  if (frame_count == 0 || !(fps_ > 0.0f) || !std::isfinite(fps_))
    OGRE_EXCEPT(Ogre::Exception::ERR_INVALIDPARAMS,
                "An animation track needs frames and a frame rate above 0",
                "qomgal::AnimationTrack");
}

void AnimationTrack::locate(float time, std::size_t& a, std::size_t& b, float& t) const {
  // Frame position modulo the frame count, always in [0, N): negative and
  // huge times wrap like any other, and frame and fraction come from the
  // same number, so t stays within [0, 1].
  const double n = static_cast<double>(poses.size());
  // Within the clip the remainder is the position itself (fmod is exact).
  const double at = static_cast<double>(time) * static_cast<double>(fps);
  double u = at >= 0.0 && at < n ? at : std::fmod(at, n);
  if (!(u >= 0.0)) u = std::isnan(u) ? 0.0 : u + n;
  if (u >= n) u = 0.0;
  // u is at least 0: its whole part is its floor.
  const double whole = static_cast<double>(static_cast<std::int64_t>(u));
  a = static_cast<std::size_t>(whole);
  if (a >= poses.size()) a = poses.size() - 1;
  b = a + 1 == poses.size() ? 0 : a + 1;
  t = std::clamp(static_cast<float>(u - whole), 0.0f, 1.0f);
}

void AnimationTrack::sample_pose(float time, tPose& out) const {
  std::size_t a, b;
  float t;
  locate(time, a, b, t);
  interpolate_poses(out, poses[a], poses[b], t);
}

void AnimationTrack::sample_bones(float time, const std::uint8_t* elements, std::size_t count,
                                  tPose& out) const {
  std::size_t a, b;
  float t;
  locate(time, a, b, t);
  const tPose& p = poses[a];
  const tPose& q = poses[b];
  const float s = 1.0f - t;
  for (std::size_t i = 0; i < count; ++i) {
    const std::uint8_t k = elements[i];
    if (k >= POSE_BONE_COUNT) continue;
    out.bone_orientations[k] = nlerp_shortest(t, p.bone_orientations[k], q.bone_orientations[k]);
    const Ogre::Vector3& u = p.bone_positions[k];
    const Ogre::Vector3& v = q.bone_positions[k];
    out.bone_positions[k] = Ogre::Vector3(u.x * s + v.x * t, u.y * s + v.y * t, u.z * s + v.z * t);
  }
}

void AnimationTrack::add_bones(float time, const std::uint8_t* elements, std::size_t count, float w,
                               bool onto_binding, tPose& out) const {
  std::size_t a, b;
  float t;
  locate(time, a, b, t);
  const tPose& p = poses[a];
  const tPose& q = poses[b];
  const float s = 1.0f - t;
#if defined(__SSE2__)
  // x, y and z in three lanes: each with the same operations as below.
  const __m128 ss = _mm_set1_ps(s), ts = _mm_set1_ps(t), ws = _mm_set1_ps(w);
  auto load3 = [](const Ogre::Vector3& v) {
    return _mm_movelh_ps(_mm_loadl_pi(_mm_setzero_ps(), reinterpret_cast<const __m64*>(&v.x)),
                         _mm_load_ss(&v.z));
  };
  auto add_offset = [&](std::uint8_t k) {
    const __m128 x = _mm_add_ps(_mm_mul_ps(load3(p.bone_positions[k]), ss),
                                _mm_mul_ps(load3(q.bone_positions[k]), ts));
    Ogre::Vector3& at = out.bone_positions[k];
    const __m128 sum = _mm_add_ps(onto_binding ? _mm_setzero_ps() : load3(at), _mm_mul_ps(x, ws));
    _mm_storel_pi(reinterpret_cast<__m64*>(&at.x), sum);
    _mm_store_ss(&at.z, _mm_movehl_ps(sum, sum));
  };
#else
  auto add_offset = [&](std::uint8_t k) {
    const Ogre::Vector3& u = p.bone_positions[k];
    const Ogre::Vector3& v = q.bone_positions[k];
    const float x = u.x * s + v.x * t, y = u.y * s + v.y * t, z = u.z * s + v.z * t;
    Ogre::Vector3& at = out.bone_positions[k];
    if (onto_binding)
      at = Ogre::Vector3(0.0f + x * w, 0.0f + y * w, 0.0f + z * w);
    else
      at = Ogre::Vector3(at.x + x * w, at.y + y * w, at.z + z * w);
  };
#endif
  std::size_t i = 0;
#if defined(__SSE2__)
  // Four bones at once, one in each lane: the same operations in the same
  // order as the one-bone code below, so the same results.
  const __m128 zero = _mm_setzero_ps(), one = _mm_set1_ps(1.0f), minus = _mm_set1_ps(-1.0f);
  const __m128 tt = _mm_set1_ps(t), ww = _mm_set1_ps(w);
  auto sign = [&](__m128 cosine) {
    const __m128 below = _mm_cmplt_ps(cosine, zero);
    return _mm_or_ps(_mm_and_ps(below, minus), _mm_andnot_ps(below, one));
  };
  auto sum4 = [](__m128 a0, __m128 a1, __m128 a2, __m128 a3) {
    return _mm_add_ps(_mm_add_ps(_mm_add_ps(a0, a1), a2), a3);
  };
  for (; i + 4 <= count; i += 4) {
    const std::uint8_t k0 = elements[i], k1 = elements[i + 1], k2 = elements[i + 2],
                       k3 = elements[i + 3];
    if (k0 >= POSE_BONE_COUNT || k1 >= POSE_BONE_COUNT || k2 >= POSE_BONE_COUNT ||
        k3 >= POSE_BONE_COUNT)
      break;  // the one-bone code takes the rest
    auto load = [](const Ogre::Quaternion& r) { return _mm_loadu_ps(&r.w); };
    __m128 pw = load(p.bone_orientations[k0]), px = load(p.bone_orientations[k1]),
           py = load(p.bone_orientations[k2]), pz = load(p.bone_orientations[k3]);
    _MM_TRANSPOSE4_PS(pw, px, py, pz);
    __m128 qw = load(q.bone_orientations[k0]), qx = load(q.bone_orientations[k1]),
           qy = load(q.bone_orientations[k2]), qz = load(q.bone_orientations[k3]);
    _MM_TRANSPOSE4_PS(qw, qx, qy, qz);
    // The sampled rotations (nlerp_shortest).
    __m128 sg =
        sign(sum4(_mm_mul_ps(pw, qw), _mm_mul_ps(px, qx), _mm_mul_ps(py, qy), _mm_mul_ps(pz, qz)));
    const __m128 lw = _mm_add_ps(pw, _mm_mul_ps(tt, _mm_sub_ps(_mm_mul_ps(sg, qw), pw)));
    const __m128 lx = _mm_add_ps(px, _mm_mul_ps(tt, _mm_sub_ps(_mm_mul_ps(sg, qx), px)));
    const __m128 ly = _mm_add_ps(py, _mm_mul_ps(tt, _mm_sub_ps(_mm_mul_ps(sg, qy), py)));
    const __m128 lz = _mm_add_ps(pz, _mm_mul_ps(tt, _mm_sub_ps(_mm_mul_ps(sg, qz), pz)));
    __m128 f = _mm_div_ps(one, _mm_sqrt_ps(sum4(_mm_mul_ps(lw, lw), _mm_mul_ps(lx, lx),
                                                _mm_mul_ps(ly, ly), _mm_mul_ps(lz, lz))));
    const __m128 sw = _mm_mul_ps(f, lw), sx = _mm_mul_ps(f, lx), sy = _mm_mul_ps(f, ly),
                 sz = _mm_mul_ps(f, lz);
    // The step from identity towards them (nlerp_from_identity; 1 q.w is
    // q.w, and x - 0 is x).
    sg = sign(sum4(sw, _mm_mul_ps(zero, sx), _mm_mul_ps(zero, sy), _mm_mul_ps(zero, sz)));
    const __m128 rw = _mm_add_ps(one, _mm_mul_ps(ww, _mm_sub_ps(_mm_mul_ps(sg, sw), one)));
    const __m128 rx = _mm_add_ps(zero, _mm_mul_ps(ww, _mm_mul_ps(sg, sx)));
    const __m128 ry = _mm_add_ps(zero, _mm_mul_ps(ww, _mm_mul_ps(sg, sy)));
    const __m128 rz = _mm_add_ps(zero, _mm_mul_ps(ww, _mm_mul_ps(sg, sz)));
    f = _mm_div_ps(one, _mm_sqrt_ps(sum4(_mm_mul_ps(rw, rw), _mm_mul_ps(rx, rx), _mm_mul_ps(ry, ry),
                                         _mm_mul_ps(rz, rz))));
    __m128 ow = _mm_mul_ps(rw, f), ox = _mm_mul_ps(rx, f), oy = _mm_mul_ps(ry, f),
           oz = _mm_mul_ps(rz, f);
    Ogre::Quaternion* const o = out.bone_orientations.data();
    if (!onto_binding) {
      // The blend so far times the step (hamilton).
      __m128 bw = load(o[k0]), bx = load(o[k1]), by = load(o[k2]), bz = load(o[k3]);
      _MM_TRANSPOSE4_PS(bw, bx, by, bz);
      const __m128 hw = _mm_sub_ps(
          _mm_sub_ps(_mm_sub_ps(_mm_mul_ps(bw, ow), _mm_mul_ps(bx, ox)), _mm_mul_ps(by, oy)),
          _mm_mul_ps(bz, oz));
      const __m128 hx = _mm_sub_ps(
          _mm_add_ps(_mm_add_ps(_mm_mul_ps(bw, ox), _mm_mul_ps(bx, ow)), _mm_mul_ps(by, oz)),
          _mm_mul_ps(bz, oy));
      const __m128 hy = _mm_sub_ps(
          _mm_add_ps(_mm_add_ps(_mm_mul_ps(bw, oy), _mm_mul_ps(by, ow)), _mm_mul_ps(bz, ox)),
          _mm_mul_ps(bx, oz));
      const __m128 hz = _mm_sub_ps(
          _mm_add_ps(_mm_add_ps(_mm_mul_ps(bw, oz), _mm_mul_ps(bz, ow)), _mm_mul_ps(bx, oy)),
          _mm_mul_ps(by, ox));
      ow = hw;
      ox = hx;
      oy = hy;
      oz = hz;
    }
    _MM_TRANSPOSE4_PS(ow, ox, oy, oz);
    _mm_storeu_ps(&o[k0].w, ow);
    _mm_storeu_ps(&o[k1].w, ox);
    _mm_storeu_ps(&o[k2].w, oy);
    _mm_storeu_ps(&o[k3].w, oz);
    add_offset(k0);
    add_offset(k1);
    add_offset(k2);
    add_offset(k3);
  }
#endif
  for (; i < count; ++i) {
    const std::uint8_t k = elements[i];
    if (k >= POSE_BONE_COUNT) continue;
    const Ogre::Quaternion sampled =
        nlerp_shortest(t, p.bone_orientations[k], q.bone_orientations[k]);
    const Ogre::Quaternion step = nlerp_from_identity(w, sampled);
    // Identity times the step is the step itself: none of its parts is a
    // negative zero.
    out.bone_orientations[k] = onto_binding ? step : hamilton(out.bone_orientations[k], step);
    add_offset(k);
  }
}

void AnimationTrack::sample_root(float time, tTransform& out) const {
  std::size_t a, b;
  float t;
  locate(time, a, b, t);
  out.orientation =
      Ogre::Quaternion::Slerp(t, poses[a].root_orientation, poses[b].root_orientation, true);
  out.position = poses[a].root_position * (1.0f - t) + poses[b].root_position * t;
}

void AnimationTrack::sample_root_continuous(float time, tTransform& out) const {
  const std::size_t n = poses.size();
  const float last = static_cast<float>(n - 1) * frame_time;
  if (n < 2 || !(time > 0.0f)) {
    out = tTransform(poses[0].root_position, poses[0].root_orientation);
    return;
  }
  if (time < last) {
    sample_root(time, out);
    return;
  }
  const tPose& p = poses[n - 2];
  const tPose& q = poses[n - 1];
  const float u = (time - last) * fps;  // frame intervals past the last frame
  out.position = q.root_position + (q.root_position - p.root_position) * u;
  const Ogre::Quaternion step = p.root_orientation.Inverse() * q.root_orientation;
  Ogre::Quaternion turn = Ogre::Quaternion::Slerp(u, Ogre::Quaternion::IDENTITY, step, true);
  turn.normalise();
  out.orientation = q.root_orientation * turn;
}

const tAnnotation* AnimationTrack::find_annotation(std::int32_t type, float from, float to) const {
  for (const tAnnotation& an : annotations) {
    if (an.type != type) continue;
    const bool from_inside = from >= an.start && from <= an.end;
    const bool to_inside = to >= an.start && to <= an.end;
    const bool around = an.start >= from && an.end <= to;
    if (from_inside || to_inside || around) return &an;
  }
  return nullptr;
}

void AnimationTrack::sort_annotations() {
  // A start that is not a number goes last: a plain '<' is no ordering with
  // NaN in it, and the order would change from one sort to the next.
  std::stable_sort(annotations.begin(), annotations.end(),
                   [](const tAnnotation& x, const tAnnotation& y) {
                     if (std::isnan(x.start)) return false;
                     return std::isnan(y.start) || x.start < y.start;
                   });
}

SimpleTrack* AnimationTrack::add_simple_track(std::uint32_t uid) {
  auto inserted = simple_tracks.emplace(uid, SimpleTrack(uid, poses.size()));
  return inserted.second ? &inserted.first->second : nullptr;
}

SimpleTrack* AnimationTrack::get_simple_track(std::uint32_t uid) {
  auto it = simple_tracks.find(uid);
  return it == simple_tracks.end() ? nullptr : &it->second;
}

const SimpleTrack* AnimationTrack::get_simple_track(std::uint32_t uid) const {
  auto it = simple_tracks.find(uid);
  return it == simple_tracks.end() ? nullptr : &it->second;
}

}  // namespace qomgal
