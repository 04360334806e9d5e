#pragma once
// Measures written clips the way the game sees them: the animation library's
// forward kinematics on the rig, scaled about the root by the body scale.
// Positions are in the clip-start frame (display metres).

#include <qomgal/AnimationTrack.h>
#include <qomgal/BoneTable.h>

#include <OgreVector.h>

#include <vector>

namespace rig {

class Body;

class ClipProbe {
 public:
  // `table` in rig units; `scale` the body scale the clip is looked at.
  ClipProbe(const qomgal::AnimationTrack& track, const qomgal::tBoneTable& table, float scale);

  // Position of bone `handle`'s point `local` (display metres in the bone's
  // frame) at the pose `pose`.
  Ogre::Vector3 point(const qomgal::tPose& pose, int handle,
                      const Ogre::Vector3& local = Ogre::Vector3::ZERO) const;
  Ogre::Quaternion orientation(const qomgal::tPose& pose, int handle) const;
  // The pose at a time (the library's sampling).
  qomgal::tPose pose_at(float time) const;

  const qomgal::AnimationTrack& track() const { return track_; }

 private:
  const qomgal::AnimationTrack& track_;
  const qomgal::tBoneTable& table_;
  float scale_;
};

struct tFootMeasure {
  float worst_slip = 0.0f;           // largest travel of a sole point during one floor contact
  float worst_sink = 0.0f;           // deepest point under the floor (positive down)
  std::vector<float> touchdowns[2];  // seconds, per foot: the middle of the first tick down
  int contacts = 0;
};

// Sole points of both feet over the clip (three cycles for a looping clip,
// measuring contacts that start in the middle one), the root moving on at
// `velocity` (model frame) per second on top of the clip's own root motion;
// a foot touches down within `lift` (the stance foot's height) of the floor.
tFootMeasure measure_feet(const ClipProbe& probe, const Body& body, const Ogre::Vector3& velocity,
                          bool loop, float lift = 0.0f);

struct tJointMeasure {
  float knee_min = 180, knee_max = 0, elbow_min = 180, elbow_max = 0;
  bool knee_backwards = false, elbow_backwards = false;  // bent the wrong way
};
tJointMeasure measure_joints(const ClipProbe& probe);

// Largest jump of any bone between the last frame and the first, against the
// largest between consecutive frames inside the clip.
void measure_closure(const ClipProbe& probe, float& seam, float& inner);

}  // namespace rig
