#pragma once
// A running animation: advances in time, blends its pose into a pose buffer
// with a weight, places its root in the world (root motion), reports events
// and answers whether an annotation was passed in the last tick. Playbacks
// are owned by their users.

#include "qomgal/Pose.h"

#include <qapf/Archive.h>
#include <qapf/TypeRecord.h>

#include <array>
#include <cstdint>

namespace Ogre {
class Skeleton;
class SkeletonInstance;
}  // namespace Ogre

namespace qomgal {

class AnimationRepository;
class Playback;
class PlaybackResource;

enum ePlaybackEvent : std::int32_t {
  PE_ANIMATION_END = 0,  // an animation playback reached the end of its clip
  PE_CHILD_FINISHED = 1  // a composite playback's child finished
};

struct tPlaybackEvent {
  std::int32_t type = PE_ANIMATION_END;
  Playback* playback = nullptr;
};

class PlaybackEventHandler {
 public:
  virtual ~PlaybackEventHandler() = default;
  virtual void on_playback_event(const tPlaybackEvent& event) = 0;
};

// Stream types of get_stream_type.
enum ePlaybackStreamType : std::uint32_t {
  PST_BASE = 0,
  PST_COMPOSITE = 1,  // also chains
  PST_ANIMATION = 2,
  PST_SLIDE = 4,
  PST_AUTO_ANIMATION = 5
};

// What stream readers need to resolve the names a stream refers to.
struct tPlaybackReadContext {
  const Ogre::Skeleton& skeleton;   // bones are looked up by name
  AnimationRepository& repository;  // tracks are looked up by name
};

class Playback {
  QAPF_ROOT_TYPE_RECORD(Playback)

 public:
  // Marker that opens each playback record of a stream.
  static constexpr std::uint32_t STREAM_MARKER = 0x51475042;

  Playback();
  virtual ~Playback();
  Playback(const Playback&) = delete;
  Playback& operator=(const Playback&) = delete;

  // Advances by dt seconds; the result carries no meaning.
  virtual float advance(float dt) = 0;
  // Evaluates into a fresh identity pose and writes it into the skeleton.
  virtual void apply_to_skeleton(Ogre::SkeletonInstance& skeleton, float weight);
  // Blends this playback's current pose into `pose` with weight w.
  virtual void evaluate(tPose& pose, float weight) = 0;
  virtual void reset() {}
  virtual void set_root_transform(const tTransform&) {}
  virtual tTransform get_root_transform() const { return tTransform(); }
  // The root's placement on the ground: height 0, heading about +Y only.
  virtual tTransform get_ground_transform() const = 0;
  virtual float get_length() const = 0;
  virtual float get_time() const = 0;
  // Turns the root placement by `rotation` about `pivot`, then moves it by `offset`.
  virtual void move_root(const Ogre::Vector3& pivot, const Ogre::Quaternion& rotation,
                         const Ogre::Vector3& offset);
  // Moves the ground placement onto `target`; the animation goes on from there.
  virtual void continue_from(const tTransform& target);
  virtual void set_time(float) {}
  // Writes the playback's record (the base: the marker alone).
  virtual void serialize(qapf::tArchive& archive);
  // Reads the playback's record; raises std::runtime_error on damaged input.
  virtual void deserialize(qapf::tArchive& archive, const tPlaybackReadContext& context);
  virtual std::uint32_t get_stream_type() const { return PST_BASE; }
  virtual bool has_annotation_fired(std::int32_t) const { return false; }

  // A bone (by handle) is blended by an animation playback when its byte is
  // non-zero; the root is never masked.
  std::array<std::uint8_t, MAX_SKELETON_BONES> bone_mask;
  PlaybackEventHandler* event_handler = nullptr;  // not owned
  PlaybackResource* resource = nullptr;           // the resource it came from

 protected:
  void send_event(std::int32_t type, Playback* playback);
};

class PlaybackResource {
 public:
  virtual ~PlaybackResource() = default;
  virtual Playback* create_playback() = 0;
  virtual void destroy_playback(Playback* playback) { delete playback; }
  virtual float get_length() const = 0;
  virtual tTransform get_ground_transform(float time) const = 0;
};

}  // namespace qomgal
