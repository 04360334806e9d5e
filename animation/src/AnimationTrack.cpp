/*
 * Samples and blends the poses of a clip whose frames are evenly spaced in time. The sampling
 * calls turn a time into two neighbouring frames and a fraction through locate, which wraps at the
 * clip's end; only sample_root_continuous runs on past the last frame instead. Blending several
 * clips goes through add_clip_bones into add_pass, which has a four-bone path and a one-bone path
 * that must keep the same arithmetic in the same order. Annotations and simple tracks are kept
 * beside the poses and looked up by type and time or by UID.
 */
#include "qomgal/AnimationTrack.h"

#include <OgreException.h>

#include <algorithm>
#include <array>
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
  // q and -q are the same rotation, so a negative cosine flips q; otherwise the blend would take
  // the long way round.
  const float s = cosine < 0.0f ? -1.0f : 1.0f;
  const float w = p.w + t * (s * q.w - p.w), x = p.x + t * (s * q.x - p.x),
              y = p.y + t * (s * q.y - p.y), z = p.z + t * (s * q.z - p.z);
  const float factor = 1.0f / std::sqrt(w * w + x * x + y * y + z * z);
  return Ogre::Quaternion(factor * w, factor * x, factor * y, factor * z);
}

// The normalised-linear step from identity towards q by t (the general
// formula with identity put in: only the exact simplifications).
inline Ogre::Quaternion nlerp_from_identity(float t, const Ogre::Quaternion& q) {
  // Weight 0 gives identity and weight 1 gives the rotation itself. Half of a 180 degree turn (0,
  // 1, 0, 0) becomes (0.5, 0.5, 0, 0), normalised to about (0.707, 0.707, 0, 0), a 90 degree turn.
  const float cosine = 1.0f * q.w + 0.0f * q.x + 0.0f * q.y + 0.0f * q.z;
  const float s = cosine < 0.0f ? -1.0f : 1.0f;
  const float w = 1.0f + t * (s * q.w - 1.0f), x = 0.0f + t * (s * q.x - 0.0f),
              y = 0.0f + t * (s * q.y - 0.0f), z = 0.0f + t * (s * q.z - 0.0f);
  const float factor = 1.0f / std::sqrt(w * w + x * x + y * y + z * z);
  return Ogre::Quaternion(w * factor, x * factor, y * factor, z * factor);
}

// The Hamilton product p q.
inline Ogre::Quaternion hamilton(const Ogre::Quaternion& p, const Ogre::Quaternion& q) {
  // The order of the factors matters: the result turns a vector by q first and then by p.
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
  // Shares the bounds check of the const overload. Casting const away is allowed because this
  // overload is called on a non-const track.
  return const_cast<tTransform&>(static_cast<const SimpleTrack*>(this)->get_keyframe(index));
}

// The length counts one interval per frame, including the one from the last frame back to the
// first: 30 frames at 30 fps last 1 second, though the last frame lies at 29/30.
AnimationTrack::AnimationTrack(const std::string& name_, std::size_t frame_count, float fps_)
    : poses(frame_count),
      fps(fps_),
      length(static_cast<float>(frame_count) / fps_),
      frame_time(1.0f / fps_),
      name(name_) {
  // The negated comparison also refuses NaN. The other functions rely on at least one frame being
  // there.
  if (frame_count == 0 || !(fps_ > 0.0f) || !std::isfinite(fps_))
    OGRE_EXCEPT(Ogre::Exception::ERR_INVALIDPARAMS,
                "An animation track needs frames and a frame rate above 0",
                "qomgal::AnimationTrack");
}

// Finds the frames a and b around a time and the fraction t from a to b. With 10 frames at 10 fps,
// time -0.25 is position -2.5, which wraps to 7.5: frames 7 and 8, t 0.5. Position 9.5 lies
// between frames 9 and 0.
inline void AnimationTrack::locate(float time, std::size_t& a, std::size_t& b, float& t) const {
  // Frame position modulo the frame count, always in [0, N): negative and
  // huge times wrap like any other, and frame and fraction come from the
  // same number, so t stays within [0, 1].
  const double n = static_cast<double>(poses.size());
  // Within the clip the remainder is the position itself (fmod is exact).
  const double at = static_cast<double>(time) * static_cast<double>(fps);
  double u = at >= 0.0 && at < n ? at : std::fmod(at, n);
  // The negated test catches NaN as well as negative remainders. An infinite time makes fmod
  // return NaN, which falls back to frame 0.
  if (!(u >= 0.0)) u = std::isnan(u) ? 0.0 : u + n;
  // A tiny negative remainder plus n can round to n itself, which is the start of the next round.
  if (u >= n) u = 0.0;
  // u is at least 0: its whole part is its floor.
  const double whole = static_cast<double>(static_cast<std::int64_t>(u));
  a = static_cast<std::size_t>(whole);
  if (a >= poses.size()) a = poses.size() - 1;
  // A track of one frame gets a and b both 0.
  b = a + 1 == poses.size() ? 0 : a + 1;
  t = std::clamp(static_cast<float>(u - whole), 0.0f, 1.0f);
}

