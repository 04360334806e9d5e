// The ball-winning team goals on two teams on court: who is sent to a free
// ball and when the choice changes, the keeper and the goal areas, a team
// without anyone to send, and how the ball is brought to a given player.
#include "ai/BallWinningGoals.h"

#include "TeamGoalSupport.h"
#include "ball/BallListener.h"
#include "ball/BallModel.h"
#include "player/PlayerModel.h"

#include <gtest/gtest.h>

namespace {

using namespace ov::ai;
using vtest::next_goal;

class BallWinningGoalsTest : public ::testing::Test {
 protected:
  BallWinningGoalsTest() {
    scene_.park(home());
    for (ov::PlayerModel* p : home().get_field_players()) players_.push_back(p);
  }

  ov::TeamModel& home() { return scene_.home(); }
  ov::BallModel& ball() { return scene_.ball(); }
  ov::PlayerModel& player(int i) { return *players_[static_cast<std::size_t>(i)]; }
  void free_ball(float x, float z, const Ogre::Vector3& velocity = Ogre::Vector3::ZERO) {
    ball().set_ball_holder(nullptr);
    ball().set_ball_owner(nullptr);
    ball().set_position(Ogre::Vector3(x, 0.1f, z));
    ball().set_velocity(velocity);
  }
  int runners() {
    int n = 0;
    for (ov::PlayerModel* p : players_) n += next_goal(*p) == AG_GETBALL ? 1 : 0;
    return n;
  }

