// Court geometry: the goal-area line, zone containment, circle intersection.

#include "engine/CourtGeometry.h"

#include <OgreException.h>
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using namespace ov::court;

TEST(GoalAreaLine, PointsAlongTheLine) {
  struct tCase {
    float t;
    int anchor;
    float x, z;
  } cases[] = {
      {0.0f, PA_LEFT_GOAL, -7.5f, 20.0f},
      {0.5f, PA_LEFT_GOAL, 0.0f, 14.0f},
      {1.0f, PA_LEFT_GOAL, 7.5f, 20.0f},
      {0.0f, PA_RIGHT_GOAL, 7.5f, -20.0f},
      {0.5f, PA_RIGHT_GOAL, 0.0f, -14.0f},
      {1.0f, PA_RIGHT_GOAL, -7.5f, -20.0f},
      {0.5f, 0, 0.0f, 6.0f},
  };
  for (const tCase& c : cases) {
    const Ogre::Vector2 p = goal_area_line_point(goal_area_line_length() * c.t, c.anchor);
    EXPECT_NEAR(p.x, c.x, 1e-4f) << c.t << " " << c.anchor;
    EXPECT_NEAR(p.y, c.z, 1e-4f) << c.t << " " << c.anchor;
  }
  // Half way round the first arc: 45 degrees around the left post.
  const Ogre::Vector2 q = goal_area_line_point(1.5f * Ogre::Math::PI, PA_LEFT_GOAL);
  EXPECT_NEAR(q.x, -1.5f - 6.0f * std::sqrt(0.5f), 1e-4f);
  EXPECT_NEAR(q.y, 20.0f - 6.0f * std::sqrt(0.5f), 1e-4f);
}

TEST(GoalAreaLine, OutsideTheLineRaises) {
  for (float s : {22.0f, -0.5f}) {
    try {
      goal_area_line_point(s, PA_LEFT_GOAL);
      FAIL() << s;
    } catch (const Ogre::InvalidParametersException& e) {
      std::ostringstream expected;
      expected << "The value isnt in the area ]0;21.8496[ , value is: " << s;
      EXPECT_EQ(e.getDescription(), expected.str());
    }
  }
}

TEST(GoalAreaLine, DistanceInFront) {
  EXPECT_FLOAT_EQ(line_distance_in_front(0.0f, 6.0f), 6.0f);
  EXPECT_FLOAT_EQ(line_distance_in_front(-1.5f, 9.0f), 9.0f);
  EXPECT_FLOAT_EQ(line_distance_in_front(7.5f, 6.0f), 0.0f);
  EXPECT_NEAR(line_distance_in_front(-7.5f + 1.5f, 6.0f), std::sqrt(36.0f - 20.25f), 1e-5f);
}

TEST(ZoneContains, SquareAndEdgeCases) {
  const std::vector<Ogre::Vector2> square = {{0, 0}, {4, 0}, {4, 4}, {0, 4}};
  struct tCase {
    Ogre::Vector2 p;
    bool inside;
  } cases[] = {
      {{2, 2}, true},
      {{0.5f, 3.5f}, true},
      {{5, 2}, false},
      {{-1, 2}, false},
      {{2, 4.001f}, false},
      {{3.99f, 2}, true},
      {{-0.001f, 2}, false},
      // On the outline: a point belongs to the square when the square lies
      // towards the goal at z = +20 from it, so the side facing that goal
      // is the only one left out.
      {{4, 2}, true},
      {{0, 2}, true},
      {{2, 0}, true},
      {{0, 0}, true},
      {{4, 0}, true},
      {{2, 4}, false},
      {{0, 4}, false},
      {{4, 4}, false},
  };
  for (const tCase& c : cases) EXPECT_EQ(zone_contains(square, c.p), c.inside) << c.p;
  EXPECT_FALSE(zone_contains({{0, 0}, {4, 4}}, {1, 1}));
  // Points out of reach or no number are in no zone.
  const float nan = std::numeric_limits<float>::quiet_NaN();
  const std::vector<Ogre::Vector2> huge = {
      {-2e9f, -2e9f}, {2e9f, -2e9f}, {2e9f, 2e9f}, {-2e9f, 2e9f}};
  EXPECT_TRUE(zone_contains(huge, {1e9f, 0}));
  EXPECT_FALSE(zone_contains(huge, {2e9f, 0}));
  EXPECT_FALSE(zone_contains(huge, {nan, 0}));
  EXPECT_FALSE(zone_contains(square, {2, nan}));
}

