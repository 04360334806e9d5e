/*
 * Builds clips and locomotion data for the body tests along two routes. In the first, step_clip
 * and special_clip write poses frame by frame, MotionData::keep takes ownership of the tracks, and
 * samples and idles then refer to them by raw pointer, so a track has to be kept before it is
 * added. In the second, the generated_ functions hand out what staged_parametrics has loaded. Both
 * share that one skeleton, which also supplies the bone handles behind the pose indices.
 */
#include "BodyTestSupport.h"

#include "MovementTestSupport.h"

#include "TestPaths.h"
#include "movement/PlayerAnimationRepository.h"

#include <qomgal/AnimationPlaybackResource.h>
#include <qomgal/AnimationTrackSerializer.h>

#include <OgreBone.h>
#include <OgreMath.h>
#include <OgreSkeletonManager.h>

#include <cmath>
#include <fstream>
#include <stdexcept>

namespace vtest {

namespace {

// Sets both the frame count and the time of each frame, so a clip's poses and its root speed
// agree.
constexpr float FPS = 30.0f;

Ogre::Quaternion about_x(float degrees) {
  return Ogre::Quaternion(Ogre::Degree(degrees), Ogre::Vector3::UNIT_X);
}

// Pose arrays leave out the root: handle 1 is element 0, so LEFT_KNEE, handle 4, is element 3. The
// root itself, handle 0, must not be passed, since 0 - 1 becomes a huge index.
std::size_t element(const char* bone) {
  return static_cast<std::size_t>(bone_handle(bone) - 1);
}

}  // namespace

Ogre::SkeletonPtr player_skeleton() {
  return staged_parametrics().skeleton;
}

// Ogre raises an exception for an unknown bone name, so a misspelt bone stops the test here
// instead of posing the wrong one.
std::uint16_t bone_handle(const std::string& name) {
  return player_skeleton()->getBone(name)->getHandle();
}

std::unique_ptr<qomgal::AnimationTrack> staged_clip(const std::string& name) {
  // Binary mode keeps the platform from translating line-end bytes inside the clip.
  std::ifstream in(stage_dir() / "data/motion" / (name + ".qani"), std::ios::binary);
  if (!in) throw std::runtime_error("no staged clip " + name);
  return qomgal::AnimationTrackSerializer::read(in);
}

std::unique_ptr<qomgal::AnimationTrack> step_clip(const std::string& name, float seconds,
                                                  float swing, float arm, float root_speed) {
  // Rounds instead of truncating, so that a product just below a whole number loses no frame: 0.7
  // s gives 21 frames.
  const std::size_t frames = static_cast<std::size_t>(std::lround(seconds * FPS));
  auto track = std::make_unique<qomgal::AnimationTrack>(name, frames, FPS);
  for (std::size_t f = 0; f < frames; ++f) {
    // Divides by frames, not frames - 1, so the phase stops one step short of 1 and the loop
    // doesn't show the same pose twice. With 30 frames the last phase is 29/30.
    const float phase = static_cast<float>(f) / static_cast<float>(frames);
    const float s = std::sin(Ogre::Math::TWO_PI * phase);
    qomgal::tPose& pose = track->poses[f];
    pose.root_position = Ogre::Vector3(0, 0, root_speed * static_cast<float>(f) / FPS);
    // The absolute cosine gives two bobs per cycle: the hips are lowest (-0.03) at phases 0 and
    // 0.5, where the thighs are farthest apart, and back at 0 at phases 0.25 and 0.75.
    pose.bone_positions[element("Hips")] =
        Ogre::Vector3(0, -0.03f * std::fabs(std::cos(Ogre::Math::TWO_PI * phase)), 0);
    // The thighs mirror each other. With a swing of 25 the left is at -25 degrees and the right at
    // +25 at phase 0, and they have changed places at phase 0.5.
    pose.bone_orientations[element("LeftUpLeg")] =
        about_x(-swing * std::cos(Ogre::Math::TWO_PI * phase));
    pose.bone_orientations[element("RightUpLeg")] =
        about_x(swing * std::cos(Ogre::Math::TWO_PI * phase));
    // The 1 + s and 1 - s terms keep each knee between 0 and swing, so it never bends past
    // straight in the other direction. At phase 0.25 the left knee is at the full swing and the
    // right at 0.
    pose.bone_orientations[element("LeftLeg")] = about_x(0.5f * swing * (1.0f + s));
    pose.bone_orientations[element("RightLeg")] = about_x(0.5f * swing * (1.0f - s));
    pose.bone_orientations[element("RightArm")] = about_x(arm * s);
  }
  qomgal::tAnnotation left, right;
  left.type = ov::movement::LEFT_FOOT;
  right.type = ov::movement::RIGHT_FOOT;
  right.start = right.end = track->length * 0.5f;
  track->annotations = {left, right};
  track->sort_annotations();
  return track;
}

std::unique_ptr<qomgal::AnimationTrack> special_clip(const std::string& name, float seconds,
                                                     float root_speed, float turn,
                                                     const std::vector<tAnnotationSetup>& events) {
  const std::size_t frames = static_cast<std::size_t>(std::lround(seconds * FPS));
  auto track = std::make_unique<qomgal::AnimationTrack>(name, frames, FPS);
  for (std::size_t f = 0; f < frames; ++f) {
    const float t = static_cast<float>(f) / FPS;
    qomgal::tPose& pose = track->poses[f];
    pose.root_position = Ogre::Vector3(0, 0, root_speed * t);
    // The turn grows linearly but its full value falls just after the last frame: a 90 degree turn
    // over 1 s has reached 87 degrees at frame 29.
    pose.root_orientation =
        Ogre::Quaternion(Ogre::Degree(turn * t / seconds), Ogre::Vector3::UNIT_Y);
    pose.bone_orientations[element("RightArm")] = about_x(-120.0f);
    pose.bone_orientations[element("Spine")] = about_x(20.0f * t / seconds);
  }
  for (const tAnnotationSetup& e : events) {
    qomgal::tAnnotation a;
    a.type = e.type;
    a.start = e.start;
    a.end = e.end;
    track->annotations.push_back(a);
  }
  // Lets callers list their events in any order.
  track->sort_annotations();
  return track;
}

MotionData::MotionData() {
  skeleton = player_skeleton();
}

// The returned pointer stays valid while more tracks are added, because the vector moves only the
// owning pointers. It dies with this MotionData.
qomgal::AnimationTrack* MotionData::keep(std::unique_ptr<qomgal::AnimationTrack> track) {
  tracks_.push_back(std::move(track));
  return tracks_.back().get();
}

// With duplicate names the track kept first wins.
qomgal::AnimationTrack* MotionData::find(const std::string& name) const {
  for (const auto& t : tracks_)
    if (t->name == name) return t.get();
  return nullptr;
}

// Hands out a fresh copy on each call, so the caller owns its track and the kept one stays as it
// was. An unknown name gives null, not an exception. The MotionData must outlive this object,
// which holds only a reference to it.
std::unique_ptr<qomgal::AnimationTrack> TrackCopies::load_track(const std::string& name) {
  const qomgal::AnimationTrack* track = data_.find(name);
  return track ? std::make_unique<qomgal::AnimationTrack>(*track) : nullptr;
}

// Handle 0 is the skeleton's root bone. Each call makes another resource, even for the same track.
qomgal::AnimationPlaybackResource* MotionData::resource(qomgal::AnimationTrack* track) {
  resources_.push_back(std::make_unique<qomgal::AnimationPlaybackResource>(
      track, skeleton->getBone(static_cast<unsigned short>(0))));
  return resources_.back().get();
}

void MotionData::add_sample(qomgal::AnimationTrack* track, const Ogre::Vector2& direction,
                            float speed, int set, float offset) {
  ov::movement::tLocomotionSample s;
  s.direction = direction;
  s.speed = speed;
  s.offset = offset;
  s.locomotion_set = set;
  // The sample owns a resource of its own, which lets several samples share one track, as
  // court_motion does with stand and side.
  s.resource = std::make_unique<qomgal::AnimationPlaybackResource>(
      track, skeleton->getBone(static_cast<unsigned short>(0)));
  configuration().samples.push_back(std::move(s));
}

void MotionData::add_idle(qomgal::AnimationTrack* track, int set) {
  ov::movement::tIdleVariation v;
  v.locomotion_set = set;
  v.resource = std::make_unique<qomgal::AnimationPlaybackResource>(
      track, skeleton->getBone(static_cast<unsigned short>(0)));
  // The same chance and cooldown apply to each idle added here; a test that needs others has to
  // change them through configuration().
  v.chance = 0.5f;
  v.cooldown = 2.0f;
  configuration().idle_variations.push_back(std::move(v));
}

void MotionData::set_limits(int set, float forward, float backward, float side, float turn) {
  // The set is used directly as an index, so it must be one of the configuration's locomotion sets
  // and not negative.
  ov::movement::tSpeedLimits& l = configuration().speed_limits[static_cast<std::size_t>(set)];
  l.forward = forward;
  l.backward = backward;
  l.side = side;
  l.turn = turn;
}

std::unique_ptr<MotionData> court_motion() {
  using namespace ov::movement;
  // Built on the heap and returned by pointer so that its address stays fixed: body() hands out a
  // pointer to the configuration inside it.
  auto data = std::make_unique<MotionData>();
  MotionData& d = *data;
  auto* stand = d.keep(step_clip("stand", 1.0f, 2.0f, 3.0f));
  auto* walk = d.keep(step_clip("walk", 1.0f, 25.0f, 20.0f));
  auto* run = d.keep(step_clip("run", 0.7f, 40.0f, 35.0f));
  auto* sprint = d.keep(step_clip("sprint", 0.6f, 50.0f, 45.0f));
  auto* back = d.keep(step_clip("back", 0.8f, -20.0f, 10.0f));
  auto* side = d.keep(step_clip("side", 0.8f, 10.0f, 10.0f));
  auto* dribble = d.keep(step_clip("dribble", 0.7f, 35.0f, 60.0f));
  d.add_sample(stand, {0, 0}, 1.0f, LS_RUNNING);
  d.add_sample(walk, {0, 2.5f}, 2.5f, LS_RUNNING);
  d.add_sample(run, {0, 6.0f}, 4.2f, LS_RUNNING);
  d.add_sample(back, {0, -3.0f}, 2.4f, LS_RUNNING);
  d.add_sample(side, {4.0f, 0}, 3.2f, LS_RUNNING);
  // Both side directions play the same clip; the negative one gets an offset of 0.4, half the
  // clip's 0.8 s length.
  d.add_sample(side, {-4.0f, 0}, 3.2f, LS_RUNNING, 0.4f);
  d.add_sample(sprint, {0, 7.5f}, 4.5f, LS_RUNNING);
  d.add_sample(stand, {0, 0}, 1.0f, LS_DRIBBLING);
  d.add_sample(dribble, {0, 5.0f}, 3.5f, LS_DRIBBLING);
  d.add_sample(back, {0, -2.5f}, 2.0f, LS_DRIBBLING);
  d.add_sample(stand, {0, 0}, 1.0f, LS_KEEPER);
  d.add_sample(side, {3.0f, 0}, 2.4f, LS_KEEPER);
  d.add_sample(side, {-3.0f, 0}, 2.4f, LS_KEEPER, 0.4f);
  d.add_sample(stand, {0, 0}, 1.0f, LS_KEEPER_7M);
  d.add_sample(stand, {0, 0}, 1.0f, LS_GUARD_WALK);
  d.add_sample(side, {3.0f, 0}, 2.4f, LS_GUARD_WALK);
  d.add_sample(side, {-3.0f, 0}, 2.4f, LS_GUARD_WALK, 0.4f);
  d.add_sample(walk, {0, 3.0f}, 2.5f, LS_GUARD_WALK);
  d.add_sample(back, {0, -3.0f}, 2.4f, LS_GUARD_WALK);
  // The idles differ in length and arm swing: 1, 1.5 and 2 s with 30, 50 and 70 degrees.
  for (int i = 0; i < 3; ++i)
    d.add_idle(d.keep(step_clip("idle" + std::to_string(i), 1.0f + 0.5f * static_cast<float>(i),
                                1.0f, 30.0f + 20.0f * static_cast<float>(i))),
               LS_RUNNING);
  d.set_limits(LS_RUNNING, 7.5f, 3.0f, 4.0f, 8.0f);
  d.set_limits(LS_DRIBBLING, 6.0f, 2.5f, 3.5f, 7.0f);
  d.set_limits(LS_KEEPER, 4.0f, 3.0f, 4.0f, 8.0f);
  d.set_limits(LS_KEEPER_7M, 1.5f, 1.5f, 3.0f, 6.0f);
  d.set_limits(LS_GUARD_WALK, 3.0f, 3.0f, 3.0f, 8.0f);
  return data;
}

const ov::movement::tMovementParametrics& generated_parametrics() {
  return staged_parametrics();
}

qomgal::AnimationPlaybackResource* generated_clip(const std::string& name) {
  // Has to come before the repository is asked: the loaded parametrics keep the tracks alive once
  // the reference taken below is released.
  const ov::movement::tMovementParametrics& p = generated_parametrics();
  static std::vector<std::unique_ptr<qomgal::AnimationPlaybackResource>> kept;
  qomgal::AnimationTrack* track = ov::PlayerAnimationRepository::acquire().get_track(name);
  ov::PlayerAnimationRepository::release();  // the parametrics hold it
  // Thrown only after the release, so a missing clip leaves acquire and release balanced.
  if (!track) throw std::runtime_error("no generated clip " + name);
  // Each call adds an entry, also for a name asked for before, so callers never share a resource.
  kept.push_back(std::make_unique<qomgal::AnimationPlaybackResource>(track, p.root_bone));
  return kept.back().get();
}

ov::movement::tBodySetup generated_body() {
  const ov::movement::tMovementParametrics& p = generated_parametrics();
  // The configuration remains owned by the parametrics; the setup only points to it.
  return {p.locomotion_configuration.get(), p.skeleton};
}

}  // namespace vtest
