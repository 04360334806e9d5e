/*
 * Checks how a playback runs through a clip: advance and set_time move its clock, and annotations,
 * root motion and sampled poses all follow from that clock. A resource sits between playback and
 * track and sets the range and the time scale. Both are read live, so the tests can change them
 * after the playback is built, and both have to outlive it. The fixture builds a new skeleton,
 * track and resource for each test, which keeps such edits from leaking. The last tests cover the
 * repositories that hand out tracks by name.
 */
#include "TestSupport.h"

#include <qomgal/AnimationPlayback.h>
#include <qomgal/AnimationPlaybackResource.h>
#include <qomgal/AnimationRepository.h>
#include <qomgal/Skeleton.h>

#include <OgreBone.h>

#include <gtest/gtest.h>

#include <cfloat>
#include <map>

using namespace qomgal;
using vtest::near;
using vtest::tEventLog;

namespace {

// The skeleton resource has to be registered before a Skeleton can be made from its name, and the
// resource comes last because it takes the track and the root bone.
class PlaybackTest : public ::testing::Test {
 protected:
  void SetUp() override {
    vtest::make_small_skeleton("playback_test.skeleton");
    skeleton_ = std::make_unique<Skeleton>("playback_test.skeleton");
    // 30 frames at 30 per second make a 1 s clip whose root travels 3 m along +Z, so a time in
    // seconds times 3 is the distance covered.
    track_ = vtest::make_moving_track("move", 30, 30.0f, 3.0f);
    // Type 6 at 0.46 sits just ahead of type 3 at 0.47, so that a window starting between the two
    // tells them apart.
    track_->annotations = {{2, 0.0f, 0.005f, {}}, {3, 0.47f, 0.47f, {}}, {6, 0.46f, 0.46f, {}}};
    resource_ = std::make_unique<AnimationPlaybackResource>(track_.get(), root_bone());
  }

  Ogre::Bone* root_bone() { return skeleton_->getBone(static_cast<unsigned short>(0)); }

  // Members are destroyed in reverse order, so the resource goes before the track and the skeleton
  // it was built from.
  std::unique_ptr<Skeleton> skeleton_;
  std::unique_ptr<AnimationTrack> track_;
  std::unique_ptr<AnimationPlaybackResource> resource_;
};

}  // namespace

TEST_F(PlaybackTest, AdvanceLoopsAndSendsTheEndEventOnce) {
  tEventLog log;
  AnimationPlayback playback(resource_.get());
  playback.event_handler = &log;
  // 3 * 0.4 = 1.2 s passes the 1 s end once: the local time wraps to 0.2 while get_time keeps the
  // full 1.2.
  for (int i = 0; i < 3; ++i) playback.advance(0.4f);
  EXPECT_NEAR(playback.local_time, 0.2f, 1e-5f);
  EXPECT_NEAR(playback.get_time(), 1.2f, 1e-5f);
  ASSERT_EQ(log.events.size(), 1u);
  EXPECT_EQ(log.events[0].type, PE_ANIMATION_END);
  EXPECT_EQ(log.events[0].playback, &playback);

  // This passes the end again, but the event was already sent and stays held back until the
  // playback is re-armed.
  playback.advance(1.0f);
  EXPECT_EQ(log.events.size(), 1u) << "no second end event before a reset";
  playback.reset();
  playback.advance(0.9f);
  EXPECT_EQ(log.events.size(), 2u);

  playback.set_time(0.25f);
  EXPECT_NEAR(playback.local_time, 0.25f, 1e-6f);
  EXPECT_FALSE(playback.end_event_sent) << "remaining time above 0 re-arms the end event";
  // The flag is set by hand to show that a jump past the end leaves it alone: 2.5 s wraps to 0.5
  // in the third pass, with 1.0 - 2.5 = -1.5 s remaining.
  playback.end_event_sent = true;
  playback.set_time(2.5f);  // past the end: remaining time negative
  EXPECT_NEAR(playback.local_time, 0.5f, 1e-5f);
  EXPECT_TRUE(playback.end_event_sent);
}

