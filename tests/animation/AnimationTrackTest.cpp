/*
 * Checks how a track turns a time into a pose, a root transform or an annotation. Where exact
 * numbers matter, the clip stores its frame number as a position, so the sampled value tells which
 * frames were mixed. The tests on bone lists and weighted clips use irregular data instead and
 * compare two routes to the same pose with exact equality. Each test builds its own tracks, so no
 * state is shared and the order of the tests does not matter.
 */
#include "TestSupport.h"

#include <qomgal/AnimationTrack.h>

#include <OgreException.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

using namespace qomgal;
using vtest::near;

namespace {

// 30 frames at 30 fps; frame f has root x = f and bone element 0 at y = f.
AnimationTrack numbered_track() {
  AnimationTrack track("numbered", 30, 30.0f);
  for (std::size_t f = 0; f < 30; ++f) {
    track.poses[f].root_position = Ogre::Vector3(float(f), 0, 0);
    track.poses[f].bone_positions[0] = Ogre::Vector3(0, float(f), 0);
  }
  return track;
}

}  // namespace

TEST(AnimationTrack, TimingOfAConstructedTrack) {
  const AnimationTrack track("t", 30, 30.0f);
  // Each of the 30 frames owns an interval of 1/30 s, including the last one, which leads back to
  // frame 0. Counting only the gaps between frames would give 29/30 s.
  EXPECT_FLOAT_EQ(track.length, 1.0f);
  EXPECT_FLOAT_EQ(track.frame_time, 1.0f / 30.0f);
  EXPECT_EQ(track.poses.size(), 30u);
  // A track needs at least one frame and a rate above zero; the constructor refuses both cases
  // instead of building a track without usable timing.
  EXPECT_THROW(AnimationTrack("none", 0, 30.0f), Ogre::InvalidParametersException);
  EXPECT_THROW(AnimationTrack("still", 10, 0.0f), Ogre::InvalidParametersException);
}

TEST(AnimationTrack, SamplingInterpolatesAndLoops) {
  const AnimationTrack track = numbered_track();
  // The expected number is the time within the 1 s loop times 30: 2.25 s wraps to 0.25 s, which is
  // frame 7.5. Halfway through the last interval, frames 29 and 0 mix to (29 + 0) / 2 = 14.5.
  struct {
    float time;
    float expected;  // interpolated frame number
  } cases[] = {
      {0.0f, 0.0f},  {0.5f + 1.0f / 60.0f, 15.5f},  // halfway between frames 15 and 16
      {1.0f, 0.0f},                                 // the clip loops
      {2.25f, 7.5f}, {29.5f / 30.0f, 14.5f},        // last interval: frame 29 towards frame 0
  };
  for (const auto& c : cases) {
    tPose pose;
    track.sample_pose(c.time, pose);
    EXPECT_NEAR(pose.bone_positions[0].y, c.expected, 1e-3f) << c.time;
    tTransform root;
    track.sample_root(c.time, root);
    EXPECT_NEAR(root.position.x, c.expected, 1e-3f) << c.time;
  }
}

TEST(AnimationTrack, SamplingChosenBonesMatchesTheWholePose) {
  // Rotations and offsets that differ per bone and frame, so a mixed-up
  // element or frame shows.
  AnimationTrack track("mixed", 7, 30.0f);
  for (std::size_t f = 0; f < 7; ++f)
    for (std::uint32_t k = 0; k < POSE_BONE_COUNT; ++k) {
      const float a = static_cast<float>(f * 7 + k);
      track.poses[f].bone_orientations[k] =
          Ogre::Quaternion(Ogre::Degree(a * 3.0f), Ogre::Vector3(1, 0.5f, -0.25f).normalisedCopy());
      track.poses[f].bone_positions[k] = Ogre::Vector3(a, -a * 0.5f, 0.1f * a);
    }
  const std::uint8_t chosen[] = {0, 5, 22, 61, 200};  // 200 lies outside and is skipped
  // Seven frames at 30 fps last about 0.233 s. So 0.22 s is frame 6.6, in the interval that leads
  // back to frame 0, and -0.4 s lies before the start of the clip.
  for (float time : {0.0f, 0.05f, 0.2f, 0.22f, -0.4f}) {
    tPose whole, part;
    track.sample_pose(time, whole);
    track.sample_bones(time, chosen, 5, part);
    for (std::uint8_t k : {0, 5, 22, 61}) {
      // Exact equality: both calls have to pick the same frames and do the same arithmetic, not
      // just come close.
      EXPECT_EQ(part.bone_positions[k], whole.bone_positions[k]) << time << " " << int(k);
      EXPECT_EQ(part.bone_orientations[k], whole.bone_orientations[k]) << time << " " << int(k);
    }
    // The pose was freshly made, so an element that still has its default value was not written.
    EXPECT_EQ(part.bone_positions[1], Ogre::Vector3::ZERO) << "an element not asked for";
    EXPECT_EQ(part.bone_orientations[1], Ogre::Quaternion::IDENTITY);
  }
}

