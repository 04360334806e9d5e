// Scheduled callbacks, the string record and the ball's flight prediction.

#include "engine/BallTrajectory.h"
#include "engine/ScheduleManager.h"
#include "engine/StringRecord.h"

#include <qapf/Archive.h>

#include <gtest/gtest.h>

#include <sstream>
#include <vector>

using ov::helper::ScheduleManager;

TEST(ScheduleManager, FiresOnceWhenTimeRunsOut) {
  ScheduleManager schedule;
  int fired_at = 0;
  int update = 0;
  schedule.schedule(0.5f, [&] { fired_at = update; });
  for (update = 1; update <= 20; ++update) schedule.update(1.0f / 30.0f);
  // After 15 single-precision subtractions a tiny remainder is left.
  EXPECT_EQ(fired_at, 16);
  EXPECT_EQ(schedule.size(), 0u);
}

TEST(ScheduleManager, CallbacksScheduledDuringTheWalkFireInTheSameUpdate) {
  ScheduleManager schedule;
  std::vector<int> order;
  schedule.schedule(0.0f, [&] {
    order.push_back(1);
    schedule.schedule(0.0f, [&] { order.push_back(2); });
    schedule.schedule(1.0f, [&] { order.push_back(3); });
  });
  schedule.update(0.1f);
  EXPECT_EQ(order, (std::vector<int>{1, 2}));
  EXPECT_EQ(schedule.size(), 1u);
  // A cancelled entry leaves without firing.
  ScheduleManager::tEntry& entry = schedule.schedule(0.0f, [&] { order.push_back(4); });
  entry.active = false;
  schedule.update(0.1f);
  EXPECT_EQ(order, (std::vector<int>{1, 2}));
  EXPECT_EQ(schedule.size(), 1u);
}

TEST(StringRecord, RoundTripsAndRejectsDamage) {
  std::string big(600, 'x');
  big[17] = '\0';
  for (const std::string& text : {std::string(), std::string("Velmora"), big}) {
    std::stringstream stream;
    ov::write_string(text, stream);
    EXPECT_EQ(stream.str().size(), 4 + text.size());
    std::string back = "old";
    ov::read_string(stream, back);
    EXPECT_EQ(back, text);
  }
  // A length far beyond the bytes that follow.
  std::stringstream damaged;
  qapf::tArchive(static_cast<std::ostream&>(damaged)).write<std::int32_t>(1000);
  damaged << "abc";
  std::string kept = "kept";
  EXPECT_THROW(ov::read_string(damaged, kept), qapf::ArchiveException);
  EXPECT_EQ(kept, "kept");
}

TEST(BallFlight, StepFallsBouncesAndRolls) {
  struct tCase {
    ov::tBallState before;
    ov::tBallState after;
  } cases[] = {
      // In the air: moves, then gravity.
      {{{0, 2, 0}, {3, 0, 0}}, {{3 * ov::BALL_TICK, 2, 0}, {3, -0.327f, 0}}},
      // Reaching the floor: half the vertical speed back, four fifths across.
      {{{0, 0.15f, 0}, {10, -3, 5}},
       {{10 * ov::BALL_TICK, 0.12f, 5 * ov::BALL_TICK}, {8, 1.5f, 4}}},
      // A weak bounce stops vertically: the ball rolls.
      {{{0, 0.12f, 0}, {1, -0.4f, 0}}, {{ov::BALL_TICK, 0.12f, 0}, {0.8f, 0, 0}}},
      // At rest nothing moves.
      {{{1, 0.12f, 1}, {0, 0, 0}}, {{1, 0.12f, 1}, {0, 0, 0}}},
  };
  for (const tCase& c : cases) {
    ov::tBallState s = c.before;
    ov::ball_flight_step(s);
    for (int k = 0; k < 3; ++k) {
      EXPECT_NEAR(s.position[k], c.after.position[k], 1e-5f);
      EXPECT_NEAR(s.velocity[k], c.after.velocity[k], 1e-5f);
    }
  }
}

TEST(BallFlight, TrajectoryRecomputeAndAdvanceAgree) {
  ov::tBallTrajectory trajectory;
  trajectory.recompute({0, 1.5f, 0}, {4, 3, 1});
  ASSERT_EQ(trajectory.size(), 60);
  EXPECT_EQ(trajectory[0].position, Ogre::Vector3(0, 1.5f, 0));

  ov::tBallTrajectory later;
  later.recompute(trajectory[1].position, trajectory[1].velocity);
  trajectory.advance();
  for (int i = 0; i < 60; ++i) {
    EXPECT_EQ(trajectory[i].position, later[i].position) << i;
    EXPECT_EQ(trajectory[i].velocity, later[i].velocity) << i;
  }
  // Advanced before its entries are read or after: the same entries, to the
  // bit, through the bounces of a long flight.
  ov::tBallTrajectory read_each_tick;
  ov::tBallTrajectory read_at_end;
  read_each_tick.recompute({1, 2.0f, -3}, {6, 2, -5});
  read_at_end.recompute({1, 2.0f, -3}, {6, 2, -5});
  for (int tick = 0; tick < 90; ++tick) {
    EXPECT_GE(read_each_tick[59].position.y, 0.0f);
    read_each_tick.advance();
    read_at_end.advance();
  }
  for (int i = 0; i < 60; ++i) {
    EXPECT_EQ(read_at_end[i].position, read_each_tick[i].position) << i;
    EXPECT_EQ(read_at_end[i].velocity, read_each_tick[i].velocity) << i;
  }
  // An entry set before the others were read keeps its value beside them.
  ov::tBallTrajectory restored;
  restored.recompute({0, 1.5f, 0}, {4, 3, 1});
  restored.set(7, ov::tBallState{Ogre::Vector3(9, 9, 9), Ogre::Vector3::ZERO});
  EXPECT_EQ(restored[7].position, Ogre::Vector3(9, 9, 9));
  EXPECT_EQ(restored[8].position, later[7].position);
  // A ball at rest on the floor: 60 equal entries.
  ov::tBallTrajectory rest;
  rest.recompute({2, 0.12f, 3}, Ogre::Vector3::ZERO);
  for (int i = 0; i < 60; ++i) EXPECT_EQ(rest[i].position, Ogre::Vector3(2, 0.12f, 3));
}
