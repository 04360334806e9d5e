// The attack build-up on two teams on court (the line without the pivot,
// roles by formation position, running on or passing along the line, the
// hand-over to the tactical moves, a line too short to choose from), and
// the tactical-move goal over a situation interpreter of a small world.
#include "ai/AttackTeamGoals.h"

#include "LogCapture.h"
#include "TacticalFakes.h"
#include "TeamGoalSupport.h"
#include "ai/AttackGoals.h"
#include "ai/SituationData.h"
#include "ai/SituationInterpreter.h"
#include "ball/BallModel.h"
#include "bind/BindingManager.h"
#include "engine/Field.h"
#include "player/Action.h"
#include "player/PlayerModel.h"
#include "player/TeamFormation.h"
#include "player/TeamModel.h"

#include "protofileformats.pb.h"

#include <google/protobuf/text_format.h>
#include <gtest/gtest.h>

#include <qapf/RandomNumberGenerator.h>

#include <algorithm>
#include <vector>

namespace {

using namespace ov::ai;
using vtest::next_goal;

class PrepareAttackGoalTest : public ::testing::Test {
 protected:
  PrepareAttackGoalTest() : scene_(true) {}

  ov::TeamModel& home() { return scene_.home(); }
  std::int32_t position(ov::PlayerModel& p) {
    return home().get_formation_position(p, ov::TeamModel::FK_ADOPTED).identifier;
  }
  ov::PlayerModel* find(std::int32_t at) {
    for (ov::PlayerModel* p : home().get_field_players())
      if (position(*p) == at) return p;
    return nullptr;
  }
  // Who a break out of the own half is about: the enemy goal, the sign along
  // z towards it, the keeper, both wings and a back.
  struct tBreak {
    Ogre::Vector2 goal;
    float ahead;
    ov::PlayerModel* keeper;
    ov::PlayerModel* left;
    ov::PlayerModel* right;
    ov::PlayerModel* back;
  };
  tBreak break_players() {
    const Ogre::Vector2 goal = home().get_enemy_goal()->get_position_2d();
    return {goal,
            goal.y < 0.0f ? -1.0f : 1.0f,
            home().get_keeper(),
            find(proto::LA),
            find(proto::RA),
            find(proto::RL)};
  }
  static std::vector<ov::PlayerModel*> field_players(ov::TeamModel& team) {
    return {team.get_field_players().begin(), team.get_field_players().end()};
  }
  // A fresh look at the build-up: no orders given yet, the passive count
  // at `passive_left`, the home players in a row at z = 12 (home attacks the
  // goal at z = -20) and the visitors in a row at `defence_z`.
  void reset_rows(const std::vector<ov::PlayerModel*>& mates,
                  const std::vector<ov::PlayerModel*>& defenders, float defence_z,
                  float passive_left) {
    scene_.match.passive_left = passive_left;
    scene_.setup.passes.clear();
    scene_.setup.move.clear();
    for (std::size_t i = 0; i < mates.size(); ++i)
      vtest::tTeamGoalScene::place(*mates[i], -8.0f + 3.0f * static_cast<float>(i), 12.0f);
    for (std::size_t i = 0; i < defenders.size(); ++i)
      vtest::tTeamGoalScene::place(*defenders[i], -9.0f + 3.6f * static_cast<float>(i), defence_z);
  }
  void give_ball(ov::PlayerModel& p) {
    scene_.ball().set_ball_holder(&p);
    scene_.ball().set_ball_owner(&home());
  }
  // A fresh build-up with the ball given to the keeper: whom he passes to,
  // nullptr when he does not pass.
  ov::PlayerModel* keepers_pass(ov::PlayerModel& keeper) {
    PrepareAttackGoal goal(&home());
    goal.activate();
    goal.update(0.01f);
    goal.choose_target();
    give_ball(keeper);
    goal.update(0.01f);
    if (next_goal(keeper) != AG_PASS) return nullptr;
    return scene_.setup.passes[&keeper].receiver;
  }
  // The goal's line (home attacks the goal at z = -20) put across the court
  // at z = -8, 4 m apart, with the pass target at its right end; the
  // visitors parked at the side line when asked.
  std::vector<ov::PlayerModel*> line_across(PrepareAttackGoal& goal, bool park_visitors) {
    goal.update(0.01f);
    std::vector<ov::PlayerModel*> line = goal.get_line();
    if (line.size() != 5u) return {};
    for (std::size_t i = 0; i < line.size(); ++i)
      vtest::tTeamGoalScene::place(*line[i], -8.0f + 4.0f * static_cast<float>(i), -8.0f);
    if (park_visitors) scene_.park(scene_.visitor());
    goal.update(0.01f);
    while (goal.get_pass_target() != line.back()) goal.choose_target();
    return line;
  }

