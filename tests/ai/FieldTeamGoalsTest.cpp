// The team goals of the states without open play: the seven-metre wall and
// thrower, the players leaving the court and entering it one by one.
#include "ai/FieldTeamGoals.h"

#include "TeamGoalSupport.h"
#include "engine/Goal.h"
#include "player/PlayerModel.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

namespace {

using namespace ov::ai;
using vtest::next_goal;

class FieldTeamGoalsTest : public ::testing::Test {
 protected:
  ov::TeamModel& home() { return scene_.home(); }
  vtest::tTeamGoalScene scene_;
};

// Metres from the goal's mouth (the line between its posts): what the
// 9 m line measures.
float from_mouth(const Ogre::Vector2& goal_centre, const Ogre::Vector2& point) {
  const float across = std::max(0.0f, std::fabs(point.x - goal_centre.x) - 1.5f);
  return std::sqrt(across * across + (point.y - goal_centre.y) * (point.y - goal_centre.y));
}

// The wall stands outside the 9 m line measured from the goal, also wide
// of it, where 9.25 m from the goal's centre lies inside the line.
TEST_F(FieldTeamGoalsTest, SevenMeterDefendersFormAWallOutsideTheNineMetreLine) {
  SevenMeterTeamGoal goal(&home());
  goal.defender_update();
  const Ogre::Vector2 g = home().get_own_goal()->get_position_2d();
  int wide = 0;
  for (ov::PlayerModel* p : home().get_field_players()) {
    EXPECT_EQ(next_goal(*p), AG_MOVETO);
    const Ogre::Vector3 target = scene_.setup.move[p];
    const Ogre::Vector2 spot(target.x, target.z);
    EXPECT_GE(from_mouth(g, spot), 9.0f);
    EXPECT_LE(from_mouth(g, spot), SevenMeterTeamGoal::WALL_DISTANCE + 0.05f);
    EXPECT_LE(std::fabs(spot.x), 10.0f);
    wide += std::fabs(spot.x) > 4.0f;
    // On the ray from the goal towards his defence position.
    const Ogre::Vector2 f =
        home().get_formation_position(*p, ov::TeamModel::FK_DEFENCE).position_2d;
    if (std::fabs(spot.x) < 9.4f) {
      EXPECT_NEAR((spot - g).normalisedCopy().dotProduct((f - g).normalisedCopy()), 1.0f, 1e-3f);
    }
    EXPECT_EQ(p->get_look_at().get_kind(), ov::LookatInterestManager::LK_OWN_GOAL);
  }
  EXPECT_GE(wide, 2) << "a 6:0 wall has wide defenders";
  EXPECT_EQ(next_goal(*home().get_keeper()), AG_7M_KEEPER);
}

TEST(SevenMeterSpots, OutsideTheLineFromTheMouthOnBothSides) {
  for (const float z : {20.0f, -20.0f}) {
    const Ogre::Vector2 g(0.0f, z);
    const float in = z > 0.0f ? -1.0f : 1.0f;
    const Ogre::Vector2 ways[] = {{0.0f, in}, {1.0f, in}, {-3.0f, in}, {1.0f, 0.0f}, {0.0f, 0.0f}};
    for (const Ogre::Vector2& way : ways) {
      const Ogre::Vector2 spot = SevenMeterTeamGoal::spot_from_goal(g, way, 9.5f);
      EXPECT_GE(from_mouth(g, spot), 9.45f) << way;
      EXPECT_LT(std::fabs(spot.y), 20.0f) << "on the court";
      EXPECT_LE(std::fabs(spot.x), 9.5f);
    }
  }
}

// A walk to a place outside the 9 m line, followed step by step from where
// a player comes: from the far side (the bench) it goes round the line, not
// through it, and still reaches the place; a way clear of the line is the
// straight one.
TEST(SevenMeterWays, RoundTheNineMetreLineToThePlace) {
  struct tCase {
    const char* name;
    float goal_z;
    Ogre::Vector2 from;
    Ogre::Vector2 way;  // from the goal to the place
    bool straight;      // the first step heads for the place itself
  };
  const tCase cases[] = {
      {"bench to the far wing", -20.0f, {10.7f, -0.4f}, {-1.0f, 0.6f}, false},
      {"bench to the far wing, other goal", 20.0f, {10.7f, 0.4f}, {-1.0f, -0.6f}, false},
      {"wing to wing along the line", -20.0f, {9.0f, -12.0f}, {-1.0f, 0.4f}, false},
      {"centre line to the middle", -20.0f, {0.0f, -1.0f}, {0.0f, 1.0f}, true},
      {"same side", 20.0f, {8.0f, 5.0f}, {0.8f, -1.0f}, true},
  };
  for (const tCase& c : cases) {
    SCOPED_TRACE(c.name);
    const Ogre::Vector2 g(0.0f, c.goal_z);
    const Ogre::Vector2 spot =
        SevenMeterTeamGoal::spot_from_goal(g, c.way, SevenMeterTeamGoal::WALL_DISTANCE);
    Ogre::Vector2 at = c.from;
    const Ogre::Vector2 first = SevenMeterTeamGoal::way_round(g, at, spot);
    EXPECT_EQ(first == spot, c.straight);
    // Steps of 0.15 m (4.5 m/s for a tick) towards where the way heads.
    int steps = 0;
    for (; steps < 2000 && at.squaredDistance(spot) > 0.04f; ++steps) {
      const Ogre::Vector2 to = SevenMeterTeamGoal::way_round(g, at, spot);
      const Ogre::Vector2 d = to - at;
      at += d.length() > 0.15f ? d.normalisedCopy() * 0.15f : d;
      ASSERT_GE(from_mouth(g, at), 9.0f) << "inside the line at " << at;
    }
    EXPECT_LE(at.distance(spot), 0.2f) << "the place is reached";
    // No long way round: at most half as far again as the straight way.
    EXPECT_LE(steps * 0.15f, 1.5f * c.from.distance(spot) + 1.0f);
  }
}

// The thrower's team-mates wait outside the 9 m line of the goal attacked,
// ready for a rebound, rather than running back to defend.
TEST_F(FieldTeamGoalsTest, SevenMeterThrowerAndTeamMatesReadyForARebound) {
  SevenMeterTeamGoal goal(&home());
  const ov::TeamModel::PlayerList& field = home().get_field_players();
  ov::PlayerModel& thrower = *field[3];
  // Everybody on the centre line, far from his place.
  for (std::size_t i = 0; i < field.size(); ++i)
    vtest::tTeamGoalScene::place(*field[i], -5.0f + 2.0f * static_cast<float>(i), 0.0f);
  goal.executor_update(thrower);
  const Ogre::Vector2 g = home().get_enemy_team()->get_own_goal()->get_position_2d();
  ov::PlayerModel* mate = nullptr;
  for (ov::PlayerModel* p : field) {
    if (p == &thrower) {
      EXPECT_EQ(next_goal(*p), AG_7M_THROWER);
      continue;
    }
    mate = p;
    EXPECT_EQ(next_goal(*p), AG_MOVETO);
    const Ogre::Vector3 target = scene_.setup.move[p];
    const Ogre::Vector2 spot(target.x, target.z);
    EXPECT_GE(from_mouth(g, spot), 9.0f);
    EXPECT_LE(from_mouth(g, spot), 10.0f) << "near enough for a rebound";
  }
  // One who reached his place stands there: no walk tick after tick.
  ASSERT_NE(mate, nullptr);
  const Ogre::Vector3 place = scene_.setup.move[mate];
  vtest::tTeamGoalScene::place(*mate, place.x, place.z);
  vtest::agent(*mate).set_next_goal_id(AG_NONE);
  goal.executor_update(thrower);
  EXPECT_EQ(next_goal(*mate), AG_NONE);
  home().remove_field_player(&thrower);
  EXPECT_THROW(goal.executor_update(thrower), Ogre::InvalidStateException);
}

TEST_F(FieldTeamGoalsTest, LeavingTheCourtIsOrderedOnceAfterADelay) {
  ov::PlayerModel& swapping = *home().get_field_players()[0];
  vtest::agent(swapping).set_next_goal_id(AG_INTERCHANGE);
  vtest::agent(swapping).set_accepts_goals(false);

  LeaveFieldTeamGoal goal(&home());
  goal.activate();
  // The substitution is called off.
  EXPECT_TRUE(vtest::agent(swapping).accepts_goals());
  EXPECT_EQ(next_goal(swapping), AG_NONE);
  EXPECT_GE(goal.get_delay(), 0.2f);
  EXPECT_LE(goal.get_delay(), 0.8f);

  const float delay = goal.get_delay();
  EXPECT_EQ(goal.update(delay - 0.05f), GOAL_RUNNING);
  EXPECT_FALSE(goal.is_done());
  EXPECT_EQ(next_goal(*home().get_field_players()[1]), AG_NONE);
  goal.update(0.1f);
  EXPECT_TRUE(goal.is_done());
  for (ov::PlayerModel* p : home().get_field_players()) EXPECT_EQ(next_goal(*p), AG_LEAVEFIELD);
  EXPECT_EQ(next_goal(*home().get_keeper()), AG_LEAVEFIELD);

  // Once given, the order is not repeated.
  vtest::agent(swapping).set_next_goal_id(AG_NONE);
  goal.update(1.0f);
  EXPECT_EQ(next_goal(swapping), AG_NONE);
}

TEST_F(FieldTeamGoalsTest, PlayersEnterOneByOneLastFirstKeeperAtOnce) {
  ov::PlayerModel& keeper = *home().get_keeper();
  home().take_off_field(keeper);
  for (ov::PlayerModel* p : home().get_field_players()) home().take_off_field(*p);
  const ov::TeamModel::PlayerList field = home().get_field_players();

  EnterFieldTeamGoal goal(&home());
  goal.activate();
  goal.update(1.0f / 30.0f);
  EXPECT_EQ(keeper.get_presence(), ov::PlayerModel::PRESENCE_ON_COURT);
  EXPECT_EQ(next_goal(keeper), AG_NONE);
  EXPECT_EQ(field.back()->get_presence(), ov::PlayerModel::PRESENCE_ON_COURT);
  EXPECT_EQ(next_goal(*field.back()), AG_ENTERFIELD);
  EXPECT_TRUE(field.back()->is_in_separation());
  EXPECT_EQ(field[4]->get_presence(), ov::PlayerModel::PRESENCE_BENCH);

  // One more every 0.25 to 0.5 s, from the end of the list to its start.
  int updates = 1;
  float waited = 0.0f;
  std::size_t entered = 1;
  EXPECT_GE(goal.get_delay(), 0.25f);
  EXPECT_LE(goal.get_delay(), 0.5f);
  while (entered < field.size() && updates < 200) {
    goal.update(1.0f / 30.0f);
    waited += 1.0f / 30.0f;
    ++updates;
    std::size_t now = 0;
    for (ov::PlayerModel* p : field) now += p->get_presence() == ov::PlayerModel::PRESENCE_ON_COURT;
    if (now != entered) {
      EXPECT_EQ(now, entered + 1);
      EXPECT_GE(waited + 1e-4f, 0.25f);
      EXPECT_EQ(field[field.size() - now]->get_presence(), ov::PlayerModel::PRESENCE_ON_COURT);
      EXPECT_GE(goal.get_delay(), 0.25f);
      EXPECT_LE(goal.get_delay(), 0.5f);
      entered = now;
      waited = 0.0f;
    }
  }
  EXPECT_EQ(entered, field.size());
}

}  // namespace