TEST(ZoneContains, PointsOnSharedEdgesBelongToExactlyOneZone) {
  // Four squares of 2 m around a common corner c: 0 lower left, 1 lower
  // right, 2 upper left, 3 upper right. A point of their shared edges goes
  // to the square towards the goal of its half, then (along an edge that
  // points at that goal) to the one towards +x.
  struct tCase {
    Ogre::Vector2 c, offset;
    int owner;
  } cases[] = {
      {{0, 10}, {0, 0}, 3},  {{0, 10}, {0, -1}, 1}, {{0, 10}, {0, 1}, 3},  {{0, 10}, {1, 0}, 3},
      {{0, 10}, {-1, 0}, 2}, {{3, 0}, {0, 0}, 2},   {{3, 0}, {0, -1}, 0},  {{3, 0}, {0, 1}, 2},
      {{3, 0}, {1, 0}, 3},   {{3, 0}, {-1, 0}, 2},  {{0, -10}, {0, 0}, 1}, {{0, -10}, {0, -1}, 1},
      {{0, -10}, {0, 1}, 3}, {{0, -10}, {1, 0}, 1}, {{-3, -5}, {0, 0}, 1},
  };
  for (const tCase& c : cases) {
    auto square = [&](float x0, float z0) {
      return std::vector<Ogre::Vector2>{
          c.c + Ogre::Vector2(x0, z0), c.c + Ogre::Vector2(x0 + 2, z0),
          c.c + Ogre::Vector2(x0 + 2, z0 + 2), c.c + Ogre::Vector2(x0, z0 + 2)};
    };
    const std::vector<Ogre::Vector2> quads[4] = {square(-2, -2), square(0, -2), square(-2, 0),
                                                 square(0, 0)};
    std::vector<int> owners;
    for (int k = 0; k < 4; ++k)
      if (zone_contains(quads[k], c.c + c.offset)) owners.push_back(k);
    EXPECT_EQ(owners, std::vector<int>{c.owner}) << c.c << " + " << c.offset;
  }
}

TEST(ZoneContains, VerticesAreTruncatedToWholeMetres) {
  // (3.9, 3.9) becomes (3, 3): 3.5 lies outside, 2.5 inside.
  const std::vector<Ogre::Vector2> square = {
      {0.7f, 0.7f}, {3.9f, 0.2f}, {3.9f, 3.9f}, {0.2f, 3.9f}};
  EXPECT_FALSE(zone_contains(square, {3.5f, 2.0f}));
  EXPECT_TRUE(zone_contains(square, {2.5f, 2.5f}));
  const std::vector<Ogre::Vector2> negative = {
      {-3.9f, -3.9f}, {-0.5f, -3.9f}, {-0.5f, -0.5f}, {-3.9f, -0.5f}};
  EXPECT_TRUE(zone_contains(negative, {-2.0f, -2.0f}));
  EXPECT_FALSE(zone_contains(negative, {-3.5f, -2.0f}));
}

TEST(ZoneContains, RaysThroughVertices) {
  // A diamond: the ray from a point level with its left and right vertices
  // passes through the right vertex (crossing) or touches a tip (none).
  const std::vector<Ogre::Vector2> diamond = {{0, -2}, {2, 0}, {0, 2}, {-2, 0}};
  EXPECT_TRUE(zone_contains(diamond, {0.5f, 0.0f}));
  EXPECT_TRUE(zone_contains(diamond, {-1.5f, 0.0f}));
  EXPECT_FALSE(zone_contains(diamond, {-3.0f, 0.0f}));
  EXPECT_FALSE(zone_contains(diamond, {-1.0f, 2.0f}));
  // A concave shape with a flat run on the ray at z = 2.
  const std::vector<Ogre::Vector2> notch = {{0, 0}, {6, 0}, {6, 4}, {4, 4},
                                            {4, 2}, {2, 2}, {2, 4}, {0, 4}};
  EXPECT_TRUE(zone_contains(notch, {1.0f, 2.0f}));
  EXPECT_TRUE(zone_contains(notch, {5.0f, 2.0f}));
  EXPECT_FALSE(zone_contains(notch, {3.0f, 3.0f}));
  EXPECT_TRUE(zone_contains(notch, {3.0f, 1.0f}));
  // Close to a slanted edge: the crossing is not rounded.
  const std::vector<Ogre::Vector2> triangle = {{8, 20}, {10, 20}, {8, 16}};
  EXPECT_TRUE(zone_contains(triangle, {9.5f, 19.5f}));
  EXPECT_FALSE(zone_contains(triangle, {9.8f, 19.5f}));
}

TEST(CircleIntersection, RayTowardsTheGoal) {
  const Ogre::Vector3 goal(0, 0, 20);
  // Straight at the goal from 10 m out between the posts: the first circle
  // (around x = -1.5) is entered at z = 20 - sqrt(36 - 2.25).
  const tCircleHit ahead = intersect_goal_area_circles({0, 0, 10}, goal);
  ASSERT_TRUE(ahead.found);
  EXPECT_NEAR(ahead.x, 0.0f, 1e-4f);
  EXPECT_NEAR(ahead.z, 20.0f - std::sqrt(33.75f), 1e-4f);
  // Starting inside a circle hits at once.
  const tCircleHit inside = intersect_goal_area_circles({1, 0, 17}, goal);
  ASSERT_TRUE(inside.found);
  EXPECT_FLOAT_EQ(inside.x, 1.0f);
  EXPECT_FLOAT_EQ(inside.z, 17.0f);
}
