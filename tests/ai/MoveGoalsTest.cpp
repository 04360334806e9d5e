// The movement and positioning goals: running to a point, standing, holding
// the formation position, following a path and leaving an area.

#include "GoalScene.h"

#include "ai/AttackGoals.h"
#include "ai/BallGoals.h"
#include "ai/DefenceGoals.h"
#include "ai/MoveGoals.h"
#include "movement/MovementEnums.h"
#include "player/Action.h"

#include <OgreException.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <memory>
#include <vector>

using namespace vtest;
using ov::PlayerModel;
using ov::TeamModel;
using namespace ov::ai;

namespace {

class MoveGoals : public ::testing::Test {
 protected:
  GoalScene scene_;
  PlayerModel& player() { return *scene_.home().get_field_players()[0]; }
  Ogre::Vector2 attack_position(PlayerModel& p) {
    return scene_.home().get_formation_position(p, TeamModel::FK_ATTACK).position_2d;
  }
  Ogre::Vector2 defence_position(PlayerModel& p) {
    return scene_.home().get_formation_position(p, TeamModel::FK_DEFENCE).position_2d;
  }
};

TEST_F(MoveGoals, MoveToReachesTargetAndCompletesOnceInactive) {
  struct tCase {
    Ogre::Vector2 from, to;
    bool animated;
  };
  const tCase cases[] = {
      {{0.0f, 5.0f}, {0.0f, 5.5f}, false},      // half a metre
      {{-6.0f, 10.0f}, {6.0f, -10.0f}, false},  // across the court
      {{3.0f, 3.0f}, {3.0f, 3.0f}, false},      // already there
      {{-2.0f, 4.0f}, {3.0f, -4.0f}, true},
  };
  for (const tCase& c : cases) {
    GoalScene scene(c.animated);
    PlayerModel& p = *scene.home().get_field_players()[0];
    scene.place(p, c.from.x, c.from.y);
    MoveToGoal move(&p);
    move.set_target(c.to);
    move.activate();
    const tGoalRun run = scene.run(move, 300);
    EXPECT_EQ(GOAL_COMPLETED, run.result) << c.to;
    EXPECT_FALSE(move.is_active());
    EXPECT_LT(p.get_position_2d().distance(c.to), c.animated ? 0.3f : 0.1f) << c.to;
    // 6 m/s at most: the far run takes its time.
    EXPECT_GE(run.ticks, static_cast<int>(c.from.distance(c.to) / 6.0f * 30.0f)) << c.to;
  }
}

TEST_F(MoveGoals, MoveToHoldsBackWhileACatchOrGrabWaitsForTheFreeBall) {
  struct tCase {
    ov::action::eActionType action;
    bool ball_held;
    bool ordered;
  };
  const tCase cases[] = {
      {ov::action::AT_NONE, false, true},
      {ov::action::AT_GRAB, false, false},
      {ov::action::AT_CATCH, false, false},
      {ov::action::AT_GRAB, true, true},
  };
  for (const tCase& c : cases) {
    GoalScene scene;
    PlayerModel& p = *scene.home().get_field_players()[1];
    PlayerModel& other = *scene.visitor().get_field_players()[1];
    plain_actions(p);
    ManualMotion& body = manual_motion(p);
    if (c.ball_held)
      scene.give_ball(other);
    else
      scene.free_ball(5.0f, 5.0f);
    if (c.action != ov::action::AT_NONE) {
      p.request_action(c.action);
      p.update_executor(GoalScene::DT);
      ASSERT_EQ(c.action, p.get_current_action_id());
    }
    MoveToGoal move(&p);
    move.set_target(Ogre::Vector2(1.0f, 1.0f));
    move.activate();
    move.update(GoalScene::DT);
    EXPECT_EQ(c.ordered, !body.idle) << c.action << " held " << c.ball_held;
  }
}

// Every goal that follows the human rule fails at once for a human-controlled
// player; the run-free goal and a goal that allows human control go on.
TEST_F(MoveGoals, HumanControlFailsTheGoalsThatDoNotAllowIt) {
  struct tCase {
    const char* name;
    std::function<std::unique_ptr<AgentGoal>(PlayerModel*)> make;
    bool allow;
    std::int32_t expected;
  };
  auto make_path = [](PlayerModel* p) {
    auto g = std::make_unique<MovePathGoal>(p);
    g->set_path({Ogre::Vector2(1.0f, 1.0f)});
    return std::unique_ptr<AgentGoal>(std::move(g));
  };
  const tCase cases[] = {
      {"move", [](PlayerModel* p) { return std::make_unique<MoveToGoal>(p); }, false, GOAL_FAILED},
      {"move allowed", [](PlayerModel* p) { return std::make_unique<MoveToGoal>(p); }, true,
       GOAL_RUNNING},
      {"wait", [](PlayerModel* p) { return std::make_unique<WaitGoal>(p); }, false, GOAL_FAILED},
      {"position", [](PlayerModel* p) { return std::make_unique<GoOnPositionGoal>(p); }, false,
       GOAL_FAILED},
      {"path", make_path, false, GOAL_FAILED},
      {"pivot", [](PlayerModel* p) { return std::make_unique<PivotGoal>(p); }, false, GOAL_FAILED},
      {"attacker", [](PlayerModel* p) { return std::make_unique<AttackerGoal>(p); }, false,
       GOAL_FAILED},
      {"side", [](PlayerModel* p) { return std::make_unique<SidePlayerGoal>(p); }, false,
       GOAL_FAILED},
      {"get ball", [](PlayerModel* p) { return std::make_unique<GetBallGoal>(p); }, false,
       GOAL_FAILED},
      {"run free", [](PlayerModel* p) { return std::make_unique<RunFreeGoal>(p); }, false,
       GOAL_RUNNING},
  };
  scene_.free_ball(0.0f, 0.0f);
  PlayerModel& p = player();
  p.set_human_controlled(true);
  for (const tCase& c : cases) {
    std::unique_ptr<AgentGoal> goal = c.make(&p);
    goal->set_allow_human_control(c.allow);
    goal->activate();
    EXPECT_EQ(c.expected, goal->update(GoalScene::DT)) << c.name;
    goal->terminate();
  }
}

TEST_F(MoveGoals, AHumanTakingOverOrATimePenaltyEndsTheGoal) {
  MoveToGoal move(&player());
  for (bool penalty : {false, true}) {
    move.activate();
    struct tOther : tGoalMessage {};
    move.handle_message(tOther());
    EXPECT_TRUE(move.is_active());
    if (penalty)
      move.handle_message(tGetTimePenality());
    else
      move.handle_message(tHumanGetControlMessage());
    EXPECT_FALSE(move.is_active());
  }
}

TEST_F(MoveGoals, WaitStopsTheRunningPlayer) {
  PlayerModel& p = player();
  scene_.place(p, 0.0f, 8.0f);
  p.get_motion().move_to(
      qomgal::tTransform(Ogre::Vector3(0.0f, 0.0f, -8.0f), Ogre::Quaternion::IDENTITY),
      ov::movement::MLT_RUN, false);
  scene_.game->run(5);
  WaitGoal wait(&p);
  wait.activate();
  scene_.run(wait, 10);
  const Ogre::Vector2 stood = p.get_position_2d();
  EXPECT_EQ(GOAL_RUNNING, scene_.run(wait, 30).result);
  EXPECT_LT(p.get_position_2d().distance(stood), 0.01f);
  EXPECT_GT(stood.y, 5.0f);
}

TEST_F(MoveGoals, PositionFollowsTheAdoptedFormationWithTheOffset) {
  PlayerModel& p = player();
  const Ogre::Vector2 offset(1.0f, -0.5f);
  GoOnPositionGoal goal(&p);
  goal.set_offset(offset);
  scene_.place(p, 0.0f, 0.0f);
  ASSERT_EQ(ov::TS_ATTACK, p.get_adopted_team_state());
  goal.activate();
  EXPECT_EQ(GoOnPositionGoal::FT_ATTACK, goal.get_formation_type());
  const Ogre::Vector2 attack = attack_position(p) + offset;
  EXPECT_EQ(attack, goal.get_move().get_target());
  EXPECT_EQ(GOAL_RUNNING, scene_.run(goal, 150).result);
  EXPECT_LT(p.get_position_2d().distance(attack), 0.1f);

  // The team turns to defence; the player follows once he adopted it.
  scene_.home().set_team_state(ov::TS_DEFEND);
  for (int i = 0; i < 90 && p.get_adopted_team_state() != ov::TS_DEFEND; ++i) scene_.game->run(1);
  ASSERT_EQ(ov::TS_DEFEND, p.get_adopted_team_state());
  scene_.step(goal);
  EXPECT_EQ(GoOnPositionGoal::FT_DEFENCE, goal.get_formation_type());
  const Ogre::Vector2 defence = defence_position(p) + offset;
  EXPECT_EQ(defence, goal.get_move().get_target());
  // A reposition walks unless his place is far: time for the walk.
  EXPECT_EQ(GOAL_RUNNING, scene_.run(goal, 450).result);
  EXPECT_LT(p.get_position_2d().distance(defence), 0.1f);
}

TEST_F(MoveGoals, PathVisitsEveryPointInOrderThenCompletes) {
  PlayerModel& p = player();
  scene_.place(p, 0.0f, 0.0f);
  const std::vector<Ogre::Vector2> path = {{2.0f, 0.0f}, {2.0f, 3.0f}, {-1.0f, 3.0f}};
  MovePathGoal goal(&p);
  goal.set_path(path);
  goal.activate();
  std::size_t reached = 0;
  std::int32_t result = GOAL_RUNNING;
  for (int i = 0; i < 300 && result == GOAL_RUNNING; ++i) {
    result = scene_.step(goal);
    if (reached < path.size() && p.get_position_2d().distance(path[reached]) < 0.05f) ++reached;
  }
  EXPECT_EQ(GOAL_COMPLETED, result);
  EXPECT_EQ(path.size(), reached);
  EXPECT_FALSE(goal.is_active());
  EXPECT_TRUE(goal.get_path().empty());
}

TEST_F(MoveGoals, PathWithoutPointsRaisesOnActivate) {
  MovePathGoal goal(&player());
  EXPECT_THROW(goal.activate(), Ogre::InvalidParametersException);
  EXPECT_TRUE(goal.is_active());
}

TEST_F(MoveGoals, LeaveAreaTakesThePlayerOutOfTheEnemyHalf) {
  // Home defends +20: the enemy half is z < 0.
  PlayerModel& p = player();
  scene_.place(p, 2.0f, -3.0f);
  LeaveAreaGoal goal(&p);
  goal.set_area(LeaveAreaGoal::LA_ENEMY_HALF);
  goal.activate();
  EXPECT_FALSE(p.is_controllable());
  const tGoalRun run = scene_.run(goal, 200);
  EXPECT_EQ(GOAL_COMPLETED, run.result);
  EXPECT_GE(p.get_position_2d().y, -0.5f);
  EXPECT_LT(p.get_position_2d().y, 0.0f);  // stops right behind the line
  const Ogre::Vector2 f =
      scene_.home().get_formation_position(p, TeamModel::FK_ADOPTED).position_2d;
  // Just behind the line, clear of the centre where a kick-off taker stands.
  const float x = std::fabs(f.x) >= 1.5f ? f.x : f.x >= 0.0f ? 1.5f : -1.5f;
  EXPECT_EQ(Ogre::Vector2(x, -0.2f), goal.get_move().get_target());
  EXPECT_TRUE(p.is_controllable());
}

TEST_F(MoveGoals, LeaveAreaCompletesAtOnceOutsideAndRefusesTheGoalArea) {
  PlayerModel& p = player();
  scene_.place(p, 0.0f, 2.0f);
  const std::int32_t areas[] = {LeaveAreaGoal::LA_FREE_THROW_ZONE, LeaveAreaGoal::LA_ENEMY_HALF, 7};
  for (std::int32_t area : areas) {
    LeaveAreaGoal goal(&p);
    goal.set_area(area);
    goal.activate();
    EXPECT_EQ(GOAL_COMPLETED, scene_.step(goal)) << area;
    EXPECT_LT(p.get_position_2d().distance(Ogre::Vector2(0.0f, 2.0f)), 0.01f);
  }
  LeaveAreaGoal goal(&p);
  goal.set_area(LeaveAreaGoal::LA_GOAL_AREA);
  goal.activate();
  EXPECT_THROW(goal.update(GoalScene::DT), Ogre::UnimplementedException);
}

TEST_F(MoveGoals, LeaveAreaLeavesTheFreeThrowZone) {
  PlayerModel& p = player();
  scene_.place(p, 0.0f, 12.5f);
  ASSERT_TRUE(scene_.game->field->is_in_zone_set(1, p.get_position_2d()));
  LeaveAreaGoal goal(&p);
  goal.set_area(LeaveAreaGoal::LA_FREE_THROW_ZONE);
  goal.activate();
  EXPECT_EQ(GOAL_COMPLETED, scene_.run(goal, 200).result);
  EXPECT_FALSE(scene_.game->field->is_in_zone_set(1, p.get_position_2d()));
}

// An agent keeps one goal of each kind: a leave cut short (the agent took
// up another goal) must not carry its old walk into the next one. At a
// kick-off a player sent out of the enemy half ran on to the 9 m line of an
// earlier free throw first, and the taker waited for him.
TEST_F(MoveGoals, LeaveAreaCutShortDoesNotResumeItsOldWalk) {
  PlayerModel& p = player();
  LeaveAreaGoal goal(&p);
  for (const bool finished : {false, true}) {
    SCOPED_TRACE(finished ? "left the zone" : "cut short");
    // Out of the zone before the goal at -20, towards the 9 m line.
    scene_.place(p, 0.0f, -12.5f);
    ASSERT_TRUE(scene_.game->field->is_in_zone_set(2, p.get_position_2d()));
    goal.set_area(LeaveAreaGoal::LA_FREE_THROW_ZONE);
    goal.activate();
    if (finished) {
      ASSERT_EQ(GOAL_COMPLETED, scene_.run(goal, 200).result);
    } else {
      for (int t = 0; t < 6; ++t) ASSERT_EQ(GOAL_RUNNING, scene_.step(goal));
      goal.terminate();
    }
    // Later, a kick-off: out of the enemy half by the shortest way.
    scene_.place(p, 2.0f, -3.0f);
    goal.set_area(LeaveAreaGoal::LA_ENEMY_HALF);
    goal.activate();
    float deepest = 0.0f;
    tGoalRun run;
    for (run.ticks = 1; run.ticks <= 200; ++run.ticks) {
      run.result = scene_.step(goal);
      deepest = std::min(deepest, p.get_position_2d().y);
      if (run.result != GOAL_RUNNING) break;
    }
    EXPECT_EQ(GOAL_COMPLETED, run.result);
    EXPECT_GE(deepest, -3.3f) << "walked deeper into the enemy half";
    EXPECT_LE(run.ticks, 30) << "three metres took " << run.ticks << " ticks";
  }
}

}  // namespace

