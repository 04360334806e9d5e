// The get-ball and pass goals.

#include "GoalScene.h"

#include "action/Pass.h"
#include "ai/BallGoals.h"
#include "engine/Field.h"
#include "engine/Goal.h"

#include <OgreException.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <iostream>
#include <vector>

using namespace vtest;
using ov::PlayerModel;
using ov::TeamModel;
using namespace ov::ai;

namespace {

bool listens(const ov::BallModel& ball, GetBallGoal& goal) {
  const std::vector<ov::BallListener*>& all = ball.get_listeners();
  return std::find(all.begin(), all.end(), static_cast<ov::BallListener*>(&goal)) != all.end();
}

class BallGoals : public ::testing::Test {
 protected:
  GoalScene scene_{true};
  PlayerModel& player() { return *scene_.home().get_field_players()[0]; }
  PlayerModel& mate(int i) { return *scene_.home().get_field_players()[i]; }
};

TEST_F(BallGoals, GetBallRunsToAFreeBallAndGrabsIt) {
  struct tCase {
    Ogre::Vector2 ball;
    Ogre::Vector3 velocity;
    bool owned;  // still the team's: nobody picks it up unasked
  };
  const tCase cases[] = {
      {{4.0f, 2.0f}, Ogre::Vector3::ZERO, false},
      {{-3.0f, -6.0f}, Ogre::Vector3::ZERO, false},
      {{6.0f, 0.0f}, Ogre::Vector3(-2.0f, 0.0f, 1.0f), false},  // rolling
      {{4.0f, 2.0f}, Ogre::Vector3::ZERO, true},
      {{-5.0f, 3.0f}, Ogre::Vector3(1.0f, 0.0f, 0.0f), true},
  };
  for (const tCase& c : cases) {
    GoalScene scene(true);
    PlayerModel& p = *scene.home().get_field_players()[0];
    // Everyone else far away, so that nobody else grabs it.
    for (TeamModel* team : {&scene.home(), &scene.visitor()})
      for (PlayerModel* other : team->get_field_players())
        if (other != &p) scene.place(*other, 0.0f, 18.0f);
    scene.place(p, 0.0f, 0.0f);
    scene.free_ball(c.ball.x, c.ball.y, c.velocity);
    if (c.owned) scene.ball().set_ball_owner(&scene.home());
    GetBallGoal goal(&p);
    goal.activate();
    ASSERT_TRUE(goal.is_active());
    EXPECT_TRUE(listens(scene.ball(), goal));
    const tGoalRun run = scene.run(goal, 300);
    EXPECT_EQ(GOAL_COMPLETED, run.result) << c.ball;
    EXPECT_FALSE(goal.is_active());
    EXPECT_TRUE(p.holds_ball()) << c.ball;
    EXPECT_FALSE(listens(scene.ball(), goal));
  }
}

// A ball lying against a player's body, behind him or under his feet, falls
// to the floor within a second and is picked up within 3 s; it does not
// hang on his legs while he walks into it and pushes it along (a keeper
// fetching the ball from his goal mouth after a goal stalled the kick-off
// for minutes). Like the player's agent, the goal is given again whenever
// it ends without the ball.
TEST_F(BallGoals, GetBallFetchesABallLyingAgainstTheBody) {
  struct tCase {
    const char* name;
    bool keeper;
    float behind;  // metres from the root, towards his back
    float side;    // metres to his left
    float height;  // of the ball's centre
  };
  const tCase cases[] = {
      {"keeper, ball at his heels", true, 0.2f, 0.0f, 0.11f},
      {"keeper, ball against his calves", true, 0.15f, 0.0f, 0.43f},
      {"keeper, ball behind his left knee", true, 0.15f, 0.1f, 0.43f},
      {"keeper, ball under him", true, 0.0f, 0.05f, 0.11f},
      {"field player, ball against his calves", false, 0.15f, -0.05f, 0.43f},
  };
  for (const tCase& c : cases) {
    tTeamGameSetup setup;
    setup.motion = &animated_bodies();
    setup.bodies = true;
    GoalScene scene(setup);
    PlayerModel& p = c.keeper ? *scene.home().get_keeper() : *scene.home().get_field_players()[0];
    for (TeamModel* team : {&scene.home(), &scene.visitor()})
      for (PlayerModel* other : team->get_players())
        if (other != &p) scene.place(*other, 8.0f, 0.0f);
    // In front of his own goal, facing the field.
    const Ogre::Vector2 goal = scene.home().get_own_goal()->get_position_2d();
    const Ogre::Vector2 field(0.0f, goal.y > 0.0f ? -1.0f : 1.0f);
    const Ogre::Vector2 at = goal + field * 1.5f;
    scene.place(p, at.x, at.y);
    p.set_heading(Ogre::Radian(std::atan2(field.y, field.x)));
    p.get_look_at().look_at_position(Ogre::Vector3(at.x + field.x, 0.0f, at.y + field.y));
    scene.game->run(10);
    // Placed against the body as it stands.
    const float heading = Ogre::Degree(p.get_motion().get_heading_angle()).valueRadians();
    const Ogre::Vector2 ahead(std::cos(heading), std::sin(heading)), left(ahead.y, -ahead.x);
    ASSERT_GT(ahead.dotProduct(field), 0.7f) << c.name;
    const Ogre::Vector2 root = p.get_position_2d();
    const Ogre::Vector2 lie = root - ahead * c.behind + left * c.side;
    scene.free_ball(lie.x, lie.y);
    scene.ball().set_position(Ogre::Vector3(lie.x, c.height, lie.y));
    scene.match.state = ov::MS_KICKOFF;
    scene.match.standard_team = &scene.home();
    GetBallGoal goal_run(&p);
    float pushed = 0.0f;
    int ticks = 0, hanging = 0;  // ticks the free ball stays off the floor
    for (; ticks < 90 && !p.holds_ball(); ++ticks) {
      if (!goal_run.is_active()) goal_run.activate();
      scene.step(goal_run);
      pushed = std::max(pushed, scene.ball().get_position_2d().distance(lie));
      if (!scene.ball().get_ball_holder() && scene.ball().get_position().y > 0.2f) ++hanging;
    }
    EXPECT_TRUE(p.holds_ball()) << c.name << ": the ball at " << scene.ball().get_position()
                                << ", the player at " << p.get_position();
    EXPECT_LT(hanging, 30) << c.name << ": the ball falls off the body";
    EXPECT_LT(pushed, 2.0f) << c.name;
    std::cout << c.name << ": held after " << ticks << " ticks, pushed " << pushed << " m\n";
    if (goal_run.is_active()) goal_run.terminate();
  }
}

TEST_F(BallGoals, GetBallAimsAheadOfAFlyingBall) {
  PlayerModel& p = player();
  scene_.place(p, 0.0f, 0.0f);
  scene_.free_ball(4.0f, 0.0f, Ogre::Vector3(0.0f, 0.0f, 10.0f));
  scene_.ball().set_position(Ogre::Vector3(4.0f, 0.0f, 0.0f));
  GetBallGoal goal(&p);
  // 10 m/s at 4 m: one second ahead.
  const Ogre::Vector2 aim = goal.aim_point();
  EXPECT_NEAR(4.0f, aim.x, 1e-4f);
  EXPECT_NEAR(10.0f, aim.y, 1e-4f);
}

// Whether the ball is chased when the aim lies in a goal area.
TEST_F(BallGoals, GetBallLeavesTheGoalAreasAloneOutsidePlay) {
  struct tCase {
    const char* name;
    ov::eMatchStateId state;
    bool own_set_piece;
    bool keeper;
    std::int32_t first;  // the first update's result
  };
  const tCase cases[] = {
      {"field player, playing", ov::MS_PLAYING, false, false, GOAL_RUNNING},
      {"field player, their kick-off", ov::MS_KICKOFF, false, false, GOAL_COMPLETED},
      {"field player, own throw-in", ov::MS_THROWIN, true, false, GOAL_RUNNING},
      {"keeper, their kick-off", ov::MS_KICKOFF, false, true, GOAL_RUNNING},
      {"keeper, playing", ov::MS_PLAYING, false, true, GOAL_RUNNING},
  };
  for (const tCase& c : cases) {
    GoalScene scene;
    PlayerModel& p = c.keeper ? *scene.home().get_keeper() : *scene.home().get_field_players()[0];
    scene.place(p, 0.0f, 10.0f);
    scene.free_ball(0.0f, 17.5f);  // in the goal area at +20
    ASSERT_TRUE(scene.game->field->is_in_zone(0, Ogre::Vector2(0.0f, 17.5f)));
    scene.match.state = c.state;
    scene.match.standard_team = c.own_set_piece ? &scene.home() : &scene.visitor();
    if (c.state == ov::MS_PLAYING) scene.match.standard_team = nullptr;
    GetBallGoal goal(&p);
    goal.activate();
    // Past the first timer, so that the goal plans again.
    std::int32_t r = GOAL_RUNNING;
    for (int i = 0; i < 6 && r == GOAL_RUNNING; ++i) r = goal.update(GoalScene::DT);
    EXPECT_EQ(c.first, r) << c.name;
    if (r == GOAL_RUNNING) {
      EXPECT_EQ(Ogre::Vector2(0.0f, 17.5f), goal.get_move().get_target());
    }
    goal.terminate();
  }
}

TEST_F(BallGoals, GetBallFailsOnlyWhenSomeoneElseIsNamed) {
  PlayerModel& p = player();
  scene_.place(p, 0.0f, 0.0f);
  scene_.free_ball(8.0f, 8.0f);
  GetBallGoal goal(&p);
  goal.activate();
  goal.handle_message(tGetBallMessage(&p));
  EXPECT_EQ(GOAL_RUNNING, scene_.step(goal));
  goal.handle_message(tGetBallMessage(&mate(1)));
  EXPECT_EQ(GOAL_FAILED, scene_.step(goal));
  goal.terminate();
  // A new run forgets it.
  goal.activate();
  EXPECT_EQ(GOAL_RUNNING, scene_.step(goal));
  goal.handle_message(tHumanGetControlMessage());
  EXPECT_FALSE(goal.is_active());
  EXPECT_FALSE(listens(scene_.ball(), goal));
}

TEST_F(BallGoals, GetBallPlansAgainAfterAFlightChange) {
  struct tCase {
    std::int32_t kind;
    bool replans;
  };
  for (const tCase& c : {tCase{4096, false}, tCase{ov::BE_FLOOR, true}, tCase{ov::BE_POLE, true},
                         tCase{ov::BE_PLAYER, false}}) {
    GetBallGoal goal(&player());
    scene_.free_ball(5.0f, 5.0f);
    goal.activate();
    goal.on_ball_event(c.kind, nullptr);
    EXPECT_EQ(c.replans, goal.get_replan()) << c.kind;
    goal.terminate();
  }
}

TEST_F(BallGoals, PassGoesToTheReceiverAndCompletesWhenTheBallLeft) {
  PlayerModel& giver = player();
  PlayerModel& receiver = mate(1);
  scene_.place(giver, 0.0f, 0.0f);
  scene_.place(receiver, 4.0f, -4.0f);
  scene_.give_ball(giver);
  PassGoal goal(&giver);
  goal.set_receiver(&receiver);
  goal.activate();
  EXPECT_EQ(GOAL_RUNNING, scene_.step(goal));
  auto* pass = dynamic_cast<ov::action::Pass*>(giver.get_action(ov::action::AT_PASS));
  ASSERT_NE(nullptr, pass);
  EXPECT_EQ(&receiver, pass->get_params().receiver);
  const tGoalRun run = scene_.run(goal, 150);
  EXPECT_EQ(GOAL_COMPLETED, run.result);
  EXPECT_FALSE(giver.holds_ball());
  EXPECT_EQ(&receiver, goal.get_receiver());  // kept for the next run
}

TEST_F(BallGoals, PassWithoutReceiverKeepsTheBall) {
  PlayerModel& giver = player();
  scene_.place(giver, 0.0f, 0.0f);
  scene_.give_ball(giver);
  PassGoal goal(&giver);
  EXPECT_NO_THROW(goal.activate());
  EXPECT_EQ(GOAL_RUNNING, scene_.run(goal, 60).result);
  EXPECT_TRUE(giver.holds_ball());
  EXPECT_NE(ov::action::AT_PASS, giver.get_current_action_id());
  // A receiver set later gets the ball.
  goal.set_receiver(&mate(2));
  EXPECT_EQ(GOAL_COMPLETED, scene_.run(goal, 150).result);
  EXPECT_FALSE(giver.holds_ball());
}

// A pass nobody can reach is not played: a receiver standing outside the
// court's lines (by the bench, on his way on) leaves the ball to the nearest
// team-mate on the court, and a rated choice passes over him.
TEST_F(BallGoals, PassGoesOnlyToATeamMateOnTheCourt) {
  PlayerModel& giver = player();
  const TeamModel::PlayerList& list = scene_.home().get_field_players();
  scene_.place(giver, 0.0f, 0.0f);
  for (std::size_t i = 1; i < list.size(); ++i)
    scene_.place(*list[i], -8.0f, 8.0f + static_cast<float>(i));
  scene_.place(mate(2), 3.0f, 2.0f);  // the nearest on the court
  const struct {
    const char* name;
    Ogre::Vector2 off;
  } spots[] = {{"beyond the side line", {10.6f, 1.0f}},
               {"on the side line", {10.0f, -2.0f}},
               {"behind the goal line", {4.0f, -20.5f}}};
  for (const auto& s : spots) {
    SCOPED_TRACE(s.name);
    scene_.place(mate(1), s.off.x, s.off.y);
    scene_.give_ball(giver);
    PassGoal named(&giver);
    named.set_receiver(&mate(1));
    named.activate();
    named.update(GoalScene::DT);
    auto* pass = dynamic_cast<ov::action::Pass*>(giver.get_action(ov::action::AT_PASS));
    ASSERT_NE(nullptr, pass);
    EXPECT_EQ(&mate(2), pass->get_params().receiver);
    named.terminate();
    giver.stop_current();

    PassGoal rated(&giver);
    rated.set_score_method([&](const PlayerModel* c) { return c == &mate(1) ? 9.0f : 1.0f; });
    rated.activate();
    rated.update(GoalScene::DT);
    EXPECT_NE(&mate(1), rated.get_receiver());
    EXPECT_NE(nullptr, rated.get_receiver());
    rated.terminate();
    giver.stop_current();
  }
}

// With every team-mate outside the court's lines (come on in a change and
// still by the bench) the pass waits instead of losing its receiver: once
// he is back on the court he gets the ball. (A kick-off taker left without
// one held the ball for the rest of the match.)
TEST_F(BallGoals, PassWaitsWhileNobodyCanTakeItThenGoes) {
  PlayerModel& giver = player();
  const TeamModel::PlayerList& list = scene_.home().get_field_players();
  scene_.place(giver, 0.0f, 0.5f);
  for (std::size_t i = 1; i < list.size(); ++i)
    scene_.place(*list[i], 10.6f, 1.0f + static_cast<float>(i));
  scene_.give_ball(giver);
  PassGoal goal(&giver);
  goal.set_receiver(&mate(1));
  goal.activate();
  for (int i = 0; i < 10; ++i) goal.update(GoalScene::DT);
  EXPECT_TRUE(giver.holds_ball());
  EXPECT_NE(ov::action::AT_PASS, giver.get_current_action_id());
  EXPECT_EQ(&mate(1), goal.get_receiver());
  scene_.place(mate(1), 8.0f, 2.0f);
  EXPECT_EQ(GOAL_COMPLETED, scene_.run(goal, 150).result);
  EXPECT_FALSE(giver.holds_ball());
  EXPECT_EQ(&mate(1), goal.get_receiver());
}

TEST_F(BallGoals, PassRefusesTheGiverAsReceiver) {
  PassGoal goal(&player());
  EXPECT_THROW(goal.set_receiver(&player()), Ogre::InvalidStateException);
  EXPECT_NO_THROW(goal.set_receiver(nullptr));
}

TEST_F(BallGoals, PassScoreMethodTakesTheEarliestOfTheBest) {
  PlayerModel& giver = player();
  scene_.give_ball(giver);
  const TeamModel::PlayerList& list = scene_.home().get_field_players();
  struct tCase {
    const char* name;
    PassGoal::ScoreMethod score;
    PlayerModel* expected;
  };
  const tCase cases[] = {
      {"all equal", [](const PlayerModel*) { return 1.0f; }, list[1]},
      {"last best", [&](const PlayerModel* c) { return c == list.back() ? 5.0f : 1.0f; },
       list.back()},
      {"giver rated best", [&](const PlayerModel* c) { return c == &giver ? 9.0f : 0.0f; },
       list[1]},
  };
  for (const tCase& c : cases) {
    PassGoal goal(&giver);
    goal.set_score_method(c.score);
    goal.activate();
    goal.update(GoalScene::DT);
    EXPECT_EQ(c.expected, goal.get_receiver()) << c.name;
    goal.terminate();
    EXPECT_FALSE(goal.get_use_score_method());
    giver.stop_current();
  }
}

TEST_F(BallGoals, PassFromTheGoalMouthStepsOutFirst) {
  PlayerModel& giver = player();
  scene_.place(giver, 1.0f, 19.5f);
  scene_.give_ball(giver);
  PassGoal goal(&giver);
  goal.set_receiver(&mate(1));
  goal.activate();
  EXPECT_EQ(GOAL_RUNNING, scene_.step(goal));
  EXPECT_EQ(Ogre::Vector2(1.0f, 18.0f), goal.get_move().get_target());
  EXPECT_NE(ov::action::AT_PASS, giver.get_next_action_id());
}

TEST_F(BallGoals, HumanControlledGiverPassesNothing) {
  PlayerModel& giver = player();
  scene_.give_ball(giver);
  giver.set_human_controlled(true);
  PassGoal goal(&giver);
  goal.set_receiver(&mate(1));
  goal.activate();
  EXPECT_EQ(GOAL_COMPLETED, goal.update(GoalScene::DT));
  EXPECT_NE(ov::action::AT_PASS, giver.get_next_action_id());
}

TEST_F(BallGoals, KeeperRatesPassReceiversByTheirDistanceToTheirGoal) {
  // Home defends +20.
  struct tCase {
    Ogre::Vector2 at;
    float rating;
  };
  const tCase cases[] = {
      {{0.0f, 12.0f}, 336.0f},     // 8 m
      {{0.0f, 5.0f}, 175.0f},      // 15 m
      {{0.0f, -5.0f}, 44.0f},      // 25 m
      {{0.0f, 17.0f}, -10000.0f},  // in his goal area
  };
  PlayerModel& c = mate(1);
  for (const tCase& k : cases) {
    scene_.place(c, k.at.x, k.at.y);
    EXPECT_NEAR(k.rating, PassGoal::rate_keeper_pass_receiver(&c), 1e-3f) << k.at;
  }
}

TEST_F(BallGoals, KeeperPassGoesToTheBestRatedMate) {
  // Everyone 25 m from his goal but one at 8 m, who gets the throw.
  PlayerModel& keeper = *scene_.home().get_keeper();
  for (PlayerModel* p : scene_.home().get_field_players()) scene_.place(*p, 3.0f, -5.0f);
  scene_.place(mate(3), -4.0f, 12.0f);
  scene_.place(keeper, 0.0f, 17.0f);
  scene_.give_ball(keeper);
  PassGoal goal(&keeper);
  goal.set_use_score_method(true);
  goal.activate();
  EXPECT_EQ(GOAL_RUNNING, goal.update(GoalScene::DT));
  EXPECT_EQ(&mate(3), goal.get_receiver());
  EXPECT_EQ(ov::action::AT_PASS, keeper.get_next_action_id());
}

}  // namespace