  vtest::tTeamGoalScene scene_;
  std::vector<ov::PlayerModel*> players_;
};

TEST_F(BallWinningGoalsTest, SendsThePlayerNearestToWhereTheBallWillBe) {
  // The ball rolls towards +z: the player ahead of it is farther from the
  // ball now but nearer to where it will be.
  free_ball(0.0f, 0.0f, Ogre::Vector3(0.0f, 0.0f, 10.0f));
  vtest::tTeamGoalScene::place(player(0), 0.0f, 5.0f);
  vtest::tTeamGoalScene::place(player(1), 0.0f, -3.0f);
  GetBallTeamGoal goal(&home());
  goal.set_ignore_goal_areas(true);
  goal.activate();
  EXPECT_EQ(goal.update(1.0f / 30.0f), GOAL_RUNNING);
  EXPECT_EQ(goal.get_chosen_player(), &player(0));
  EXPECT_EQ(next_goal(player(0)), AG_GETBALL);
  EXPECT_EQ(runners(), 1);
  ASSERT_EQ(scene_.setup.get_balls.count(&player(0)), 1u);
  EXPECT_TRUE(scene_.setup.get_balls[&player(0)].ignore_goal_areas);
  EXPECT_FALSE(scene_.setup.get_balls[&player(0)].allow_human);
}

// A field player still on the bench (back from a suspension, not yet in
// again) is never sent, however near the ball by the side line he sits.
TEST_F(BallWinningGoalsTest, APlayerOnTheBenchIsNeverSent) {
  free_ball(9.8f, 1.4f);
  vtest::tTeamGoalScene::place(player(0), 11.0f, 1.5f);  // beside the ball, on the bench
  player(0).set_presence(ov::PlayerModel::PRESENCE_BENCH);
  vtest::tTeamGoalScene::place(player(1), 8.5f, 1.4f);
  GetBallTeamGoal goal(&home());
  goal.set_ignore_goal_areas(true);
  goal.activate();
  EXPECT_EQ(goal.update(1.0f / 30.0f), GOAL_RUNNING);
  EXPECT_EQ(goal.get_chosen_player(), &player(1));
  EXPECT_NE(next_goal(player(0)), AG_GETBALL);
}

// The bench lies by the side line: a chosen player who has gone there, to
// the bench or to sit out a suspension, stays nearest to a ball out by that
// line, but he no longer runs goals.
TEST_F(BallWinningGoalsTest, AChosenPlayerWhoLeavesTheCourtIsReplaced) {
  for (const bool suspended : {false, true}) {
    SCOPED_TRACE(suspended ? "sits out a suspension" : "on the bench");
    free_ball(9.8f, 1.4f);
    vtest::tTeamGoalScene::place(player(0), 9.0f, 1.4f);
    vtest::tTeamGoalScene::place(player(1), 8.5f, 1.4f);
    GetBallTeamGoal goal(&home());
    goal.set_ignore_goal_areas(true);
    goal.activate();
    goal.update(1.0f / 30.0f);
    ASSERT_EQ(goal.get_chosen_player(), &player(0));

    vtest::tTeamGoalScene::place(player(0), 11.0f, 1.5f);
    if (suspended)
      scene_.match.penalised.push_back(&player(0));
    else
      player(0).set_presence(ov::PlayerModel::PRESENCE_BENCH);
    EXPECT_EQ(goal.update(1.0f), GOAL_RUNNING);
    EXPECT_EQ(goal.get_chosen_player(), &player(1));
    EXPECT_EQ(next_goal(player(1)), AG_GETBALL);
    EXPECT_NE(next_goal(player(0)), AG_GETBALL);

    goal.terminate();
    scene_.match.penalised.clear();
    player(0).set_presence(ov::PlayerModel::PRESENCE_ON_COURT);
    vtest::agent(player(1)).set_next_goal_id(AG_NONE);
  }
}

TEST_F(BallWinningGoalsTest, TheChosenPlayerKeepsTheJobAgainstASlightlyBetterRival) {
  free_ball(0.0f, 0.0f);
  vtest::tTeamGoalScene::place(player(0), 3.0f, 0.0f);  // 9 m^2
  GetBallTeamGoal goal(&home());
  goal.activate();
  goal.update(0.01f);
  ASSERT_EQ(goal.get_chosen_player(), &player(0));

  // The chosen one is rated by half his squared distance less 1 (3.5 m^2
  // here): a rival takes over only when clearly nearer.
  for (float rival : {2.9f, 2.0f, 1.9f}) {  // 8.41, 4, 3.61 m^2
    vtest::tTeamGoalScene::place(player(1), 0.0f, rival);
    goal.update(0.2f);
    EXPECT_EQ(goal.get_chosen_player(), &player(0)) << rival;
    EXPECT_EQ(next_goal(player(1)), AG_NONE) << rival;
  }

  vtest::tTeamGoalScene::place(player(1), 0.0f, 1.8f);  // 3.24 m^2
  goal.update(0.2f);
  EXPECT_EQ(goal.get_chosen_player(), &player(1));
  EXPECT_EQ(next_goal(player(1)), AG_GETBALL);
  EXPECT_EQ(next_goal(player(0)), AG_NONE);
}

TEST_F(BallWinningGoalsTest, ABounceChoosesAgainBeforeThePeriodIsOver) {
  free_ball(0.0f, 0.0f);
  vtest::tTeamGoalScene::place(player(0), 3.0f, 0.0f);
  GetBallTeamGoal goal(&home());
  goal.activate();
  goal.update(0.01f);
  vtest::tTeamGoalScene::place(player(1), 0.0f, 1.0f);
  goal.update(0.01f);  // within the period: no new choice
  EXPECT_EQ(goal.get_chosen_player(), &player(0));
  goal.on_ball_event(ov::BE_FLOOR, nullptr);
  goal.update(0.01f);
  EXPECT_EQ(goal.get_chosen_player(), &player(1));
}

TEST_F(BallWinningGoalsTest, GoalAreasSendTheKeeperOrFail) {
  // Home defends the goal at z = +20.
  ov::PlayerModel& keeper = *home().get_keeper();
  {
    free_ball(0.0f, 18.5f);
    GetBallTeamGoal goal(&home());
    goal.activate();
    EXPECT_EQ(goal.update(0.01f), GOAL_RUNNING);
    EXPECT_EQ(goal.get_chosen_player(), &keeper);
    EXPECT_EQ(next_goal(keeper), AG_GETBALL);
    EXPECT_EQ(runners(), 0);
    goal.terminate();
  }
  {
    free_ball(0.0f, -18.5f);
    GetBallTeamGoal goal(&home());
    goal.activate();
    EXPECT_EQ(goal.update(0.01f), GOAL_FAILED);
    EXPECT_FALSE(goal.is_active());
  }
  {
    // With the goal areas ignored a field player goes, wherever the ball lies.
    free_ball(0.0f, -18.5f);
    GetBallTeamGoal goal(&home());
    goal.set_ignore_goal_areas(true);
    goal.activate();
    EXPECT_EQ(goal.update(0.01f), GOAL_RUNNING);
    EXPECT_EQ(runners(), 1);
  }
}

TEST_F(BallWinningGoalsTest, CompletesWhenTheRunnerIsDoneOrNobodyMayGo) {
  free_ball(0.0f, 0.0f);
  vtest::tTeamGoalScene::place(player(0), 3.0f, 0.0f);
  GetBallTeamGoal goal(&home());
  goal.activate();
  goal.update(0.01f);
  vtest::settle(player(0));
  EXPECT_EQ(goal.update(0.01f), GOAL_RUNNING);
  // The runner's goal ends (he got the ball): the team goal completes.
  vtest::agent(player(0)).clear_goal();
  EXPECT_EQ(goal.update(0.01f), GOAL_COMPLETED);
  EXPECT_FALSE(goal.is_active());

  // Every field player a human's, none of them to be taken: the goal
  // completes instead of failing the match.
  for (ov::PlayerModel* p : players_) p->set_human_controlled(true);
  GetBallTeamGoal humans(&home());
  humans.activate();
  EXPECT_EQ(humans.get_min_predict_dist().first, nullptr);
  EXPECT_EQ(humans.update(0.01f), GOAL_COMPLETED);
  EXPECT_EQ(runners(), 0);
}

TEST_F(BallWinningGoalsTest, HumanPlayersAreTakenWhenAsked) {
  free_ball(0.0f, 0.0f);
  vtest::tTeamGoalScene::place(player(0), 1.0f, 0.0f);
  player(0).set_human_controlled(true);
  GetBallTeamGoal goal(&home());
  goal.set_take_human_players(true);
  goal.activate();
  goal.update(0.01f);
  EXPECT_EQ(goal.get_chosen_player(), &player(0));
  EXPECT_FALSE(player(0).is_controllable());
  EXPECT_TRUE(scene_.setup.get_balls[&player(0)].allow_human);
  goal.terminate();
  EXPECT_TRUE(player(0).is_controllable());
  EXPECT_FALSE(goal.get_take_human_players());
}

TEST_F(BallWinningGoalsTest, AnEvaluatorIsSetOnlyWhileInactive) {
  GetBallTeamGoal goal(&home());
  goal.activate();
  EXPECT_THROW(goal.set_evaluator_callback(nullptr), Ogre::InvalidStateException);
}

class BallToPlayerTest : public BallWinningGoalsTest {
 protected:
  // Player 0 holds the ball at (0, 15); player 1 is the target.
  ov::PlayerModel& hold_at(float x, float z) {
    vtest::tTeamGoalScene::place(player(0), x, z);
    ball().set_ball_holder(&player(0));
    ball().set_ball_owner(&home());
    return player(0);
  }
};

TEST_F(BallToPlayerTest, AFarTargetGetsTheBallThroughTheShortestRelay) {
  ov::PlayerModel& h = hold_at(0.0f, 15.0f);
  ov::PlayerModel& target = player(1);
  vtest::tTeamGoalScene::place(target, 0.0f, -5.0f);     // 20 m away
  vtest::tTeamGoalScene::place(player(2), 0.0f, 5.0f);   // legs 100 + 100
  vtest::tTeamGoalScene::place(player(3), 5.0f, 10.0f);  // legs 50 + 250
  GetBallToPlayerGoal goal(&home());
  goal.set_target_player(&target);
  goal.set_quick_pass(true);
  goal.activate();
  EXPECT_EQ(goal.update(0.01f), GOAL_RUNNING);
  EXPECT_EQ(next_goal(h), AG_PASS);
  ASSERT_EQ(scene_.setup.passes.count(&h), 1u);
  EXPECT_EQ(scene_.setup.passes[&h].receiver, &player(2));
  EXPECT_TRUE(scene_.setup.passes[&h].quick);

  // Passing already: no new order.
  scene_.setup.passes.clear();
  goal.update(0.01f);
  EXPECT_TRUE(scene_.setup.passes.empty());
}

TEST_F(BallToPlayerTest, ANearTargetGetsTheBallDirectlyAndEndsTheGoal) {
  ov::PlayerModel& h = hold_at(0.0f, 15.0f);
  ov::PlayerModel& target = player(1);
  vtest::tTeamGoalScene::place(target, 0.0f, 4.0f);  // 11 m away
  GetBallToPlayerGoal goal(&home());
  goal.set_target_player(&target);
  goal.activate();
  goal.update(0.01f);
  EXPECT_EQ(scene_.setup.passes[&h].receiver, &target);
  EXPECT_FALSE(scene_.setup.passes[&h].quick);

  ball().set_ball_holder(&target);
  EXPECT_EQ(goal.update(0.01f), GOAL_COMPLETED);
  EXPECT_FALSE(goal.is_active());
}

TEST_F(BallToPlayerTest, WithoutTheBallTheTargetIsFavouredToFetchIt) {
  free_ball(0.0f, 0.0f);
  vtest::tTeamGoalScene::place(player(0), 2.0f, 0.0f);  // 4 m^2
  vtest::tTeamGoalScene::place(player(1), 0.0f, 5.0f);  // 25 m^2, +25 bonus
  GetBallToPlayerGoal goal(&home());
  goal.set_target_player(&player(1));
  goal.activate();
  EXPECT_EQ(goal.update(0.01f), GOAL_RUNNING);
  EXPECT_EQ(goal.get_ball_goal().get_chosen_player(), &player(1));
  EXPECT_EQ(next_goal(player(1)), AG_GETBALL);
  // Once the embedded goal has ended, the next attempt still favours him.
  goal.get_ball_goal().terminate();
  goal.update(0.01f);
  EXPECT_EQ(goal.get_ball_goal().get_chosen_player(), &player(1));
}

}  // namespace