  vtest::tTeamGoalScene scene_;
};

TEST_F(PrepareAttackGoalTest, TheLineLeavesOutThePivotAndTheRolesFollowPositions) {
  ov::PlayerModel* pivot = find(proto::KM);
  ASSERT_NE(pivot, nullptr);
  PrepareAttackGoal goal(&home());
  goal.activate();
  EXPECT_EQ(goal.update(0.01f), GOAL_RUNNING);
  const std::vector<ov::PlayerModel*>& line = goal.get_line();
  ASSERT_EQ(line.size(), 5u);
  EXPECT_EQ(std::find(line.begin(), line.end(), pivot), line.end());
  for (std::size_t i = 1; i < line.size(); ++i)
    EXPECT_LE(line[i - 1]->get_position_2d().x, line[i]->get_position_2d().x);
  for (ov::PlayerModel* p : home().get_field_players()) {
    const std::int32_t at = position(*p);
    if (at == proto::KM)
      EXPECT_EQ(next_goal(*p), AG_PIVOT);
    else if (at == proto::RA || at == proto::LA)
      EXPECT_EQ(next_goal(*p), AG_SIDEPLAYER);
    else
      EXPECT_EQ(next_goal(*p), AG_ATTACKER);
  }
  EXPECT_EQ(next_goal(*home().get_keeper()), AG_KEEPER);
}

TEST_F(PrepareAttackGoalTest, AFarHolderRunsOnANearOnePassesOneStepTowardsTheTarget) {
  // Home attacks the goal at z = -20.
  PrepareAttackGoal goal(&home());
  goal.activate();
  // The line across the court at z = -8 (within 15 m).
  const std::vector<ov::PlayerModel*> line = line_across(goal, false);
  ASSERT_EQ(line.size(), 5u);

  ov::PlayerModel& h = *line[1];
  give_ball(h);
  goal.update(0.01f);
  EXPECT_EQ(next_goal(h), AG_PASS);
  EXPECT_EQ(scene_.setup.passes[&h].receiver, line[2]);

  // Far from the goal the holder runs on in his role.
  ov::PlayerModel& far = *line[0];
  vtest::tTeamGoalScene::place(far, -8.0f, 2.0f);
  give_ball(far);
  goal.update(0.01f);
  EXPECT_EQ(next_goal(far),
            position(far) == proto::LA || position(far) == proto::RA ? AG_SIDEPLAYER : AG_ATTACKER);
  EXPECT_EQ(scene_.setup.passes.count(&far), 0u);
}

TEST_F(PrepareAttackGoalTest, TheTargetWithTheBallHandsOverToTheTacticalMoves) {
  TeamAI* ai = team_ai_of(home());
  ASSERT_NE(ai, nullptr);
  PrepareAttackGoal goal(&home());
  goal.activate();
  EXPECT_FLOAT_EQ(goal.get_move_probability(), 0.0f);
  std::vector<float> chances;
  bool handed_over = false;
  for (int i = 0; i < 20 && !handed_over; ++i) {
    goal.update_line();
    ov::PlayerModel* target = goal.get_pass_target() ? goal.get_pass_target() : goal.get_line()[2];
    give_ball(*target);
    vtest::agent(*target).set_next_goal_id(AG_NONE);
    const std::int32_t result = goal.update(0.01f);
    handed_over = result == GOAL_COMPLETED;
    if (!handed_over) chances.push_back(goal.get_move_probability());
  }
  ASSERT_TRUE(handed_over);
  EXPECT_EQ(ai->get_next_goal_id(), TG_EXECUTE_MOVE);
  // The first idle holder only draws a target; every later one raises the chance.
  ASSERT_FALSE(chances.empty());
  EXPECT_FLOAT_EQ(chances.front(), 0.6f);
  for (std::size_t i = 1; i < chances.size(); ++i)
    EXPECT_FLOAT_EQ(chances[i], chances[i - 1] + 0.2f);
  EXPECT_LE(chances.size(), 3u);  // from the third target on the chance is 1
}

TEST_F(PrepareAttackGoalTest, TheKeeperPassesToTheNearestFieldPlayer) {
  ov::PlayerModel& keeper = *home().get_keeper();
  scene_.park(home());
  vtest::tTeamGoalScene::place(keeper, 0.0f, 18.0f);
  ov::PlayerModel& near = *home().get_field_players()[4];
  vtest::tTeamGoalScene::place(near, 2.0f, 14.0f);
  EXPECT_EQ(keepers_pass(keeper), &near);
}

TEST_F(PrepareAttackGoalTest, WingsRunAheadWhenTheBallIsWonDeepAndGetTheLongBall) {
  const auto [goal, ahead, keeper_at, left, right, back] = break_players();
  ASSERT_TRUE(keeper_at && left && right && back);
  ov::PlayerModel& keeper = *keeper_at;
  scene_.park(home());
  scene_.park(scene_.visitor());
  vtest::tTeamGoalScene::place(keeper, 0.0f, -18.0f * ahead);
  PrepareAttackGoal goal_ai(&home());
  goal_ai.activate();
  give_ball(keeper);
  struct tCase {
    float passive_left;  // of the 25 s count: 25 is a ball just won
    bool run;
  };
  for (const tCase& c : {tCase{15.0f, false}, tCase{25.0f, true}}) {
    SCOPED_TRACE(c.passive_left);
    scene_.match.passive_left = c.passive_left;
    scene_.setup.move.clear();
    goal_ai.update(0.01f);
    for (ov::PlayerModel* wing : {left, right}) {
      EXPECT_EQ(next_goal(*wing) == AG_MOVETO, c.run);
      if (!c.run) continue;
      ASSERT_TRUE(scene_.setup.move.count(wing));
      const Ogre::Vector3 to = scene_.setup.move[wing];
      EXPECT_LT(Ogre::Vector2(to.x, to.z).distance(goal), 9.0f) << "down to the enemy goal";
    }
    EXPECT_NE(next_goal(*back), AG_MOVETO) << "only the wings run";
  }
  // A wing who is through gets the keeper's long ball.
  const float side = left->get_position_2d().x < 0.0f ? -1.0f : 1.0f;
  vtest::tTeamGoalScene::place(*left, 6.0f * side, goal.y - 7.0f * ahead);
  for (ov::PlayerModel* p : scene_.visitor().get_field_players())
    vtest::tTeamGoalScene::place(*p, -9.5f * side, p->get_position().z * 0.1f);
  goal_ai.update(0.01f);
  EXPECT_EQ(next_goal(keeper), AG_PASS);
  EXPECT_EQ(scene_.setup.passes[&keeper].receiver, left);
}

// With the ball just won and the wings on their run, the keeper holds it
// for the long ball for up to 3 s, then plays the nearest team-mate; a
// wing counts as through where the ball will meet him on his run.
TEST_F(PrepareAttackGoalTest, TheKeeperWaitsForTheWingsAndLeadsARunnerThrough) {
  const auto [goal, ahead, keeper_at, left, right, back] = break_players();
  ASSERT_TRUE(keeper_at && left && right && back);
  ov::PlayerModel& keeper = *keeper_at;
  const float side = left->get_position_2d().x < 0.0f ? -1.0f : 1.0f;
  struct tCase {
    const char* what;
    float passive_left;  // of the 25 s count
    float run;           // the left wing's speed towards the goal, m/s
    ov::PlayerModel* receiver;
  };
  const tCase cases[] = {
      {"just won, the wings not yet through: he holds it", 25.0f, 0.0f, nullptr},
      {"3.5 s on: the nearest team-mate", 21.5f, 0.0f, back},
      {"just won, a wing running through: the long ball", 25.0f, 6.0f, left},
  };
  for (const tCase& c : cases) {
    SCOPED_TRACE(c.what);
    // The rest of the home team back in its own half, not through.
    float back_z = 4.0f;
    for (ov::PlayerModel* p : home().get_field_players()) {
      vtest::tTeamGoalScene::place(*p, 9.5f * side, -back_z * ahead);
      vtest::agent(*p).set_next_goal_id(AG_NONE);
      back_z += 2.0f;
    }
    vtest::agent(keeper).set_next_goal_id(AG_NONE);
    // The visitors all behind the ball, off its way.
    float z = 2.0f;
    for (ov::PlayerModel* p : scene_.visitor().get_field_players()) {
      vtest::tTeamGoalScene::place(*p, -9.5f * side, goal.y - (23.0f + z) * ahead);
      z += 1.0f;
    }
    vtest::tTeamGoalScene::place(keeper, 0.0f, -18.0f * ahead);
    vtest::tTeamGoalScene::place(*back, 2.0f, -14.0f * ahead);
    // 23 m from the goal: 6 m on over the ball's 15 m flight he is through.
    vtest::tTeamGoalScene::place(*left, 6.0f * side, goal.y - 22.2f * ahead);
    vtest::tTeamGoalScene::place(*right, -6.0f * side, -8.0f * ahead);
    left->set_velocity(Ogre::Vector3(0.0f, 0.0f, c.run * ahead));
    scene_.match.passive_left = c.passive_left;
    scene_.setup.passes.clear();
    PrepareAttackGoal goal_ai(&home());
    goal_ai.activate();
    give_ball(keeper);
    goal_ai.update(0.01f);
    goal_ai.update(0.01f);
    left->set_velocity(Ogre::Vector3::ZERO);
    if (!c.receiver) {
      EXPECT_EQ(scene_.setup.passes.count(&keeper), 0u);
      EXPECT_NE(next_goal(keeper), AG_PASS);
      EXPECT_EQ(next_goal(*right), AG_MOVETO) << "the wings run";
      continue;
    }
    EXPECT_EQ(next_goal(keeper), AG_PASS);
    EXPECT_EQ(scene_.setup.passes[&keeper].receiver, c.receiver);
  }
}

TEST_F(PrepareAttackGoalTest, ALineOfOneOrNoneStillChoosesSafely) {
  PrepareAttackGoal goal(&home());
  goal.activate();
  // Take every field player but one wing and the pivot off the list: the
  // pivot stands in on the empty wing and joins the line; with the wing
  // off as well he is the line alone, then nobody is.
  ov::PlayerModel* wing = find(proto::LA) ? find(proto::LA) : find(proto::RA);
  ov::PlayerModel* pivot = find(proto::KM);
  ASSERT_NE(wing, nullptr);
  ASSERT_NE(pivot, nullptr);
  const ov::TeamModel::PlayerList all = home().get_field_players();
  for (ov::PlayerModel* p : all)
    if (p != wing && p != pivot) home().remove_field_player(p);
  goal.update_line();
  ASSERT_EQ(goal.get_line().size(), 2u);
  home().remove_field_player(wing);
  goal.update_line();
  ASSERT_EQ(goal.get_line().size(), 1u);
  for (int i = 0; i < 10; ++i) {
    goal.choose_target();
    EXPECT_EQ(goal.get_pass_target(), pivot);
  }
  home().remove_field_player(pivot);
  goal.update_line();
  ASSERT_TRUE(goal.get_line().empty());
  goal.choose_target();
  EXPECT_EQ(goal.get_pass_target(), nullptr);
  give_ball(*pivot);
  EXPECT_EQ(goal.update(0.01f), GOAL_RUNNING);
}

TEST_F(PrepareAttackGoalTest, AHolderWhoHasLeftTheCourtGetsNoRole) {
  // A player sent off with the ball is no field player any more.
  ov::PlayerModel& h = *home().get_field_players()[1];
  vtest::tTeamGoalScene::place(h, 0.0f, 5.0f);
  home().remove_field_player(&h);
  give_ball(h);
  PrepareAttackGoal goal(&home());
  goal.activate();
  goal.update(0.01f);
  goal.choose_target();
  EXPECT_EQ(goal.update(0.01f), GOAL_RUNNING);
  EXPECT_EQ(std::find(goal.get_line().begin(), goal.get_line().end(), &h), goal.get_line().end());
  EXPECT_EQ(next_goal(h), AG_ATTACKER);
}

// A team-mate on his way off the court (a change decided, or running to
// the substitution area) is left out of the line and gets no pass: along
// the line the ball goes to the next player, the keeper's to the next nearest.
TEST_F(PrepareAttackGoalTest, ATeamMateOnHisWayOffGetsNoPass) {
  for (const std::int32_t leaving : {AG_INTERCHANGE, AG_TIMEPENALITY}) {
    SCOPED_TRACE(leaving);
    {
      PrepareAttackGoal goal(&home());
      goal.activate();
      const std::vector<ov::PlayerModel*> line = line_across(goal, true);
      ASSERT_EQ(line.size(), 5u);
      ov::PlayerModel& off = *line[2];
      vtest::agent(off).set_next_goal_id(leaving);
      vtest::agent(off).set_accepts_goals(false);
      ov::PlayerModel& h = *line[1];
      give_ball(h);
      goal.update(0.01f);
      EXPECT_EQ(std::find(goal.get_line().begin(), goal.get_line().end(), &off),
                goal.get_line().end());
      ASSERT_EQ(next_goal(h), AG_PASS);
      EXPECT_NE(scene_.setup.passes[&h].receiver, &off);
      EXPECT_NE(scene_.setup.passes[&h].receiver, nullptr);
      vtest::agent(off).set_accepts_goals(true);
      vtest::agent(off).set_next_goal_id(AG_NONE);
    }
    {
      scene_.setup.passes.clear();
      ov::PlayerModel& keeper = *home().get_keeper();
      scene_.park(home());
      vtest::tTeamGoalScene::place(keeper, 0.0f, 18.0f);
      ov::PlayerModel& nearest = *home().get_field_players()[4];
      ov::PlayerModel& next = *home().get_field_players()[3];
      vtest::tTeamGoalScene::place(nearest, 2.0f, 14.0f);
      vtest::tTeamGoalScene::place(next, -3.0f, 13.0f);
      vtest::agent(nearest).set_next_goal_id(leaving);
      vtest::agent(nearest).set_accepts_goals(false);
      EXPECT_EQ(keepers_pass(keeper), &next);
      vtest::agent(nearest).set_accepts_goals(true);
      vtest::agent(nearest).set_next_goal_id(AG_NONE);
    }
  }
}

TEST_F(PrepareAttackGoalTest, APassWithAnOpponentInItsWayGoesTheOtherWayAlongTheLine) {
  // Home attacks the goal at z = -20; the line across the court at z = -8,
  // the target at its right end; the visitors parked at the side line.
  PrepareAttackGoal goal(&home());
  goal.activate();
  const std::vector<ov::PlayerModel*> line = line_across(goal, true);
  ASSERT_EQ(line.size(), 5u);
  // A defender between the holder and the next player towards the target.
  vtest::tTeamGoalScene::place(*scene_.visitor().get_field_players()[0], -2.0f, -8.3f);
  ov::PlayerModel& h = *line[1];
  give_ball(h);
  goal.update(0.01f);
  EXPECT_EQ(next_goal(h), AG_PASS);
  EXPECT_EQ(scene_.setup.passes[&h].receiver, line[0]);
  EXPECT_EQ(goal.get_pass_target(), line[0]);
}

TEST_F(PrepareAttackGoalTest, PassLanesAreBlockedByOpponentsInTheBallsWay) {
  // The holder at (0, 0) passes to (0, -10); one visitor placed, the rest
  // parked at the side line.
  const struct {
    float x, z;
    bool open;
    const char* name;
  } cases[] = {{0.0f, -5.0f, false, "half-way on the line"},
               {0.8f, -2.0f, false, "0.8 m beside it"},
               {1.2f, -5.0f, true, "1.2 m beside it"},
               {0.0f, -9.0f, true, "marking the receiver, a metre before him"},
               {0.3f, -0.8f, false, "pressing the holder in front"},
               {0.0f, 2.0f, true, "behind the holder"},
               {0.3f, -11.0f, true, "behind the receiver"}};
  ov::PlayerModel& h = *home().get_field_players()[1];
  ov::PlayerModel& r = *home().get_field_players()[2];
  vtest::tTeamGoalScene::place(h, 0.0f, 0.0f);
  vtest::tTeamGoalScene::place(r, 0.0f, -10.0f);
  ov::PlayerModel& d = *scene_.visitor().get_field_players()[0];
  for (const auto& c : cases) {
    scene_.park(scene_.visitor());
    vtest::tTeamGoalScene::place(d, c.x, c.z);
    EXPECT_EQ(home().is_pass_lane_open(h, r), c.open) << c.name;
  }
}

TEST_F(PrepareAttackGoalTest, LateInTheAttackTheHolderPlaysAMove) {
  // Seconds left on the passive-play count: early the ball goes along the
  // line, in the last seconds whoever has it starts a tactical move.
  for (const float left : {15.0f, 4.0f}) {
    SCOPED_TRACE(left);
    scene_.match.passive_left = left;
    scene_.setup.passes.clear();
    TeamAI* ai = team_ai_of(home());
    ASSERT_NE(ai, nullptr);
    ai->set_next_goal_id(TG_NONE);
    PrepareAttackGoal goal(&home());
    goal.activate();
    const std::vector<ov::PlayerModel*> line = line_across(goal, true);
    ASSERT_EQ(line.size(), 5u);
    ov::PlayerModel& h = *line[1];
    give_ball(h);
    vtest::agent(h).set_next_goal_id(AG_NONE);
    const bool late = left < 8.0f;
    EXPECT_EQ(goal.update(0.01f), late ? GOAL_COMPLETED : GOAL_RUNNING);
    EXPECT_EQ(ai->get_next_goal_id(), late ? TG_EXECUTE_MOVE : TG_NONE);
    EXPECT_EQ(scene_.setup.passes.count(&h), late ? 0u : 1u);
  }
}

TEST_F(PrepareAttackGoalTest, EarlyInAPossessionARunnerPastTheDefenceGetsTheBallAndShoots) {
  // Home attacks the goal at z = -20. Its players are back in their own
  // half but one runner; one visitor is between him and the goal, the rest
  // are behind him.
  const std::vector<ov::PlayerModel*> mates = field_players(home());
  const std::vector<ov::PlayerModel*> defenders = field_players(scene_.visitor());
  ASSERT_GE(mates.size(), 3u);
  ASSERT_GE(defenders.size(), 3u);
  ov::PlayerModel& holder = *mates[0];
  ov::PlayerModel& runner = *mates[1];
  for (const bool fresh : {false, true}) {
    SCOPED_TRACE(fresh ? "a fresh possession" : "half-way through the count");
    reset_rows(mates, defenders, 4.0f, fresh ? 24.0f : 15.0f);
    vtest::tTeamGoalScene::place(holder, 0.0f, 10.0f);
    vtest::tTeamGoalScene::place(runner, 2.0f, -11.0f);
    vtest::tTeamGoalScene::place(*defenders[0], -3.0f, -16.0f);
    PrepareAttackGoal goal(&home());
    goal.activate();
    give_ball(holder);
    goal.update(0.01f);
    ASSERT_EQ(scene_.setup.passes.count(&holder), fresh ? 1u : 0u);
    if (!fresh) continue;
    EXPECT_EQ(next_goal(holder), AG_PASS);
    EXPECT_EQ(scene_.setup.passes[&holder].receiver, &runner);

    // With the ball he runs in towards the goal, and near it shoots.
    give_ball(runner);
    vtest::agent(runner).set_next_goal_id(AG_NONE);
    goal.update(0.01f);
    EXPECT_EQ(next_goal(runner), AG_MOVETO);
    ASSERT_EQ(scene_.setup.move.count(&runner), 1u);
    const Ogre::Vector3 spot = scene_.setup.move[&runner];
    EXPECT_LT(Ogre::Vector2(spot.x, spot.z).distance(Ogre::Vector2(0.0f, -20.0f)), 8.0f);
    vtest::tTeamGoalScene::place(runner, 1.0f, -14.0f);
    goal.update(0.01f);
    EXPECT_TRUE(runner.get_current_action_id() == ov::action::AT_THROW ||
                runner.get_next_action_id() == ov::action::AT_THROW);
  }
}

TEST_F(PrepareAttackGoalTest, ARunnerWithTwoDefendersBackStillGetsTheLongBall) {
  // A fast break is on while the defence is not back: with up to two
  // opponents nearer the goal than the runner the holder plays him; a third
  // one back makes it a set attack. Home attacks the goal at z = -20.
  const std::vector<ov::PlayerModel*> mates = field_players(home());
  const std::vector<ov::PlayerModel*> defenders = field_players(scene_.visitor());
  ASSERT_GE(mates.size(), 3u);
  ASSERT_GE(defenders.size(), 4u);
  ov::PlayerModel& holder = *mates[0];
  ov::PlayerModel& runner = *mates[1];
  // Between the runner and the goal, off the ball's way to him.
  const Ogre::Vector2 back[] = {Ogre::Vector2(-3.0f, -16.0f), Ogre::Vector2(4.5f, -16.0f),
                                Ogre::Vector2(-5.5f, -14.5f)};
  struct tCase {
    int back;
    bool played;
  };
  for (const tCase c : {tCase{0, true}, tCase{1, true}, tCase{2, true}, tCase{3, false}}) {
    SCOPED_TRACE(c.back);
    reset_rows(mates, defenders, 4.0f, 24.0f);
    vtest::tTeamGoalScene::place(holder, 0.0f, 10.0f);
    vtest::tTeamGoalScene::place(runner, 2.0f, -11.0f);
    for (int i = 0; i < c.back; ++i)
      vtest::tTeamGoalScene::place(*defenders[static_cast<std::size_t>(i)], back[i].x, back[i].y);
    PrepareAttackGoal goal(&home());
    goal.activate();
    give_ball(holder);
    goal.update(0.01f);
    const bool played =
        scene_.setup.passes.count(&holder) && scene_.setup.passes[&holder].receiver == &runner;
    EXPECT_EQ(played, c.played);
  }
}

// A runner through the defence who gets the ball while a walk of his own is
// still under way (his place on the line at a kick-off, a run down the wing)
// is turned towards the goal; he does not stand with the ball on his old
// walk's errand while the break claims him from the build-up.
TEST_F(PrepareAttackGoalTest, AThroughHolderOnAnotherWalkIsTurnedTowardsTheGoal) {
  const std::vector<ov::PlayerModel*> mates = field_players(home());
  const std::vector<ov::PlayerModel*> defenders = field_players(scene_.visitor());
  ASSERT_GE(mates.size(), 2u);
  ov::PlayerModel& runner = *mates[1];
  const struct {
    const char* what;
    Ogre::Vector2 at;  // where he holds the ball (home attacks the goal at z = -20)
  } cases[] = {
      {"just over the centre line", {0.5f, -0.3f}},
      {"in the enemy half", {-3.0f, -7.0f}},
      {"on the wing", {7.0f, -9.0f}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // A fresh possession; the defence is caught behind the ball but one.
    reset_rows(mates, defenders, 6.0f, 24.0f);
    vtest::tTeamGoalScene::place(*defenders[0], -3.0f, -16.0f);
    vtest::tTeamGoalScene::place(runner, c.at.x, c.at.y);
    PrepareAttackGoal goal(&home());
    goal.activate();
    give_ball(runner);
    // On his way back to his own half when the ball came.
    vtest::agent(runner).set_next_goal_id(AG_MOVETO);
    vtest::agent(runner).update(0.01f);
    ASSERT_EQ(vtest::agent(runner).get_current_goal_id(), AG_MOVETO);
    goal.update(0.01f);
    EXPECT_EQ(next_goal(runner), AG_MOVETO);
    ASSERT_EQ(scene_.setup.move.count(&runner), 1u) << "no new walk: he keeps his old one";
    const Ogre::Vector3 spot = scene_.setup.move[&runner];
    const Ogre::Vector2 to(spot.x, spot.z);
    EXPECT_LT(to.distance(Ogre::Vector2(0.0f, -20.0f)), 8.0f);
    EXPECT_LT(to.distance(Ogre::Vector2(0.0f, -20.0f)), c.at.distance(Ogre::Vector2(0.0f, -20.0f)));
  }
}

// --- The tactical-move goal ---

const char* const ONE_SITUATION = R"(
roles { name: "Ballfuehrer" conditions { first_binding { name: "IHaveTheBall" } } }
roles { name: "Mitspieler" conditions { first_binding { name: "IHaveTheBall" } not: true } }
situations { name: "S"
  conditions { first_binding { name: "MyTeamHasBall" } }
  roles { name: "W" meta_role_name: "Ballfuehrer" position { type: T_ZONE zone_ids: "24" } }
  roles { name: "M" meta_role_name: "Mitspieler" position { type: T_ZONE zone_ids: "23" } }
  moves { name: "Z" chance: 1
    agent_orders { bound_role_name: "Ballfuehrer : W"
      orders { name: "PassBall" parameters: "Mitspieler : M" } }
    agent_orders { bound_role_name: "Mitspieler : M"
      orders { name: "ThrowBall" parameters: "2" } } } })";

class ExecuteMoveGoalTest : public ::testing::Test {
 protected:
  ExecuteMoveGoalTest() : zones_(ov::Field::read_layout("test.sit")), world_(zones_) {
    random_.seed(11);
  }

