// The wing spot the scoring runs lead a human's player to: where it lies
// before either goal and on either side, when he is near it, which
// directions lead there, and which throw aims reach the far corner.

#include "control/HumanPlayerControllers.h"
#include "engine/MatchTypes.h"
#include "play/WingSpot.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

namespace spot = ov::wing_spot;

// The goals' centres: side 0 at z = -20, side 1 at z = +20.
const Ogre::Vector2 GOALS[] = {{0.0f, -20.0f}, {0.0f, 20.0f}};

// A court point given across the goal (x) and out from its line towards
// the court's centre (m).
Ogre::Vector2 before(const Ogre::Vector2& goal, float aside, float out) {
  return goal + Ogre::Vector2(aside, goal.y > 0.0f ? -out : out);
}

TEST(WingSpot, LiesOnTheWingOfHisSideOutsideTheGoalArea) {
  for (const Ogre::Vector2& goal : GOALS)
    for (float side : {-1.0f, 1.0f}) {
      SCOPED_TRACE(std::to_string(goal.y) + " " + std::to_string(side));
      const Ogre::Vector2 s = spot::spot(before(goal, side * 5.0f, 12.0f), goal);
      EXPECT_EQ(s, before(goal, side * 3.8f, 6.2f));
      // Outside the 6 m of the near post, within 7.5 m of the centre.
      EXPECT_GT(s.distance(goal + Ogre::Vector2(side * 1.5f, 0.0f)), 6.3f);
      EXPECT_LT(s.distance(goal), 7.5f);
      EXPECT_TRUE(spot::is_near(s, goal));
    }
}

TEST(WingSpot, NearOnlyOffTheKeepersLineWithinReachAndOutsideTheArea) {
  struct tCase {
    const char* name;
    float aside, out;
    bool near;
  };
  const std::vector<tCase> cases = {
      {"the spot", 3.8f, 6.2f, true},
      {"a wider angle", 5.0f, 5.5f, true},
      {"on the keeper's line", 0.5f, 7.2f, false},
      {"too far out", 3.8f, 9.0f, false},
      {"in the goal area", 2.5f, 5.6f, false},
      {"a step off the goal area", 3.0f, 5.95f, false},
  };
  for (const Ogre::Vector2& goal : GOALS)
    for (float side : {-1.0f, 1.0f})
      for (const tCase& c : cases) {
        SCOPED_TRACE(std::string(c.name) + " " + std::to_string(goal.y) + " " +
                     std::to_string(side));
        EXPECT_EQ(spot::is_near(before(goal, side * c.aside, c.out), goal), c.near);
      }
}

TEST(WingSpot, OneOrTwoOfTheFourDirectionsLeadThereAndNoneOnIt) {
  const Ogre::Vector2 directions[] = {{0.0f, -1.0f}, {0.0f, 1.0f}, {-1.0f, 0.0f}, {1.0f, 0.0f}};
  for (const Ogre::Vector2& goal : GOALS)
    for (const Ogre::Vector2& at : {Ogre::Vector2(0.0f, 0.0f), Ogre::Vector2(-8.0f, goal.y * 0.5f),
                                    Ogre::Vector2(2.0f, goal.y * 0.7f), before(goal, 6.0f, 5.0f)}) {
      SCOPED_TRACE(std::to_string(at.x) + "," + std::to_string(at.y));
      int leading = 0;
      for (const Ogre::Vector2& d : directions) {
        const bool leads = spot::leads_there(at, goal, d);
        leading += leads ? 1 : 0;
        // It leads there: a step along it comes nearer the spot.
        if (leads) {
          EXPECT_LT((at + d * 0.1f).distance(spot::spot(at, goal)),
                    at.distance(spot::spot(at, goal)));
        }
        // Never both of two opposite directions.
        EXPECT_FALSE(leads && spot::leads_there(at, goal, -d));
      }
      EXPECT_GE(leading, 1);
      EXPECT_LE(leading, 2);
      const Ogre::Vector2 there = spot::spot(at, goal);
      for (const Ogre::Vector2& d : directions) EXPECT_FALSE(spot::leads_there(there, goal, d));
    }
}

// A throw steered with left or right aims at one half of the goal; the far
// one lies away from the thrower's side, before either goal.
TEST(WingSpot, TheFarCornerIsOneArrowAndTheOtherSideOfTheGoal) {
  for (int enemy_side : {ov::FS_RIGHT, ov::FS_LEFT})
    for (float side : {-1.0f, 1.0f}) {
      const Ogre::Vector2& goal = GOALS[enemy_side];
      const Ogre::Vector2 at = before(goal, side * 3.8f, 6.2f);
      SCOPED_TRACE(std::to_string(enemy_side) + " " + std::to_string(side));
      int far = 0;
      for (float x : {-1.0f, 1.0f}) {
        const Ogre::Vector2 aim = ov::HumanPlayerController::throw_direction(x, 0.0f, enemy_side);
        // The aim's y across the goal mouth: 1 towards -x.
        const bool away = -aim.y * side < 0.0f;
        EXPECT_EQ(spot::aims_far(at, goal, aim), away);
        far += away ? 1 : 0;
      }
      EXPECT_EQ(far, 1);
      // Up and down steer the height only.
      for (float y : {-1.0f, 1.0f})
        EXPECT_FALSE(spot::aims_far(
            at, goal, ov::HumanPlayerController::throw_direction(0.0f, y, enemy_side)));
    }
}

}  // namespace