// The pace of a move follows the need: a reposition walks to a place near
// by and runs only to one far away, walks in a break in his own half and
// runs back from the other half; a plain move runs, sprinting only for a
// restart's taker with the ball, and walks to a place on the line for a
// kick-off from his own half; a chase sprints.
TEST_F(MoveGoals, ThePaceOfAMoveFollowsTheNeed) {
  using ov::movement::MLT_RUN;
  using ov::movement::MLT_SPRINT;
  using ov::movement::MLT_WALK;
  struct {
    MoveToGoal::ePace pace;
    float reach;
    ov::eMatchStateId state;
    float z;  // where he stands; home's own half is z > 0
    bool ball;
    float distance;
    std::int32_t locomotion;
  } cases[] = {
      {MoveToGoal::PACE_REPOSITION, MoveToGoal::REPOSITION_REACH, ov::MS_PLAYING, 5, false, 3,
       MLT_WALK},
      {MoveToGoal::PACE_REPOSITION, MoveToGoal::REPOSITION_REACH, ov::MS_PLAYING, 5, false, 13.9f,
       MLT_WALK},
      {MoveToGoal::PACE_REPOSITION, MoveToGoal::REPOSITION_REACH, ov::MS_PLAYING, 5, false, 14.1f,
       MLT_RUN},
      {MoveToGoal::PACE_REPOSITION, MoveToGoal::BEATEN_REACH, ov::MS_PLAYING, 5, false, 4, MLT_RUN},
      {MoveToGoal::PACE_REPOSITION, MoveToGoal::BEATEN_REACH, ov::MS_PLAYING, 5, false, 2,
       MLT_WALK},
      {MoveToGoal::PACE_REPOSITION, MoveToGoal::REPOSITION_REACH, ov::MS_FREETHROW, 5, false, 25,
       MLT_WALK},
      {MoveToGoal::PACE_REPOSITION, MoveToGoal::REPOSITION_REACH, ov::MS_KICKOFF, -5, false, 25,
       MLT_RUN},
      {MoveToGoal::PACE_REPOSITION, MoveToGoal::REPOSITION_REACH, ov::MS_KICKOFF, -5, false, 5,
       MLT_WALK},
      {MoveToGoal::PACE_REPOSITION, MoveToGoal::REPOSITION_REACH, ov::MS_7MTHROW, 5, false, 3,
       MLT_RUN},
      {MoveToGoal::PACE_REPOSITION, MoveToGoal::REPOSITION_REACH, ov::MS_7MDECISION, 5, false, 3,
       MLT_RUN},
      {MoveToGoal::PACE_RUN, MoveToGoal::REPOSITION_REACH, ov::MS_PLAYING, 5, false, 2, MLT_RUN},
      {MoveToGoal::PACE_RUN, MoveToGoal::REPOSITION_REACH, ov::MS_PLAYING, 5, true, 2, MLT_RUN},
      {MoveToGoal::PACE_RUN, MoveToGoal::REPOSITION_REACH, ov::MS_KICKOFF, 5, true, 2, MLT_SPRINT},
      // Lining up for a kick-off, one in his own half walks to his place on
      // the line (from the corner of his goal area too); one still in the
      // other half hurries back over it.
      {MoveToGoal::PACE_RUN, MoveToGoal::REPOSITION_REACH, ov::MS_KICKOFF, 5, false, 2, MLT_WALK},
      {MoveToGoal::PACE_RUN, MoveToGoal::REPOSITION_REACH, ov::MS_KICKOFF, 14, false, 15, MLT_WALK},
      {MoveToGoal::PACE_RUN, MoveToGoal::REPOSITION_REACH, ov::MS_KICKOFF, -5, false, 6, MLT_RUN},
      {MoveToGoal::PACE_SPRINT, MoveToGoal::REPOSITION_REACH, ov::MS_PLAYING, 5, false, 1,
       MLT_SPRINT},
  };
  PlayerModel& p = player();
  for (const auto& c : cases) {
    scene_.match.state = c.state;
    scene_.place(p, 0.0f, c.z);
    scene_.ball().set_ball_holder(c.ball ? &p : nullptr);
    MoveToGoal move(&p);
    move.set_pace(c.pace, c.reach);
    EXPECT_EQ(move.locomotion_for(c.distance), c.locomotion)
        << c.pace << " reach " << c.reach << " state " << c.state << " z " << c.z << " ball "
        << c.ball << " " << c.distance << " m";
  }
  scene_.ball().set_ball_holder(nullptr);
  scene_.match.state = ov::MS_PLAYING;
}