  std::unique_ptr<SituationInterpreter> interpreter(const std::string& text) {
    proto::nDataModel data;
    EXPECT_TRUE(google::protobuf::TextFormat::ParseFromString(text, &data));
    auto made = std::make_unique<SituationInterpreter>(random_, catalogue_, world_, team_);
    made->build(data);
    return made;
  }
  void tick(ExecuteMoveGoal& goal, std::int32_t& result) {
    world_.step(team_);
    result = goal.update(1.0f / 30.0f);
  }

  vtest::tTeamGoalScene scene_;
  ov::bind::BindingManager catalogue_;
  ov::CourtZones zones_;
  vtest::FakeMatch world_;
  vtest::FakeTeam team_;
  qapf::RandomNumberGenerator random_;
};

TEST_F(ExecuteMoveGoalTest, RunsTheChosenMoveToItsEndThenCompletes) {
  vtest::FakePlayer& w = team_.add(world_, "W", Ogre::Vector2(0.0f, 8.0f));
  vtest::FakePlayer& m = team_.add(world_, "M", Ogre::Vector2(5.0f, 8.0f));
  world_.holder = &w;
  world_.ball = w.position;
  ExecuteMoveGoal goal(&scene_.home());
  goal.set_interpreter(interpreter(ONE_SITUATION));
  goal.activate();
  std::int32_t result = goal.update(1.0f / 30.0f);
  EXPECT_EQ(result, GOAL_RUNNING);
  EXPECT_EQ(goal.get_mode(), ExecuteMoveGoal::MODE_RUNNING);
  int ticks = 0;
  while (result == GOAL_RUNNING && ticks++ < 90) tick(goal, result);
  EXPECT_EQ(result, GOAL_COMPLETED);
  EXPECT_EQ(m.throws, 1);
  EXPECT_EQ(goal.get_mode(), ExecuteMoveGoal::MODE_CHOOSING);
  EXPECT_EQ(goal.get_interpreter()->get_state(), SituationInterpreter::IS_IDLE);
}

// While a move runs, the field players it gives nothing to do take their
// attacking places (a wing left out stood rooted at his corner); one with
// a goal of his own keeps it, the holder is the move's.
TEST_F(ExecuteMoveGoalTest, PlayersTheMoveLeavesOutTakeTheirAttackingPlaces) {
  vtest::FakePlayer& w = team_.add(world_, "W", Ogre::Vector2(0.0f, 8.0f));
  team_.add(world_, "M", Ogre::Vector2(5.0f, 8.0f));
  world_.holder = &w;
  ov::TeamModel& home = scene_.home();
  const ov::TeamModel::PlayerList& field = home.get_field_players();
  ASSERT_GE(field.size(), 3u);
  ov::PlayerModel& holder = *field[0];
  ov::PlayerModel& walking = *field[1];
  scene_.ball().set_ball_holder(&holder);
  scene_.ball().set_ball_owner(&home);
  vtest::agent(walking).set_next_goal_id(AG_MOVETO);
  ExecuteMoveGoal goal(&home);
  goal.set_interpreter(interpreter(ONE_SITUATION));
  goal.activate();
  ASSERT_EQ(goal.update(1.0f / 30.0f), GOAL_RUNNING);
  ASSERT_EQ(goal.get_interpreter()->get_state(), SituationInterpreter::IS_RUNNING);
  int wings = 0;
  for (ov::PlayerModel* p : field) {
    const std::int32_t at = home.get_formation_position(*p, ov::TeamModel::FK_ADOPTED).identifier;
    std::int32_t expected = at == proto::LA || at == proto::RA ? AG_SIDEPLAYER
                            : at == proto::KM                  ? AG_PIVOT
                                                               : AG_ATTACKER;
    if (p == &holder) expected = AG_NONE;
    if (p == &walking) expected = AG_MOVETO;
    if (expected == AG_SIDEPLAYER) ++wings;
    EXPECT_EQ(next_goal(*p), expected) << p->get_entry().get_short_name() << " at " << at;
  }
  EXPECT_GE(wings, 1) << "a wing among those left out";
}

TEST_F(ExecuteMoveGoalTest, TerminatingCancelsARunningMove) {
  vtest::FakePlayer& w = team_.add(world_, "W", Ogre::Vector2(0.0f, 8.0f));
  team_.add(world_, "M", Ogre::Vector2(5.0f, 8.0f));
  world_.holder = &w;
  ExecuteMoveGoal goal(&scene_.home());
  goal.set_interpreter(interpreter(ONE_SITUATION));
  goal.activate();
  ASSERT_EQ(goal.update(1.0f / 30.0f), GOAL_RUNNING);
  ASSERT_EQ(goal.get_interpreter()->get_state(), SituationInterpreter::IS_RUNNING);
  goal.terminate();
  EXPECT_FALSE(goal.is_active());
  EXPECT_EQ(goal.get_interpreter()->get_state(), SituationInterpreter::IS_IDLE);
}

TEST_F(ExecuteMoveGoalTest, CompletesAtOnceWithoutASituationOrOutsideOpenPlay) {
  {
    // Nobody holds the ball: no situation is valid.
    team_.add(world_, "W", Ogre::Vector2(0.0f, 8.0f));
    ExecuteMoveGoal goal(&scene_.home());
    goal.set_interpreter(interpreter(ONE_SITUATION));
    goal.activate();
    EXPECT_EQ(goal.update(1.0f / 30.0f), GOAL_COMPLETED);
  }
  {
    ExecuteMoveGoal goal(&scene_.home());
    goal.activate();
    EXPECT_EQ(goal.update(1.0f / 30.0f), GOAL_COMPLETED);  // no interpreter
  }
  {
    vtest::FakePlayer& w = *team_.players.front();
    team_.add(world_, "M", Ogre::Vector2(5.0f, 8.0f));
    world_.holder = &w;
    ExecuteMoveGoal goal(&scene_.home());
    goal.set_interpreter(interpreter(ONE_SITUATION));
    goal.activate();
    scene_.match.state = ov::MS_THROWIN;
    EXPECT_EQ(goal.update(1.0f / 30.0f), GOAL_COMPLETED);
    EXPECT_EQ(goal.get_interpreter()->get_state(), SituationInterpreter::IS_IDLE);
  }
}

TEST_F(ExecuteMoveGoalTest, AnErrorOfTheTacticalAIIsLoggedAndResetsTheGoal) {
  // A condition whose query raises while the match is playing.
  const std::string failing = R"(
roles { name: "Ballfuehrer" conditions { first_binding { name: "IHaveTheBall" } } }
situations { name: "Kaputt"
  conditions { first_binding { name: "EnemyGetBall" } }
  roles { name: "W" meta_role_name: "Ballfuehrer" position { type: T_ZONE zone_ids: "24" } }
  moves { name: "Z" chance: 1
    agent_orders { bound_role_name: "Ballfuehrer : W"
      orders { name: "ThrowBall" parameters: "2" } } } })";
  vtest::FakePlayer& w = team_.add(world_, "W", Ogre::Vector2(0.0f, 8.0f));
  world_.holder = &w;
  vtest::LogCapture log;
  ExecuteMoveGoal goal(&scene_.home());
  goal.set_interpreter(interpreter(failing));
  goal.activate();
  std::int32_t result = GOAL_RUNNING;
  EXPECT_NO_THROW(result = goal.update(1.0f / 30.0f));
  EXPECT_EQ(result, GOAL_COMPLETED);
  EXPECT_EQ(goal.get_error_count(), 1);
  EXPECT_EQ(goal.get_mode(), ExecuteMoveGoal::MODE_CHOOSING);
  EXPECT_EQ(goal.get_interpreter()->get_state(), SituationInterpreter::IS_IDLE);
  EXPECT_TRUE(log.contains("EnemyGetBall::call is unstable"));
  // The next hand-over tries again; strict mode raises.
  goal.set_strict(true);
  EXPECT_THROW(goal.update(1.0f / 30.0f), std::exception);
  EXPECT_EQ(goal.get_error_count(), 2);
}

}  // namespace

