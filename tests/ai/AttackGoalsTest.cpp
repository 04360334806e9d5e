// The attack positioning goals: the pivot on the goal-area line, the
// back-court attackers around their positions, the wings on theirs.

#include "AgentTestSupport.h"
#include "GoalScene.h"

#include "ai/AttackGoals.h"
#include "ai/PlayerAgentAI.h"
#include "engine/Field.h"
#include "engine/Goal.h"
#include "player/LookatInterestManager.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>

using namespace vtest;
using ov::LookatInterestManager;
using ov::PlayerModel;
using ov::TeamModel;
using namespace ov::ai;

namespace {

class AttackGoals : public ::testing::Test {
 protected:
  GoalScene scene_;
  // Home attacks the goal at z = -20.
  PlayerModel& attacker() { return *scene_.home().get_field_players()[0]; }
  PlayerModel& mate() { return *scene_.home().get_field_players()[1]; }
  Ogre::Vector2 formation(PlayerModel& p) {
    return scene_.home().get_formation_position(p, TeamModel::FK_ADOPTED).position_2d;
  }
};

TEST(PivotLine, StandsFurtherFromTheMiddleThanTheBallWithinBounds) {
  const struct {
    float ball_line, expected;
  } cases[] = {{0.6f, 0.675f}, {0.5f, 0.425f}, {0.95f, 0.775f}, {0.1f, 0.225f},
               {0.3f, 0.225f}, {0.7f, 0.775f}, {0.0f, 0.225f},  {1.0f, 0.775f}};
  for (const auto& c : cases)
    EXPECT_NEAR(c.expected, pivot_line_parameter(c.ball_line), 1e-6f) << c.ball_line;
}

TEST_F(AttackGoals, BallLineValueFollowsTheBallAcrossTheCourt) {
  // The visitor defends z = -20; the value runs along its goal-area line.
  float left = -1.0f, middle = -1.0f, right = -1.0f;
  scene_.free_ball(-8.0f, -8.0f);
  ASSERT_TRUE(compute_ball_line_value(scene_.visitor(), left));
  scene_.free_ball(0.0f, -8.0f);
  ASSERT_TRUE(compute_ball_line_value(scene_.visitor(), middle));
  scene_.free_ball(8.0f, -8.0f);
  ASSERT_TRUE(compute_ball_line_value(scene_.visitor(), right));
  EXPECT_NEAR(0.5f, middle, 0.02f);
  EXPECT_NEAR(1.0f, left + right, 0.02f);  // mirror images
  EXPECT_NE(left < 0.5f, right < 0.5f);
}

// He throws a ball he got within 9 m of the goal; one he carried in from
// further out, got out of range, or already held when the goal began, he
// passes back out.
TEST_F(AttackGoals, PivotShootsOnlyABallHeGotWithinNineMetres) {
  struct tCase {
    const char* what;
    float got_at;         // distance to the goal where he gets the ball (0: a mate has it)
    float goal_distance;  // where he stands when the goal decides
    bool held_before;     // he held it when the goal began
    bool throws;
    bool passes;
    int look;
  };
  const tCase cases[] = {
      {"a mate has the ball", 0.0f, 8.0f, false, false, false, LookatInterestManager::LK_BALL},
      {"caught at 8 m", 8.0f, 8.0f, false, true, false, LookatInterestManager::LK_MOVEMENT},
      {"caught at 10 m", 10.0f, 10.0f, false, false, true, LookatInterestManager::LK_MOVEMENT},
      {"carried from 12 m to 8 m", 12.0f, 8.0f, false, false, true,
       LookatInterestManager::LK_MOVEMENT},
      {"held before the goal began", 8.0f, 8.0f, true, false, true,
       LookatInterestManager::LK_MOVEMENT},
  };
  for (const tCase& c : cases) {
    GoalScene scene;
    PlayerModel& pivot = *scene.home().get_field_players()[0];
    PivotGoal goal(&pivot);
    if (c.got_at == 0.0f) {
      scene.place(pivot, 0.0f, -20.0f + c.goal_distance);
      scene.give_ball(*scene.home().get_field_players()[1]);
      goal.activate();
    } else {
      scene.place(pivot, 0.0f, -20.0f + c.got_at);
      if (c.held_before) scene.give_ball(pivot);
      goal.activate();
      if (!c.held_before) {
        scene.give_ball(pivot);
        EXPECT_EQ(GOAL_RUNNING, goal.update(GoalScene::DT));
      }
      scene.place(pivot, 0.0f, -20.0f + c.goal_distance);
      pivot.stop_current();
    }
    EXPECT_EQ(GOAL_RUNNING, goal.update(GoalScene::DT));
    EXPECT_EQ(c.throws, pivot.get_next_action_id() == ov::action::AT_THROW ||
                            pivot.get_current_action_id() == ov::action::AT_THROW)
        << c.what;
    EXPECT_EQ(c.passes, pivot.get_next_action_id() == ov::action::AT_PASS ||
                            pivot.get_current_action_id() == ov::action::AT_PASS)
        << c.what;
    EXPECT_EQ(c.look, pivot.get_look_at().get_kind()) << c.what;
  }
}

TEST_F(AttackGoals, PivotPlacesHimselfOutsideTheGoalAreaOnTheBallSide) {
  for (float ball_x : {-7.0f, 7.0f}) {
    GoalScene scene;
    PlayerModel& pivot = *scene.home().get_field_players()[0];
    scene.place(pivot, 0.0f, -5.0f);
    scene.free_ball(ball_x, -9.0f);
    PivotGoal goal(&pivot);
    goal.activate();
    for (int i = 0; i < 120; ++i) scene.step(goal);
    const Ogre::Vector2 at = pivot.get_position_2d();
    EXPECT_GT(at.x * ball_x, 0.0f) << ball_x;  // on the ball's side
    EXPECT_FALSE(scene.game->field->is_in_goal_area(0, at)) << ball_x;
    const float goal_distance = at.distance(Ogre::Vector2(0.0f, -20.0f));
    EXPECT_GT(goal_distance, 7.0f) << ball_x;
    EXPECT_LT(goal_distance, 9.0f) << ball_x;
  }
}

TEST_F(AttackGoals, PivotGoesToTenMetresDuringAFreeThrow) {
  PlayerModel& pivot = attacker();
  scene_.free_ball(7.0f, -9.0f);
  scene_.match.state = ov::MS_FREETHROW;
  PivotGoal goal(&pivot);
  goal.activate();
  scene_.step(goal);
  const Ogre::Vector2 f = formation(pivot);
  EXPECT_EQ(Ogre::Vector2(f.x, f.y >= 0.0f ? 10.0f : -10.0f), goal.get_move().get_target());
}

TEST_F(AttackGoals, AttackerOffsetsNeverPointBackTowardsTheCentreLine) {
  PlayerModel& p = attacker();
  const Ogre::Vector2 f = formation(p);
  ASSERT_GT(std::fabs(f.y), 1.0f);
  AttackerGoal goal(&p);
  goal.activate();
  Ogre::Vector2 last(0.0f, 0.0f);
  int changes = 0;
  for (int i = 0; i < 600; ++i) {
    EXPECT_EQ(GOAL_RUNNING, scene_.step(goal));
    const Ogre::Vector2 o = goal.get_position_goal().get_offset();
    ASSERT_GE(o.length(), 1.0f - 1e-4f);
    ASSERT_LE(o.length(), 3.0f + 1e-4f);
    ASSERT_GE(o.y * f.y, 0.0f) << o;
    if (o != last) ++changes;
    last = o;
  }
  // A new offset at once, then every 4 to 6 s over 20 s: a back walks to a
  // spot and stands there a while (with one every second he never stood).
  EXPECT_GE(changes, 4);
  EXPECT_LE(changes, 5);
  EXPECT_LT(p.get_position_2d().distance(f), 3.5f);
}

// A left or right back's offsets never point in towards the middle, so that
// the back court stands wider than the goal area (15 m) whenever its side
// backs are at their places.
TEST_F(AttackGoals, SideBacksNeverStepInTowardsTheMiddle) {
  int side_backs = 0;
  for (PlayerModel* p : scene_.home().get_field_players()) {
    const Ogre::Vector2 f = formation(*p);
    if (std::fabs(f.x) <= 3.0f) continue;
    ++side_backs;
    AttackerGoal goal(p);
    goal.activate();
    int inward = 0;
    for (int i = 0; i < 300; ++i) {
      EXPECT_EQ(GOAL_RUNNING, scene_.step(goal));
      const Ogre::Vector2 o = goal.get_position_goal().get_offset();
      inward += o.x * f.x < 0.0f ? 1 : 0;
    }
    EXPECT_EQ(inward, 0) << "formation place " << f;
    goal.terminate();
  }
  EXPECT_GE(side_backs, 2);
}

TEST_F(AttackGoals, AttackerWatchesTheBallOrTheGoalOnlyDeepInTheEnemyHalf) {
  struct tCase {
    float depth;        // metres into the enemy half
    float holder_dist;  // to the ball holder
    int look;
  };
  const tCase cases[] = {
      {3.0f, 10.0f, LookatInterestManager::LK_MOVEMENT},
      {6.0f, 6.0f, LookatInterestManager::LK_ENEMY_GOAL},
      {6.0f, 3.0f, LookatInterestManager::LK_BALL},
  };
  for (const tCase& c : cases) {
    GoalScene scene;
    PlayerModel& p = *scene.home().get_field_players()[0];
    PlayerModel& holder = *scene.home().get_field_players()[1];
    scene.place(p, 0.0f, -c.depth);
    scene.place(holder, c.holder_dist, -c.depth);
    scene.give_ball(holder);
    AttackerGoal goal(&p);
    goal.activate();
    goal.update(GoalScene::DT);
    EXPECT_EQ(c.look, p.get_look_at().get_kind()) << c.depth << " " << c.holder_dist;
  }
}

TEST_F(AttackGoals, WingWalksBackOnlyWhenOffHisPosition) {
  struct tCase {
    float away;
    bool moves;
  };
  for (const tCase& c : {tCase{0.8f, false}, tCase{3.0f, true}}) {
    GoalScene scene;
    PlayerModel& wing = *scene.home().get_field_players()[0];
    const Ogre::Vector2 f =
        scene.home().get_formation_position(wing, TeamModel::FK_ADOPTED).position_2d;
    scene.place(wing, f.x, f.y + (f.y < 0.0f ? c.away : -c.away));
    const Ogre::Vector2 start = wing.get_position_2d();
    SidePlayerGoal goal(&wing);
    goal.activate();
    for (int i = 0; i < 60; ++i) EXPECT_EQ(GOAL_RUNNING, scene.step(goal));
    const Ogre::Vector2 at = wing.get_position_2d();
    if (c.moves) {
      EXPECT_LT(at.distance(f), 0.1f);
    } else {
      EXPECT_LT(at.distance(start), 0.01f);
    }
    EXPECT_EQ(LookatInterestManager::LK_BALL, wing.get_look_at().get_kind()) << c.away;
  }
}

// A wing on his place does not stand rooted through a long attack: after
// some seconds he steps 1 to 2 m out of his corner (up the court or in
// along the line, never wider nor nearer the goal line, and never in
// beyond 8 m from the middle) and later back,
// also when the goal is given to him anew every half second (as the team's
// AI does late in an attack).
TEST_F(AttackGoals, AWingOnHisPlaceStepsOutOfHisCornerAndBack) {
  for (proto::ePosition position : {proto::LA, proto::RA}) {
    SCOPED_TRACE(position == proto::LA ? "left wing" : "right wing");
    GoalScene scene;
    PlayerModel& wing = scene.home_player(position);
    const Ogre::Vector2 f =
        scene.home().get_formation_position(wing, TeamModel::FK_ADOPTED).position_2d;
    scene.place(wing, f.x, f.y);
    SidePlayerGoal goal(&wing);
    goal.activate();
    float furthest = 0.0f;
    bool back = false;
    const int ticks = static_cast<int>(
        4.0f * (SidePlayerGoal::STEP_AFTER_MIN + SidePlayerGoal::STEP_AFTER_SPAN) / GoalScene::DT);
    for (int i = 0; i < ticks; ++i) {
      if (i % 15 == 14) {
        goal.terminate();
        goal.activate();
      }
      ASSERT_EQ(GOAL_RUNNING, scene.step(goal));
      const Ogre::Vector2 at = wing.get_position_2d();
      const float away = at.distance(f);
      if (furthest > 0.9f && away < 0.9f) back = true;
      furthest = std::max(furthest, away);
      EXPECT_LE(away, 2.2f) << i;
      EXPECT_LE(std::fabs(at.x), std::fabs(f.x) + 0.3f) << "no wider than his place, tick " << i;
      EXPECT_LE(std::fabs(at.y), std::fabs(f.y) + 0.3f) << "no nearer the goal line, tick " << i;
      // Out wide of the goal area (15 m across), where he gives the attack its width.
      EXPECT_GE(std::fabs(at.x), SidePlayerGoal::WING_WIDTH - 0.1f)
          << "wide of the goal area, tick " << i;
    }
    EXPECT_GT(furthest, 0.9f) << "he never left his place";
    EXPECT_TRUE(back) << "he never came back to his place";
  }
}

// A wing who finds himself inside the goal area's width (after a break, from
// the other side of the court) goes out to his lane first and then along it:
// he gives the attack its width on the way instead of crossing the back
// court, and he still gets to his place.
TEST_F(AttackGoals, AWingInTheMiddleGoesOutToHisLaneFirst) {
  for (proto::ePosition position : {proto::LA, proto::RA}) {
    SCOPED_TRACE(position == proto::LA ? "left wing" : "right wing");
    GoalScene scene;
    PlayerModel& wing = scene.home_player(position);
    const Ogre::Vector2 f =
        scene.home().get_formation_position(wing, TeamModel::FK_ADOPTED).position_2d;
    // From just over the middle on the other side, 15 m up the court.
    const float up = f.y < 0.0f ? 1.0f : -1.0f;
    const Ogre::Vector2 start(f.x < 0.0f ? 1.0f : -1.0f, f.y + up * 15.0f);
    scene.place(wing, start.x, start.y);
    SidePlayerGoal goal(&wing);
    goal.activate();
    float up_when_wide = -1.0f;
    bool arrived = false;
    for (int i = 0; i < 30 * 20 && !arrived; ++i) {
      ASSERT_EQ(GOAL_RUNNING, scene.step(goal));
      const Ogre::Vector2 at = wing.get_position_2d();
      if (up_when_wide < 0.0f && at.x * f.x > 0.0f && std::fabs(at.x) >= 7.5f)
        up_when_wide = std::fabs(at.y - f.y);
      arrived = at.distance(f) < 1.0f;
    }
    EXPECT_TRUE(arrived) << "he never got to his place";
    // Straight at his place he would come out wide of the goal area's width
    // only 2.3 m from it.
    EXPECT_GE(up_when_wide, 5.0f) << "out wide only near his place";
  }
}

// A wing inside the goal area's width whose place is out wide runs out of
// that width rather than walks (2.5 m/s): while he walked, the whole attack
// stood within it. Near the goal line after a move or a shot, and over the
// middle on his way back from the other half.
TEST_F(AttackGoals, AWingInsideTheGoalAreasWidthRunsOutOfIt) {
  constexpr float WALK = 2.5f;  // m/s
  const struct {
    const char* what;
    float across;  // metres from the middle, + on his own side
    float up;      // metres up the court from his place
  } cases[] = {{"near the goal line", 3.0f, 6.0f}, {"over the middle", -1.0f, 12.0f}};
  for (const auto& c : cases) {
    for (proto::ePosition position : {proto::LA, proto::RA}) {
      SCOPED_TRACE(std::string(c.what) + (position == proto::LA ? ", left wing" : ", right wing"));
      GoalScene scene;
      PlayerModel& wing = scene.home_player(position);
      const Ogre::Vector2 f =
          scene.home().get_formation_position(wing, TeamModel::FK_ADOPTED).position_2d;
      const float side = f.x < 0.0f ? -1.0f : 1.0f;
      const float up = f.y < 0.0f ? 1.0f : -1.0f;
      const Ogre::Vector2 start(side * c.across, f.y + up * c.up);
      scene.place(wing, start.x, start.y);
      SidePlayerGoal goal(&wing);
      goal.activate();
      const float way = SidePlayerGoal::WING_WIDTH - side * start.x;
      float seconds = -1.0f;
      for (int i = 0; i < 30 * 10 && seconds < 0.0f; ++i) {
        ASSERT_EQ(GOAL_RUNNING, scene.step(goal));
        if (std::fabs(wing.get_position_2d().x) >= SidePlayerGoal::WING_WIDTH &&
            wing.get_position_2d().x * side > 0.0f)
          seconds = static_cast<float>(i + 1) * GoalScene::DT;
      }
      ASSERT_GT(seconds, 0.0f) << "he never came out of the goal area's width";
      EXPECT_LT(seconds, 0.8f * way / WALK) << "out only at a walk";
    }
  }
}

// A wing inside the goal area's width whose place is out wide but near
// (he took a free throw at the 9 m line in front of his lane; his place is
// 8.3 m from the middle) still goes straight out of that width first and
// then along his lane: straight at his place he came out wide of the goal
// area only halfway there.
TEST_F(AttackGoals, AWingJustInsideTheGoalAreasWidthStepsOutOfItFirst) {
  constexpr float GOAL_AREA_HALF_WIDTH = 7.5f;  // 3 m between the posts, a 6 m arc either side
  for (proto::ePosition position : {proto::LA, proto::RA}) {
    SCOPED_TRACE(position == proto::LA ? "left wing" : "right wing");
    GoalScene scene;
    PlayerModel& wing = scene.home_player(position);
    ov::tPosition& place = scene.home().get_formation_position(wing, TeamModel::FK_ATTACK);
    const float side = place.position_2d.x < 0.0f ? -1.0f : 1.0f;
    const float up = place.position_2d.y < 0.0f ? 1.0f : -1.0f;
    place.position_2d.x = side * 8.3f;
    const Ogre::Vector2 f = place.position_2d;
    const float start_up = 5.5f;
    scene.place(wing, side * 6.9f, f.y + up * start_up);
    SidePlayerGoal goal(&wing);
    goal.activate();
    float up_when_wide = -1.0f;
    bool arrived = false;
    for (int i = 0; i < 30 * 10 && !arrived; ++i) {
      ASSERT_EQ(GOAL_RUNNING, scene.step(goal));
      const Ogre::Vector2 at = wing.get_position_2d();
      if (up_when_wide < 0.0f && at.x * side >= GOAL_AREA_HALF_WIDTH)
        up_when_wide = std::fabs(at.y - f.y);
      arrived = at.distance(f) < 1.0f;
    }
    EXPECT_TRUE(arrived) << "he never got to his place";
    EXPECT_GE(up_when_wide, start_up - 1.0f) << "out wide only on the way to his place";
  }
}

// A left or right back and the wing on his side, with their places in
// the attack: `side` points out towards the wing's side line, `up` away
// from the goal attacked.
struct tSideBackScene {
  tSideBackScene(proto::ePosition back_at, proto::ePosition wing_at)
      : back(scene.at(scene.home(), back_at)),
        wing(scene.at(scene.home(), wing_at)),
        f(scene.home().get_formation_position(back, TeamModel::FK_ATTACK).position_2d),
        w(scene.home().get_formation_position(wing, TeamModel::FK_ATTACK).position_2d),
        side(f.x < 0.0f ? -1.0f : 1.0f),
        up(f.y < 0.0f ? 1.0f : -1.0f) {}
  // The wing kept near the seven-metre mark, off the goal, for a tick.
  void tick_with_the_wing_inside() {
    AgentScene::place(wing, 0.0f, w.y + up * 5.0f);
    scene.run(1);
  }
  AgentScene scene;
  PlayerModel& back;
  PlayerModel& wing;
  const Ogre::Vector2 f, w;
  const float side, up;
};

// While the wing beside him is on his way back out to his lane inside the
// goal area's width (after a seven-metre throw or a rebound), a left or
// right back steps out wide of it, so that the attack keeps its width on
// that side; once the wing is back in his lane the back keeps to his own
// steps around his place again. A wing in on a move leaves him his steps.
TEST(AttackWidth, ASideBackHoldsTheWidthWhileHisWingIsOnHisWayBackOut) {
  const struct {
    proto::ePosition back, wing;
  } sides[] = {{proto::RL, proto::LA}, {proto::RR, proto::RA}};
  for (const auto& c : sides) {
    for (const bool on_his_way_back : {true, false}) {
      SCOPED_TRACE(std::string(c.back == proto::RL ? "left back" : "right back") +
                   (on_his_way_back ? ", wing on his way back" : ", wing in on a move"));
      tSideBackScene t(c.back, c.wing);
      AgentScene& scene = t.scene;
      PlayerModel& back = t.back;
      PlayerModel& wing = t.wing;
      const float side = t.side;
      AgentScene::agent(back).set_next_goal_id(AG_ATTACKER);
      AgentScene::agent(wing).set_next_goal_id(on_his_way_back ? AG_SIDEPLAYER : AG_MOVETO);
      auto* attacker = dynamic_cast<AttackerGoal*>(AgentScene::agent(back).get_goal(AG_ATTACKER));
      ASSERT_NE(attacker, nullptr);
      auto tick = [&] { t.tick_with_the_wing_inside(); };
      // Two seconds to get out there, then he stays there.
      for (int i = 0; i < 60; ++i) tick();
      ASSERT_EQ(AgentScene::agent(back).get_current_goal_id(), AG_ATTACKER);
      float narrowest = 100.0f;
      for (int i = 0; i < 60; ++i) {
        tick();
        narrowest = std::min(narrowest, back.get_position_2d().x * side);
      }
      if (on_his_way_back) {
        EXPECT_GE(narrowest, 7.5f) << "inside the goal area's width (15 m across)";
      } else {
        EXPECT_LT(narrowest, 7.5f) << "held out wide for a wing in on a move";
      }
      // The wing back in his lane: the back's steps around his own place again.
      AgentScene::place(wing, t.w.x, t.w.y);
      scene.run(45);
      for (int i = 0; i < 90; ++i) {
        scene.run(1);
        EXPECT_LE(attacker->get_position_goal().get_offset().length(), 3.0f + 1e-4f) << i;
      }
    }
  }
}

// Out to that width he runs rather than walks (2.5 m/s): while he walked
// out, a wing in on a move on the other side left the whole attack within
// the goal area's width.
TEST(AttackWidth, ASideBackRunsOutWideWhileHisWingIsInsideIt) {
  constexpr float WALK = 2.5f;  // m/s
  constexpr float TICK = 1.0f / 30.0f;
  const struct {
    proto::ePosition back, wing;
  } sides[] = {{proto::RL, proto::LA}, {proto::RR, proto::RA}};
  for (const auto& c : sides) {
    SCOPED_TRACE(c.back == proto::RL ? "left back" : "right back");
    tSideBackScene t(c.back, c.wing);
    PlayerModel& back = t.back;
    const Ogre::Vector2 f = t.f;
    const float side = t.side;
    AgentScene::place(back, f.x, f.y);
    AgentScene::agent(back).set_next_goal_id(AG_ATTACKER);
    AgentScene::agent(t.wing).set_next_goal_id(AG_SIDEPLAYER);
    const float way = 7.5f - side * f.x;
    ASSERT_GT(way, 1.0f);
    float seconds = -1.0f;
    for (int i = 0; i < 90 && seconds < 0.0f; ++i) {
      t.tick_with_the_wing_inside();
      if (back.get_position_2d().x * side >= 7.5f) seconds = static_cast<float>(i + 1) * TICK;
    }
    ASSERT_GT(seconds, 0.0f) << "he never came out wide of the goal area's width";
    EXPECT_LT(seconds, 0.8f * way / WALK) << "out only at a walk";
  }
}

}  // namespace
