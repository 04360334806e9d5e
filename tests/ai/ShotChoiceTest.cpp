// Whether a shooter close to the goal takes his shot or plays the ball back:
// he needs an angle at the goal and no defender in the ball's way.

#include "player/ShotChoice.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using ov::is_shot_on;
using ov::view_shot;
using V = Ogre::Vector2;

// The attacked goal's line middle, as a team attacking the +z goal sees it.
const V GOAL(0.0f, 20.0f);

struct tShotRow {
  const char* what;
  V shooter;
  std::vector<V> defenders;
  bool lane_free;
  bool on;
};

TEST(ShotChoice, CloseShotsNeedAnAngleAndAFreeWay) {
  const std::vector<tShotRow> rows = {
      {"wing at the corner spot, nobody near", V(7.5f, 15.5f), {}, true, true},
      {"wing deep in the corner", V(8.5f, 18.5f), {}, true, false},
      {"wing on the goal line", V(7.0f, 19.8f), {}, true, false},
      {"wing with his defender in front", V(7.5f, 15.5f), {V(6.3f, 16.3f)}, false, false},
      {"wing with his defender behind him", V(7.5f, 15.5f), {V(8.0f, 14.0f)}, true, true},
      {"wing with a defender off the ball's way", V(7.5f, 15.5f), {V(5.0f, 14.0f)}, true, true},
      {"pivot with his defender in front", V(0.0f, 13.3f), {V(0.3f, 14.2f)}, false, false},
      {"pivot with his defender behind", V(0.0f, 13.3f), {V(0.0f, 12.3f)}, true, true},
      {"pivot with his defender beside him", V(0.0f, 13.3f), {V(1.3f, 13.6f)}, true, true},
      {"defender at the shooter's hands", V(0.0f, 12.5f), {V(0.1f, 12.8f)}, true, true},
      {"defender inside the goal area", V(0.0f, 12.5f), {V(0.0f, 18.5f)}, true, true},
      {"break-through with one in the way",
       V(-2.0f, 12.0f),
       {V(1.0f, 11.0f), V(-1.4f, 14.0f)},
       false,
       false},
      {"break-through past two", V(-2.0f, 12.0f), {V(-3.5f, 13.5f), V(0.0f, 12.5f)}, true, true},
      // From the back court the shot goes over the block.
      {"back court through the line",
       V(0.0f, 10.5f),
       {V(0.0f, 13.5f), V(1.0f, 14.0f)},
       false,
       true},
      {"back court far out on the side", V(-5.0f, 11.0f), {V(-3.5f, 13.8f)}, false, true},
  };
  for (const tShotRow& r : rows) {
    const ov::tShotView view = view_shot(r.shooter, GOAL, r.defenders.data(), r.defenders.size());
    EXPECT_EQ(view.lane_free, r.lane_free) << r.what;
    EXPECT_EQ(is_shot_on(view), r.on) << r.what;
  }
}

TEST(ShotChoice, TheGoalNarrowsTowardsTheCorner) {
  // Along the 6.5 m arc round the near post, from the middle to the corner.
  const V spots[] = {V(0.0f, 13.5f), V(4.0f, 15.0f), V(6.5f, 16.6f), V(7.8f, 18.8f)};
  float last = 180.0f;
  for (const V& at : spots) {
    const ov::tShotView view = view_shot(at, GOAL, nullptr, 0);
    EXPECT_LT(view.angle, last) << at.x << " " << at.y;
    EXPECT_GT(view.angle, 0.0f) << at.x << " " << at.y;
    EXPECT_NEAR(view.distance, at.distance(GOAL), 1e-4f);
    last = view.angle;
  }
  // Mirrored across the court the goal looks the same.
  const ov::tShotView left = view_shot(V(6.0f, 16.0f), GOAL, nullptr, 0);
  const ov::tShotView right = view_shot(V(-6.0f, 16.0f), GOAL, nullptr, 0);
  EXPECT_NEAR(left.angle, right.angle, 1e-3f);
  // Straight in front from 7 m: the posts 1.5 m either side, 2 atan(1.5 / 7).
  EXPECT_NEAR(view_shot(V(0.0f, 13.0f), GOAL, nullptr, 0).angle, 24.19f, 0.05f);
}

}  // namespace