// A defender beaten by the ball (it is nearer his goal than he is) runs back
// to a place a few metres off, one on his way back (far from his goal) runs
// while his place is more than 8.5 m off, one in the set line walks unless his
// place is far; near his place each walks.
TEST_F(MoveGoals, ABeatenDefenderRunsBack) {
  struct {
    float defender_z, ball_z;  // home defends the goal at z = +20
    float reach;
  } cases[] = {{5.0f, 10.0f, MoveToGoal::BEATEN_REACH},
               {12.0f, 5.0f, MoveToGoal::REPOSITION_REACH},
               {0.0f, -5.0f, MoveToGoal::RETREAT_REACH}};
  for (const auto& c : cases) {
    GoalScene scene;
    PlayerModel& p = *scene.home().get_field_players()[0];
    scene.place(p, 0.0f, c.defender_z);
    scene.free_ball(0.0f, c.ball_z);
    DefendGoal goal(&p);
    goal.activate();
    scene.step(goal);
    // 1 m from his place he walks; 4 m away he runs when beaten, 11 m away
    // also on his way back.
    EXPECT_EQ(goal.get_move().locomotion_for(1.0f), ov::movement::MLT_WALK)
        << c.defender_z << " " << c.ball_z;
    for (float away : {4.0f, 11.0f}) {
      const std::int32_t expected = c.reach < away ? ov::movement::MLT_RUN : ov::movement::MLT_WALK;
      EXPECT_EQ(goal.get_move().locomotion_for(away), expected)
          << c.defender_z << " " << c.ball_z << " " << away << " m";
    }
  }
}