TEST_F(PlaybackTest, AnnotationWindowIsTheLastTick) {
  AnimationPlayback playback(resource_.get());
  playback.advance(0.01f);  // window [0, 0.01]
  // The first window includes its own start; otherwise an annotation at time 0 would be missed in
  // the first pass.
  EXPECT_TRUE(playback.has_annotation_fired(2));
  EXPECT_FALSE(playback.has_annotation_fired(3));
  // A jump has no tick of its own, so the window reaches back one thirtieth of a second from the
  // new time.
  playback.set_time(0.5f);  // window [0.466666665, 0.5]
  EXPECT_TRUE(playback.has_annotation_fired(3));
  EXPECT_FALSE(playback.has_annotation_fired(6)) << "0.46 lies before the window";
  EXPECT_FALSE(playback.has_annotation_fired(2));
}

// Whatever the tick length, an annotation fires in exactly one tick per pass
// of the clip: the tick whose interval (previous time, current time] holds
// it, the interval running across the loop point.
TEST_F(PlaybackTest, EachAnnotationFiresOncePerPass) {
  // The times sit where a window test goes wrong most easily: on the loop point, on tick
  // boundaries and just before the end.
  const struct {
    std::int32_t type;
    float at;
    const char* what;
  } events[] = {
      {10, 0.0f, "at the start"},
      {11, 0.5f, "mid-clip"},
      {12, 0.2f, "on a tick boundary"},
      {13, 29.0f / 30.0f, "on the last tick boundary before the end"},
      {14, 0.99f, "in the last interval before the end"},
  };
  track_->annotations.clear();
  for (const auto& e : events) track_->annotations.push_back({e.type, e.at, e.at, {}});
  // The table above is not in time order (0.5 stands before 0.2), so the track is sorted once it
  // is filled.
  track_->sort_annotations();
  ASSERT_FLOAT_EQ(track_->length, 1.0f);
  const float ticks[] = {1.0f / 30.0f, 1.0f / 60.0f, 0.025f, 0.07f, 0.3f};
  for (const float dt : ticks) {
    AnimationPlayback playback(resource_.get());
    // The cast rounds down, so no run goes past 3.75 s: a tick of 0.3 gives 12 steps and 3.6 s, a
    // tick of 0.07 gives 53 steps and 3.71 s.
    const int steps = static_cast<int>(3.75f / dt);  // ends between 3.6 and 3.75 s
    std::map<std::int32_t, int> fired;
    std::map<std::int32_t, int> first_step;
    for (int step = 1; step <= steps; ++step) {
      playback.advance(dt);
      // The count rises with each firing, and the step is stored only while the old count is 0, so
      // later passes do not overwrite it.
      for (const auto& e : events)
        if (playback.has_annotation_fired(e.type) && fired[e.type]++ == 0)
          first_step[e.type] = step;
    }
    for (const auto& e : events) {
      // Passes that reached the annotation: at + k <= end time.
      const int expected = e.at <= 0.75f ? 4 : 3;
      // An annotation at 0.5 is passed at 0.5, 1.5, 2.5 and 3.5, four times; one at 0.99 only at
      // 0.99, 1.99 and 2.99, since the run stops before 3.99.
      EXPECT_EQ(fired[e.type], expected) << e.what << ", tick " << dt;
      // The first firing is in the tick whose interval holds the annotation.
      const float end = first_step[e.type] * dt;
      // The slack of 1e-4 absorbs rounding for annotations on a boundary. With a tick of 0.3 the
      // one at 0.5 fires first in step 2, whose interval is 0.3 to 0.6.
      EXPECT_LE(end - dt, e.at + 1e-4f) << e.what << ", tick " << dt;
      EXPECT_GE(end, e.at - 1e-4f) << e.what << ", tick " << dt;
    }
  }
}

TEST_F(PlaybackTest, EvaluateBlendsBonesAndRoot) {
  AnimationPlayback a(resource_.get());
  a.set_time(0.5f);
  tPose pose;
  a.evaluate(pose, 1.0f);
  tPose sampled;
  track_->sample_pose(0.5f, sampled);
  EXPECT_TRUE(near(pose.bone_orientations[0], sampled.bone_orientations[0]));
  EXPECT_TRUE(near(pose.root_position, a.get_current_root_transform().position));
  EXPECT_FLOAT_EQ(pose.weight, 1.0f);

  // Two playbacks with half weight each: the root orientation lies halfway.
  AnimationPlayback b(resource_.get());
  a.set_root_transform(
      tTransform(Ogre::Vector3::ZERO, Ogre::Quaternion(Ogre::Degree(0), Ogre::Vector3::UNIT_Y)));
  b.set_root_transform(
      tTransform(Ogre::Vector3::ZERO, Ogre::Quaternion(Ogre::Degree(60), Ogre::Vector3::UNIT_Y)));
  b.set_time(0.5f);
  tPose mixed;
  // Each evaluate adds its weight to the pose, 0.5 and then 1.0. The second playback therefore
  // gets a half share, and headings of 0 and 60 degrees meet at 30.
  a.evaluate(mixed, 0.5f);
  b.evaluate(mixed, 0.5f);
  EXPECT_TRUE(
      near(mixed.root_orientation, Ogre::Quaternion(Ogre::Degree(30), Ogre::Vector3::UNIT_Y)));
  EXPECT_FLOAT_EQ(mixed.weight, 1.0f);
}