TEST(AnimationTrack, AddingClipsMatchesSamplingAndBlendingThem) {
  // Rotations and offsets that differ per track, bone and frame.
  auto make = [](std::size_t frames, float degrees) {
    AnimationTrack track("clip", frames, 30.0f);
    for (std::size_t f = 0; f < frames; ++f)
      for (std::uint32_t k = 0; k < POSE_BONE_COUNT; ++k) {
        const float a = static_cast<float>(f * 5 + k);
        track.poses[f].bone_orientations[k] = Ogre::Quaternion(
            Ogre::Degree(a * degrees), Ogre::Vector3(0.3f, 1, -0.5f * a).normalisedCopy());
        track.poses[f].bone_positions[k] = Ogre::Vector3(a, -a * degrees, 0.01f * a);
      }
    return track;
  };
  // Clips of 7, 11 and 5 frames have different loop lengths, so one shared frame index for all
  // clips would show up as a wrong pose.
  const AnimationTrack a = make(7, 3.0f), b = make(11, -5.0f), c = make(5, 41.0f);
  // A first clip at a time on the far side of the turn to the next frame,
  // so that both arcs show.
  std::vector<tClipAt> clips;
  // Ten clips take the three tracks in turn. Times run from -0.05 s for i = 0 to about 1.0 s for i
  // = 9, past the end of each track, and weights from 0.1 to 0.73. The weights are not meant to
  // add up to one.
  for (int i = 0; i < 10; ++i)
    clips.push_back({i % 3 == 0   ? &a
                     : i % 3 == 1 ? &b
                                  : &c,
                     0.013f * float(i * i) - 0.05f, 0.1f + 0.07f * float(i)});
  // One group of four and more, tails of one to three, one element outside
  // the pose (left out), and more clips than one pass takes.
  const std::vector<std::vector<std::uint8_t>> lists = {
      {7}, {3, 9, 1, 60, 61}, {2, 3, 4, 5, 6, 7, 8, 9, 10, 11}, {0, 1, 2, 3, 4, 200, 6, 7, 8}};
  // The reference: each clip's bones sampled, then blended in as a
  // playback does with OGRE's operations.
  tPose start;
  // A start pose that differs from the default in each position makes an overwritten or wrongly
  // kept element visible.
  for (std::uint32_t k = 0; k < POSE_BONE_COUNT; ++k) {
    start.bone_orientations[k] = Ogre::Quaternion(Ogre::Degree(float(k)), Ogre::Vector3::UNIT_Z);
    start.bone_positions[k] = Ogre::Vector3(float(k), 1, -1);
  }
  for (const auto& list : lists)
    for (std::size_t n : {1u, 3u, 10u})
      for (bool onto_binding : {true, false}) {
        // Onto the binding, the sum begins at a default pose and the old contents do not count;
        // otherwise the clips are added to what the pose already has.
        tPose expected = onto_binding ? tPose() : start;
        for (std::size_t i = 0; i < n; ++i) {
          tPose sample;
          clips[i].track->sample_bones(clips[i].time, list.data(), list.size(), sample);
          for (std::uint8_t k : list) {
            // Element 200 is outside the arrays of the pose, so the reference has to pass over it
            // too.
            if (k >= POSE_BONE_COUNT) continue;
            // The weighted turn is multiplied on the right of what has been gathered so far.
            // Quaternion products depend on their order, so the clips have to be applied in list
            // order.
            expected.bone_orientations[k] =
                expected.bone_orientations[k] *
                Ogre::Quaternion::nlerp(clips[i].weight, Ogre::Quaternion::IDENTITY,
                                        sample.bone_orientations[k], true);
            expected.bone_positions[k] =
                expected.bone_positions[k] + sample.bone_positions[k] * clips[i].weight;
          }
        }
        // Both targets begin with the start pose even when adding onto the binding, so the calls
        // themselves have to discard the old values of the listed elements.
        tPose together = start, one_by_one = start;
        AnimationTrack::add_clip_bones(clips.data(), n, list.data(), list.size(), onto_binding,
                                       together);
        // Only the first clip may go onto the binding; repeating that flag for later clips would
        // throw away the sum of the earlier ones.
        for (std::size_t i = 0; i < n; ++i)
          clips[i].track->add_bones(clips[i].time, list.data(), list.size(), clips[i].weight,
                                    onto_binding && i == 0, one_by_one);
        for (std::uint32_t k = 0; k < POSE_BONE_COUNT; ++k) {
          const bool listed = std::find(list.begin(), list.end(), k) != list.end();
          // Elements outside the list keep their start value in both modes. The reference cannot
          // serve for them, since onto the binding it has defaults there.
          const tPose& want = listed ? expected : start;
          EXPECT_EQ(together.bone_orientations[k], want.bone_orientations[k])
              << n << " clips, element " << k;
          EXPECT_EQ(together.bone_positions[k], want.bone_positions[k])
              << n << " clips, element " << k;
          EXPECT_EQ(one_by_one.bone_orientations[k], want.bone_orientations[k])
              << n << " clips one by one, element " << k;
          EXPECT_EQ(one_by_one.bone_positions[k], want.bone_positions[k])
              << n << " clips one by one, element " << k;
        }
      }
}

