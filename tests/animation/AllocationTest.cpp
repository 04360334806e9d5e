// Sampling, blending and applying poses allocate nothing per tick: global
// operator new counts the allocations made while a test is counting.

#include "AllocationCounter.h"
#include "TestSupport.h"

#include <qomgal/AnimationPlayback.h>
#include <qomgal/AnimationPlaybackResource.h>
#include <qomgal/ChainPlayback.h>
#include <qomgal/Skeleton.h>
#include <qomgal/SlideController.h>

#include <OgreBone.h>

#include <gtest/gtest.h>

using namespace qomgal;

namespace {

// Resources follow the order of the names in SetUp: resources_[0] is run_stand, [1] run_walk_fwd
// and [2] run_fwd. The tests rely on these indices.
class AllocationTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Comes first because each resource takes bone 0 of this skeleton.
    skeleton_ = std::make_unique<Skeleton>("player.skeleton");
    for (const char* name : {"run_stand", "run_walk_fwd", "run_fwd"}) {
      AnimationTrack* track = repository_.get_track(name);
      // A fatal failure in SetUp keeps the test body from running, so no test indexes a missing
      // resource.
      ASSERT_NE(track, nullptr) << name;
      resources_.push_back(std::make_unique<AnimationPlaybackResource>(
          track, skeleton_->getBone(static_cast<unsigned short>(0))));
    }
  }

  // Allocations made by `tick` over 90 calls, after one warm-up call.
  template <class F>
  long count(F tick) {
    // Buffers that grow once and are then reused get their memory here, outside the count.
    tick();
    vtest::start_counting_allocations();
    for (int i = 0; i < 90; ++i) tick();
    return vtest::stop_counting_allocations();
  }

  // Members are destroyed in reverse order, so the resources go before the skeleton and the
  // repository they point into.
  FileAnimationRepository repository_{"data/motion"};
  std::unique_ptr<Skeleton> skeleton_;
  std::vector<std::unique_ptr<AnimationPlaybackResource>> resources_;
};

}  // namespace

// Shows that the zeros expected below mean something. The sink gives its memory back in each call;
// if it kept its capacity, the warm-up would absorb the only allocation.
TEST_F(AllocationTest, CounterSeesAllocations) {
  std::vector<int> sink;
  EXPECT_GT(count([&] {
              sink.assign(100, 1);
              sink.shrink_to_fit();
              sink.clear();
              sink.shrink_to_fit();
            }),
            0);
}

TEST_F(AllocationTest, SamplingBlendingAndApplyingAllocateNothing) {
  AnimationTrack* walk = repository_.get_track("run_walk_fwd");
  float time = 0.0f;
  tPose pose;
  EXPECT_EQ(count([&] { walk->sample_pose(time += 1.0f / 30.0f, pose); }), 0) << "sampling";

  AnimationPlayback idle(resources_[0].get()), walking(resources_[1].get()),
      running(resources_[2].get());
  // Fades of 5 s outlast the 91 ticks of about 3.03 s, so three children are still being blended
  // at the last counted call.
  CompositePlayback blend;
  blend.start_playback(&idle, 0.0f);
  blend.start_playback(&walking, 5.0f);
  blend.start_playback(&running, 5.0f);
  EXPECT_EQ(count([&] {
              blend.advance(1.0f / 30.0f);
              // A new pose in each tick puts its construction under the count as well.
              tPose p;
              blend.evaluate(p, 1.0f);
            }),
            0)
      << "blending three";

  AnimationPlayback single(resources_[1].get());
  EXPECT_EQ(count([&] {
              single.advance(1.0f / 30.0f);
              single.apply_to_skeleton(*skeleton_, 1.0f);
            }),
            0)
      << "applying to the skeleton";

  SlideController slide(&single);
  slide.slide_to(tTransform(Ogre::Vector3(2, 0, 2), Ogre::Quaternion::IDENTITY), 1.0f);
  ChainPlayback chain;
  chain.queue(&slide, 0.2f);
  EXPECT_EQ(count([&] {
              chain.advance(1.0f / 30.0f);
              tPose p;
              chain.evaluate(p, 1.0f);
              tTransform root;
              apply_pose_split_root(p, *skeleton_, root);
            }),
            0)
      << "a looping chain around a slide";
}
