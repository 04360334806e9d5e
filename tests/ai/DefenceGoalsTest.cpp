// The defence goals: the line defender's modes, blocks and place on the
// goal-area line, the hold of the ball carrier, and the interceptors'
// choice and cover of their opponents.

#include "AgentTestSupport.h"
#include "GoalScene.h"
#include "ScriptCalls.h"
#include "ai/DefenceScripts.h"

#include "SimTick.h"
#include "ai/DefenceGoals.h"
#include "ai/DefendTeamGoal.h"
#include "engine/CourtGeometry.h"
#include "engine/Field.h"
#include "engine/Goal.h"
#include "movement/LocomotionConfiguration.h"
#include "movement/MotionController.h"

#include <OgreException.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <string>

using ov::PlayerModel;
using ov::TeamModel;
using ov::ai::DefendGoal;
using ov::ai::HoldEnemyGoal;
using ov::ai::InterceptionGoal;
using vtest::AgentScene;

namespace {

float sign_of(TeamModel& team) {
  return team.get_side() == ov::FS_LEFT ? 1.0f : -1.0f;
}

// Distance from p to the segment a-b.
float distance_to_segment(const Ogre::Vector2& p, const Ogre::Vector2& a, const Ogre::Vector2& b) {
  const Ogre::Vector2 ab = b - a;
  const float t = std::clamp((p - a).dotProduct(ab) / ab.squaredLength(), 0.0f, 1.0f);
  return p.distance(a + ab * t);
}

// Every field player of the team far away on its own half, out of the way.
void clear_away(TeamModel& team) {
  float x = -8.0f;
  for (PlayerModel* p : team.get_field_players()) {
    AgentScene::place(*p, x, 17.0f * -sign_of(*team.get_enemy_team()));
    x += 3.0f;
  }
}

struct tModeStep {
  float z;         // towards the own goal, metres from the centre line
  float ball_off;  // the ball this far beside the player
};

struct tModeCase {
  const char* what;
  std::vector<tModeStep> before;  // steps that set the mode beforehand
  tModeStep step;
  std::int32_t mode;
};

TEST(DefendGoal, ModeFollowsTheDistanceToGoalAndBall) {
  const tModeCase cases[] = {
      {"close to the goal, ball 3 m away", {}, {12.0f, 3.0f}, DefendGoal::MODE_BALL},
      {"more than 11 m from the goal line", {{12.0f, 3.0f}}, {8.0f, 1.0f}, DefendGoal::MODE_FAR},
      {"on the line, ball 6 m away", {}, {9.5f, 6.0f}, DefendGoal::MODE_LINE},
      {"ball 4.5 m away keeps the line mode", {{9.5f, 6.0f}}, {9.5f, 4.5f}, DefendGoal::MODE_LINE},
      {"ball 4.5 m away keeps the ball mode", {{12.0f, 3.0f}}, {9.5f, 4.5f}, DefendGoal::MODE_BALL},
      {"close to the goal, ball 4.5 m away keeps far", {}, {12.0f, 4.5f}, DefendGoal::MODE_FAR},
  };
  AgentScene s;
  for (TeamModel* team : {&s.home(), &s.visitor()}) {
    const float m = sign_of(*team);
    PlayerModel& player = *team->get_field_players()[0];
    for (const tModeCase& c : cases) {
      SCOPED_TRACE(std::string(c.what) + (m > 0 ? ", goal at +20" : ", goal at -20"));
      DefendGoal goal(&player);
      goal.activate();
      std::vector<tModeStep> steps = c.before;
      steps.push_back(c.step);
      for (const tModeStep& step : steps) {
        AgentScene::place(player, 0.0f, step.z * m);
        s.place_ball(step.ball_off, step.z * m);
        goal.update(DT);
      }
      EXPECT_EQ(goal.get_mode(), c.mode);
      goal.terminate();
      player.stop_current();
    }
  }
}

// By his own goal area with the ball near, a defender side-steps in the
// guard walk; back on the line or far from the goal he runs again, and so
// does he when the goal ends.
TEST(DefendGoal, NearTheBallByHisGoalHeGuardWalks) {
  vtest::GoalScene scene(true);
  PlayerModel& player = *scene.home().get_field_players()[0];  // own goal at +20
  const float m = sign_of(scene.home());
  auto set = [&] { return player.get_motion_controller()->get_mover().get_locomotion_set(); };
  // The ball in an attacker's hands, so that nobody goes for it.
  PlayerModel& attacker = *scene.visitor().get_field_players()[0];
  scene.give_ball(attacker);
  DefendGoal goal(&player);
  goal.activate();
  struct tStep {
    float z, ball_off;
    int set;
  };
  for (const tStep& step : {tStep{12.0f, 3.0f, ov::movement::LS_GUARD_WALK},
                            tStep{8.0f, 2.0f, ov::movement::LS_RUNNING},
                            tStep{12.0f, 2.0f, ov::movement::LS_GUARD_WALK}}) {
    // Ticks enough for a block to end and the set to change at the end of
    // a step cycle.
    for (int i = 0; i < 90; ++i) {
      scene.place(player, 0.0f, step.z * m);
      scene.place(attacker, step.ball_off, step.z * m);
      scene.step(goal);
    }
    EXPECT_EQ(set(), step.set) << "at " << step.z << " m, the ball " << step.ball_off
                               << " m off, action " << player.get_current_action_id();
  }
  goal.terminate();
  for (int i = 0; i < 45; ++i) scene.game->run(1);
  EXPECT_EQ(set(), ov::movement::LS_RUNNING) << "after the goal";
}

TEST(DefendGoal, LeavingTheFarModeOrdersABlockAndComingBackStopsIt) {
  AgentScene s;
  PlayerModel& player = *s.visitor().get_field_players()[0];  // own goal at -20
  DefendGoal goal(&player);
  goal.activate();
  AgentScene::place(player, 0.0f, -8.0f);
  s.place_ball(0.0f, 0.0f);
  player.stop_current();
  goal.update(DT);
  ASSERT_EQ(goal.get_mode(), DefendGoal::MODE_FAR);
  EXPECT_EQ(player.get_next_action_id(), ov::action::AT_NONE);

  AgentScene::place(player, 0.0f, -9.5f);
  goal.update(DT);
  ASSERT_EQ(goal.get_mode(), DefendGoal::MODE_LINE);
  EXPECT_EQ(player.get_next_action_id(), ov::action::AT_BLOCK);
  s.run(1);
  ASSERT_EQ(player.get_current_action_id(), ov::action::AT_BLOCK);

  AgentScene::place(player, 0.0f, -8.0f);
  goal.update(DT);
  EXPECT_EQ(goal.get_mode(), DefendGoal::MODE_FAR);
  s.run(1);
  EXPECT_EQ(player.get_current_action_id(), ov::action::AT_NONE) << "the block was stopped";
}

TEST(DefendGoal, ScriptValuePlacesTheDefenderInFrontOfTheGoalAreaLine) {
  float value = 0.0f;
  AgentScene s;
  vtest::ScopedScriptCalls script(
      *s.game, {nullptr, nullptr, [&](int, int, float) -> std::optional<float> { return value; }});
  TeamModel& visitor = s.visitor();  // defends z = -20
  struct tRow {
    const char* what;
    proto::ePosition position;
    float value;
    float clamped;
  };
  const tRow rows[] = {
      {"above 1: the far end", proto::HL, 1.7f, 1.0f},
      {"below 0: the near end", proto::HL, -0.3f, 0.0f},
      {"a quarter along", proto::HR, 0.25f, 0.25f},
      {"in front of the goal", proto::HML, 0.5f, 0.5f},
      {"an outside defender on the line as well", proto::AL, 0.6f, 0.6f},
      {"the other outside defender", proto::AR, 0.1f, 0.1f},
  };
  for (const tRow& r : rows) {
    SCOPED_TRACE(r.what);
    PlayerModel& player = s.at(visitor, r.position);
    ASSERT_EQ(player.get_adopted_team_state(), ov::TS_DEFEND);
    value = r.value;
    DefendGoal goal(&player);
    goal.activate();
    goal.update(DT);
    EXPECT_FLOAT_EQ(goal.get_last_value(), r.value) << "kept before clamping";
    const Ogre::Vector2 line = ov::court::goal_area_line_point(
        ov::court::goal_area_line_length() * r.clamped, ov::court::PA_RIGHT_GOAL);
    // Straight out from the line point, just outside the line: the margin
    // from the point and 6 m plus the margin from the nearest point between
    // the posts.
    const Ogre::Vector2 target = goal.get_target();
    const Ogre::Vector2 between(std::clamp(target.x, -1.5f, 1.5f), -20.0f);
    EXPECT_NEAR(target.distance(line), DefendGoal::LINE_MARGIN, 1e-4f);
    EXPECT_NEAR(target.distance(between), 6.0f + DefendGoal::LINE_MARGIN, 1e-4f);
    goal.terminate();
  }
}

TEST(DefendGoal, WithoutScriptsTheLineDefendersSpreadAlongTheLine) {
  float previous = -1.0f;
  for (int i = 0; i < 6; ++i) {
    const float v = ov::ai::default_defense_value(i, 6, 0.5f);
    EXPECT_GT(v, previous) << "defender " << i;
    EXPECT_GE(v, 0.0f);
    EXPECT_LE(v, 1.0f);
    previous = v;
  }
  // The ball's side draws the line towards it.
  EXPECT_GT(ov::ai::default_defense_value(2, 6, 1.0f), ov::ai::default_defense_value(2, 6, 0.0f));
  EXPECT_FLOAT_EQ(ov::ai::default_defense_value(0, 1, 0.5f), 0.5f);
}

TEST(DefendGoal, DefenderStandsBetweenBallCarrierAndGoalAndBlocksWhenHeComes) {
  AgentScene s;
  vtest::ScopedScriptCalls script(
      *s.game, {nullptr, nullptr,
                [](int, int, float ball_line) -> std::optional<float> { return ball_line; }});
  TeamModel& visitor = s.visitor();
  clear_away(s.home());
  PlayerModel& carrier = *s.home().get_field_players()[0];
  PlayerModel& defender = s.at(visitor, proto::HL);
  const Ogre::Vector2 own_goal = visitor.get_own_goal()->get_position_2d();
  AgentScene::place(carrier, 4.0f, -5.0f);
  s.ball().set_ball_holder(&carrier);
  // The ball line value as the team's defence goal finds it.
  const ov::court::tCircleHit hit = ov::court::intersect_goal_area_circles(
      carrier.get_position(), visitor.get_own_goal()->get_position());
  ASSERT_TRUE(hit.found);
  const float ball_line = s.game->field->get_circle_value_by_position(Ogre::Vector2(hit.x, hit.z),
                                                                      ov::court::PA_RIGHT_GOAL);

  DefendGoal& goal = *AgentScene::agent(defender).get_defend_goal();
  goal.set_index(0);
  goal.set_count(1);
  goal.set_ball_line_value(ball_line);
  AgentScene::agent(defender).set_next_goal_id(ov::ai::AG_DEFEND);
  ASSERT_TRUE(s.run_until(
      [&] { return defender.get_position_2d().distance(goal.get_target()) < 0.2f; }, 300));
  const Ogre::Vector2 at = defender.get_position_2d();
  EXPECT_LT(distance_to_segment(at, carrier.get_position_2d(), own_goal), 1.0f);
  EXPECT_GT(at.distance(own_goal), 6.0f);
  EXPECT_LT(at.distance(own_goal), 8.5f);

  // The carrier comes within 4 m: the defender watches the ball, arms up.
  AgentScene::place(carrier, at.x + 0.5f, at.y + 3.0f);
  s.run(2);
  EXPECT_EQ(goal.get_mode(), DefendGoal::MODE_BALL);
  EXPECT_EQ(defender.get_current_action_id(), ov::action::AT_BLOCK);
  EXPECT_EQ(defender.get_look_at().get_kind(), ov::LookatInterestManager::LK_BALL);
}

struct tHoldCase {
  const char* what;
  Ogre::Vector2 defender;
  bool holds;
};

TEST(HoldEnemyGoal, DefenderNearerToHisGoalHoldsOtherwiseRunsInFront) {
  const tHoldCase cases[] = {
      {"between the enemy and the goal", {0.5f, -13.5f}, true},
      {"beside the enemy, nearer to the goal", {2.0f, -12.5f}, true},
      {"behind the enemy", {0.0f, -9.0f}, false},
  };
  for (const tHoldCase& c : cases) {
    SCOPED_TRACE(c.what);
    AgentScene s;
    PlayerModel& enemy = *s.home().get_field_players()[0];
    PlayerModel& defender = *s.visitor().get_field_players()[0];  // own goal at -20
    AgentScene::place(enemy, 0.0f, -12.0f);
    s.ball().set_ball_holder(&enemy);
    AgentScene::place(defender, c.defender.x, c.defender.y);
    HoldEnemyGoal goal(&defender);
    goal.set_enemy(&enemy);
    goal.activate();
    EXPECT_EQ(goal.update(DT), ov::ai::GOAL_RUNNING);
    EXPECT_EQ(defender.get_next_action_id() == ov::action::AT_HOLD, c.holds);
    EXPECT_NEAR(goal.get_target().x, 0.0f, 1e-5f);
    EXPECT_NEAR(goal.get_target().y, -13.0f, 1e-5f) << "1 m from the enemy towards the goal";
    goal.terminate();
    EXPECT_EQ(goal.get_enemy(), nullptr);
  }
}

TEST(HoldEnemyGoal, WithoutEnemyItRaisesAndUntilBallLostItEnds) {
  AgentScene s;
  PlayerModel& enemy = *s.home().get_field_players()[0];
  PlayerModel& defender = *s.visitor().get_field_players()[0];
  HoldEnemyGoal goal(&defender);
  EXPECT_THROW(goal.activate(), Ogre::InvalidStateException);

  AgentScene::place(enemy, 0.0f, -12.0f);
  AgentScene::place(defender, 0.0f, -9.0f);
  s.ball().set_ball_holder(&enemy);
  goal.set_enemy(&enemy);
  goal.set_until_ball_lost(true);
  goal.activate();
  EXPECT_EQ(goal.update(DT), ov::ai::GOAL_RUNNING);
  s.place_ball(0.0f, 0.0f);
  EXPECT_EQ(goal.update(DT), ov::ai::GOAL_COMPLETED);
  EXPECT_FALSE(goal.is_active());
}

TEST(InterceptionGoal, TwoInterceptorsNeverAttackTheSameOpponent) {
  AgentScene s(true);
  TeamModel& visitor = s.visitor();
  TeamModel& home = s.home();
  // Three attackers in front of the line, the carrier far out.
  const TeamModel::PlayerList& attackers = home.get_field_players();
  const Ogre::Vector2 spots[] = {{-3.0f, -9.0f}, {0.0f, -10.0f}, {3.0f, -9.0f},
                                 {0.0f, -3.0f},  {-8.0f, 16.0f}, {8.0f, 16.0f}};
  for (std::size_t i = 0; i < attackers.size(); ++i)
    AgentScene::place(*attackers[i], spots[i].x, spots[i].y);
  s.ball().set_ball_holder(attackers[3]);
  PlayerModel& first = s.at(visitor, proto::HML);
  PlayerModel& second = s.at(visitor, proto::HMR);
  for (PlayerModel* p : {&first, &second}) {
    AgentScene::agent(*p).get_interception_goal()->set_position(
        Ogre::Vector2(p->get_position_2d().x, -10.0f));
    AgentScene::agent(*p).set_next_goal_id(ov::ai::AG_INTERCEPTION);
    // The team's own goals leave these two alone.
    AgentScene::agent(*p).set_accepts_goals(false);
  }
  ov::ai::DefendTeamGoal& list = *ov::ai::team_ai_of(visitor)->get_defend_team_goal();
  int both = 0;
  for (int tick = 0; tick < 90; ++tick) {
    s.run(1);
    PlayerModel* a = AgentScene::agent(first).get_interception_goal()->get_enemy();
    PlayerModel* b = AgentScene::agent(second).get_interception_goal()->get_enemy();
    if (a && b) {
      ++both;
      ASSERT_NE(a, b) << "tick " << tick;
    }
    for (PlayerModel* e : {a, b})
      if (e) {
        EXPECT_TRUE(list.is_striked_player(e)) << "tick " << tick;
      }
    EXPECT_NE(a, attackers[3]) << "never the ball carrier";
  }
  EXPECT_GT(both, 60);
  // Leaving the goal frees the opponent.
  AgentScene::agent(first).set_next_goal_id(ov::ai::AG_NONE);
  PlayerModel* freed = AgentScene::agent(first).get_interception_goal()->get_enemy();
  s.run(1);
  ASSERT_NE(freed, nullptr);
  EXPECT_FALSE(list.is_striked_player(freed));
}

struct tCoverCase {
  const char* what;
  float enemy_z;  // the visitor's goal is at -20
  enum { COVERS, STAYS, RETURNS } expect;
};

TEST(InterceptionGoal, CoversNearOpponentsWaitsBetween15And16MetresAndReturnsOtherwise) {
  const tCoverCase cases[] = {
      {"14 m from the goal: covers", -6.0f, tCoverCase::COVERS},
      {"15.5 m from the goal: neither covers nor returns", -4.5f, tCoverCase::STAYS},
      {"17 m from the goal: back to his position", -3.0f, tCoverCase::RETURNS},
  };
  for (const tCoverCase& c : cases) {
    SCOPED_TRACE(c.what);
    AgentScene s;
    clear_away(s.home());  // all beyond |z| 14 but one
    PlayerModel& enemy = *s.home().get_field_players()[0];
    AgentScene::place(enemy, 0.0f, c.enemy_z);
    s.ball().set_ball_holder(s.home().get_field_players()[1]);
    PlayerModel& interceptor = s.at(s.visitor(), proto::HML);
    const Ogre::Vector2 start(4.0f, -8.0f);
    AgentScene::place(interceptor, start.x, start.y);
    InterceptionGoal goal(&interceptor);
    goal.set_position(Ogre::Vector2(0.0f, -10.0f));
    goal.activate();
    for (int i = 0; i < 15; ++i) {
      ASSERT_EQ(goal.update(DT), ov::ai::GOAL_RUNNING);
      s.run(1);
    }
    EXPECT_EQ(goal.get_enemy(), &enemy);
    const Ogre::Vector2 at = interceptor.get_position_2d();
    switch (c.expect) {
      case tCoverCase::COVERS: {
        const Ogre::Vector2 to_ball = s.ball().get_position_2d() - enemy.get_position_2d();
        const Ogre::Vector2 cover =
            enemy.get_position_2d() + to_ball.normalisedCopy() * std::min(to_ball.length(), 1.5f);
        EXPECT_LT(goal.get_target().distance(cover), 1e-3f);
        EXPECT_LT(at.distance(cover), start.distance(cover));
        break;
      }
      case tCoverCase::STAYS:
        EXPECT_LT(at.distance(start), 1e-4f);
        break;
      case tCoverCase::RETURNS: {
        const Ogre::Vector2 place =
            s.visitor().get_formation_position(interceptor, TeamModel::FK_DEFENCE).position_2d;
        EXPECT_LT(at.distance(place), start.distance(place));
        break;
      }
    }
    goal.terminate();
  }
}

}  // namespace