TEST_F(PlaybackTest, MaskedBonesAreLeftAlone) {
  // The playback stays at time 0, so frame 0 is the one sampled.
  track_->poses[0].bone_positions[4] = Ogre::Vector3(1, 1, 1);
  track_->poses[0].bone_positions[5] = Ogre::Vector3(2, 2, 2);
  AnimationPlayback playback(resource_.get());
  // The mask is indexed by bone handle, while pose entries leave out the root and start at handle
  // 1. Mask 5 therefore shields entry 4, and entry 5 is still written.
  playback.bone_mask[5] = 0;
  tPose pose;
  pose.bone_positions[4] = Ogre::Vector3(9, 9, 9);
  playback.evaluate(pose, 1.0f);
  EXPECT_EQ(pose.bone_positions[4], Ogre::Vector3(9, 9, 9));
  EXPECT_EQ(pose.bone_positions[5], Ogre::Vector3(2, 2, 2));
}

TEST_F(PlaybackTest, RemainingTime) {
  // 60 frames at 30 per second last 2 s, so 1.5 s remain after 0.5 s, and -0.5 s after 2.5 s.
  AnimationTrack two("two", 60, 30.0f);
  AnimationPlaybackResource range(&two, root_bone());
  AnimationPlayback playback(&range);
  playback.advance(0.5f);
  EXPECT_FLOAT_EQ(playback.get_remaining_time(), 1.5f);
  playback.advance(2.0f);
  EXPECT_LT(playback.get_remaining_time(), 0.0f) << "negative after the first loop";
  // A negative end time marks a range without an end, so the remaining time is the largest float
  // instead of a difference.
  range.end_time = -1.0f;
  EXPECT_EQ(playback.get_remaining_time(), FLT_MAX);
}

TEST_F(PlaybackTest, ContinueFromOwnGroundChangesNothing) {
  AnimationPlayback playback(resource_.get());
  playback.set_root_transform(tTransform(
      Ogre::Vector3(1, 0, 2), Ogre::Quaternion(Ogre::Degree(40), Ogre::Vector3::UNIT_Y)));
  playback.advance(0.3f);
  const tTransform before = playback.get_root_transform();
  // continue_from moves the playback so that its current ground placement lands on the given one;
  // handing it its own placement must therefore leave the root transform as it was.
  playback.continue_from(playback.get_ground_transform());
  EXPECT_TRUE(near(playback.get_root_transform().position, before.position));
  EXPECT_TRUE(near(playback.get_root_transform().orientation, before.orientation));

  // Continuing from a turned target puts the ground placement there.
  const tTransform target(Ogre::Vector3(5, 0, 5),
                          Ogre::Quaternion(Ogre::Degree(-90), Ogre::Vector3::UNIT_Y));
  playback.continue_from(target);
  EXPECT_TRUE(near(playback.get_ground_transform().position, target.position));
  EXPECT_TRUE(near(playback.get_ground_transform().orientation, target.orientation));
}

TEST_F(PlaybackTest, RootMotionContinuesAcrossLoops) {
  AnimationPlayback playback(resource_.get());
  float last = playback.get_ground_transform().position.z;
  for (int tick = 1; tick <= 90; ++tick) {
    playback.advance(1.0f / 30.0f);
    const float z = playback.get_ground_transform().position.z;
    EXPECT_GT(z, last) << "tick " << tick;
    // At 3 m/s a tick covers 0.1 m. The two bounds catch a root that jumps back or leaps ahead
    // when the clip wraps at ticks 30 and 60.
    EXPECT_LT(z - last, 0.11f) << "tick " << tick;
    last = z;
  }
  EXPECT_NEAR(last, 9.0f, 0.01f) << "three loops of 3 m";
}

