// Whether a shooter close to the goal takes his shot or plays the ball back:
// he needs an angle at the goal and no defender in the ball's way.

#include "player/ShotChoice.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using ov::contact_accuracy;
using ov::is_shot_on;
using ov::is_wing_shot;
using ov::shot_accuracy_left;
using ov::view_shot;
using ov::wing_shot_aim;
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

struct tContactRow {
  const char* what;
  V shooter;
  std::vector<V> defenders;
  float left;  // the share of his accuracy the shooter keeps
};

TEST(ShotChoice, ADefenderAtTheShooterHurriesTheThrow) {
  const float touch = ov::CONTACT_TOUCH;
  const float reach = ov::CONTACT_REACH;
  const float half = 0.5f * (touch + reach);  // half way from his reach to contact
  const float error = ov::CONTACT_ERROR;
  const std::vector<tContactRow> rows = {
      {"nobody on the court", V(0.0f, 13.0f), {}, 1.0f},
      {"defender beyond his reach", V(0.0f, 13.0f), {V(0.0f, 13.0f + reach + 0.1f)}, 1.0f},
      {"defender's body against his", V(0.0f, 13.0f), {V(0.0f, 13.0f + touch)}, 1.0f - error},
      {"defender nearer than contact", V(0.0f, 13.0f), {V(0.0f, 13.5f)}, 1.0f - error},
      {"defender half way in front", V(0.0f, 13.0f), {V(0.0f, 13.0f + half)}, 1.0f - 0.5f * error},
      {"defender half way beside", V(0.0f, 13.0f), {V(half, 13.0f)}, 1.0f - 0.5f * error},
      {"defender close behind him", V(0.0f, 13.0f), {V(0.0f, 12.1f)}, 1.0f},
      {"the nearest of two counts",
       V(-2.0f, 12.0f),
       {V(-2.0f, 12.0f + reach - 0.1f), V(-2.0f + half, 12.0f)},
       1.0f - 0.5f * error},
      {"wing with his defender at the arm", V(7.5f, 15.5f), {V(7.5f - touch, 15.5f)}, 1.0f - error},
      // A team attacking the other goal: behind is the other way.
      {"defender behind him, other goal", V(0.0f, -13.0f), {V(0.0f, -12.1f)}, 1.0f},
      {"defender in front, other goal", V(0.0f, -13.0f), {V(0.0f, -13.0f - touch)}, 1.0f - error},
  };
  for (const tContactRow& r : rows) {
    const V goal = r.shooter.y < 0.0f ? V(0.0f, -20.0f) : GOAL;
    EXPECT_NEAR(contact_accuracy(r.shooter, goal, r.defenders.data(), r.defenders.size()), r.left,
                1e-4f)
        << r.what;
  }
}

TEST(ShotChoice, AWingsJumpHalvesHisDefendersHurry) {
  const float touch = ov::CONTACT_TOUCH;
  const float half = 0.5f * (ov::CONTACT_TOUCH + ov::CONTACT_REACH);
  const float error = ov::CONTACT_ERROR;
  const float wing = ov::WING_HURRY_SHARE;
  const std::vector<tContactRow> rows = {
      {"wing with nobody near", V(7.5f, 15.5f), {}, 1.0f},
      {"wing with his defender at the arm",
       V(7.5f, 15.5f),
       {V(7.5f - touch, 15.5f)},
       1.0f - wing * error},
      {"wing with his defender half way",
       V(7.5f, 15.5f),
       {V(7.5f - half, 15.5f)},
       1.0f - wing * 0.5f * error},
      {"right wing at the arm, other goal",
       V(7.5f, -15.5f),
       {V(7.5f - touch, -15.5f)},
       1.0f - wing * error},
      {"pivot with his defender against him",
       V(0.0f, 13.5f),
       {V(0.0f, 13.5f + touch)},
       1.0f - error},
      {"back court with a defender at him",
       V(-4.0f, 10.5f),
       {V(-4.0f, 10.5f + touch)},
       1.0f - error},
  };
  for (const tContactRow& r : rows) {
    const V goal = r.shooter.y < 0.0f ? V(0.0f, -20.0f) : GOAL;
    EXPECT_NEAR(shot_accuracy_left(r.shooter, goal, r.defenders.data(), r.defenders.size()), r.left,
                1e-4f)
        << r.what;
  }
}

