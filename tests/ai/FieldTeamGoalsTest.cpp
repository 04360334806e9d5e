// The team goals of the states without open play: the seven-metre wall and
// thrower, the players leaving the court and entering it one by one.
#include "ai/FieldTeamGoals.h"

#include "TeamGoalSupport.h"
#include "engine/Goal.h"
#include "player/PlayerModel.h"

#include <gtest/gtest.h>

namespace {

using namespace ov::ai;
using vtest::next_goal;

class FieldTeamGoalsTest : public ::testing::Test {
 protected:
  ov::TeamModel& home() { return scene_.home(); }
  vtest::tTeamGoalScene scene_;
};

TEST_F(FieldTeamGoalsTest, SevenMeterDefendersFormAWallFacingTheirGoal) {
  SevenMeterTeamGoal goal(&home());
  goal.defender_update();
  const Ogre::Vector2 g = home().get_own_goal()->get_position_2d();
  for (ov::PlayerModel* p : home().get_field_players()) {
    EXPECT_EQ(next_goal(*p), AG_MOVETO);
    const Ogre::Vector3 target = scene_.setup.move[p];
    const Ogre::Vector2 spot(target.x, target.z);
    EXPECT_NEAR(spot.distance(g), SevenMeterTeamGoal::WALL_DISTANCE, 1e-4f);
    // On the ray from the goal towards his defence position.
    const Ogre::Vector2 f =
        home().get_formation_position(*p, ov::TeamModel::FK_DEFENCE).position_2d;
    EXPECT_NEAR((spot - g).normalisedCopy().dotProduct((f - g).normalisedCopy()), 1.0f, 1e-4f);
    EXPECT_EQ(p->get_look_at().get_kind(), ov::LookatInterestManager::LK_OWN_GOAL);
  }
  EXPECT_EQ(next_goal(*home().get_keeper()), AG_7M_KEEPER);
}

TEST_F(FieldTeamGoalsTest, SevenMeterThrowerAndTeamMates) {
  SevenMeterTeamGoal goal(&home());
  ov::PlayerModel& thrower = *home().get_field_players()[3];
  goal.executor_update(thrower);
  for (ov::PlayerModel* p : home().get_field_players())
    EXPECT_EQ(next_goal(*p), p == &thrower ? AG_7M_THROWER : AG_DEFEND);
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
