#pragma once
// A camera that follows a key-framed path: tracks of positions, look-at
// points and fields of view, each interpolated linearly between its keys,
// and the controller that plays the path (looping by default). The final
// scene's swaying camera in front of the podium is one such path.

#include "camera/CameraController.h"

#include <OgreVector.h>

#include <algorithm>
#include <iterator>
#include <map>

namespace ov {

inline Ogre::Vector3 lerp_vector3(const Ogre::Vector3& from, const Ogre::Vector3& to, float f) {
  return to * f + from * (1.0f - f);
}

namespace cameraControl {

template <typename T>
struct KeyframeTrack {
  float end_time = 0.0f;    // the greatest key time set
  std::map<float, T> keys;  // key time (seconds) to value

  // Linear between the keys around t; the first key's value before the
  // first key, the last one's after the last; a zero value without keys.
  T evaluate(float t) const {
    if (keys.empty()) return T(0);
    auto next = keys.upper_bound(t);
    if (next == keys.end()) --next;
    auto prev = next == keys.begin() ? next : std::prev(next);
    const float span = next->first - prev->first;
    float f = span > 0.0f ? (t - prev->first) / span : 0.0f;
    f = std::min(1.0f, std::max(0.0f, f));
    return next->second * f + prev->second * (1.0f - f);
  }
};

struct CameraPath {
  KeyframeTrack<Ogre::Vector3> positions;  // metres, court axes
  KeyframeTrack<Ogre::Vector3> targets;    // look-at points
  KeyframeTrack<float> fovs;               // vertical, degrees
  bool looping = true;
  float duration = 0.0f;  // the greatest key time of any track

  template <typename T>
  void set_key(KeyframeTrack<T>& track, float t, const T& value) {
    track.keys[t] = value;
    track.end_time = std::max(track.end_time, t);
    duration = std::max(duration, t);
  }
  // The camera at t: at the position, looking at the target, horizon level.
  tCameraState evaluate(float t) const;
};

// The award scene's path: an ellipse 5 m beside the court's long axis,
// 1.25 to 2.25 m high and 2 m long, one key a second for 30 of its steps
// (so the loop lasts 29 s and steps back by one key to its start), always
// looking at the point 1.5 m above the centre spot with a 20-degree view.
CameraPath make_final_scene_path();

class PathFollowingCamController : public ICameraController {
  QAPF_TYPE_RECORD(PathFollowingCamController, ICameraController)
 public:
  explicit PathFollowingCamController(ISceneCamera* camera);

  // Becoming active: the state of the path's current time, so that the cut
  // to this camera lands on the path.
  ICameraData& activate() override;
  // Advances along the path (wrapping when it loops) and hands the state of
  // the new time to the camera.
  void update(float dt) override;

  void set_path(const CameraPath* path) { path_ = path; }
  const CameraPath* get_path() const { return path_; }
  void set_path_time(float t) { path_time_ = t; }
  float get_path_time() const { return path_time_; }

 private:
  const CameraPath* path_ = nullptr;  // not owned
  float path_time_ = 0.0f;
};

}  // namespace cameraControl
}  // namespace ov