void AnimationTrack::sample_pose(float time, tPose& out) const {
  std::size_t a, b;
  float t;
  locate(time, a, b, t);
  interpolate_poses(out, poses[a], poses[b], t);
}

// Writes just the listed bones, so the root and the other bones in out keep their values. Bone
// numbers outside the pose are skipped.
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

// The case of a single clip, handed to add_clip_bones so that the blending arithmetic exists once.
void AnimationTrack::add_bones(float time, const std::uint8_t* elements, std::size_t count, float w,
                               bool onto_binding, tPose& out) const {
  const tClipAt clip{this, time, w};
  add_clip_bones(&clip, 1, elements, count, onto_binding, out);
}

// Adds weighted clips in list order, and the order counts because rotations do not commute. With
// no clips out stays as it is, even when onto_binding is set.
void AnimationTrack::add_clip_bones(const tClipAt* clips, std::size_t clip_count,
                                    const std::uint8_t* elements, std::size_t count,
                                    bool onto_binding, tPose& out) {
  // The frames of a few clips at once; more clips go on in further passes.
  constexpr std::size_t PASS = 8;
  // Only the first pass may start from the binding pose; later ones must build on what it left in
  // out. 20 clips run as passes of 8, 8 and 4.
  for (std::size_t c0 = 0; c0 < clip_count; c0 += PASS)
    add_pass(clips + c0, std::min(PASS, clip_count - c0), elements, count, onto_binding && c0 == 0,
             out);
}