namespace {

TEST(InterceptionGoal, CoveringInterceptorGoesForAFreeBallNearHim) {
  struct tRow {
    const char* what;
    Ogre::Vector2 ball;
    bool grabs;
  };
  const tRow rows[] = {
      {"free ball 2 m away", {4.0f, -10.0f}, true},
      {"free ball 5 m away", {4.0f, -13.0f}, false},
  };
  for (const tRow& r : rows) {
    SCOPED_TRACE(r.what);
    AgentScene s;
    clear_away(s.home());
    PlayerModel& enemy = *s.home().get_field_players()[0];
    AgentScene::place(enemy, 0.0f, -6.0f);
    PlayerModel& interceptor = s.at(s.visitor(), proto::HML);
    AgentScene::place(interceptor, 4.0f, -8.0f);
    s.place_ball(r.ball.x, r.ball.y);
    s.ball().set_ball_owner(nullptr);
    interceptor.stop_current();
    InterceptionGoal goal(&interceptor);
    goal.set_position(Ogre::Vector2(0.0f, -10.0f));
    goal.activate();
    ASSERT_EQ(goal.update(DT), ov::ai::GOAL_RUNNING);
    EXPECT_EQ(goal.get_enemy(), &enemy);
    EXPECT_EQ(interceptor.get_next_action_id() == ov::action::AT_GRAB, r.grabs);
    goal.terminate();
  }
}

}  // namespace