TEST(AnimationTrack, SamplingStaysInsideTheFramesForAnyTime) {
  const AnimationTrack track = numbered_track();
  // Just below a loop boundary, rounding could turn the time into frame 30, one past the last. At
  // 1e7 s neighbouring floats are a whole second apart, so only the range of the result is
  // checked, not its value.
  for (float time : {-0.75f, -1e-7f, 0.9999999f, 1e7f, 123456.789f}) {
    tPose pose;
    track.sample_pose(time, pose);
    EXPECT_GE(pose.bone_positions[0].y, 0.0f) << time;
    EXPECT_LE(pose.bone_positions[0].y, 29.0f) << time;
  }
}

TEST(AnimationTrack, ContinuousRootGoesOnPastTheLastFrame) {
  const AnimationTrack track = numbered_track();
  tTransform root;
  // The looping sampler gives 14.5 at this time, because it heads back to frame 0. The continuous
  // one keeps the step of one unit per frame, giving 29.5 here and 30 at the full second.
  track.sample_root_continuous(29.5f / 30.0f, root);
  EXPECT_NEAR(root.position.x, 29.5f, 1e-3f);
  track.sample_root_continuous(1.0f, root);
  EXPECT_NEAR(root.position.x, 30.0f, 1e-3f);
  track.sample_root_continuous(0.5f, root);
  EXPECT_NEAR(root.position.x, 15.0f, 1e-3f);
}

TEST(AnimationTrack, FindAnnotationOverlaps) {
  AnimationTrack track("t", 30, 30.0f);
  // Listed out of order so that sorting has work to do; the second and third values are start and
  // end, and the last annotation is a single point in time.
  track.annotations = {{6, 0.6f, 0.8f, {}}, {2, 0.2f, 0.4f, {}}, {2, 0.5f, 0.5f, {}}};
  track.sort_annotations();
  ASSERT_EQ(track.annotations.front().start, 0.2f);

  // Both ends of an annotation count as part of it: for 0.2 to 0.4, a range ending at 0.2 and one
  // starting at 0.4 both find it. The start time identifies the match, as no two annotations share
  // one.
  struct {
    std::int32_t type;
    float from, to;
    float expected_start;  // -1: none
  } cases[] = {
      {2, 0.25f, 0.3f, 0.2f},   // inside
      {2, 0.1f, 0.45f, 0.2f},   // around
      {2, 0.1f, 0.2f, 0.2f},    // touching the start
      {2, 0.4f, 0.42f, 0.2f},   // touching the end
      {2, 0.45f, 0.49f, -1},    // between
      {2, 0.45f, 0.55f, 0.5f},  // around a point
      {6, 0.0f, 0.59f, -1},     // other type only later
      {6, 0.7f, 2.0f, 0.6f},   {9, 0.0f, 1.0f, -1},
  };
  for (const auto& c : cases) {
    const tAnnotation* found = track.find_annotation(c.type, c.from, c.to);
    if (c.expected_start < 0) {
      EXPECT_EQ(found, nullptr) << c.type << " " << c.from << " " << c.to;
    } else {
      ASSERT_NE(found, nullptr) << c.type << " " << c.from << " " << c.to;
      EXPECT_EQ(found->start, c.expected_start);
    }
  }
}

TEST(AnimationTrack, SimpleTracks) {
  AnimationTrack track("t", 4, 30.0f);
  SimpleTrack* simple = track.add_simple_track(7);
  ASSERT_NE(simple, nullptr);
  EXPECT_EQ(simple->keyframes.size(), 4u);
  // An id can be added once; a second attempt returns null instead of the existing track, which
  // get_simple_track still finds unchanged.
  EXPECT_EQ(track.add_simple_track(7), nullptr);
  EXPECT_EQ(track.get_simple_track(7), simple);
  EXPECT_EQ(track.get_simple_track(8), nullptr);
  EXPECT_EQ(simple->get_keyframe(3).position, Ogre::Vector3::ZERO);
  // Caught by hand because the text of the exception is checked as well. With four keyframes,
  // index 3 is the last valid one and 4 the first outside.
  try {
    simple->get_keyframe(4);
    FAIL() << "no exception";
  } catch (const Ogre::InvalidParametersException& e) {
    EXPECT_EQ(e.getDescription(), "Cannot access non-existing keyframe in SimpleTrack");
  }
}
