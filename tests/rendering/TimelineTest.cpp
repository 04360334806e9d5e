// The replay rings: frames of a replay time, pushing without allocating,
// sampling, and the compound timeline over a view space.

#include "AllocationCounter.h"
#include "rendering/Ogre3DBaseViewTimeline.h"

#include <gtest/gtest.h>

#include <sstream>

namespace vtest {
namespace {

using ov::Ogre3DBaseViewTimeline;

// A state that is one number, blended linearly.
struct tNumberState {
  float value = -1.0f;
  static tNumberState interpolate(const tNumberState& a, const tNumberState& b, float t) {
    return {a.value * (1.0f - t) + b.value * t};
  }
  void serialize(qapf::tArchive& archive) { archive.io(value); }
};
using NumberRing = ov::Ogre3DBaseViewTimelineRingBuffered<tNumberState>;

TEST(ViewTimeline, FramesOfAReplayTime) {
  struct Case {
    float t;
    int n, w;
    int frame0, frame1;
    float interpolation;
  } cases[] = {
      {0.0f, 600, 126, 125, 126, 0.0f},       // the newest state
      {1.0f / 30, 600, 126, 124, 125, 0.0f},  // one tick back
      {0.5f / 30, 600, 126, 124, 125, 0.5f},  // half-way, blending towards the newer
      {0.0f, 600, 0, 599, 0, 0.0f},           // write index 0: the newest is in slot N-1
      {10.0f, 600, 300, 299 - 300 + 600, 0, 0.0f},
  };
  for (const Case& c : cases) {
    const auto f = Ogre3DBaseViewTimeline::compute_frames(c.t, c.n, c.w);
    EXPECT_EQ(f.frame0, c.frame0) << c.t;
    EXPECT_EQ(f.frame1, (c.frame0 + 1) % c.n) << c.t;
    EXPECT_NEAR(f.interpolation, c.interpolation, 1e-3f) << c.t;
  }
}

TEST(ViewTimeline, TheOldestEndNeverBlendsWithTheNewest) {
  const int n = 600, w = 126;
  // The whole ring back (20 s) and beyond: the oldest slot, never the newest.
  for (float t : {20.0f - 1.0f / 30, 20.0f - 0.5f / 30, 20.0f, 25.0f}) {
    const auto f = Ogre3DBaseViewTimeline::compute_frames(t, n, w);
    EXPECT_EQ(f.frame0, w) << t;  // the oldest slot is the next one written
    EXPECT_NEAR(f.interpolation, 0.0f, 1e-3f) << t;
  }
  // Negative times show the newest state.
  const auto newest = Ogre3DBaseViewTimeline::compute_frames(-1.0f, n, w);
  EXPECT_EQ(newest.frame0, w - 1);
  EXPECT_NEAR(newest.interpolation, 0.0f, 1e-6f);
}

TEST(ViewTimeline, SamplesBlendRecordedStatesOnly) {
  NumberRing ring(600);
  for (int i = 0; i < 700; ++i) ring.push({static_cast<float>(i)});
  EXPECT_EQ(ring.get_write_index(), 100u);
  EXPECT_EQ(ring.get_count(), 600u);
  EXPECT_FLOAT_EQ(ring.sample(0.0f).value, 699.0f);
  EXPECT_FLOAT_EQ(ring.sample(1.0f / 30).value, 698.0f);
  EXPECT_NEAR(ring.sample(1.5f / 30).value, 697.5f, 1e-2f);
  EXPECT_NEAR(ring.sample(10.0f).value, 399.0f, 1e-2f);
  // The furthest back is the oldest state kept, 100.
  EXPECT_NEAR(ring.sample(20.0f).value, 100.0f, 1e-2f);
  EXPECT_NEAR(ring.sample(19.99f).value, 100.0f, 1e-2f);
}

TEST(ViewTimeline, ABriefRecordingReplaysOnlyWhatWasPushed) {
  NumberRing ring(600);
  for (int i = 0; i < 45; ++i) ring.push({static_cast<float>(i)});
  EXPECT_FLOAT_EQ(ring.sample(0.0f).value, 44.0f);
  EXPECT_NEAR(ring.sample(1.0f).value, 14.0f, 1e-3f);
  // Further back than the 1.5 s recorded: the first pushed state, never
  // the default states of the slots not yet written.
  for (float t : {44.0f / 30, 1.5f, 10.0f, 19.99f}) EXPECT_NEAR(ring.sample(t).value, 0.0f, 1e-3f);
}

TEST(ViewTimeline, ResetKeepsStatesAndResizeRefusesZero) {
  NumberRing ring(4);
  for (int i = 1; i <= 4; ++i) ring.push({static_cast<float>(i)});
  ring.reset();
  EXPECT_EQ(ring.get_write_index(), 0u);
  // Time 0 after a reset yields slot N-1, whatever was last written there.
  EXPECT_FLOAT_EQ(ring.sample(0.0f).value, 4.0f);
  EXPECT_THROW(ring.resize(0), Ogre::InvalidParametersException);
  ring.resize(3);
  EXPECT_EQ(ring.get_length(), 3u);
  EXPECT_FLOAT_EQ(ring.sample(0.0f).value, -1.0f);  // default states
}

TEST(ViewTimeline, PushAllocatesNothing) {
  NumberRing ring(600);
  ring.push({1.0f});
  const long allocations = allocations_in([&] {
    for (int i = 0; i < 2000; ++i) ring.push({static_cast<float>(i)});
    volatile float v = ring.sample(3.3f).value;
    (void)v;
  });
  EXPECT_EQ(allocations, 0);
}

TEST(ViewTimeline, WritesAndReadsItselfOldestFirst) {
  NumberRing ring(5);
  for (int i = 0; i < 7; ++i) ring.push({static_cast<float>(i)});
  std::stringstream bytes;
  qapf::tArchive out(static_cast<std::ostream&>(bytes));
  ring.serialize(out);
  NumberRing copy(5);
  qapf::tArchive in(static_cast<std::istream&>(bytes));
  copy.deserialize(in);
  for (float t : {0.0f, 1.0f / 30, 2.0f / 30, 4.0f / 30})
    EXPECT_FLOAT_EQ(copy.sample(t).value, ring.sample(t).value) << t;
}

}  // namespace
}  // namespace vtest
