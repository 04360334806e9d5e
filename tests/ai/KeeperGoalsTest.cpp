// The keeper's goal: the arc point for the ball's angle, the run back to
// his place, the rating of the team-mates he throws out to; the two
// seven-metre goals are tested with the match (MatchAgentsAITest).

#include "AgentTestSupport.h"
#include "GoalScene.h"

#include "action/Pass.h"
#include "ai/DefenceSupport.h"
#include "ai/KeeperGoals.h"
#include "movement/MotionController.h"

#include <OgreMath.h>

#include <gtest/gtest.h>

#include <cmath>
#include <string>

using ov::PlayerModel;
using ov::ai::KeeperGoal;
using vtest::AgentScene;

namespace {

struct tArcCase {
  const char* what;
  float goal_z;
  Ogre::Vector2 ball;
  Ogre::Vector2 point;
};

TEST(KeeperGoal, ArcPointFollowsTheBallsAngle) {
  const tArcCase cases[] = {
      {"45 degrees, goal at -20", -20.0f, {5.0f, -15.0f}, {0.75f, -19.6f}},
      {"straight in front, goal at -20", -20.0f, {0.0f, -10.0f}, {0.0f, -19.5f}},
      {"135 degrees, goal at +20: the side of the ball", 20.0f, {5.0f, 15.0f}, {0.75f, 19.6f}},
      {"straight in front, goal at +20", 20.0f, {0.0f, 10.0f}, {0.0f, 19.5f}},
      {"far left wing, goal at -20", -20.0f, {-9.0f, -19.0f}, {-1.3f, -19.55f}},
      {"far wing, goal at +20", 20.0f, {9.0f, 19.5f}, {1.3f, 19.55f}},
      {"behind the goal line: entry 1", -20.0f, {3.0f, -21.0f}, {0.75f, -19.6f}},
      {"behind the goal line at +20: entry 1", 20.0f, {-3.0f, 21.0f}, {-0.75f, 19.6f}},
  };
  for (const tArcCase& c : cases) {
    SCOPED_TRACE(c.what);
    const Ogre::Vector2 goal(0.0f, c.goal_z);
    const Ogre::Vector2 p =
        KeeperGoal::position_for_angle(KeeperGoal::ball_angle(c.ball, goal), c.goal_z > 0.0f);
    EXPECT_NEAR(p.x, c.point.x, 1e-5f);
    EXPECT_NEAR(p.y, c.point.y, 1e-5f);
  }
  // A boundary angle belongs to the lower entry.
  const float deg30 = Ogre::Degree(30.0f).valueRadians();
  EXPECT_EQ(KeeperGoal::position_for_angle(deg30, false), Ogre::Vector2(1.3f, -19.55f));
  EXPECT_EQ(KeeperGoal::position_for_angle(deg30, true), Ogre::Vector2(-1.3f, 19.55f));
}

TEST(KeeperGoal, ThrowOutRatingsFavourPlayersAwayFromTheGoal) {
  AgentScene s;
  ov::TeamModel& home = s.home();  // own goal at z = +20
  PlayerModel& mate = *home.get_field_players()[0];
  struct tRow {
    const char* what;
    Ogre::Vector2 at;
    float rating;
  };
  const tRow rows[] = {
      {"8 m from the goal", {0.0f, 12.0f}, 336.0f},
      {"15 m from the goal", {0.0f, 5.0f}, 175.0f},
      {"25 m from the goal", {0.0f, -5.0f}, 44.0f},
      {"in his own goal area", {0.0f, 16.0f}, -10000.0f},
      {"close beside the goal, |z| at least 13.5", {7.0f, 17.0f}, -58.0f},
      {"close in front, |z| below 13.5", {2.0f, 13.0f}, 13.0f},
  };
  for (const tRow& r : rows) {
    SCOPED_TRACE(r.what);
    AgentScene::place(mate, r.at.x, r.at.y);
    EXPECT_NEAR(KeeperGoal::rate_pass_receiver(mate), r.rating, 1e-3f);
  }
}

TEST(KeeperGoal, KeeperWalksToTheArcPointAndRunsBackWhenFarFromHisPlace) {
  AgentScene s;
  PlayerModel& keeper = *s.visitor().get_keeper();  // own goal at z = -20
  s.place_ball(5.0f, -15.0f);
  s.agent(keeper).set_next_goal_id(ov::ai::AG_KEEPER);
  ASSERT_TRUE(s.run_until(
      [&] { return keeper.get_position_2d().distance(Ogre::Vector2(0.75f, -19.6f)) < 0.1f; }, 60));
  EXPECT_EQ(s.agent(keeper).get_current_goal_id(), ov::ai::AG_KEEPER);

  // The ball in front: the middle of the arc.
  s.place_ball(0.0f, -10.0f);
  EXPECT_TRUE(s.run_until(
      [&] { return keeper.get_position_2d().distance(Ogre::Vector2(0.0f, -19.5f)) < 0.1f; }, 60));

  // 6 m from his place he runs (faster than the keeper's walk) back first.
  AgentScene::place(keeper, 6.0f, -19.0f);
  s.run(10);
  const float covered = 6.0f - keeper.get_position_2d().x;
  EXPECT_GT(covered, 10.0f / 30.0f *
                         ov::KinematicMotion::get_locomotion_speed(ov::movement::MLT_WALK) *
                         keeper.get_motion().get_speed_factor());
}

// On his arc the keeper steps in the keeper set; far from his place he runs
// back in the running set, and he runs again once his goal ends.
TEST(KeeperGoal, KeeperStepsInHisOwnSetOnHisArcAndRunsBackInTheRunningSet) {
  vtest::GoalScene scene(true);
  PlayerModel& keeper = *scene.home().get_keeper();
  const ov::movement::PhysicalMover& mover = keeper.get_motion_controller()->get_mover();
  const Ogre::Vector2 place = ov::ai::support::formation_position(keeper);
  // The ball in an attacker's hands far out, so that nobody goes for it.
  PlayerModel& attacker = *scene.visitor().get_field_players()[0];
  scene.give_ball(attacker);
  KeeperGoal goal(&keeper);
  goal.activate();
  struct tStep {
    const char* where;
    float off;  // metres from his place along the line
    int set;
  };
  for (const tStep& step : {tStep{"on his arc", 0.0f, ov::movement::LS_KEEPER},
                            tStep{"far from his place", 8.0f, ov::movement::LS_RUNNING},
                            tStep{"back on his arc", 0.5f, ov::movement::LS_KEEPER}}) {
    // Ticks enough for the set to change at the end of a step cycle.
    for (int i = 0; i < 60; ++i) {
      scene.place(keeper, place.x + step.off, place.y);
      scene.place(attacker, 0.0f, 0.0f);
      scene.step(goal);
    }
    EXPECT_EQ(mover.get_requested_set(), step.set) << step.where;
    EXPECT_EQ(mover.get_locomotion_set(), step.set) << step.where;
  }
  goal.terminate();
  EXPECT_EQ(mover.get_requested_set(), ov::movement::LS_RUNNING) << "after the goal";
}

TEST(KeeperGoal, KeeperHoldingTheBallThrowsItToTheBestPlacedMate) {
  AgentScene s;
  ov::TeamModel& home = s.home();
  PlayerModel& keeper = *home.get_keeper();
  // One team-mate 15 m out, one in the goal area, the others deep.
  const ov::TeamModel::PlayerList& mates = home.get_field_players();
  for (std::size_t i = 0; i < mates.size(); ++i)
    AgentScene::place(*mates[i], -8.0f + 2.0f * static_cast<float>(i), -8.0f);
  AgentScene::place(*mates[1], 0.0f, 16.0f);
  AgentScene::place(*mates[2], 3.0f, 5.0f);
  s.ball().set_ball_holder(&keeper);
  s.agent(keeper).set_next_goal_id(ov::ai::AG_KEEPER);
  // The pass goes to the team-mate 15 m out: either the ball is already
  // his, or the keeper's pass to him is under way.
  auto receiver = [&]() -> PlayerModel* {
    const ov::BallCollector* holder = s.ball().get_ball_holder();
    if (holder && holder != &keeper) return dynamic_cast<PlayerModel*>(s.ball().get_ball_holder());
    if (keeper.get_current_action_id() == ov::action::AT_PASS)
      return static_cast<ov::action::Pass*>(keeper.get_current_action())->get_params().receiver;
    return nullptr;
  };
  ASSERT_TRUE(s.run_until([&] { return receiver() != nullptr; }, 90));
  EXPECT_EQ(receiver(), mates[2]);
}

// After throwing out from the goal mouth he goes back to his arc point: his
// walk there does not hold him against the step out of the goal mouth.
TEST(KeeperGoal, KeeperBackInHisArcAfterThrowingOutFromTheGoalMouth) {
  AgentScene s;
  ov::TeamModel& home = s.home();  // own goal at z = +20
  PlayerModel& keeper = *home.get_keeper();
  const ov::TeamModel::PlayerList& mates = home.get_field_players();
  for (std::size_t i = 0; i < mates.size(); ++i)
    AgentScene::place(*mates[i], -8.0f + 2.0f * static_cast<float>(i), -8.0f);
  AgentScene::place(*mates[2], 3.0f, 5.0f);
  AgentScene::place(keeper, 0.3f, 19.6f);
  s.ball().set_ball_holder(&keeper);
  s.agent(keeper).set_next_goal_id(ov::ai::AG_KEEPER);
  ASSERT_TRUE(
      s.run_until([&] { return keeper.get_current_action_id() == ov::action::AT_PASS; }, 90));
  EXPECT_LT(keeper.get_position_2d().y, 19.0f) << "he throws from outside the goal mouth";

  // The mate has the ball; the keeper takes his place on the arc again.
  s.run_until([&] { return keeper.get_current_action_id() != ov::action::AT_PASS; }, 90);
  s.ball().set_ball_holder(mates[2]);
  s.run(120);
  const Ogre::Vector2 goal(0.0f, 20.0f);
  const Ogre::Vector2 arc = KeeperGoal::position_for_angle(
      KeeperGoal::ball_angle(s.ball().get_position_2d(), goal), true);
  EXPECT_LT(keeper.get_position_2d().distance(arc), 0.25f)
      << "keeper at " << keeper.get_position_2d() << ", his arc point " << arc;
}

}  // namespace