namespace {

// Distance of a point in front of the goal at z = -20 from its goal area,
// whose edge is the 6 m line around the posts.
float outside_goal_area(const Ogre::Vector2& p) {
  const Ogre::Vector2 between(std::clamp(p.x, -1.5f, 1.5f), -20.0f);
  return p.distance(between) - 6.0f;
}

// Each defence system against a set attack pressing the 9 m line: the
// visitor defends the goal at z = -20 with its team AI while the home
// attack stands still, the centre back on the ball; after the defenders
// have settled, the line stands just outside the goal area and the
// advanced defenders at the depths of their system.
TEST(DefenceSystems, DefendersStandWhereTheirSystemPutsThem) {
  struct tRange {
    float from;
    float to;
  };
  struct tCase {
    ov::eDefenseTactic tactic;
    std::map<proto::ePosition, tRange> advanced;  // metres from the goal centre
  };
  const tCase cases[] = {
      {ov::DT_6_0, {}},
      {ov::DT_5_1, {{proto::HML, {9.0f, 11.0f}}}},
      {ov::DT_3_2_1,
       {{proto::HL, {8.5f, 10.5f}}, {proto::HR, {8.5f, 10.5f}}, {proto::HML, {9.5f, 11.5f}}}},
  };
  // The attack: back court 8 m out, wings in their corners, the pivot on
  // the line (home attacks the goal at z = -20).
  const std::map<proto::ePosition, Ogre::Vector2> attack{
      {proto::LA, {-9.0f, -17.5f}}, {proto::RL, {-5.5f, -13.0f}}, {proto::RM, {0.0f, -12.0f}},
      {proto::RR, {5.5f, -13.0f}},  {proto::RA, {9.0f, -17.5f}},  {proto::KM, {0.5f, -13.4f}}};
  for (const tCase& c : cases) {
    SCOPED_TRACE(ov::get_defense_tactic_name(c.tactic));
    AgentScene s(true);
    s.visitor().set_defense_tactic(c.tactic);
    for (const auto& [id, at] : attack) {
      PlayerModel& p = s.at(s.home(), id);
      AgentScene::place(p, at.x, at.y);
      p.set_agent_enabled(false);
    }
    s.ball().set_ball_holder(&s.at(s.home(), proto::RM));
    // The defence starts from its system's places.
    for (PlayerModel* p : s.visitor().get_field_players()) {
      const Ogre::Vector2 place =
          s.visitor().get_formation_position(*p, TeamModel::FK_DEFENCE).position_2d;
      AgentScene::place(*p, place.x, place.y);
    }
    s.run(static_cast<int>(4.0f / DT));

    int holding = 0;
    for (PlayerModel* p : s.visitor().get_field_players()) {
      const auto id = static_cast<proto::ePosition>(
          s.visitor().get_formation_position(*p, TeamModel::FK_DEFENCE).identifier);
      const Ogre::Vector2 at = p->get_position_2d();
      const auto advanced = c.advanced.find(id);
      if (AgentScene::agent(*p).get_current_goal_id() == ov::ai::AG_HOLDENEMY) {
        // The one who steps out to the ball carrier leaves his place.
        ++holding;
      } else if (advanced == c.advanced.end()) {
        EXPECT_GE(outside_goal_area(at), 0.25f) << id << " at " << at.x << " " << at.y;
        EXPECT_LE(outside_goal_area(at), 0.75f) << id << " at " << at.x << " " << at.y;
      } else {
        const float depth = at.distance(Ogre::Vector2(0.0f, -20.0f));
        EXPECT_GE(depth, advanced->second.from) << id << " at " << at.x << " " << at.y;
        EXPECT_LE(depth, advanced->second.to) << id << " at " << at.x << " " << at.y;
      }
    }
    EXPECT_LE(holding, 1);
  }
}

}  // namespace