TEST_F(PlaybackTest, ClipRangeStartingLaterSamplesInsideIt) {
  AnimationPlaybackResource range(track_.get(), root_bone());
  range.start_time = 0.5f;
  AnimationPlayback playback(&range);
  EXPECT_FLOAT_EQ(playback.get_length(), 0.5f);
  tPose pose, expected;
  // Nothing has been advanced, so playback time 0 has to map to track time 0.5, the start of the
  // range.
  playback.evaluate(pose, 1.0f);
  track_->sample_pose(0.5f, expected);
  EXPECT_TRUE(near(pose.bone_orientations[0], expected.bone_orientations[0]));
}

TEST_F(PlaybackTest, TimeScaledRangeKeepsPoseRootAndAnnotationsTogether) {
  // Track seconds 0.2 to 1.0 played twice as fast: 0.4 s of playback.
  AnimationPlaybackResource range(track_.get(), root_bone());
  range.start_time = 0.2f;
  range.time_scale = 2.0f;
  // The range covers 1.0 - 0.2 = 0.8 track seconds, and at double speed that takes 0.4 s.
  EXPECT_FLOAT_EQ(range.get_length(), 0.4f);
  AnimationPlayback playback(&range);
  playback.advance(0.1f);
  playback.advance(0.025f);  // track time 0.2 + 0.25
  // The resource time adds the unscaled playback time to the start, 0.2 + 0.125. The track time
  // used for sampling scales it first: 0.2 + 0.125 * 2 = 0.45.
  EXPECT_FLOAT_EQ(playback.get_resource_time(), 0.325f);

  tPose pose, expected;
  playback.evaluate(pose, 1.0f);
  track_->sample_pose(0.45f, expected);
  EXPECT_TRUE(near(pose.bone_orientations[0], expected.bone_orientations[0]));
  // The root moves 3 m/s in track time; it starts where the range starts.
  EXPECT_NEAR(playback.get_current_root_transform().position.z, 3.0f * 0.45f, 1e-4f);
  // Measured from the start of the range, the root has covered 3 * (0.45 - 0.2) = 0.75 m.
  EXPECT_NEAR(
      playback.get_ground_transform().position.z - range.get_ground_transform(0.2f).position.z,
      0.75f, 1e-4f);

  // The annotation window is the last tick in track time: (0.4, 0.45].
  track_->annotations = {{6, 0.44f, 0.44f, {}}, {7, 0.39f, 0.39f, {}}};
  EXPECT_TRUE(playback.has_annotation_fired(6));
  EXPECT_FALSE(playback.has_annotation_fired(7));
}

TEST_F(PlaybackTest, ApplyToSkeletonPosesTheBones) {
  AnimationPlayback playback(resource_.get());
  playback.set_time(0.5f);
  playback.apply_to_skeleton(*skeleton_, 1.0f);
  // The hips are bound 1 m above the root, and half a second of root motion adds 1.5 m along +Z.
  EXPECT_TRUE(near(skeleton_->getBone("Hips")->_getDerivedPosition(), Ogre::Vector3(0, 1, 1.5f)));
}

TEST(AnimationRepository, LoadsOnceAndNeverCachesFailures) {
  vtest::MemoryRepository repository;
  repository.add(vtest::make_moving_track("walk", 4, 30.0f, 1.0f));
  AnimationTrack* first = repository.get_track("walk");
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(repository.get_track("walk"), first);
  // Loading a track that is already held succeeds without reading it again, so the count stays at
  // 1.
  EXPECT_TRUE(repository.load("walk"));
  EXPECT_EQ(repository.loads["walk"], 1);
  EXPECT_EQ(repository.get_track("missing"), nullptr);
  EXPECT_EQ(repository.get_track("missing"), nullptr);
  // A failed request leaves nothing behind, so asking again tries the load again.
  EXPECT_EQ(repository.loads["missing"], 2);
}

TEST(AnimationRepository, FileNamesStayInsideTheFolder) {
  FileAnimationRepository repository("data/motion");
  // Finding a real clip first shows that the folder is reachable, so the null results below do not
  // just come from a wrong working directory.
  EXPECT_NE(repository.get_track("run_walk_fwd"), nullptr) << "run from the staged game folder";
  for (const char* name : {"../motion/walk", "/etc/passwd", ".hidden", ""})
    EXPECT_EQ(repository.get_track(name), nullptr) << name;
}