// The keeper moves with the play. A free ball rolling at his goal takes
// him to where it will cross his line, wherever its angle puts his arc
// point; with his own team on the ball in the other half he stands out
// towards the front of his area and follows the ball across.
TEST(KeeperGoal, KeeperMeetsABallRollingAtHisGoalAndMovesWithThePlay) {
  {
    SCOPED_TRACE("a ball rolling at the far post");
    AgentScene s;
    PlayerModel& keeper = *s.visitor().get_keeper();  // own goal at z = -20
    s.place_ball(-0.5f, -10.0f);
    s.agent(keeper).set_next_goal_id(ov::ai::AG_KEEPER);
    ASSERT_TRUE(s.run_until(
        [&] { return keeper.get_position_2d().distance(Ogre::Vector2(0.0f, -19.5f)) < 0.1f; }, 90));
    // Nobody else near the ball's way.
    for (ov::TeamModel* team : {&s.home(), &s.visitor()})
      for (std::size_t i = 0; i < team->get_field_players().size(); ++i)
        AgentScene::place(*team->get_field_players()[i], -8.0f + 3.0f * static_cast<float>(i),
                          team == &s.home() ? 12.0f : 15.0f);
    const Ogre::Vector2 from(-6.0f, -8.0f), to(1.2f, -20.0f);
    // A loose pass bouncing on at 11 m/s.
    s.place_ball(from.x, from.y);
    s.ball().set_position(Ogre::Vector3(from.x, 1.0f, from.y));
    const Ogre::Vector2 way = (to - from).normalisedCopy() * 11.0f;
    s.ball().set_velocity(Ogre::Vector3(way.x, 3.0f, way.y));
    ASSERT_TRUE(s.run_until([&] { return s.ball().get_position().z < -18.0f; }, 150))
        << "the ball stopped at " << s.ball().get_position();
    EXPECT_GT(keeper.get_position_2d().x, 0.6f) << "he stayed on the ball's side of his arc";
  }
  {
    SCOPED_TRACE("his team on the ball in the other half");
    AgentScene s;
    PlayerModel& keeper = *s.visitor().get_keeper();
    PlayerModel& mate = *s.visitor().get_field_players()[0];
    s.agent(keeper).set_next_goal_id(ov::ai::AG_KEEPER);
    float x_at[2] = {0.0f, 0.0f};
    for (int side = 0; side < 2; ++side) {
      const float x = side == 0 ? -6.0f : 6.0f;
      for (int i = 0; i < 30 * 4; ++i) {
        AgentScene::place(mate, x, 8.0f);
        s.ball().set_ball_holder(&mate);
        s.run(1);
      }
      EXPECT_GT(keeper.get_position_2d().y, -18.0f) << "he stayed on his line, ball at x " << x;
      x_at[side] = keeper.get_position_2d().x;
    }
    EXPECT_GT(x_at[1] - x_at[0], 0.5f) << "he did not follow the ball across";
  }
}