namespace {

// Who plays which attack place while players are out: an empty wing's
// place goes to the back on that side, or to the pivot when that back is
// out too; everybody else keeps his own.
TEST(AttackWidth, AnEmptyWingsPlaceIsDealtToTheBackBesideItOrThePivot) {
  enum eOut { SUSPENDED, GOING_OFF };
  struct tOut {
    std::int32_t position;
    eOut how;
  };
  struct tDeal {
    std::int32_t from, to;
  };
  const struct {
    const char* what;
    std::vector<tOut> out;
    std::vector<tDeal> dealt;  // the others keep their own places
  } cases[] = {
      {"all on court", {}, {}},
      {"left wing suspended", {{proto::LA, SUSPENDED}}, {{proto::RL, proto::LA}}},
      {"right wing on his way off", {{proto::RA, GOING_OFF}}, {{proto::RR, proto::RA}}},
      {"both wings suspended",
       {{proto::LA, SUSPENDED}, {proto::RA, SUSPENDED}},
       {{proto::RL, proto::LA}, {proto::RR, proto::RA}}},
      {"right back and right wing suspended",
       {{proto::RR, SUSPENDED}, {proto::RA, SUSPENDED}},
       {{proto::KM, proto::RA}}},
      {"left back on his way off, both wings suspended",
       {{proto::RL, GOING_OFF}, {proto::LA, SUSPENDED}, {proto::RA, SUSPENDED}},
       {{proto::KM, proto::LA}, {proto::RR, proto::RA}}},
      {"a back suspended", {{proto::RL, SUSPENDED}}, {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    vtest::tTeamGoalScene scene(true);
    ov::TeamModel& home = scene.home();
    ov::TeamFormation& formation = *home.get_formation();
    for (const tOut& o : c.out) {
      ov::PlayerModel& p = *formation.get_position(o.position).actual;
      if (o.how == GOING_OFF) {
        vtest::agent(p).set_next_goal_id(AG_INTERCHANGE);
        continue;
      }
      home.take_off_field(p);
      home.remove_field_player(&p);
    }
    for (ov::PlayerModel* p : home.get_field_players()) {
      const std::int32_t own = home.get_formation_position(*p, ov::TeamModel::FK_ATTACK).identifier;
      std::int32_t expected = own;
      for (const tDeal& d : c.dealt)
        if (d.from == own) expected = d.to;
      const ov::tPosition& place = attack_place_of(home, *p);
      EXPECT_EQ(place.identifier, expected) << "the player of " << own;
      EXPECT_EQ(place.position_2d, formation.get_position(expected).position_2d);
    }
  }
}

// A wing sitting out a suspension leaves his side of the attack empty; the
// attack's places are dealt again so that from a few seconds into the set
// attack somebody holds that side out wide of the goal area (15 m across),
// while the other wing is still in along the goal-area line after a run in.
TEST(AttackWidth, AWingSuspendedHisSideIsStillHeldWide) {
  constexpr float HALF_WIDTH = 7.5f;  // the goal area's half width (m)
  constexpr int HELD_FROM = 3 * 30;   // ticks: from 3 s into the attack
  constexpr int LOOKED_TO = 9 * 30;   // to 9 s
  for (const std::int32_t missing : {proto::LA, proto::RA}) {
    SCOPED_TRACE(missing == proto::LA ? "left wing suspended" : "right wing suspended");
    vtest::tTeamGoalScene scene(true);
    ov::TeamModel& home = scene.home();  // attacks the goal at z = -20
    scene.visitor().set_team_state(ov::TS_DEFEND);
    ov::TeamFormation& formation = *home.get_formation();
    ov::PlayerModel* out = formation.get_position(missing).actual;
    ov::PlayerModel* other =
        formation.get_position(missing == proto::LA ? proto::RA : proto::LA).actual;
    ov::PlayerModel* centre = formation.get_position(proto::RM).actual;
    ASSERT_TRUE(out && other && centre);
    const float side = formation.get_position(missing).position_2d.x < 0.0f ? -1.0f : 1.0f;
    home.take_off_field(*out);
    home.remove_field_player(out);
    vtest::tTeamGoalScene::place(*out, 11.0f, 1.0f);
    // The other wing in along the goal-area line on the side of the empty
    // place, the centre back with the ball.
    vtest::tTeamGoalScene::place(*other, side * 3.0f, -13.0f);
    vtest::tTeamGoalScene::place(*centre, 0.0f, -10.5f);
    scene.ball().set_ball_holder(centre);
    scene.ball().set_ball_owner(&home);
    int empty = 0;
    for (int tick = 0; tick < LOOKED_TO; ++tick) {
      scene.game.run(1);
      if (tick < HELD_FROM) continue;
      bool held = false;
      for (ov::PlayerModel* p : home.get_field_players())
        held = held || p->get_position_2d().x * side >= HALF_WIDTH;
      if (!held) ++empty;
    }
    EXPECT_EQ(empty, 0) << "ticks with nobody out wide on the empty wing's side";
  }
}

}  // namespace