TEST(ShotChoice, WingShotsAreCloseAndAtASharpAngle) {
  struct tRow {
    const char* what;
    V shooter;
    bool wing;
  };
  const std::vector<tRow> rows = {
      {"left wing at the corner spot", V(7.5f, 15.5f), true},
      {"right wing at the corner spot", V(-7.5f, 15.5f), true},
      {"wing deep in the corner", V(8.5f, 18.5f), true},
      {"wing a step out, 10 m from the goal", V(9.0f, 15.5f), true},
      {"wing run in to 38 degrees", V(7.0f, 14.5f), true},
      {"half back on the 9 m line's side", V(6.0f, 14.5f), false},
      {"half back in the back court", V(4.0f, 10.5f), false},
      {"out on the side beyond 10.5 m", V(9.8f, 13.5f), false},
      {"pivot in front of the goal", V(0.0f, 13.5f), false},
      {"on the goal line's middle", V(0.0f, 20.0f), false},
  };
  for (const tRow& r : rows) {
    EXPECT_EQ(is_wing_shot(r.shooter, GOAL), r.wing) << r.what;
    // The team attacking the other goal sees the court mirrored.
    EXPECT_EQ(is_wing_shot(-r.shooter, -GOAL), r.wing) << r.what << ", other goal";
  }
}

// Where Goal::to_throw_offset puts an aim: metres across from the goal's
// middle (the goal at +20's frame, +x on the shooter's left) and up.
float aim_across(const V& aim) {
  return -1.18f * aim.y;
}
float aim_height(const V& aim) {
  return 1.0f - 0.68f * aim.x;
}

TEST(ShotChoice, AWingShootsIntoTheFarCornerHighOrLow) {
  struct tRow {
    const char* what;
    V shooter;
    V goal;
    float height_draw;
    float corner_draw;
    bool high;
    float across;  // metres from the goal's middle, its sign the far side's
  };
  // From 16.4 degrees off the line the high share is 0.8, from 38.2 degrees
  // 0.5, at 27.5 degrees half way between (0.65).
  const V sharp(8.5f, 17.5f);
  const V open(7.0f, 14.5f);
  const V between(8.0f, 20.0f - 8.0f * std::tan(27.5f / 57.2957795f));
  const std::vector<tRow> rows = {
      {"sharp, first draw", sharp, GOAL, 0.0f, 1.0f, true, -1.18f},
      {"sharp, below the high share", sharp, GOAL, 0.79f, 0.0f, true, -0.826f},
      {"sharp, above the high share", sharp, GOAL, 0.81f, 0.5f, false, -1.003f},
      {"sharp, last draw", sharp, GOAL, 1.0f, 1.0f, false, -1.18f},
      {"right wing, sharp", V(-8.5f, 17.5f), GOAL, 0.3f, 1.0f, true, 1.18f},
      {"open, below a half", open, GOAL, 0.49f, 1.0f, true, -1.18f},
      {"open, above a half", open, GOAL, 0.51f, 1.0f, false, -1.18f},
      {"between, below its share", between, GOAL, 0.64f, 1.0f, true, -1.18f},
      {"between, above its share", between, GOAL, 0.66f, 1.0f, false, -1.18f},
      // Attacking the goal at -20 the court turns round, and so does the
      // far post in the goal's frame.
      {"other goal, sharp", -sharp, -GOAL, 0.3f, 1.0f, true, 1.18f},
      {"other goal, right wing", V(8.5f, -17.5f), -GOAL, 0.9f, 1.0f, false, -1.18f},
  };
  for (const tRow& r : rows) {
    const V aim = wing_shot_aim(r.shooter, r.goal, r.height_draw, r.corner_draw);
    EXPECT_NEAR(aim_across(aim), r.across, 0.005f) << r.what;
    const float height = aim_height(aim);
    if (r.high) {
      EXPECT_GE(height, 1.24f) << r.what;
      EXPECT_LE(height, 1.65f) << r.what;
    } else {
      EXPECT_GE(height, 0.32f) << r.what;
      EXPECT_LE(height, 0.61f) << r.what;
    }
  }
  // The first draw aims highest, the last lowest.
  EXPECT_NEAR(aim_height(wing_shot_aim(sharp, GOAL, 0.0f, 0.0f)), 1.646f, 0.005f);
  EXPECT_NEAR(aim_height(wing_shot_aim(sharp, GOAL, 1.0f, 0.0f)), 0.32f, 0.005f);
}

