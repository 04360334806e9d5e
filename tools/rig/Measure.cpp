/*
 * Runs a written clip's poses through the library's kinematics and reduces them to numbers: slip,
 * sink and touchdown times of the feet, bend ranges of the knees and elbows, and the jump at a
 * loop's seam. ClipProbe turns a pose and a bone handle into a scaled position or an orientation,
 * and the measuring functions call it on the track's stored frames, not on sampled times. They
 * only read the track and share no state, so they can run in any order.
 */
#include "Measure.h"

#include "Body.h"

#include <OgreMath.h>

#include <algorithm>
#include <cmath>

namespace rig {

// The probe keeps references, so the track and the table must outlive it. The scale must not be
// zero, since point() divides by it.
ClipProbe::ClipProbe(const qomgal::AnimationTrack& track, const qomgal::tBoneTable& table,
                     float scale)
    : track_(track), table_(table), scale_(scale) {}

Ogre::Vector3 ClipProbe::point(const qomgal::tPose& pose, int handle,
                               const Ogre::Vector3& local) const {
  qomgal::tTransform t;
  qomgal::compute_model_space_pose(pose, t, static_cast<std::uint16_t>(handle), table_);
  // The local point comes in display metres and is taken to rig units before the bone's transform.
  // Only the offset from the root is then scaled: at scale 1.1 a point 0.5 from the root ends 0.55
  // from it, while the root stays put.
  const Ogre::Vector3 rig = t.position + t.orientation * (local / scale_);
  return pose.root_position + (rig - pose.root_position) * scale_;
}

Ogre::Quaternion ClipProbe::orientation(const qomgal::tPose& pose, int handle) const {
  qomgal::tTransform t;
  qomgal::compute_model_space_pose(pose, t, static_cast<std::uint16_t>(handle), table_);
  return t.orientation;
}

qomgal::tPose ClipProbe::pose_at(float time) const {
  qomgal::tPose p;
  track_.sample_pose(time, p);
  return p;
}

tFootMeasure measure_feet(const ClipProbe& probe, const Body& body, const Ogre::Vector3& velocity,
                          bool loop, float lift) {
  tFootMeasure m;
  const auto& track = probe.track();
  const int n = static_cast<int>(track.frame_count());
  const int cycles = loop ? 3 : 1;
  const int total = n * cycles;
  // Slip is followed while a point is under 1 cm; a touchdown needs the lowest point under 4 mm
  // plus the lift, so a lift of 0.02 gives 0.024.
  const float contact = 0.01f, touch = 0.004f + lift;
  for (int side = 0; side < 2; ++side) {
    const int foot = side == LEFT ? B_LEFT_FOOT : B_RIGHT_FOOT;
    std::vector<std::array<Ogre::Vector3, 3>> points(static_cast<std::size_t>(total));
    for (int f = 0; f < total; ++f) {
      const qomgal::tPose& pose = track.poses[static_cast<std::size_t>(f % n)];
      // The frame count runs on through the cycles, so the drift does not jump back at a loop's
      // seam and a planted foot can be followed across it.
      const Ogre::Vector3 drift = velocity * (static_cast<float>(f) / track.fps);
      auto& p = points[static_cast<std::size_t>(f)];
      p[0] = probe.point(pose, foot, body.heel_point()) + drift;
      p[1] = probe.point(pose, foot + 1, body.toe_pad()) + drift;
      p[2] = probe.point(pose, foot + 1, body.toe_tip()) + drift;
      for (const Ogre::Vector3& q : p) m.worst_sink = std::max(m.worst_sink, -q.y);
    }
    // Contacts of a loop start in the middle cycle: the one before supplies the previous frame,
    // the one after lets a contact run on past the seam.
    const int first = loop ? n : 0, last = loop ? 2 * n : total;
    for (int k = 0; k < 3; ++k) {
      for (int f = first; f < last; ++f) {
        const bool on =
            points[static_cast<std::size_t>(f)][static_cast<std::size_t>(k)].y < contact;
        const bool before =
            f > 0 &&
            points[static_cast<std::size_t>(f - 1)][static_cast<std::size_t>(k)].y < contact;
        // Only the first frame of a contact passes. A contact already running at the first
        // measured frame is taken from there.
        if (!on || (before && f != first)) continue;
        ++m.contacts;
        const Ogre::Vector3 start =
            points[static_cast<std::size_t>(f)][static_cast<std::size_t>(k)];
        for (int g = f;
             g < total &&
             points[static_cast<std::size_t>(g)][static_cast<std::size_t>(k)].y < contact;
             ++g) {
          Ogre::Vector3 d =
              points[static_cast<std::size_t>(g)][static_cast<std::size_t>(k)] - start;
          // Slip is the farthest horizontal distance from where the contact began, not the path's
          // length, so a point that slides out and back still counts.
          d.y = 0.0f;
          m.worst_slip = std::max(m.worst_slip, d.length());
        }
      }
    }
    // Touchdowns: the lowest sole point comes down to the floor.
    auto low = [&](int f) {
      const auto& p = points[static_cast<std::size_t>(f)];
      return std::min({p[0].y, p[1].y, p[2].y});
    };
    for (int f = first; f < last; ++f) {
      const bool down = low(f) < touch;
      const bool was = f > 0 ? low(f - 1) < touch : false;
      // A one-shot clip that begins with the foot down has no touchdown at frame 0, as nothing
      // came down.
      if (down && !was && f > 0) {
        // The middle of the first tick with the foot down, so that the event
        // lies inside the clip (never on its seam) and a tick sees it once.
        m.touchdowns[side].push_back((static_cast<float>(f % n) + 0.5f) / track.fps);
      }
    }
    std::sort(m.touchdowns[side].begin(), m.touchdowns[side].end());
  }
  return m;
}

tJointMeasure measure_joints(const ClipProbe& probe) {
  tJointMeasure m;
  for (const qomgal::tPose& pose : probe.track().poses) {
    for (int side = 0; side < 2; ++side) {
      const int up = side == LEFT ? B_LEFT_UP_LEG : B_RIGHT_UP_LEG;
      const Ogre::Vector3 hip = probe.point(pose, up), knee = probe.point(pose, up + 1),
                          ankle = probe.point(pose, up + 2);
      const Ogre::Quaternion thigh = probe.orientation(pose, up);
      const Ogre::Vector3 a = (knee - hip).normalisedCopy(), b = (ankle - knee).normalisedCopy();
      // The angle between the two bones' directions, so 0 is a straight limb. Rounding can push
      // the dot product just past 1, where acos gives NaN, hence the clamp.
      const float bend =
          Ogre::Radian(std::acos(std::clamp(a.dotProduct(b), -1.f, 1.f))).valueDegrees();
      m.knee_min = std::min(m.knee_min, bend);
      m.knee_max = std::max(m.knee_max, bend);
      // The shank swings backwards of the thigh (towards -Z in its frame).
      if (bend > 5.0f && (thigh.Inverse() * b).z > 0.05f) m.knee_backwards = true;

      const int arm = side == LEFT ? B_LEFT_ARM : B_RIGHT_ARM;
      const Ogre::Vector3 s = probe.point(pose, arm), e = probe.point(pose, arm + 1),
                          w = probe.point(pose, arm + 2);
      const Ogre::Quaternion upper = probe.orientation(pose, arm);
      const Ogre::Vector3 c = (e - s).normalisedCopy(), d = (w - e).normalisedCopy();
      const float flex =
          Ogre::Radian(std::acos(std::clamp(c.dotProduct(d), -1.f, 1.f))).valueDegrees();
      m.elbow_min = std::min(m.elbow_min, flex);
      m.elbow_max = std::max(m.elbow_max, flex);
      // The forearm folds the other way from the shank, forwards, so the sign is the reverse of
      // the knee's. Below 5 degrees the direction says too little to judge.
      if (flex > 5.0f && (upper.Inverse() * d).z < -0.05f) m.elbow_backwards = true;
    }
  }
  return m;
}

// Compares each frame with the next, the last with the first, by the bone that moves most. An
// empty track leaves both results at 0.
void measure_closure(const ClipProbe& probe, float& seam, float& inner) {
  const auto& poses = probe.track().poses;
  const std::size_t n = poses.size();
  seam = inner = 0.0f;
  for (std::size_t f = 0; f < n; ++f) {
    const qomgal::tPose& a = poses[f];
    const qomgal::tPose& b = poses[(f + 1) % n];
    float step = 0.0f;
    for (int h = 1; h < BONE_COUNT; ++h) {
      // Taken relative to the root, so that the clip's own travel does not count as a jump.
      Ogre::Vector3 pa = probe.point(a, h) - a.root_position,
                    pb = probe.point(b, h) - b.root_position;
      step = std::max(step, pa.distance(pb));
    }
    if (f + 1 == n)
      seam = step;
    else
      inner = std::max(inner, step);
  }
}

}  // namespace rig
