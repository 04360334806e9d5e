#pragma once
// A motion clip in memory: one pose per frame at a fixed frame rate, annotated
// time intervals and optional per-UID tracks of single transforms. Every clip
// loops: the frame after the last is frame 0.

#include "qomgal/Pose.h"

#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace qomgal {

struct tAnnotation {
  // Event kind (the game's animation event numbering).
  std::int32_t type = 0;
  float start = 0.0f;  // seconds
  float end = 0.0f;    // seconds
  std::map<std::string, std::string> properties;
};

class SimpleTrack {
 public:
  SimpleTrack(std::uint32_t uid, std::size_t frame_count);

  // Raises InvalidParametersException for an index at or beyond the count.
  const tTransform& get_keyframe(std::size_t index) const;
  tTransform& get_keyframe(std::size_t index);

  std::vector<tTransform> keyframes;
  std::uint32_t uid;
};

class AnimationTrack;

// A clip sampled at `time` seconds and added with weight `weight`
// (AnimationTrack::add_clip_bones).
struct tClipAt {
  const AnimationTrack* track = nullptr;
  float time = 0.0f;
  float weight = 0.0f;
};

class AnimationTrack {
 public:
  // frame_count identity poses at fps frames per second; both must be above 0.
  AnimationTrack(const std::string& name, std::size_t frame_count, float fps);

  // The pose at `time` seconds, interpolated between the two frames around it.
  void sample_pose(float time, tPose& out) const;
  // As sample_pose, but writes only the listed bone elements of `out`
  // (indices into the bone arrays, each below POSE_BONE_COUNT), with the same
  // arithmetic, so a bone comes out the same either way. Root, weight and the
  // other elements are left alone.
  void sample_bones(float time, const std::uint8_t* elements, std::size_t count, tPose& out) const;
  // Adds the listed bone elements at `time` to `out` with weight w, as a
  // blend of several clips does: each rotation times the normalised-linear
  // step from identity towards the sampled one, each offset plus the sampled
  // one times w. With `onto_binding` the elements of `out` are taken as the
  // binding pose (identity, zero) without being read. The same arithmetic as
  // sample_bones followed by that blend, in one pass over the frames. The
  // listed elements must differ from each other (four are blended at once,
  // each from the pose as it was); one at or beyond POSE_BONE_COUNT is left
  // out.
  void add_bones(float time, const std::uint8_t* elements, std::size_t count, float w,
                 bool onto_binding, tPose& out) const;
  // add_bones of each clip in turn (the first onto the binding pose with
  // `onto_binding`), with the same results: each element of `out` is read
  // and written once for all of them.
  static void add_clip_bones(const tClipAt* clips, std::size_t clip_count,
                             const std::uint8_t* elements, std::size_t count, bool onto_binding,
                             tPose& out);
  // The root alone, interpolated the same way.
  void sample_root(float time, tTransform& out) const;
  // The root for root motion: as sample_root within [0, length - frame_time],
  // but from the last frame on it goes on with the motion of the last frame
  // interval instead of swinging back to frame 0, so that a looping clip's
  // root motion can continue from its end. Negative times give frame 0.
  void sample_root_continuous(float time, tTransform& out) const;

  // First annotation (in sorted order) of the type whose [start, end]
  // overlaps [from, to], bounds inclusive; none when there is no such one.
  const tAnnotation* find_annotation(std::int32_t type, float from, float to) const;
  // By start time, keeping the order of equal starts; starts that are not a
  // number go last.
  void sort_annotations();

  // New track with one default transform per frame; none when the UID exists.
  SimpleTrack* add_simple_track(std::uint32_t uid);
  SimpleTrack* get_simple_track(std::uint32_t uid);
  const SimpleTrack* get_simple_track(std::uint32_t uid) const;

  std::size_t frame_count() const { return poses.size(); }

  std::vector<tPose> poses;
  float fps;
  float length;      // seconds: frames / fps
  float frame_time;  // seconds: 1 / fps
  std::string name;
  std::vector<tAnnotation> annotations;
  std::map<std::uint32_t, SimpleTrack> simple_tracks;

 private:
  // Frames a and b around `time` and the position t in [0, 1] between them.
  void locate(float time, std::size_t& a, std::size_t& b, float& t) const;
  // add_clip_bones for at most eight clips.
  static void add_pass(const tClipAt* clips, std::size_t clip_count, const std::uint8_t* elements,
                       std::size_t count, bool onto_binding, tPose& out);
};

}  // namespace qomgal