TEST(ShotChoice, FromASharpAngleAWingMostlyShootsHigh) {
  // Over evenly spread draws: never at mid-height, where the keeper's dive
  // reaches, and high as often as the angle's share says.
  struct tRow {
    V shooter;
    float high_share;
  };
  const std::vector<tRow> rows = {
      {V(8.5f, 18.5f), ov::SHARP_HIGH_SHARE},
      {V(8.5f, 17.5f), ov::SHARP_HIGH_SHARE},
      {V(7.0f, 14.5f), ov::OPEN_HIGH_SHARE},
      {V(-7.0f, 14.5f), ov::OPEN_HIGH_SHARE},
  };
  constexpr int STEPS = 1000;
  for (const tRow& r : rows) {
    int high = 0;
    for (int i = 0; i < STEPS; ++i) {
      const float draw = (static_cast<float>(i) + 0.5f) / STEPS;
      const V aim = wing_shot_aim(r.shooter, GOAL, draw, draw);
      ASSERT_TRUE(aim.x >= -1.0f && aim.x <= 1.0f && aim.y >= -1.0f && aim.y <= 1.0f)
          << r.shooter.x << " " << r.shooter.y << " draw " << draw;
      const float height = aim_height(aim);
      EXPECT_TRUE(height <= 0.61f || height >= 1.24f)
          << r.shooter.x << " " << r.shooter.y << " draw " << draw << " height " << height;
      if (height >= 1.24f) ++high;
    }
    EXPECT_NEAR(static_cast<float>(high) / STEPS, r.high_share, 0.01f)
        << r.shooter.x << " " << r.shooter.y;
  }
}

// The better the shooter throws, the nearer the corners he places the ball:
// the aim's side band and the push of the height towards bar and floor, by
// his throw accuracy; the middle of the scale places as every shooter used to.
TEST(ShotChoice, PlacementFollowsTheThrowAccuracy) {
  struct tPlacementRow {
    int accuracy;
    float side_min, side_max, far_side, height_power;
  };
  const int middle = ov::PLACEMENT_MIDDLE;
  const int span = ov::PLACEMENT_SPAN;
  const tPlacementRow rows[] = {
      {0, 0.25f, 0.8f, 0.625f, 1.4f},              // far below the scale
      {middle - span, 0.25f, 0.8f, 0.625f, 1.4f},  // the worst placement
      {middle - span * 3 / 5, 0.35f, 0.84f, 0.695f, 1.24f},
      {middle, 0.5f, 0.9f, 0.8f, 1.0f},  // the old band
      {middle + span * 3 / 5, 0.65f, 0.96f, 0.905f, 0.76f},
      {middle + span, 0.75f, 1.0f, 0.975f, 0.6f},  // the best placement
      {140, 0.75f, 1.0f, 0.975f, 0.6f},            // beyond the scale
  };
  for (const tPlacementRow& r : rows) {
    const ov::tShotPlacement p = ov::shot_placement(r.accuracy);
    EXPECT_NEAR(p.side_min, r.side_min, 1e-5f) << r.accuracy;
    EXPECT_NEAR(p.side_max, r.side_max, 1e-5f) << r.accuracy;
    EXPECT_NEAR(p.far_side, r.far_side, 1e-5f) << r.accuracy;
    EXPECT_NEAR(p.height_power, r.height_power, 1e-5f) << r.accuracy;
    // Every aim stays inside the goal's frame.
    EXPECT_GE(p.side_min, 0.0f) << r.accuracy;
    EXPECT_LE(p.side_max, 1.0f) << r.accuracy;
    EXPECT_LE(p.far_side, 1.0f) << r.accuracy;
  }
}

TEST(ShotChoice, PlacedHeightKeepsItsSideAndNearsTheCorners) {
  const ov::tShotPlacement middle = ov::shot_placement(ov::PLACEMENT_MIDDLE);
  const ov::tShotPlacement fine = ov::shot_placement(ov::PLACEMENT_MIDDLE + ov::PLACEMENT_SPAN);
  const ov::tShotPlacement poor = ov::shot_placement(ov::PLACEMENT_MIDDLE - ov::PLACEMENT_SPAN);
  const struct {
    float u, middle, fine, poor;
  } rows[] = {
      {-1.0f, -1.0f, -1.0f, -1.0f},   {-0.25f, -0.25f, -0.4353f, -0.1436f},
      {0.0f, 0.0f, 0.0f, 0.0f},       {0.25f, 0.25f, 0.4353f, 0.1436f},
      {0.5f, 0.5f, 0.6598f, 0.3789f}, {1.0f, 1.0f, 1.0f, 1.0f},
      {1.5f, 1.0f, 1.0f, 1.0f},  // a draw past the frame stays in it
  };
  for (const auto& r : rows) {
    EXPECT_NEAR(ov::placed_height(middle, r.u), r.middle, 1e-4f) << r.u;
    EXPECT_NEAR(ov::placed_height(fine, r.u), r.fine, 1e-4f) << r.u;
    EXPECT_NEAR(ov::placed_height(poor, r.u), r.poor, 1e-4f) << r.u;
  }
}

}  // namespace
