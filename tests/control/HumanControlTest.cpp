// The human controls in a headless match: what each bound key makes the
// steered player do, steering relative to the view, player selection and
// the markers, the aimed pass's cones, the seven-metre aim, and a short
// match in which a scripted human passes and scores.

#include "HumanKeys.h"
#include "HumanMatch.h"
#include "LogCapture.h"

#include "action/Pass.h"
#include "action/Throw.h"
#include "ball/BallModel.h"
#include "data/PlayerEntry.h"
#include "devices/InputAction.h"
#include "engine/BasicGame.h"
#include "engine/Goal.h"
#include "engine/RecordHelper.h"
#include "match/MatchAgents.h"
#include "match/MatchStatus.h"
#include "match/SevenMeter.h"
#include "match/SevenMeterGame.h"
#include "match/SevenMeterMotion.h"
#include "movement/Heading.h"
#include "player/Action.h"
#include "player/PlayerController.h"

#include <gtest/gtest.h>

#include <OgreException.h>
#include <OgreMath.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <set>
#include <string>
#include <vector>

namespace {

using vtest::HumanMatch;

using namespace vtest::keys;

// Puts the ball into the hands of the human's player during play, long
// enough after the last grab that he may throw.
ov::PlayerModel& give_ball(HumanMatch& m) {
  EXPECT_TRUE(m.until_playing());
  ov::PlayerModel* player = m.steered();
  EXPECT_NE(player, nullptr);
  m.match().get_ball()->set_ball_holder(player);
  m.tick(40);
  if (m.steered() != player || !player->holds_ball()) {
    // The computer may have moved the ball on: hand it back.
    player = m.steered();
    m.match().get_ball()->set_ball_holder(player);
    m.tick();
  }
  return *m.steered();
}

bool running(const ov::PlayerModel& p, ov::action::eActionType type) {
  return p.get_current_action_id() == type || p.get_next_action_id() == type;
}

TEST(HumanKeys, EachBoundKeyReachesThePlayerWithinTheNextTick) {
  struct tCase {
    std::string name;
    // Sets the scene, presses the keys; true when the player did it.
    std::function<bool(HumanMatch&)> run;
  };
  const std::vector<tCase> cases = {
      {"throw: press and release",
       [](HumanMatch& m) {
         ov::PlayerModel& p = give_ball(m);
         m.press(KEY_THROW);
         m.tick();
         m.release(KEY_THROW);
         m.tick();
         auto* t = dynamic_cast<ov::action::Throw*>(p.get_action(ov::action::AT_THROW));
         return running(p, ov::action::AT_THROW) && t && t->get_order().kind == 1;
       }},
      {"jump throw: fires by itself after half a second",
       [](HumanMatch& m) {
         ov::PlayerModel& p = give_ball(m);
         m.press(KEY_JUMP);
         m.tick();
         const bool aiming = m.human().is_throw_aiming();
         m.tick(10);
         const bool early = running(p, ov::action::AT_THROW);
         m.tick(8);
         auto* t = dynamic_cast<ov::action::Throw*>(p.get_action(ov::action::AT_THROW));
         return aiming && !early && running(p, ov::action::AT_THROW) && t &&
                t->get_order().kind == 2;
       }},
      {"pass: press and release",
       [](HumanMatch& m) {
         ov::PlayerModel& p = give_ball(m);
         m.press(KEY_UP);
         m.press(KEY_PASS);
         m.tick();
         m.release(KEY_PASS);
         m.tick();
         return running(p, ov::action::AT_PASS) && m.team_controller().get_pass_kind() == 0;
       }},
      {"sprint: held, the move kind is a sprint",
       [](HumanMatch& m) {
         m.until_playing();
         m.press(KEY_SPRINT);
         m.press(KEY_RIGHT);
         m.tick();
         return m.human().is_sprinting() && m.human().get_move_kind() == 4 && m.human().is_moving();
       }},
      {"select player: the human takes another team-mate",
       [](HumanMatch& m) {
         m.until_playing();
         m.tick(5);
         ov::PlayerModel* before = m.steered();
         if (before && before->holds_ball()) m.match().get_ball()->set_ball_holder(nullptr);
         m.tap(KEY_SELECT);
         m.tick();
         return before && m.steered() && m.steered() != before &&
                m.steered()->is_human_controlled() && !before->is_human_controlled();
       }},
      {"defence tactic: releasing 2 then 1",
       [](HumanMatch& m) {
         m.until_playing();
         m.tap(KEY_TWO);
         m.tick();
         const bool five_one = m.home().get_defense_tactic() == ov::DT_5_1;
         m.tap(KEY_ONE);
         m.tick();
         return five_one && m.home().get_defense_tactic() == ov::DT_6_0;
       }},
      {"attack pass: bound, fires by itself after half a second",
       [](HumanMatch& m) {
         m.maps[0]->set_code(ov::IA_ATTACKPASS, KEY_ATTACK_PASS);
         ov::PlayerModel& p = give_ball(m);
         m.press(KEY_UP);
         m.press(KEY_ATTACK_PASS);
         m.tick(5);
         m.release(KEY_ATTACK_PASS);  // releasing does nothing
         m.tick(5);
         const bool early = running(p, ov::action::AT_PASS);
         m.tick(10);
         return !early && running(p, ov::action::AT_PASS) &&
                m.team_controller().get_pass_kind() == 1;
       }},
      {"block: held without the ball, off when released",
       [](HumanMatch& m) {
         m.until_playing();
         // A catch of the kick-off's pass would refuse the block.
         for (int t = 0; t < 60 && m.steered()->get_current_action_id() != ov::action::AT_NONE; ++t)
           m.tick();
         ov::PlayerModel* p = m.steered();
         m.match().get_ball()->set_ball_holder(m.home().get_enemy_team()->get_field_players()[0]);
         m.press(KEY_THROW);
         m.tick();
         const bool blocking = p->get_current_action_id() == ov::action::AT_BLOCK ||
                               p->get_next_action_id() == ov::action::AT_BLOCK;
         m.release(KEY_THROW);
         m.tick(3);
         return blocking && p->get_current_action_id() != ov::action::AT_BLOCK;
       }},
      {"grab: the other team has the ball",
       [](HumanMatch& m) {
         m.until_playing();
         ov::PlayerModel* p = m.steered();
         m.match().get_ball()->set_ball_holder(m.home().get_enemy_team()->get_field_players()[0]);
         m.tap(KEY_PASS);
         m.tick();
         return running(*p, ov::action::AT_GRAB) || running(*p, ov::action::AT_CATCH);
       }},
      {"deke: a pad's bound button, pressed and released",
       [](HumanMatch& m) {
         m.maps[1]->set_code(ov::IA_DEKE, PAD_DEKE);
         if (!m.until_playing()) return false;
         ov::PlayerModel* p = m.steered(1);
         m.match().get_ball()->set_ball_holder(p);
         m.tick(40);
         m.button(PAD_DEKE, true);
         m.tick();
         const bool aiming = m.human(1).is_deke_aiming();
         m.button(PAD_DEKE, false);
         m.tick();
         return aiming && running(*p, ov::action::AT_DEKE);
       }},
      {"deke: a bound key, pressed and released",
       [](HumanMatch& m) {
         m.maps[0]->set_code(ov::IA_DEKE, KEY_DEKE);
         if (!m.until_playing()) return false;
         ov::PlayerModel* p = m.steered();
         m.match().get_ball()->set_ball_holder(p);
         m.tick(40);
         m.press(KEY_DEKE);
         m.tick();
         const bool aiming = m.human().is_deke_aiming();
         m.release(KEY_DEKE);
         m.tick();
         return aiming && running(*p, ov::action::AT_DEKE);
       }},
      {"hold: asked for the opponent with the ball",
       [](HumanMatch& m) {
         m.until_playing();
         ov::PlayerModel* p = m.steered();
         ov::TeamModel* enemy = m.home().get_enemy_team();
         ov::PlayerModel* opponent = enemy->get_field_players().front();
         m.match().get_ball()->set_ball_holder(opponent);
         opponent->set_position(p->get_position() + Ogre::Vector3(0.6f, 0.0f, 0.0f));
         m.tick();
         // A running action (a block, a catch) refuses the hold: none runs.
         p->stop_current();
         m.tap(KEY_HOLD);
         m.tick();
         // The hold was asked for the opponent with the ball.
         return p->get_hold_parameter().opponent == opponent;
       }},
  };
  for (const tCase& c : cases) {
    SCOPED_TRACE(c.name);
    HumanMatch::tOptions options;
    options.pad = true;
    HumanMatch m(options);
    EXPECT_TRUE(c.run(m));
  }
}

TEST(HumanKeys, ClaimAndGrabRulesRefuseWhatTheyMust) {
  HumanMatch m;
  ov::PlayerModel& p = give_ball(m);
  // Grab only while the other team owns the ball: the press of the shared
  // pass/grab key starts a pass claim instead.
  m.press(KEY_PASS);
  m.tick();
  EXPECT_FALSE(running(p, ov::action::AT_GRAB));
  auto* claim = m.game->get_record_helper();
  EXPECT_EQ(claim->holder, m.human().get_claim_id());
  EXPECT_NE(claim->holder, 0);
  // While the pass claim is held, a throw press does nothing.
  m.press(KEY_THROW);
  m.tick();
  EXPECT_FALSE(m.human().is_throw_aiming());
  m.release(KEY_THROW);
  m.release(KEY_PASS);
  m.tick();
  EXPECT_EQ(claim->holder, 0);

  // A throw pressed less than a second after a grab is refused.
  HumanMatch fresh;
  ASSERT_TRUE(fresh.until_playing());
  ov::PlayerModel* q = fresh.steered();
  ov::TeamModel* enemy = fresh.home().get_enemy_team();
  fresh.match().get_ball()->set_ball_holder(enemy->get_field_players().front());
  fresh.tap(KEY_PASS);  // a grab: the other team owns the ball
  fresh.tick();
  fresh.match().get_ball()->set_ball_holder(q);
  fresh.tick(3);
  fresh.press(KEY_THROW);
  fresh.tick();
  EXPECT_FALSE(fresh.human().is_throw_aiming());
}

// The controllers set up anew (the controller screen) while a human holds
// the throw claim: the claim goes with the controller removed, and the new
// controller's throw is not refused.
TEST(HumanKeys, ASetUpChangeFreesTheClaimOfTheControllerItRemoves) {
  HumanMatch m;
  give_ball(m);
  m.press(KEY_THROW);
  m.tick();
  const ov::RecordHelper& claim = *m.game->get_record_helper();
  ASSERT_TRUE(m.human().is_throw_aiming());
  ASSERT_TRUE(claim.holder);
  ov::tTeamControllerSetup setup;
  setup.team = m.match().get_setup().home;
  setup.services = m.match().get_setup().services;
  m.team_controller().setup(setup);
  m.release(KEY_THROW);
  m.tick();
  EXPECT_FALSE(claim.holder);
  // The new controller's player gets the ball after the grab pause.
  ov::PlayerModel* p = m.steered();
  ASSERT_NE(p, nullptr);
  m.match().get_ball()->set_ball_holder(p);
  m.tick(40);
  ASSERT_TRUE(p->holds_ball());
  m.press(KEY_THROW);
  m.tick();
  EXPECT_TRUE(m.human().is_throw_aiming());
  EXPECT_TRUE(claim.holder);
  m.release(KEY_THROW);
  m.tick();
  EXPECT_FALSE(claim.holder);
  EXPECT_TRUE(running(*p, ov::action::AT_THROW));
}

TEST(HumanSteering, RunsRelativeToTheViewAtTwoYaws) {
  // Direction input to court direction, as the view turns.
  HumanMatch m(5489, true);
  ASSERT_TRUE(m.until_playing());
  ov::HumanPlayerMatchController& h = m.human();
  const struct {
    float yaw_degrees;
    float x, y;
    Ogre::Vector2 expected;
  } table[] = {
      {0.0f, 1.0f, 0.0f, {1.0f, 0.0f}},     // right: +x
      {0.0f, 0.0f, -1.0f, {0.0f, -1.0f}},   // up: away from the camera, -z
      {90.0f, 1.0f, 0.0f, {0.0f, -1.0f}},   // looking along -x, right is -z
      {90.0f, 0.0f, -1.0f, {-1.0f, 0.0f}},  // and up is -x
  };
  for (const auto& row : table) {
    m.view.set_yaw(Ogre::Degree(row.yaw_degrees));
    const Ogre::Vector2 d = h.to_court(row.x, row.y);
    EXPECT_NEAR(d.x, row.expected.x, 1e-5f) << row.yaw_degrees;
    EXPECT_NEAR(d.y, row.expected.y, 1e-5f) << row.yaw_degrees;
  }
  // The same from a camera direction.
  m.view.set_view_direction(Ogre::Vector3(-3.0f, -2.0f, 0.0f));
  EXPECT_NEAR(h.to_court(1.0f, 0.0f).y, -1.0f, 1e-5f);

  // Held right runs the player to the view's right; releasing halts him.
  for (float yaw : {0.0f, 90.0f}) {
    m.view.set_yaw(Ogre::Degree(yaw));
    // Nothing left from the kick-off (a catch) holds his run back.
    for (int t = 0; t < 60 && m.steered()->get_current_action_id() != ov::action::AT_NONE; ++t)
      m.tick();
    ov::PlayerModel* p = m.steered();
    // The last run has come to a stop (braking takes its time).
    for (int t = 0; t < 60 && p->get_motion().get_floor_velocity().length() > 0.01f; ++t) m.tick();
    m.press(KEY_RIGHT);
    // He gets up to speed at 4 m/s². The control may go over to a mate
    // nearer the play on the way: the run is whoever has it, tick by tick.
    Ogre::Vector2 moved = Ogre::Vector2::ZERO;
    for (int t = 0; t < 40; ++t) {
      ov::PlayerModel* runner = m.steered();
      const Ogre::Vector2 from = runner->get_position_2d();
      m.tick();
      if (m.steered() == runner) moved += runner->get_position_2d() - from;
    }
    EXPECT_TRUE(h.is_moving());
    const Ogre::Vector2 right = m.view.get_right();
    EXPECT_GT(moved.length(), 1.0f) << yaw;
    EXPECT_GT(moved.normalisedCopy().dotProduct(right), 0.9f) << yaw;
    m.release(KEY_RIGHT);
    m.tick();
    EXPECT_FALSE(h.is_moving());
    // Up then down: down wins while both are held; up alone goes on.
    m.press(KEY_UP);
    m.press(KEY_DOWN);
    m.release(KEY_DOWN);
    m.release(KEY_UP);
    m.tick(2);
  }
}

TEST(HumanSelection, CyclesThroughFreeTeamMatesAndKeepsMarkersApart) {
  HumanMatch::tOptions options;
  options.pad = true;
  options.marker = 5;      // the computer's ball-holder marker
  options.pad_marker = 5;  // and taken twice
  options.visitor_markers = {1};
  HumanMatch m(options);
  ASSERT_TRUE(m.until_playing());
  m.match().get_ball()->set_ball_holder(nullptr);
  m.tick();

  // Markers: unique over both sides, never the computer's.
  std::set<std::int32_t> seen;
  for (auto* team : {&m.home(), m.home().get_enemy_team()})
    for (std::int32_t marker : m.team_controller(*team).get_markers()) {
      EXPECT_NE(marker, ov::PlayerModel::STATE_HOLDS_BALL);
      EXPECT_TRUE(seen.insert(marker).second) << marker;
    }
  EXPECT_EQ(seen.size(), 3u);
  EXPECT_EQ(ov::TeamController::unique_markers({1, 4, 4, 5}, {}),
            (std::vector<std::int32_t>{1, 4, 2, 3}));

  // The two humans steer two different players, each shown with its marker.
  ov::PlayerModel* a = m.steered(0);
  ov::PlayerModel* b = m.steered(1);
  ASSERT_TRUE(a && b);
  EXPECT_NE(a, b);
  EXPECT_EQ(a->get_state(), m.human(0).get_setup().marker);
  EXPECT_EQ(b->get_state(), m.human(1).get_setup().marker);

  // Select: each press moves the keyboard human to another free team-mate,
  // never to the pad's player; nobody is steered twice.
  std::set<ov::PlayerModel*> visited{a};
  for (int i = 0; i < 6; ++i) {
    m.tap(KEY_SELECT);
    m.tick();
    ov::PlayerModel* now = m.steered(0);
    ASSERT_NE(now, nullptr);
    EXPECT_NE(now, m.steered(1));
    visited.insert(now);
    int steered = 0;
    for (ov::PlayerModel* p : m.home().get_field_players()) steered += p->is_human_controlled();
    EXPECT_EQ(steered, 2);
  }
  EXPECT_GE(visited.size(), 2u);
  // The pad's select button moves the pad's human, unless his player holds
  // the ball (then the press keeps him).
  ov::BallModel& ball = *m.match().get_ball();
  for (bool holds : {true, false}) {
    SCOPED_TRACE(holds);
    ov::PlayerModel* pad_before = m.steered(1);
    ASSERT_NE(pad_before, nullptr);
    ball.set_ball_holder(holds ? pad_before : m.home().get_enemy_team()->get_field_players().at(0));
    m.button(4, true);
    m.button(4, false);
    m.tick();
    EXPECT_EQ(m.steered(1) == pad_before, holds);
    EXPECT_NE(m.steered(1), m.steered(0));
  }
}

TEST(HumanPad, HatChangesTheTacticAndStickSteers) {
  HumanMatch::tOptions options;
  options.pad = true;
  HumanMatch m(options);
  ASSERT_TRUE(m.until_playing());
  ASSERT_EQ(m.home().get_defense_tactic(), ov::DT_6_0);
  m.hat(270);  // left from 6:0 wraps to 5:1
  m.tick();
  EXPECT_EQ(m.home().get_defense_tactic(), ov::DT_5_1);
  m.hat(-1);
  m.hat(315);  // up-left: nothing
  m.tick();
  EXPECT_EQ(m.home().get_defense_tactic(), ov::DT_5_1);
  m.hat(-1);
  m.hat(90);  // right from 5:1 wraps to 6:0
  m.tick();
  EXPECT_EQ(m.home().get_defense_tactic(), ov::DT_6_0);

  // The stick on the axis bound to left/right runs the pad's player.
  m.pad->axis_values[3] = 1.0f;
  m.manager.update();
  m.tick();
  EXPECT_TRUE(m.human(1).is_moving());
  m.pad->axis_values[3] = 0.0f;
  m.manager.update();
  m.tick();
  EXPECT_FALSE(m.human(1).is_moving());

  // The pad's throw button, with the ball: pressed and released, a throw.
  ov::PlayerModel* p = m.steered(1);
  m.match().get_ball()->set_ball_holder(p);
  m.tick(40);
  ASSERT_TRUE(p->holds_ball());
  m.button(2, true);
  m.tick();
  EXPECT_TRUE(m.human(1).is_throw_aiming());
  m.button(2, false);
  m.tick();
  EXPECT_TRUE(running(*p, ov::action::AT_THROW));
}

TEST(HumanOrders, HoldNeedsAnOpponentWithTheBallAndThrowsAreDisplacedAlike) {
  HumanMatch m(77, true);
  ASSERT_TRUE(m.until_playing());
  ov::PlayerModel* p = m.steered();
  ov::PlayerController& c = m.human();
  ov::BallModel* ball = m.match().get_ball();
  ball->set_ball_holder(nullptr);
  EXPECT_FALSE(c.order_hold());
  ball->set_ball_holder(m.home().get_field_players().back() == p
                            ? m.home().get_field_players().front()
                            : m.home().get_field_players().back());
  EXPECT_FALSE(c.order_hold());

  // Two games of one seed: the same displaced point, never lower, within
  // 0.4 m of the aim.
  auto throw_point = [](unsigned seed) {
    HumanMatch g(seed, true);
    g.until_playing();
    ov::PlayerModel* thrower = g.steered();
    g.match().get_ball()->set_ball_holder(thrower);
    ov::tThrowParameter order;
    order.kind = 1;
    order.player = thrower;
    order.point = Ogre::Vector3(0.5f, 1.0f, -20.0f);
    EXPECT_TRUE(g.human().order_throw(order));
    g.tick();
    auto* t = dynamic_cast<ov::action::Throw*>(thrower->get_action(ov::action::AT_THROW));
    EXPECT_NE(t, nullptr);
    return t ? t->get_order().point : Ogre::Vector3::ZERO;
  };
  const Ogre::Vector3 first = throw_point(99);
  const Ogre::Vector3 again = throw_point(99);
  EXPECT_EQ(first, again);
  const Ogre::Vector3 step = first - Ogre::Vector3(0.5f, 1.0f, -20.0f);
  EXPECT_GE(step.x, 0.0f);
  EXPECT_GE(step.y, 0.0f);
  EXPECT_GE(step.z, 0.0f);
  EXPECT_LE(step.length(), 0.4f + 1e-5f);
  EXPECT_GT(step.length(), 0.0f);
}

TEST(TeamPasses, ConesChooseTheFirstOrTheSecondMatch) {
  HumanMatch m(5489, true);
  ASSERT_TRUE(m.until_playing());
  const ov::TeamModel::PlayerList& field = m.home().get_field_players();
  ASSERT_GE(field.size(), 4u);
  // Candidates at 10 degrees, 30 degrees, 80 degrees and behind, along +x.
  const Ogre::Vector3 origin(0.0f, 0.0f, 0.0f);
  auto at = [](float degrees, float r) {
    const float a = Ogre::Degree(degrees).valueRadians();
    return Ogre::Vector3(r * std::cos(a), 0.0f, r * std::sin(a));
  };
  field[0]->set_position(at(10.0f, 5.0f));
  field[1]->set_position(at(30.0f, 6.0f));
  field[2]->set_position(at(80.0f, 7.0f));
  field[3]->set_position(at(180.0f, 4.0f));
  const ov::TeamModel::PlayerList candidates = {field[0], field[1], field[2], field[3]};
  const Ogre::Vector3 x(1.0f, 0.0f, 0.0f);
  using ov::TeamController;
  EXPECT_EQ(TeamController::choose_in_cones(candidates, nullptr, origin, x, false), field[0]);
  // Long press: the first cone holds one, so that one.
  EXPECT_EQ(TeamController::choose_in_cones(candidates, nullptr, origin, x, true), field[0]);
  // Without the first: the 45-degree cone.
  EXPECT_EQ(TeamController::choose_in_cones(candidates, field[0], origin, x, false), field[1]);
  // Aimed between the first two: both in the 22.5-degree cone; a long
  // press takes the second.
  const Ogre::Vector3 between = at(20.0f, 1.0f);
  EXPECT_EQ(TeamController::choose_in_cones(candidates, nullptr, origin, between, true), field[1]);
  // Only the one behind, and nothing within 90 degrees.
  const ov::TeamModel::PlayerList behind = {field[3]};
  EXPECT_EQ(TeamController::choose_in_cones(behind, nullptr, origin, x, false), nullptr);
}

TEST(TeamPasses, RefusalsAndTwoHandOversBeforeOneTick) {
  HumanMatch m(5489, true);
  ASSERT_TRUE(m.until_playing());
  ov::TeamController& team = m.team_controller();
  ov::PlayerModel* steered = m.steered();
  std::vector<ov::PlayerModel*> free;
  for (ov::PlayerModel* p : m.home().get_field_players())
    if (p != steered) free.push_back(p);
  ASSERT_GE(free.size(), 2u);
  // A player a human steers already cannot be handed to another.
  EXPECT_THROW(team.change_player(m.human(), *steered, false), Ogre::InvalidParametersException);
  ov::tPassParameter pass;
  pass.giver = steered;
  EXPECT_THROW(team.pass_ball(pass), Ogre::InvalidStateException);
  pass.receiver = steered;
  EXPECT_THROW(team.pass_ball(pass), Ogre::InvalidStateException);

  // Two team-mates take the ball before the controller's next update: the
  // human ends with the second, and the first is nobody's.
  ov::BallModel* ball = m.match().get_ball();
  ball->set_ball_holder(free[0]);
  team.on_ball_holder_changed(free[0]);
  ball->set_ball_holder(free[1]);
  team.on_ball_holder_changed(free[1]);
  m.tick();
  EXPECT_EQ(m.steered(), free[1]);
  EXPECT_FALSE(free[0]->is_human_controlled());
  EXPECT_FALSE(steered->is_human_controlled());
  int steered_count = 0;
  for (ov::PlayerModel* p : m.home().get_field_players()) steered_count += p->is_human_controlled();
  EXPECT_EQ(steered_count, 1);
}

TEST(TeamPasses, AnAimedPassReachesTheTeamMateAndTheHumanFollowsTheBall) {
  // A seed whose pass lane is free (on 5489, and on 1 since the advanced
  // defenders keep their depth, a defender reads it).
  HumanMatch m(3, true);
  ov::PlayerModel& giver = give_ball(m);
  m.press(KEY_UP);
  m.press(KEY_PASS);
  m.tick();
  m.release(KEY_PASS);
  m.release(KEY_UP);
  ov::PlayerModel* receiver = nullptr;
  for (int i = 0; i < 120 && !receiver; ++i) {
    m.tick();
    auto* holder = dynamic_cast<ov::PlayerModel*>(m.match().get_ball()->get_ball_holder());
    if (holder && holder != &giver) receiver = holder;
  }
  ASSERT_NE(receiver, nullptr);
  EXPECT_EQ(receiver->get_team(), &m.home());
  m.tick(2);
  EXPECT_EQ(m.steered(), receiver);
  EXPECT_FALSE(giver.is_human_controlled());
}

// A tap of the pass key with no arrow held passes along the holder's
// facing: the receiver is the team-mate the cones find from that direction.
TEST(TeamPasses, APassWithoutAnAimGoesAlongTheHoldersFacing) {
  for (unsigned seed : {3u, 5489u}) {
    SCOPED_TRACE(seed);
    HumanMatch m(seed, true);
    ov::PlayerModel& giver = give_ball(m);
    ASSERT_TRUE(giver.holds_ball());
    const Ogre::Vector2 facing =
        ov::movement::direction_of_degrees(giver.get_motion().get_heading_angle());
    const Ogre::Vector3 ahead(facing.x, 0.0f, facing.y);
    const ov::PlayerModel* expected = ov::TeamController::choose_in_cones(
        m.home().get_field_players(), &giver, giver.get_position(), ahead, false);
    // Somebody stands in front, or the case shows nothing.
    ASSERT_NE(expected, nullptr);
    m.tap(KEY_PASS);
    m.tick(2);
    ASSERT_TRUE(running(giver, ov::action::AT_PASS));
    auto* pass = dynamic_cast<ov::action::Pass*>(giver.get_action(ov::action::AT_PASS));
    ASSERT_NE(pass, nullptr);
    ov::PlayerModel* receiver = pass->get_params().receiver;
    ASSERT_NE(receiver, nullptr);
    EXPECT_EQ(receiver->get_team(), &m.home());
    const Ogre::Vector3 to = receiver->get_position() - giver.get_position();
    EXPECT_GT(to.dotProduct(ahead), 0.0f);
  }
}

// Whatever a press and release of the pass, throw or jump-throw key did,
// once it has run its course the arrows move the player again.
TEST(HumanKeys, AfterEachBallKeyTheArrowsMoveThePlayer) {
  for (int key : {KEY_PASS, KEY_THROW, KEY_JUMP}) {
    SCOPED_TRACE(key);
    HumanMatch m(3, true);
    give_ball(m);
    m.tap(key);
    m.tick(2);
    const auto busy = [&m] {
      const ov::PlayerModel* p = m.steered();
      return m.human().is_throw_aiming() || m.game->get_record_helper()->holder != 0 ||
             (p && (running(*p, ov::action::AT_THROW) || running(*p, ov::action::AT_PASS) ||
                    running(*p, ov::action::AT_CATCH)));
    };
    for (int i = 0; i < 300 && busy(); ++i) m.tick();
    ASSERT_FALSE(busy());
    m.tick();
    ov::PlayerModel* p = m.steered();
    ASSERT_NE(p, nullptr);
    m.press(KEY_RIGHT);
    m.tick(2);
    EXPECT_EQ(m.human().get_input_mode(), ov::IHumanMatchControl::IM_MOVE);
    EXPECT_TRUE(m.human().is_moving());
    const Ogre::Vector2 start = p->get_position_2d();
    m.tick(40);
    EXPECT_GT((p->get_position_2d() - start).length(), 0.5f);
    m.release(KEY_RIGHT);
  }
}

// A seven-metre sequence with stand-in agents and motion, set up for the
// human's steered player against the enemy keeper, his match controller's
// input switched off; seven_meter_controller() puts a human's seven-metre
// controller on one of the two.
struct tHumanSevenMeter {
  explicit tHumanSevenMeter(HumanMatch& match) : m(match), sequence(agents, motion, m.factory) {
    thrower = m.steered();
    keeper = m.home().get_enemy_team()->get_keeper();
    ov::tSevenMeterThrowSetup setup;
    setup.side = ov::FS_LEFT;
    setup.thrower = thrower;
    setup.keeper = keeper;
    sequence.set_setup(setup);
    m.human().set_input_enabled(false);
  }
  qapf::SmartPtr<ov::IGameController> seven_meter_controller(ov::PlayerModel& player) {
    qapf::SmartPtr<ov::IGameController> c =
        m.factory.create_seven_meter_controller(player, m.human().get_setup(), sequence);
    player.add_controller(qapf::SmartPtr<qapf::GenericController>(c.get()), false);
    return c;
  }
  HumanMatch& m;
  ov::StandInMatchAgents agents;
  ov::StandInSevenMeterMotion motion;
  ov::SevenMeter sequence;
  ov::PlayerModel* thrower = nullptr;
  ov::PlayerModel* keeper = nullptr;
};

TEST(HumanSevenMeter, ThrowerAimsAndThrowsKeeperGuesses) {
  HumanMatch m(5489, true);
  ASSERT_TRUE(m.until_playing());
  tHumanSevenMeter scene(m);
  ov::SevenMeter& sequence = scene.sequence;
  qapf::SmartPtr<ov::IGameController> throwing = scene.seven_meter_controller(*scene.thrower);
  m.press(KEY_UP);
  m.press(KEY_RIGHT);
  m.tick();
  // Up and right on the keyboard, the defenders on FS_LEFT: (-1, 1).
  EXPECT_EQ(sequence.get_aim(), Ogre::Vector2(-1.0f, 1.0f));
  EXPECT_FALSE(sequence.is_direct_throw());
  m.tap(KEY_THROW);
  m.tick();
  EXPECT_TRUE(sequence.is_direct_throw());
  // The match controller, switched off for the throw, ordered nothing.
  EXPECT_FALSE(m.human().is_moving());
  m.game->remove_controller(throwing.get());

  // The keeper's guess mirrors the same input.
  qapf::SmartPtr<ov::IGameController> keeping = scene.seven_meter_controller(*scene.keeper);
  m.release(KEY_RIGHT);
  m.press(KEY_DOWN);
  m.tick();
  // Down alone: (a, b) = (1, 0), the guess (-b, -a); the thrower's aim
  // stays as his controller left it.
  EXPECT_EQ(sequence.get_keeper_guess(), Ogre::Vector2(0.0f, -1.0f));
  EXPECT_EQ(sequence.get_aim(), Ogre::Vector2(-1.0f, 1.0f));
  m.game->remove_controller(keeping.get());
}

// A seven-metre throw the human lets go is logged as in open play, once
// however often he presses, and its goal too; a throw he did not take, or
// the keeper's press, logs nothing.
TEST(HumanSevenMeter, AThrowTheHumanLetsGoIsLoggedWithItsGoal) {
  struct tCase {
    const char* name;
    bool keeper;  // the human keeps goal instead
    int presses;  // of the throw key
    bool scored;
  };
  const tCase cases[] = {
      {"thrown twice, in", false, 2, true},
      {"thrown, saved", false, 1, false},
      {"not thrown, in", false, 0, true},
      {"keeper pressed, in", true, 1, true},
  };
  for (const tCase& c : cases) {
    SCOPED_TRACE(c.name);
    HumanMatch m(5489, true);
    ASSERT_TRUE(m.until_playing());
    tHumanSevenMeter scene(m);
    ov::SevenMeter& sequence = scene.sequence;
    ov::PlayerModel* thrower = scene.thrower;
    qapf::SmartPtr<ov::IGameController> controller =
        scene.seven_meter_controller(c.keeper ? *scene.keeper : *thrower);
    vtest::LogCapture log;
    for (int i = 0; i < c.presses; ++i) {
      m.tap(KEY_THROW);
      m.tick();
    }
    if (c.scored) sequence.on_goal(m.match().get_ball(), m.home().get_enemy_goal());
    m.tick(2);
    const std::string name = thrower->get_entry().get_short_name();
    int throws = 0;
    int goals = 0;
    for (const qapf::logging::tLogRecord& record : log.records) {
      throws += record.text == "Human throw: " + name ? 1 : 0;
      goals += record.text == "Human goal: " + name ? 1 : 0;
    }
    const bool his = !c.keeper && c.presses > 0;
    EXPECT_EQ(throws, his ? 1 : 0);
    EXPECT_EQ(goals, his && c.scored ? 1 : 0);
    m.game->remove_controller(controller.get());
  }
}

// A shoot-out of its own, the home side played on the keyboard: in the
// first attempt the human shoots, aims with the arrows and throws at once.
TEST(HumanSevenMeter, TheHumanShootsInAShootOut) {
  vtest::FakeManager manager;
  manager.initialize();
  auto keyboard = std::make_shared<ov::DeviceMap>(manager.keyboard, false);
  ov::SteeringView view;
  ov::tHumanControlServices human;
  human.input_manager = &manager;
  human.view = &view;
  human.device_map = [keyboard](int device) {
    return device == 0 ? keyboard : std::shared_ptr<ov::DeviceMap>();
  };
  ov::HumanControllerFactory factory;
  ov::StandInSevenMeterMotion motion;
  ov::StandInMatchAgents agents;
  ov::tMatchServices services;
  services.seven_meter_motion = &motion;
  services.match_agents = &agents;
  services.controllers = &factory;
  services.human_control = &human;
  ov::sb::tMatchPlan plan;
  plan.home = "GER";
  plan.visitor = "FRA";
  const ov::tMatchSetup sides = vtest::human_match_builder().make_setup(plan);
  ov::tSevenMeterSetup setup;
  setup.home = sides.home;
  setup.home.controllers = {{0, 3}};
  setup.visitor = sides.visitor;
  qapf::SmartPtr<ov::SevenMeterGame> game(new ov::SevenMeterGame());
  game->set_seconds_per_tick(1.0f / 30.0f);
  game->set_setup(setup);
  game->set_services(services);
  game->initialize({{"seed", "7"}});

  ov::SevenMeter* attempt = game->get_seven_meter();
  for (int i = 0; i < 30 * 60 && !attempt->get_thrower_7m_controller(); ++i)
    game->update(game->get_seconds_per_tick());
  ASSERT_NE(attempt->get_thrower_7m_controller(), nullptr);
  ASSERT_EQ(attempt->get_thrower()->get_team(), game->get_home_team());
  auto frame = [&manager](int key, bool down) {
    manager.keyboard->tables().set_state(key, down);
    manager.update();
    manager.keyboard->tables().set_state(key, down);
  };
  frame(KEY_UP, true);
  frame(KEY_RIGHT, true);
  game->update(game->get_seconds_per_tick());
  // Input (x, y) = (1, -1) is the aim (a, b) = (-1, 1).
  const Ogre::Vector2 expected = attempt->get_setup().side == ov::FS_LEFT
                                     ? Ogre::Vector2(-1.0f, 1.0f)
                                     : Ogre::Vector2(1.0f, 1.0f);
  EXPECT_EQ(attempt->get_aim(), expected);
  EXPECT_FALSE(attempt->is_direct_throw());
  frame(KEY_THROW, true);
  frame(KEY_THROW, false);
  game->update(game->get_seconds_per_tick());
  EXPECT_TRUE(attempt->is_direct_throw());
  game = nullptr;
}

// A scripted human: runs at the enemy goal with the ball, steering with
// the arrow keys towards it as the view shows it (straight on, or
// diagonally while the goal lies well to one side: held straight up, a
// back on the wing ran along the side line past the goal), passes once on
// the way, throws from about 8 m at a top corner (a keeper saves what comes
// at him), and lets the computer play while the other team has the ball.
TEST(HumanMatchPlay, AScriptedHumanPassesAndScores) {
  HumanMatch m(2027, true);
  ASSERT_TRUE(m.until_playing());
  int passes = 0;
  int throws = 0;
  std::set<ov::PlayerModel*> throwers;
  bool passed_this_attack = false;
  int held_along = 0;   // the key held towards the goal, or 0
  int held_across = 0;  // the key held to its side, or 0
  auto hold = [&m](int& held, int key) {
    if (key == held) return;
    if (held) m.release(held);
    if (key) m.press(key);
    held = key;
  };
  const int limit = 30 * 60 * 3;
  for (int t = 0; t < limit && m.match().get_status().home.goals == 0; ++t) {
    ov::PlayerModel* p = m.steered();
    const bool ours = m.match().get_ball()->get_ball_owner() == &m.home();
    if (!ours) passed_this_attack = false;
    if (p && p->holds_ball() && m.match().get_current_state_id() == ov::MS_PLAYING) {
      const Ogre::Vector3 goal = m.home().get_enemy_goal()->get_position();
      const Ogre::Vector2 to_goal = Ogre::Vector2(goal.x, goal.z) - p->get_position_2d();
      const float distance = to_goal.length();
      const float along = to_goal.dotProduct(m.view.get_forward());
      const float across = to_goal.dotProduct(m.view.get_right());
      hold(held_along, along > 0.0f ? KEY_UP : KEY_DOWN);
      hold(held_across, std::fabs(across) > 0.5f * std::fabs(along)
                            ? (across > 0.0f ? KEY_RIGHT : KEY_LEFT)
                            : 0);
      if (!passed_this_attack && distance > 14.0f) {
        m.press(KEY_PASS);
        m.tick();
        m.release(KEY_PASS);
        m.tick();
        passed_this_attack = true;
        if (running(*p, ov::action::AT_PASS)) ++passes;
      } else if (distance < 9.0f && !m.human().is_throw_aiming()) {
        hold(held_across, 0);
        m.press(KEY_RIGHT);
        m.press(KEY_THROW);
        m.tick();
        m.release(KEY_THROW);
        m.tick();
        if (running(*p, ov::action::AT_THROW)) {
          ++throws;
          throwers.insert(p);
          // Aimed until the ball leaves his hand.
          for (int i = 0; i < 60 && p->holds_ball(); ++i) m.tick();
        }
        m.release(KEY_RIGHT);
      }
    } else {
      hold(held_along, 0);
      hold(held_across, 0);
    }
    m.tick();
  }
  EXPECT_GE(passes, 1);
  EXPECT_GE(throws, 1);
  EXPECT_GE(m.match().get_status().home.goals, 1);
  // The goal is a human's throw.
  int goals = 0;
  for (ov::PlayerModel* thrower : throwers) goals += thrower->get_statistics().goals;
  EXPECT_GE(goals, 1);
}

}  // namespace