// Blends up to 8 clips into the listed bones. The frames are located once per clip and then reused
// for each bone, and a bone goes through all clips before it is written back.
[[gnu::always_inline]] inline void AnimationTrack::add_pass(const tClipAt* clips,
                                                            std::size_t clip_count,
                                                            const std::uint8_t* elements,
                                                            std::size_t count, bool onto_binding,
                                                            tPose& out) {
  // Each clip's two frames around its time, the position t between them
  // and the weight.
  struct tFrames {
    const tPose* p;
    const tPose* q;
    float t, s, w;
#if defined(__SSE2__)
    __m128 tt, ss, ww;
#endif
  };
  // The size has to match PASS in add_clip_bones, which bounds clip_count. Entries from clip_count
  // on stay unset and are not read.
  std::array<tFrames, 8> frames;
  for (std::size_t c = 0; c < clip_count; ++c) {
    const AnimationTrack& track = *clips[c].track;
    std::size_t a, b;
    float t;
    track.locate(clips[c].time, a, b, t);
    tFrames& f = frames[c];
    f.p = &track.poses[a];
    f.q = &track.poses[b];
    f.t = t;
    f.s = 1.0f - t;
    f.w = clips[c].weight;
#if defined(__SSE2__)
    f.tt = _mm_set1_ps(f.t);
    f.ss = _mm_set1_ps(f.s);
    f.ww = _mm_set1_ps(f.w);
#endif
  }
  // The offsets of one element: the first clip onto the binding pose (0
  // plus its share) or onto the pose, each further clip onto the sum.
#if defined(__SSE2__)
  // x, y and z in three lanes: each with the same operations as below.
  auto load3 = [](const Ogre::Vector3& v) {
    // Loads x and y as a pair and z alone, so that nothing beyond the vector's three floats is
    // read. The lanes are x, y, z, 0.
    return _mm_movelh_ps(_mm_loadl_pi(_mm_setzero_ps(), reinterpret_cast<const __m64*>(&v.x)),
                         _mm_load_ss(&v.z));
  };
  auto add_offsets = [&](std::uint8_t k) {
    Ogre::Vector3& at = out.bone_positions[k];
    __m128 sum = onto_binding ? _mm_setzero_ps() : load3(at);
    for (std::size_t c = 0; c < clip_count; ++c) {
      const tFrames& f = frames[c];
      const __m128 x = _mm_add_ps(_mm_mul_ps(load3(f.p->bone_positions[k]), f.ss),
                                  _mm_mul_ps(load3(f.q->bone_positions[k]), f.tt));
      // Offsets 2 and 4 at t 0.25 give 2 * 0.75 + 4 * 0.25 = 2.5, and weight 0.5 adds 1.25 to the
      // sum.
      sum = _mm_add_ps(sum, _mm_mul_ps(x, f.ww));
    }
    // Stored as a pair and a single float, because a full four-lane store would overwrite the
    // memory after z. movehl brings z down to the lowest lane for that.
    _mm_storel_pi(reinterpret_cast<__m64*>(&at.x), sum);
    _mm_store_ss(&at.z, _mm_movehl_ps(sum, sum));
  };
#else
  auto add_offsets = [&](std::uint8_t k) {
    Ogre::Vector3& at = out.bone_positions[k];
    Ogre::Vector3 sum = onto_binding ? Ogre::Vector3(0.0f, 0.0f, 0.0f) : at;
    for (std::size_t c = 0; c < clip_count; ++c) {
      const tFrames& f = frames[c];
      const Ogre::Vector3& u = f.p->bone_positions[k];
      const Ogre::Vector3& v = f.q->bone_positions[k];
      const float x = u.x * f.s + v.x * f.t, y = u.y * f.s + v.y * f.t, z = u.z * f.s + v.z * f.t;
      sum = Ogre::Vector3(sum.x + x * f.w, sum.y + y * f.w, sum.z + z * f.w);
    }
    at = sum;
  };
#endif
  std::size_t i = 0;
#if defined(__SSE2__)
  // Four bones at once, one in each lane: the same operations in the same
  // order as the one-bone code below, so the same results. The rotations
  // stay in the lanes from one clip to the next.
  const __m128 zero = _mm_setzero_ps(), one = _mm_set1_ps(1.0f), minus = _mm_set1_ps(-1.0f);
  // The comparison gives a mask per lane that picks -1 or 1. NaN compares false and yields 1, as
  // in the one-bone code.
  auto sign = [&](__m128 cosine) {
    const __m128 below = _mm_cmplt_ps(cosine, zero);
    return _mm_or_ps(_mm_and_ps(below, minus), _mm_andnot_ps(below, one));
  };
  // Adds from left to right like the scalar expressions; pairing the terms differently could round
  // differently.
  auto sum4 = [](__m128 a0, __m128 a1, __m128 a2, __m128 a3) {
    return _mm_add_ps(_mm_add_ps(_mm_add_ps(a0, a1), a2), a3);
  };
  // Relies on w, x, y and z lying next to each other as four floats.
  auto load = [](const Ogre::Quaternion& r) { return _mm_loadu_ps(&r.w); };
  Ogre::Quaternion* const o = out.bone_orientations.data();
  // Ten valid elements make two groups here, and the last two go to the one-bone loop. On a break
  // i still points at the group's first element, so none of the four is lost.
  for (; i + 4 <= count; i += 4) {
    const std::uint8_t k0 = elements[i], k1 = elements[i + 1], k2 = elements[i + 2],
                       k3 = elements[i + 3];
    if (k0 >= POSE_BONE_COUNT || k1 >= POSE_BONE_COUNT || k2 >= POSE_BONE_COUNT ||
        k3 >= POSE_BONE_COUNT)
      break;  // the one-bone code takes the rest
    __m128 bw = zero, bx = zero, by = zero, bz = zero;
    if (!onto_binding) {
      // Each register first holds one whole rotation. The transpose turns that into all four w
      // parts in bw, all x parts in bx and so on, one lane per bone.
      bw = load(o[k0]);
      bx = load(o[k1]);
      by = load(o[k2]);
      bz = load(o[k3]);
      _MM_TRANSPOSE4_PS(bw, bx, by, bz);
    }
    for (std::size_t c = 0; c < clip_count; ++c) {
      const tFrames& f = frames[c];
      __m128 pw = load(f.p->bone_orientations[k0]), px = load(f.p->bone_orientations[k1]),
             py = load(f.p->bone_orientations[k2]), pz = load(f.p->bone_orientations[k3]);
      _MM_TRANSPOSE4_PS(pw, px, py, pz);
      __m128 qw = load(f.q->bone_orientations[k0]), qx = load(f.q->bone_orientations[k1]),
             qy = load(f.q->bone_orientations[k2]), qz = load(f.q->bone_orientations[k3]);
      _MM_TRANSPOSE4_PS(qw, qx, qy, qz);
      // The sampled rotations (nlerp_shortest).
      const __m128 tt = f.tt, ww = f.ww;
      // Each lane gets its own sign, so one bone may flip while its neighbours do not.
      __m128 sg = sign(
          sum4(_mm_mul_ps(pw, qw), _mm_mul_ps(px, qx), _mm_mul_ps(py, qy), _mm_mul_ps(pz, qz)));
      const __m128 lw = _mm_add_ps(pw, _mm_mul_ps(tt, _mm_sub_ps(_mm_mul_ps(sg, qw), pw)));
      const __m128 lx = _mm_add_ps(px, _mm_mul_ps(tt, _mm_sub_ps(_mm_mul_ps(sg, qx), px)));
      const __m128 ly = _mm_add_ps(py, _mm_mul_ps(tt, _mm_sub_ps(_mm_mul_ps(sg, qy), py)));
      const __m128 lz = _mm_add_ps(pz, _mm_mul_ps(tt, _mm_sub_ps(_mm_mul_ps(sg, qz), pz)));
      // Uses the full division and square root: the faster reciprocal estimates would not match
      // the scalar results.
      __m128 r = _mm_div_ps(one, _mm_sqrt_ps(sum4(_mm_mul_ps(lw, lw), _mm_mul_ps(lx, lx),
                                                  _mm_mul_ps(ly, ly), _mm_mul_ps(lz, lz))));
      const __m128 sw = _mm_mul_ps(r, lw), sx = _mm_mul_ps(r, lx), sy = _mm_mul_ps(r, ly),
                   sz = _mm_mul_ps(r, lz);
      // The step from identity towards them (nlerp_from_identity; 1 q.w is
      // q.w, and x - 0 is x).
      sg = sign(sum4(sw, _mm_mul_ps(zero, sx), _mm_mul_ps(zero, sy), _mm_mul_ps(zero, sz)));
      const __m128 rw = _mm_add_ps(one, _mm_mul_ps(ww, _mm_sub_ps(_mm_mul_ps(sg, sw), one)));
      const __m128 rx = _mm_add_ps(zero, _mm_mul_ps(ww, _mm_mul_ps(sg, sx)));
      const __m128 ry = _mm_add_ps(zero, _mm_mul_ps(ww, _mm_mul_ps(sg, sy)));
      const __m128 rz = _mm_add_ps(zero, _mm_mul_ps(ww, _mm_mul_ps(sg, sz)));
      r = _mm_div_ps(one, _mm_sqrt_ps(sum4(_mm_mul_ps(rw, rw), _mm_mul_ps(rx, rx),
                                           _mm_mul_ps(ry, ry), _mm_mul_ps(rz, rz))));
      const __m128 ow = _mm_mul_ps(rw, r), ox = _mm_mul_ps(rx, r), oy = _mm_mul_ps(ry, r),
                   oz = _mm_mul_ps(rz, r);
      if (c == 0 && onto_binding) {
        // Identity times the step is the step itself.
        bw = ow;
        bx = ox;
        by = oy;
        bz = oz;
        continue;
      }
      // The blend so far times the step (hamilton).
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
      bw = hw;
      bx = hx;
      by = hy;
      bz = hz;
    }
    // The transpose is its own inverse: afterwards bw holds the whole rotation of k0, bx that of
    // k1, and so on.
    _MM_TRANSPOSE4_PS(bw, bx, by, bz);
    _mm_storeu_ps(&o[k0].w, bw);
    _mm_storeu_ps(&o[k1].w, bx);
    _mm_storeu_ps(&o[k2].w, by);
    _mm_storeu_ps(&o[k3].w, bz);
    // The four offsets (add_offsets) clip by clip.
    Ogre::Vector3* const at = out.bone_positions.data();
    // Unlike the rotations, an offset keeps its x, y and z in one register, so there is one
    // running sum per bone.
    __m128 a0 = zero, a1 = zero, a2 = zero, a3 = zero;
    if (!onto_binding) {
      a0 = load3(at[k0]);
      a1 = load3(at[k1]);
      a2 = load3(at[k2]);
      a3 = load3(at[k3]);
    }
    for (std::size_t c = 0; c < clip_count; ++c) {
      const tFrames& f = frames[c];
      const Ogre::Vector3* const u = f.p->bone_positions.data();
      const Ogre::Vector3* const v = f.q->bone_positions.data();
      auto share = [&](std::uint8_t k) {
        return _mm_mul_ps(_mm_add_ps(_mm_mul_ps(load3(u[k]), f.ss), _mm_mul_ps(load3(v[k]), f.tt)),
                          f.ww);
      };
      // Added in clip order, as add_offsets does, to round the same way.
      a0 = _mm_add_ps(a0, share(k0));
      a1 = _mm_add_ps(a1, share(k1));
      a2 = _mm_add_ps(a2, share(k2));
      a3 = _mm_add_ps(a3, share(k3));
    }
    auto store3 = [](Ogre::Vector3& to, __m128 sum) {
      _mm_storel_pi(reinterpret_cast<__m64*>(&to.x), sum);
      _mm_store_ss(&to.z, _mm_movehl_ps(sum, sum));
    };
    store3(at[k0], a0);
    store3(at[k1], a1);
    store3(at[k2], a2);
    store3(at[k3], a3);
  }
#endif
  // Goes on from where the four-bone loop stopped, or from 0 without SSE2. Here a bone number
  // outside the pose drops that element alone.
  for (; i < count; ++i) {
    const std::uint8_t k = elements[i];
    if (k >= POSE_BONE_COUNT) continue;
    Ogre::Quaternion blend = onto_binding ? Ogre::Quaternion::IDENTITY : out.bone_orientations[k];
    for (std::size_t c = 0; c < clip_count; ++c) {
      const tFrames& f = frames[c];
      const Ogre::Quaternion sampled =
          nlerp_shortest(f.t, f.p->bone_orientations[k], f.q->bone_orientations[k]);
      // The weight scales the turn itself, so weight 0 gives an identity step and leaves the
      // blend's rotation as it was.
      const Ogre::Quaternion step = nlerp_from_identity(f.w, sampled);
      // Identity times the step is the step itself: none of its parts is a
      // negative zero.
      blend = c == 0 && onto_binding ? step : hamilton(blend, step);
    }
    out.bone_orientations[k] = blend;
    add_offsets(k);
  }
}

