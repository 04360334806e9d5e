#pragma once
// Shared helpers of the animation tests: OgreMain without a render system,
// small skeletons and clips built in code, and a repository over tracks in
// memory.

#include <qomgal/AnimationRepository.h>
#include <qomgal/AnimationTrack.h>
#include <qomgal/Playback.h>

#include <OgreSkeleton.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

namespace vtest {

// Resource group of the generated player skeleton and collision body.
extern const char* const PLAYER_GROUP;

struct tBoneSetup {
  const char* name;
  int parent;  // -1: no parent
  Ogre::Vector3 position;
  Ogre::Quaternion orientation = Ogre::Quaternion::IDENTITY;
};

// A manual skeleton known to OGRE's skeleton manager under `name` (replaced
// when it exists already).
Ogre::SkeletonPtr make_skeleton(const std::string& name, const std::vector<tBoneSetup>& bones);

// Root at the origin, "Hips" at (0, 1, 0), "Spine" at (0, 0.5, 0) above it,
// "Arm" at (0.3, 0, 0) from the spine, turned 90 degrees about Y.
Ogre::SkeletonPtr make_small_skeleton(const std::string& name);

// A track whose root moves along +z at `speed` m/s and whose bone element 0
// turns about X from 0 to 90 degrees over the frames.
std::unique_ptr<qomgal::AnimationTrack> make_moving_track(const std::string& name,
                                                          std::size_t frames, float fps,
                                                          float speed);

// Serialised bytes of a track.
std::string qani_bytes(const qomgal::AnimationTrack& track);

// A repository over tracks handed in; counts load_track calls per name.
class MemoryRepository : public qomgal::AnimationRepository {
 public:
  void add(std::unique_ptr<qomgal::AnimationTrack> track);
  std::map<std::string, int> loads;

  std::unique_ptr<qomgal::AnimationTrack> load_track(const std::string& name) override;

 private:
  std::map<std::string, std::string> files_;  // name -> QANI bytes
};

// A playback of fixed length and ground placement that counts its calls.
class StubPlayback : public qomgal::Playback {
 public:
  StubPlayback(float length, const Ogre::Vector3& ground, bool* deleted = nullptr)
      : length_(length), ground_(ground, Ogre::Quaternion::IDENTITY), deleted_(deleted) {}
  ~StubPlayback() override {
    if (deleted_) *deleted_ = true;
  }
  float advance(float dt) override {
    ++advances;
    time += dt;
    return time;
  }
  void evaluate(qomgal::tPose& pose, float w) override {
    pose.root_position += ground_.position * w;
    pose.weight += w;
  }
  qomgal::tTransform get_ground_transform() const override { return ground_; }
  float get_length() const override { return length_; }
  float get_time() const override { return time; }
  void set_time(float t) override { time = t; }
  void continue_from(const qomgal::tTransform& t) override { continued_from = t; }

  int advances = 0;
  float time = 0.0f;
  qomgal::tTransform continued_from;

 private:
  float length_;
  qomgal::tTransform ground_;
  bool* deleted_;
};

struct tEventLog : qomgal::PlaybackEventHandler {
  std::vector<qomgal::tPlaybackEvent> events;
  void on_playback_event(const qomgal::tPlaybackEvent& e) override { events.push_back(e); }
};

bool near(const Ogre::Vector3& a, const Ogre::Vector3& b, float tolerance = 1e-4f);
// Same rotation (q and -q are the same).
bool near(const Ogre::Quaternion& a, const Ogre::Quaternion& b, float tolerance = 1e-6f);

}  // namespace vtest
