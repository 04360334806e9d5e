#pragma once
// What the motion figures' tests share: measures of a pose against the
// rig at the reference body scale, and the worst figure seen.

#include "MovementTestSupport.h"

#include <qomgal/AnimationTrack.h>

#include <OgreBone.h>
#include <OgreMath.h>
#include <OgreSkeleton.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <string>
#include <vector>

namespace figures {

// The value a share `p` of `v` lies at or under.
inline float percentile(std::vector<float> v, float p) {
  std::sort(v.begin(), v.end());
  return v[static_cast<std::size_t>(p * static_cast<float>(v.size() - 1))];
}

// Bone handles of the rig.
inline constexpr int LEFT_UP_LEG = 3, LEFT_LEG = 4, LEFT_ANKLE_BONE = 5, RIGHT_UP_LEG = 8,
                     RIGHT_LEG = 9, RIGHT_ANKLE_BONE = 10, LEFT_ARM = 15, LEFT_FORE_ARM = 16,
                     LEFT_HAND = 17, RIGHT_ARM = 19, RIGHT_FORE_ARM = 20, RIGHT_HAND = 21,
                     BALL = 22;
inline float degrees(float radians) {
  return Ogre::Radian(radians).valueDegrees();
}

// A bone's own axis in its frame: towards its child's binding.
inline Ogre::Vector3 bone_axis(int handle) {
  const Ogre::Skeleton& s = *vtest::staged_parametrics().skeleton;
  return s.getBone(static_cast<unsigned short>(handle + 1))->getInitialPosition().normalisedCopy();
}

// Turn of a bone's local rotation about its own axis, degrees in [-180, 180].
inline float twist(const qomgal::tPose& pose, int handle) {
  const Ogre::Vector3 axis = bone_axis(handle);
  const Ogre::Quaternion& q = pose.bone_orientations[static_cast<std::size_t>(handle - 1)];
  const float along = q.x * axis.x + q.y * axis.y + q.z * axis.z;
  float a = degrees(2.0f * std::atan2(along, q.w));
  if (a > 180.0f) a -= 360.0f;
  if (a < -180.0f) a += 360.0f;
  return a;
}

// A point of a bone against the body's root (reference scale).
inline Ogre::Vector3 body_point(const qomgal::tPose& pose, int handle,
                                const Ogre::Vector3& local = Ogre::Vector3::ZERO) {
  return pose.root_orientation.Inverse() *
         (vtest::scaled_point(pose, handle, local) - pose.root_position);
}

inline const qomgal::tAnnotation* first_of(const qomgal::AnimationTrack& t, int type) {
  for (const qomgal::tAnnotation& a : t.annotations)
    if (a.type == type) return &a;
  return nullptr;
}

// Closest distance between segments ab and cd.
inline float segment_distance(const Ogre::Vector3& a, const Ogre::Vector3& b,
                              const Ogre::Vector3& c, const Ogre::Vector3& d) {
  float best = std::numeric_limits<float>::max();
  for (int i = 0; i <= 20; ++i) {
    const Ogre::Vector3 p = a + (b - a) * (static_cast<float>(i) / 20.0f);
    const Ogre::Vector3 cd = d - c;
    const float u = std::clamp((p - c).dotProduct(cd) / cd.squaredLength(), 0.0f, 1.0f);
    best = std::min(best, p.distance(c + cd * u));
  }
  return best;
}

// Angle between two directions, degrees.
inline float degrees_between(const Ogre::Vector2& a, const Ogre::Vector2& b) {
  const float c = a.dotProduct(b) / std::max(a.length() * b.length(), 1e-9f);
  return degrees(std::acos(std::clamp(c, -1.0f, 1.0f)));
}

struct tWorst {
  float value = 0.0f;
  std::string clip;
  void see(float v, const std::string& name) {
    if (v > value) {
      value = v;
      clip = name;
    }
  }
};

// The six sole points' ground contacts over a walk, pose by pose: where
// each touched down and the most it has slid from there since.
struct tSoleContacts {
  std::array<bool, 6> down{};
  std::array<Ogre::Vector3, 6> start{};
  std::array<float, 6> slid{};
  // `on_stay(slide)` for a point that stays down (its slide now),
  // `on_lift(slid)` for one that lifts off (the most it slid).
  template <class OnStay, class OnLift>
  void step(const qomgal::tPose& pose, OnStay on_stay, OnLift on_lift) {
    for (std::size_t i = 0; i < 6; ++i) {
      const Ogre::Vector3 at =
          vtest::sole_points(pose, i < 3 ? LEFT_ANKLE_BONE : RIGHT_ANKLE_BONE)[i % 3];
      const bool on = at.y < 0.01f;
      if (on && !down[i]) {
        start[i] = at;
        slid[i] = 0.0f;
      } else if (on) {
        const float slide = Ogre::Vector2(at.x - start[i].x, at.z - start[i].z).length();
        slid[i] = std::max(slid[i], slide);
        on_stay(slide);
      } else if (down[i]) {
        on_lift(slid[i]);
      }
      down[i] = on;
    }
  }
};

// The lowest of a foot's sole points.
inline float lowest_sole(const qomgal::tPose& pose, int ankle) {
  float y = std::numeric_limits<float>::max();
  for (const Ogre::Vector3& p : vtest::sole_points(pose, ankle)) y = std::min(y, p.y);
  return y;
}

}  // namespace figures