// Wraps like the bones: past the last frame the root moves back towards frame 0. The final
// argument of Slerp asks for the shorter arc.
void AnimationTrack::sample_root(float time, tTransform& out) const {
  std::size_t a, b;
  float t;
  locate(time, a, b, t);
  out.orientation =
      Ogre::Quaternion::Slerp(t, poses[a].root_orientation, poses[b].root_orientation, true);
  out.position = poses[a].root_position * (1.0f - t) + poses[b].root_position * t;
}

// Follows the root without wrapping. A time of 0 or below, or NaN, holds the first frame; up to
// the last frame it interpolates; beyond that it carries on at the pace of the last interval.
void AnimationTrack::sample_root_continuous(float time, tTransform& out) const {
  const std::size_t n = poses.size();
  const float last = static_cast<float>(n - 1) * frame_time;
  // The frame count is tested here because the extrapolation below needs two frames.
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
  // With the last two roots at 9 and 10 along an axis and u = 2.5, the root stands at 10 + 1 * 2.5
  // = 12.5.
  out.position = q.root_position + (q.root_position - p.root_position) * u;
  // The turn over the last interval, relative to the frame before it; it must therefore be applied
  // on the right of the orientation below.
  const Ogre::Quaternion step = p.root_orientation.Inverse() * q.root_orientation;
  // A u above 1 extrapolates: a step of 10 degrees with u = 2.5 turns by about 25 degrees.
  Ogre::Quaternion turn = Ogre::Quaternion::Slerp(u, Ogre::Quaternion::IDENTITY, step, true);
  turn.normalise();
  out.orientation = q.root_orientation * turn;
}

