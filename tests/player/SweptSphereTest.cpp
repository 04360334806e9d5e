// A ball swept along its way against one triangle: the first touch on the
// face, an edge or a corner, none when it passes by, and a ball already
// against the triangle touches it only while it moves further in.

#include "player/SweptSphere.h"

#include <gtest/gtest.h>

namespace {

// The triangle lies in the plane y = 0: (0,0,0), (1,0,0), (0,0,1).
const Ogre::Vector3 A(0.0f, 0.0f, 0.0f), B(1.0f, 0.0f, 0.0f), C(0.0f, 0.0f, 1.0f);

}  // namespace

TEST(SweptSphere, FirstTouchOnTheFaceAnEdgeOrACorner) {
  const struct {
    const char* what;
    Ogre::Vector3 from, way;
    bool touches;
    float time;
    Ogre::Vector3 point;
  } cases[] = {
      {"straight down on the face",
       {0.2f, 1.0f, 0.2f},
       {0.0f, -2.0f, 0.0f},
       true,
       0.45f,
       {0.2f, 0.0f, 0.2f}},
      {"up on the face from below",
       {0.2f, -1.0f, 0.2f},
       {0.0f, 2.0f, 0.0f},
       true,
       0.45f,
       {0.2f, 0.0f, 0.2f}},
      {"across the edge z = 0, level",
       {0.5f, 0.0f, -1.0f},
       {0.0f, 0.0f, 2.0f},
       true,
       0.45f,
       {0.5f, 0.0f, 0.0f}},
      {"at the corner a",
       {-1.0f, 0.0f, -1.0f},
       {1.0f, 0.0f, 1.0f},
       true,
       1.0f - 0.1f / 1.41421356f,
       {0.0f, 0.0f, 0.0f}},
      {"beside it", {2.0f, 1.0f, 2.0f}, {0.0f, -2.0f, 0.0f}, false, 0.0f, {}},
      {"stops short of it", {0.2f, 1.0f, 0.2f}, {0.0f, -0.5f, 0.0f}, false, 0.0f, {}},
      {"passes over it", {-1.0f, 0.2f, 0.2f}, {3.0f, 0.0f, 0.0f}, false, 0.0f, {}},
      {"a thin way right through it",
       {0.3f, 0.15f, 0.3f},
       {0.0f, -0.3f, 0.0f},
       true,
       1.0f / 6.0f,
       {0.3f, 0.0f, 0.3f}},
      {"against it, moving in",
       {0.2f, 0.05f, 0.2f},
       {0.0f, -0.5f, 0.0f},
       true,
       0.0f,
       {0.2f, 0.0f, 0.2f}},
      {"against it, moving out", {0.2f, 0.05f, 0.2f}, {0.0f, 0.5f, 0.0f}, false, 0.0f, {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    ov::tSphereTouch touch;
    const bool touched = ov::sweep_sphere_triangle(c.from, c.way, 0.1f, A, B, C, touch);
    ASSERT_EQ(touched, c.touches);
    if (!touched) continue;
    EXPECT_NEAR(touch.time, c.time, 1e-5f);
    EXPECT_LT(touch.point.distance(c.point), 1e-5f);
    // At the touch the ball's centre is its radius from the triangle (or
    // nearer, when it started against it).
    const Ogre::Vector3 centre = c.from + c.way * touch.time;
    EXPECT_LE(centre.distance(ov::closest_on_triangle(centre, A, B, C)), 0.1f + 1e-5f);
  }
}

TEST(SweptSphere, ClosestPointOfTheTriangle) {
  const struct {
    Ogre::Vector3 p, nearest;
  } cases[] = {{{0.2f, 3.0f, 0.2f}, {0.2f, 0.0f, 0.2f}},
               {{-1.0f, 0.0f, -1.0f}, A},
               {{2.0f, 1.0f, -0.5f}, B},
               {{0.0f, -1.0f, 3.0f}, C},
               {{0.5f, 0.5f, -2.0f}, {0.5f, 0.0f, 0.0f}},
               {{1.0f, 0.0f, 1.0f}, {0.5f, 0.0f, 0.5f}}};
  for (const auto& c : cases)
    EXPECT_LT(ov::closest_on_triangle(c.p, A, B, C).distance(c.nearest), 1e-6f) << c.p;
}
