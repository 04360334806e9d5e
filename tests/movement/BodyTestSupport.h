#pragma once
// Helpers of the body tests (mover, motion controller, movement machine,
// skeleton-animated model): small clips built in code on the staged player
// skeleton, locomotion configurations put together from them, and the
// generated motion data.

#include "movement/LocomotionConfiguration.h"
#include "movement/MovementEnums.h"
#include "movement/MovementParametrics.h"
#include "movement/SkeletonAnimatedModel.h"

#include <qomgal/AnimationRepository.h>
#include <qomgal/AnimationTrack.h>

#include <OgreSkeleton.h>

#include <memory>
#include <string>
#include <vector>

namespace vtest {

// The staged "player.skeleton" (OgreMain started on first use).
Ogre::SkeletonPtr player_skeleton();
// A clip of the staged content ("data/motion/<name>.qani"); raises when missing.
std::unique_ptr<qomgal::AnimationTrack> staged_clip(const std::string& name);

// Bone handles of the player skeleton that the rules read.
constexpr std::uint16_t LEFT_KNEE = 4, LEFT_ANKLE = 5, LEFT_TOE = 6;
constexpr std::uint16_t RIGHT_KNEE = 9, RIGHT_ANKLE = 10, RIGHT_TOE = 11;
std::uint16_t bone_handle(const std::string& name);

// A looping step cycle of `seconds` at 30 fps: the legs swing by `swing`
// degrees about X (left forward at phase 0), the hips bob, the right arm
// swings (so the "ball" bone moves) by `arm` degrees, LEFT_FOOT at phase 0
// and RIGHT_FOOT at phase 0.5 (as zero-length annotations). The root stays at
// the origin unless `root_speed` (m/s along +z) is given.
std::unique_ptr<qomgal::AnimationTrack> step_clip(const std::string& name, float seconds,
                                                  float swing, float arm, float root_speed = 0.0f);

// A special clip of `seconds` at 30 fps: the root walks along +z at
// `root_speed` and turns by `turn` degrees about +Y over the clip, the right
// arm is raised 120 degrees, and the annotations given as (type, start, end).
struct tAnnotationSetup {
  std::int32_t type;
  float start;
  float end;
};
std::unique_ptr<qomgal::AnimationTrack> special_clip(const std::string& name, float seconds,
                                                     float root_speed, float turn,
                                                     const std::vector<tAnnotationSetup>& events);

// Motion data assembled in a test: owns its clips and the locomotion
// configuration over them; the body is built on the player skeleton.
class MotionData {
 public:
  MotionData();
  // Keeps the track and returns it.
  qomgal::AnimationTrack* keep(std::unique_ptr<qomgal::AnimationTrack> track);
  // A playback resource over a kept track on the skeleton's root (kept too).
  qomgal::AnimationPlaybackResource* resource(qomgal::AnimationTrack* track);
  void add_sample(qomgal::AnimationTrack* track, const Ogre::Vector2& direction, float speed,
                  int set, float offset = 0.0f);
  void add_idle(qomgal::AnimationTrack* track, int set);
  void set_limits(int set, float forward, float backward, float side, float turn);

  // A kept track by name, or none.
  qomgal::AnimationTrack* find(const std::string& name) const;

  ov::movement::tLocomotionConfiguration& configuration() { return configuration_; }
  ov::movement::tBodySetup body() const { return {&configuration_, skeleton}; }

  Ogre::SkeletonPtr skeleton;

 private:
  ov::movement::tLocomotionConfiguration configuration_;
  std::vector<std::unique_ptr<qomgal::AnimationTrack>> tracks_;
  std::vector<std::unique_ptr<qomgal::AnimationPlaybackResource>> resources_;
};

// Copies of a MotionData's tracks by name: what a stream reader finds clips in.
class TrackCopies : public qomgal::AnimationRepository {
 public:
  explicit TrackCopies(const MotionData& data) : data_(data) {}
  std::unique_ptr<qomgal::AnimationTrack> load_track(const std::string& name) override;

 private:
  const MotionData& data_;
};

// A court set of clips in memory with limits for every set: running (stand,
// walk 2.5 forward, run 6 forward, back 3, left 4, right 4, sprint 7.5),
// dribbling (stand, run 5 forward, back 2.5), keeper (stand, side steps 3),
// keeper7m (stand), guard walk (stand, left 3, right 3, forward 3, back 3),
// three idle variations of running. Limits: running 7.5/3/4 m/s and 8 rad/s,
// dribbling 6/2.5/3.5 and 7, keeper 4/3/4 and 8, keeper7m 1.5/1.5/3 and 6,
// guard walk 3/3/3 and 8.
std::unique_ptr<MotionData> court_motion();

// The game's generated motion data ("data/movement-parametrics.xml" and its
// clips), loaded once per process (staged_parametrics).
const ov::movement::tMovementParametrics& generated_parametrics();
// A generated clip (any of "data/motion/") as a playback resource on the
// skeleton's root, kept for the process.
qomgal::AnimationPlaybackResource* generated_clip(const std::string& name);
// The generated body: locomotion configuration and skeleton.
ov::movement::tBodySetup generated_body();

}  // namespace vtest