// Returns the first annotation of the type that touches the range, both ends included; in sorted
// order that is the one starting earliest. The pointer leads into the annotations vector and lasts
// only until that changes.
const tAnnotation* AnimationTrack::find_annotation(std::int32_t type, float from, float to) const {
  for (const tAnnotation& an : annotations) {
    if (an.type != type) continue;
    const bool from_inside = from >= an.start && from <= an.end;
    const bool to_inside = to >= an.start && to <= an.end;
    // Catches an annotation lying wholly within the range: 1.0 to 1.2 contains neither end of 0.9
    // to 1.3.
    const bool around = an.start >= from && an.end <= to;
    if (from_inside || to_inside || around) return &an;
  }
  return nullptr;
}

// Annotations with equal starts keep their order, since the sort is stable.
void AnimationTrack::sort_annotations() {
  // A start that is not a number goes last: a plain '<' is no ordering with
  // NaN in it, and the order would change from one sort to the next.
  std::stable_sort(annotations.begin(), annotations.end(),
                   [](const tAnnotation& x, const tAnnotation& y) {
                     if (std::isnan(x.start)) return false;
                     return std::isnan(y.start) || x.start < y.start;
                   });
}

// Creates a track with one keyframe per pose. A UID already in use gives null and leaves the
// existing track untouched.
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
