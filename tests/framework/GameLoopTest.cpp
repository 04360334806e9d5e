#include <gtest/gtest.h>

#include <chrono>
#include <vector>

#include "qapf/GameLoop.h"

namespace {

// 3000 counter ticks per second: 100 ticks per step at 30 steps per second.
constexpr std::int64_t kFrequency = 3000;

struct RecordingLoop : qapf::ConstantUpdateVariableFPSGameLoop {
  explicit RecordingLoop(std::int64_t* counter)
      : ConstantUpdateVariableFPSGameLoop(
            30, 30, [counter] { return *counter; }, kFrequency),
        counter_(counter) {}
  bool update(float dt) override {
    dts.push_back(dt);
    return update_result;
  }
  void render(float f) override {
    factors.push_back(f);
    *counter_ += render_ticks;
  }
  void on_frame_end(float s) override {
    frame_times.push_back(s);
    if (frame_times.size() >= stop_after) stop();
  }
  std::int64_t* counter_;
  std::int64_t render_ticks = 0;  // real time a render takes
  std::size_t stop_after = 1000;
  std::vector<float> dts, factors, frame_times;
  bool update_result = true;
};

struct LoopFixture : testing::Test {
  std::int64_t counter = 0;
  RecordingLoop loop{&counter};
};

TEST_F(LoopFixture, RateSetsTicksAndInterval) {
  EXPECT_EQ(loop.get_ticks_per_update(), 100);
  EXPECT_FLOAT_EQ(loop.get_update_interval(), 1.0f / 30);
  EXPECT_THROW(loop.set_update_rate(0, 30), std::invalid_argument);
  EXPECT_THROW(loop.set_update_rate(30, 0), std::invalid_argument);
}

TEST_F(LoopFixture, StallRunsAtMostMaxPerPassAndKeepsTheBacklog) {
  counter = 2 * kFrequency;  // a 2 s stall
  EXPECT_TRUE(loop.run(true));
  EXPECT_EQ(loop.dts.size(), 30u);
  EXPECT_FLOAT_EQ(loop.dts[0], 1.0f / 30);
  ASSERT_EQ(loop.factors.size(), 1u);
  EXPECT_FLOAT_EQ(loop.factors[0], 1.0f);
  loop.run(true);
  EXPECT_EQ(loop.dts.size(), 60u);  // the remaining due steps
  loop.run(true);
  EXPECT_EQ(loop.dts.size(), 60u);
}

TEST_F(LoopFixture, FactorIsHowFarTheClockIsIntoTheNextStep) {
  counter = 250;
  loop.run(true);
  EXPECT_EQ(loop.dts.size(), 3u);
  EXPECT_FLOAT_EQ(loop.factors.back(), 0.5f);
}

TEST_F(LoopFixture, ScaleZeroFreezesUpdatesButNotFrames) {
  loop.set_time_scale(0.0f);
  loop.render_ticks = kFrequency / 2;
  loop.stop_after = 3;
  EXPECT_TRUE(loop.run(false));
  EXPECT_TRUE(loop.dts.empty());
  ASSERT_EQ(loop.factors.size(), 3u);
  EXPECT_EQ(loop.factors[0], loop.factors[2]);
  EXPECT_FLOAT_EQ(loop.frame_times[1], 0.5f);
}

TEST_F(LoopFixture, SlowMotionRunsFewerStepsWithoutCatchUpBurst) {
  loop.set_time_scale(0.5f);
  counter = kFrequency;  // 1 s real = 0.5 s game
  loop.run(true);
  EXPECT_EQ(loop.dts.size(), 15u);
  loop.set_time_scale(1.0f);
  counter += 100;
  loop.run(true);
  EXPECT_EQ(loop.dts.size(), 16u);
}

TEST_F(LoopFixture, ResetTimerDropsTheBacklog) {
  counter = 5 * kFrequency;  // a long load
  loop.reset_timer();
  loop.run(true);
  EXPECT_TRUE(loop.dts.empty());
  counter += 50;
  loop.run(true);
  EXPECT_EQ(loop.dts.size(), 1u);
}

TEST_F(LoopFixture, FalseFromUpdateEndsRunWithoutRender) {
  counter = 1000;
  loop.update_result = false;
  EXPECT_FALSE(loop.run(true));
  EXPECT_EQ(loop.dts.size(), 1u);
  EXPECT_TRUE(loop.factors.empty());
}

TEST(GameLoop, MissingCounterFrequencyRaises) {
  std::int64_t counter = 0;
  struct Loop : qapf::ConstantUpdateVariableFPSGameLoop {
    using ConstantUpdateVariableFPSGameLoop::ConstantUpdateVariableFPSGameLoop;
    bool update(float) override { return true; }
    void render(float) override {}
  };
  try {
    Loop loop(
        30, 30, [&] { return counter; }, 0);
    FAIL();
  } catch (const std::runtime_error& e) {
    EXPECT_STREQ(e.what(),
                 "Could not find a PerformanceCounter in your system! This Application requires\na "
                 "PC to run.");
  }
}

// On the real steady clock a step runs only once it is due (the loop runs
// one ahead: the k-th step is due (k - 1) / 30 s after the reset), and game
// time goes on. A loaded machine only makes the steps come later, never
// sooner, so nothing here depends on the machine's speed; the 20 s bound
// only ends a loop whose clock stands still.
TEST(GameLoop, RealClockRunsEachStepOnlyOnceDue) {
  using Clock = std::chrono::steady_clock;
  struct Loop : qapf::ConstantUpdateVariableFPSGameLoop {
    Loop() : ConstantUpdateVariableFPSGameLoop(30, 30) {}
    bool update(float) override {
      ++updates;
      // Taken after the loop read its clock: at least the loop's time.
      const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
      if (updates > static_cast<int>(seconds * 30.0) + 1) early.push_back(updates);
      return true;
    }
    void render(float) override {}
    void on_frame_end(float) override {
      if (updates >= 18 || Clock::now() - start > std::chrono::seconds(20)) stop();
    }
    int updates = 0;
    std::vector<int> early;
    Clock::time_point start;
  };
  Loop loop;
  loop.start = Clock::now();  // before the reset: never later than the loop's start
  loop.reset_timer();
  EXPECT_TRUE(loop.run(false));
  EXPECT_GE(loop.updates, 18);
  EXPECT_TRUE(loop.early.empty()) << "step " << loop.early.front() << " ran before it was due";
}

}  // namespace
