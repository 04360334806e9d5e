// Holds, the held player's part and feints on the generated clips.

#include "ActionTestSupport.h"

#include "SimTick.h"

#include "action/Deke.h"
#include "action/Hold.h"
#include "ball/BallModel.h"
#include "engine/Goal.h"
#include "movement/Heading.h"
#include "player/PlayerCommandos.h"

#include <qomgal/AnimationTrack.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>

using namespace vtest;
using ov::PlayerModel;
using ov::action::BeHold;
using ov::action::Deke;
using ov::action::Hold;

namespace {

float yaw_difference_degrees(const PlayerModel& a, const PlayerModel& b) {
  const float ha = ActionScene::heading_of(a), hb = ActionScene::heading_of(b);
  return std::fabs(ov::movement::wrap_degrees(ha - hb));
}

}  // namespace

// A defender holding an attacker in front of him: the pair's clips play,
// the held body is pulled to the holder's OpponentMover, face to face at the
// pair's reach, and 0.15 s after the held player's part ends the match
// judges the hold once.
TEST(Hold, APairStandsFaceToFaceAtTheClipsDistance) {
  const struct {
    float side;  // degrees from the holder's facing to the held player, + to his right
    const char* pair;
  } cases[] = {{0.0f, "front"}, {45.0f, "right"}, {-45.0f, "left"}};
  for (const auto& c : cases) {
    ActionScene s;
    PlayerModel& holder = s.visitor(1);
    PlayerModel& held = s.home(1);
    s.place(holder, 0.0f, -5.0f, 90.0f);
    const float a = Ogre::Degree(90.0f + c.side).valueRadians();
    const Ogre::Vector3 at(1.0f * std::cos(a), 0.0f, -5.0f + 1.0f * std::sin(a));
    s.place(held, at.x, at.z, -90.0f);  // turned against the holder
    s.run(1);
    qapf::SmartPtr<ov::GameCommand> command(
        new PlayerModel::HoldCommando(&holder, ov::tHoldParameter{"hold", &held}));
    s.game->raise_command(command, false);
    auto* hold = static_cast<Hold*>(holder.get_action(ov::action::AT_HOLD));
    auto* be_held = static_cast<BeHold*>(held.get_action(ov::action::AT_BEHOLD));
    ASSERT_TRUE(s.run_until([&] { return hold->get_phase() == Hold::PHASE_HOLDING; }, 30))
        << c.pair;
    const auto& sample =
        *generated_parametrics().holding->samples()[static_cast<std::size_t>(hold->get_sample())];
    s.run(3);
    ASSERT_EQ(held.get_current_action_id(), ov::action::AT_BEHOLD) << c.pair;
    // Pulled into place within 0.2 s (and a tick for the clip to start).
    s.run(8);
    // The held body stands where the holder's clip holds its opponent (the
    // OpponentMover, 0.75 m to 0.45 m before him), turned against him.
    for (int i = 0; i < 20; ++i) {
      const Ogre::Vector3 grip = holder.get_bone_position(holder.find_bone_handle("OpponentMover"));
      EXPECT_LT(held.get_position_2d().distance(Ogre::Vector2(grip.x, grip.z)), 0.05f) << c.pair;
      const float apart = holder.get_position_2d().distance(held.get_position_2d());
      EXPECT_GT(apart, 0.4f) << c.pair;
      EXPECT_LT(apart, std::min(sample.distance, 0.8f)) << c.pair;
      EXPECT_NEAR(yaw_difference_degrees(holder, held), 180.0f, 10.0f) << c.pair;
      s.run(1);
    }
    ASSERT_TRUE(s.run_until([&] { return be_held->is_finished(); }, 30)) << c.pair;
    EXPECT_TRUE(s.match.fouls.empty());
    s.run(3);  // with the tick it ended in, 0.133 s
    EXPECT_TRUE(s.match.fouls.empty()) << "not before 0.15 s";
    s.run(2);
    ASSERT_EQ(s.match.fouls.size(), 1u) << c.pair;
    const ov::tFoulParams& foul = s.match.fouls[0];
    EXPECT_EQ(foul.kind, hold->get_variant());
    EXPECT_EQ(foul.offender, &holder);
    EXPECT_EQ(foul.fouled, &held);
    s.run(60);
    EXPECT_EQ(s.match.fouls.size(), 1u) << "one judgement per hold";
    EXPECT_TRUE(holder.is_agent_enabled());
    EXPECT_TRUE(held.is_agent_enabled());
  }
}

// Holds refused or given up: outside Playing, against a held player busy
// with an action for more than 1 s, and against the ball holder who loses
// the ball before the hold starts.
TEST(Hold, RefusedAndGivenUp) {
  {
    ActionScene s;
    PlayerModel& holder = s.visitor(1);
    PlayerModel& held = s.home(1);
    s.place(holder, 0.0f, -5.0f, 90.0f);
    s.place(held, 0.0f, -4.0f, -90.0f);
    s.match.state = ov::MS_THROWIN;
    EXPECT_FALSE(holder.start_hold(ov::tHoldParameter{"hold", &held}));
    s.run(2);
    EXPECT_EQ(holder.get_current_action_id(), ov::action::AT_NONE);
  }
  {
    ActionScene s;
    PlayerModel& holder = s.visitor(1);
    PlayerModel& held = s.home(1);
    s.place(holder, 0.0f, -5.0f, 90.0f);
    s.place(held, 0.0f, -4.0f, -90.0f);
    // The held player blocks (and stays busy with it).
    held.set_blocking(true);
    s.run(1);
    ASSERT_EQ(held.get_current_action_id(), ov::action::AT_BLOCK);
    ASSERT_TRUE(holder.start_hold(ov::tHoldParameter{"hold", &held}));
    s.run(2);
    auto* hold = static_cast<Hold*>(holder.get_action(ov::action::AT_HOLD));
    ASSERT_EQ(holder.get_current_action_id(), ov::action::AT_HOLD);
    s.run(28);
    EXPECT_EQ(hold->get_phase(), Hold::PHASE_WAITING);
    s.run(4);
    EXPECT_TRUE(hold->is_finished());
    EXPECT_EQ(holder.get_current_action_id(), ov::action::AT_NONE);
    EXPECT_EQ(held.get_current_action_id(), ov::action::AT_BLOCK);
  }
  {
    ActionScene s;
    PlayerModel& holder = s.visitor(1);
    PlayerModel& held = s.home(1);
    s.place(holder, 0.0f, -5.0f, 90.0f);
    s.place(held, 0.0f, -4.0f, -90.0f);
    s.give_ball(held);
    held.set_blocking(true);  // busy: the hold waits
    s.run(1);
    ASSERT_TRUE(holder.start_hold(ov::tHoldParameter{"hold", &held}));
    s.run(2);
    auto* hold = static_cast<Hold*>(holder.get_action(ov::action::AT_HOLD));
    ASSERT_FALSE(hold->is_finished());
    s.ball().set_ball_holder(nullptr);
    s.run(1);
    EXPECT_TRUE(hold->is_finished());
  }
}

// A feint moves the ball holder to the other side: left to right ends to the
// right of where he faced, right to left to the left; a feint without the
// ball stops at once; a running feint ignores another feint command.
TEST(Deke, FeintsChangeSide) {
  for (const std::int32_t direction : {Deke::LEFT_TO_RIGHT, Deke::RIGHT_TO_LEFT}) {
    ActionScene s;
    PlayerModel& p = s.home(1);
    s.place(p, 0.0f, -8.0f, -90.0f);
    s.give_ball(p);
    s.run(1);
    const Ogre::Vector3 start = p.get_position();
    const Ogre::Vector2 right =
        ov::movement::direction_of_degrees(ActionScene::heading_of(p) + 90.0f);
    qapf::SmartPtr<ov::GameCommand> command(new PlayerModel::DekeCommando(&p, direction));
    s.game->raise_command(command, false);
    auto* deke = static_cast<Deke*>(p.get_action(ov::action::AT_DEKE));
    // It starts as soon as the dribbling body may be interrupted.
    ASSERT_TRUE(s.run_until([&] { return deke->is_started(); }, 30));
    EXPECT_TRUE(p.is_separation_fixed());
    // Another feint while this one runs changes nothing, not even the direction.
    qapf::SmartPtr<ov::GameCommand> again(new PlayerModel::DekeCommando(&p, 1 - direction));
    s.game->raise_command(again, false);
    EXPECT_EQ(deke->get_direction(), direction);
    EXPECT_EQ(p.get_next_action_id(), ov::action::AT_NONE);
    ASSERT_TRUE(s.run_until([&] { return deke->is_finished(); }, 60));
    EXPECT_FALSE(p.is_separation_fixed());
    const Ogre::Vector3 moved = p.get_position() - start;
    const float sideways = Ogre::Vector2(moved.x, moved.z).dotProduct(right);  // > 0: to his right
    if (direction == Deke::LEFT_TO_RIGHT) {
      EXPECT_GT(sideways, 0.3f);
    } else {
      EXPECT_LT(sideways, -0.3f);
    }
    EXPECT_TRUE(p.holds_ball());
  }
  ActionScene s;
  PlayerModel& p = s.home(1);
  s.place(p, 0.0f, -8.0f, -90.0f);
  ASSERT_TRUE(ov::action::start_deke(p, Deke::RIGHT_TO_LEFT));
  s.run(1);
  EXPECT_TRUE(p.get_action(ov::action::AT_DEKE)->is_finished());
  EXPECT_EQ(p.get_current_action_id(), ov::action::AT_NONE);
  EXPECT_STREQ(Deke::clip_name(1), "deke_right_to_left");
  EXPECT_EQ(Deke::clip_name(2), nullptr);
}

// A player sprinting past a defender when he is held: while the hold keeps
// him in place his floor speed is what his body really moves, not the run
// he was in, and he is not charged stamina as a runner.
TEST(Hold, AHeldPlayersSpeedIsHisRealOne) {
  ActionScene s;
  PlayerModel& holder = s.visitor(1);
  PlayerModel& held = s.home(1);
  // Beside his way: a body runs past another, not through him.
  s.place(holder, 0.5f, -5.0f, 90.0f);
  s.place(held, 0.0f, -3.0f, -90.0f);
  s.run(1);
  held.get_motion().move_to(
      qomgal::tTransform(Ogre::Vector3(0.0f, 0.0f, -20.0f), Ogre::Quaternion::IDENTITY),
      ov::movement::MLT_SPRINT, false);
  ASSERT_TRUE(
      s.run_until([&] { return held.get_motion().get_floor_velocity().length() > 3.0f; }, 30))
      << "he runs";
  qapf::SmartPtr<ov::GameCommand> command(
      new PlayerModel::HoldCommando(&holder, ov::tHoldParameter{"hold", &held}));
  s.game->raise_command(command, false);
  auto* hold = static_cast<Hold*>(holder.get_action(ov::action::AT_HOLD));
  ASSERT_TRUE(s.run_until([&] { return hold->get_phase() == Hold::PHASE_HOLDING; }, 30));
  s.run(3);
  ASSERT_EQ(held.get_current_action_id(), ov::action::AT_BEHOLD);
  s.run(8);  // pulled into place
  const float stamina = held.get_stamina();
  for (int i = 0; i < 20; ++i) {
    const Ogre::Vector2 before = held.get_position_2d();
    s.run(1);
    const float moved = held.get_position_2d().distance(before) / TICK;
    const float speed = held.get_motion().get_floor_velocity().length();
    EXPECT_NEAR(speed, moved, 0.05f) << "tick " << i;
    EXPECT_LT(speed, 2.0f) << "tick " << i;
  }
  EXPECT_GE(held.get_stamina(), stamina) << "a held player standing is not charged as running";
}

namespace {

// The held player (home) stands `from_goal` metres straight in front of the
// goal he attacks; returns that goal's centre and the unit way to it.
struct tWay {
  Ogre::Vector2 goal;
  Ogre::Vector2 along;  // from the held player to the goal
  Ogre::Vector2 at(float from_goal, float across = 0.0f) const {
    return goal - along * from_goal + Ogre::Vector2(along.y, -along.x) * across;
  }
};

tWay way_of(PlayerModel& held) {
  const Ogre::Vector2 goal = held.get_enemy_goal()->get_position_2d();
  return {goal, Ogre::Vector2(0.0f, goal.y > 0.0f ? 1.0f : -1.0f)};
}

float heading_along(const Ogre::Vector2& along) {
  return Ogre::Math::ATan2(along.y, along.x).valueDegrees();
}

// Every visitor field player but the holder far off in the other half.
void clear_defence(ActionScene& s, const tWay& way) {
  for (int i = 0; i < 6; ++i) {
    const Ogre::Vector2 away = way.at(30.0f, -10.0f + 4.0f * static_cast<float>(i));
    s.place(s.visitor(i), away.x, away.y, 0.0f);
  }
}

}  // namespace

// The referee reads from the court how far the held player is from the goal
// he attacks, whether he has the ball, whether a defender other than the
// holder stands in his way (the way widens from his body to the posts) and
// where the holder stands on that way: before him, beside or behind.
TEST(Hold, ReadsTheWayToTheGoal) {
  const struct {
    const char* what;
    float along, across;  // the other defender, metres from the held player
    bool free;
  } cases[] = {
      {"straight in the way", 3.0f, 0.0f, false},
      {"near the goal, within the widening way", 6.0f, 1.5f, false},
      {"beside him, outside the narrow start", 1.0f, 1.0f, true},
      {"near the goal, wide of the post", 6.0f, 2.4f, true},
      {"behind him", -1.0f, 0.0f, true},
  };
  for (const auto& c : cases) {
    ActionScene s;
    PlayerModel& holder = s.visitor(1);
    PlayerModel& other = s.visitor(2);
    PlayerModel& held = s.home(1);
    const tWay way = way_of(held);
    clear_defence(s, way);
    const Ogre::Vector2 at = way.at(7.5f);
    const Ogre::Vector2 front = way.at(6.7f);
    s.place(held, at.x, at.y, heading_along(way.along));
    s.place(holder, front.x, front.y, heading_along(-way.along));
    const Ogre::Vector2 o = way.at(7.5f - c.along, c.across);
    s.place(other, o.x, o.y, 0.0f);
    s.give_ball(held);
    s.run(1);
    const ov::action::tHoldPlay play = Hold::read_play(holder, held);
    EXPECT_NEAR(play.goal_distance, 7.5f, 0.15f) << c.what;  // the body settles
    EXPECT_TRUE(play.has_ball) << c.what;
    EXPECT_EQ(play.way_free, c.free) << c.what;
    // Face to face, a body's reach before him (the bodies keep apart).
    EXPECT_GT(play.holder_ahead, 0.6f) << c.what;
    EXPECT_LT(play.holder_ahead, 1.2f) << c.what;
    EXPECT_LT(play.holder_aside, 0.1f) << c.what;
    EXPECT_FALSE(Hold::is_past_holder(play)) << c.what;
  }
}

// Where the holder stands on the held player's way to goal: square before
// him he is in his way; to a side of the widening way, level or behind him
// the attacker got past him.
TEST(Hold, ReadsWhetherTheAttackerGotPast) {
  const struct {
    const char* what;
    float along, across;  // the holder, metres from the held player
    bool past;
  } cases[] = {
      {"face to face", 1.0f, 0.0f, false},
      {"before him, a little aside", 0.9f, 0.5f, false},
      {"going by him on a side", 0.85f, 0.85f, true},
      {"level beside him", 0.0f, 1.0f, true},
      {"half a step behind, to a side", -0.4f, -0.9f, true},
      {"straight behind", -1.0f, 0.0f, true},
  };
  for (const auto& c : cases) {
    ActionScene s;
    PlayerModel& holder = s.visitor(1);
    PlayerModel& held = s.home(1);
    const tWay way = way_of(held);
    clear_defence(s, way);
    const Ogre::Vector2 at = way.at(7.5f);
    const Ogre::Vector2 h = way.at(7.5f - c.along, c.across);
    s.place(held, at.x, at.y, heading_along(way.along));
    s.place(holder, h.x, h.y, heading_along(at - h));
    s.give_ball(held);
    s.run(1);
    const ov::action::tHoldPlay play = Hold::read_play(holder, held);
    EXPECT_NEAR(play.holder_ahead, c.along, 0.15f) << c.what;
    EXPECT_NEAR(play.holder_aside, std::fabs(c.across), 0.15f) << c.what;
    EXPECT_EQ(Hold::is_past_holder(play), c.past) << c.what;
    EXPECT_TRUE(play.way_free) << c.what;
    // Standing, with the ball and a free way 7.5 m out: a clear chance once
    // he got past.
    EXPECT_EQ(Hold::is_clear_chance(play), c.past) << c.what;
  }
}

// The referee's call for the play a hold stops. Face to face a ball holder
// is given a free throw: at the free-throw line seldom punishable, deep in
// the zone now and then, unless he broke into the zone and still goes at the
// goal faster than a walk with nobody else in his way. One who got past the
// holder is punished often, and with the ball and a free way within the
// free-throw line he lost a clear chance: a seven-metre throw, nearly always
// punished.
TEST(Hold, TheCallFollowsThePlayItStops) {
  struct tStand {
    float ahead, aside;  // the holder on the held player's way, metres
  };
  const tStand front{0.9f, 0.0f}, side{0.85f, 0.85f}, behind{-0.8f, 0.0f};
  const struct {
    const char* what;
    bool ball;
    float distance, speed_at_goal;
    bool free;
    tStand holder;
    float u;
    bool seven_meter;
    int variant;
  } cases[] = {
      {"standing at the line", true, 9.2f, 0.0f, true, front, 0.3f, false, 0},
      {"at the line, the rare punishable hold", true, 9.2f, 0.0f, true, front, 0.01f, false, 2},
      {"broke in, held face to face", true, 8.3f, 0.0f, true, front, 0.7f, false, 0},
      {"broke in, held face to face, punishable", true, 8.3f, 0.0f, true, front, 0.4f, false, 2},
      {"walking at the goal, face to face", true, 8.0f, 1.2f, true, front, 0.7f, false, 0},
      {"breaking through at a jog", true, 8.3f, 2.0f, true, front, 0.95f, true, 0},
      {"breaking through at a run, punishable", true, 8.3f, 4.0f, true, front, 0.5f, true, 2},
      {"running at him inside the line, not yet in the zone", true, 8.8f, 3.0f, true, front, 0.5f,
       false, 0},
      {"breaking through, way blocked", true, 8.3f, 4.0f, false, front, 0.7f, false, 0},
      {"running from the line", true, 9.2f, 4.0f, true, front, 0.3f, false, 0},
      {"running from the line, punishable", true, 9.2f, 4.0f, true, front, 0.05f, false, 2},
      {"got past on a side, close", true, 7.5f, 0.0f, true, side, 0.95f, true, 0},
      {"got past, held from behind", true, 7.5f, 0.0f, true, behind, 0.5f, true, 2},
      {"got past, way blocked", true, 7.5f, 0.0f, false, side, 0.5f, false, 2},
      {"got past, way blocked, lucky", true, 7.5f, 0.0f, false, side, 0.7f, false, 0},
      {"got past inside the line", true, 8.8f, 0.0f, true, side, 0.95f, true, 0},
      {"got past beyond the line", true, 9.2f, 0.0f, true, side, 0.4f, false, 2},
      {"got past, without the ball", false, 7.5f, 3.0f, true, behind, 0.3f, false, 2},
  };
  for (const auto& c : cases) {
    ov::action::tHoldPlay play;
    play.has_ball = c.ball;
    play.goal_distance = c.distance;
    play.speed_at_goal = c.speed_at_goal;
    play.way_free = c.free;
    play.holder_ahead = c.holder.ahead;
    play.holder_aside = c.holder.aside;
    const ov::action::tHoldCall call = Hold::judge(play, c.u);
    EXPECT_EQ(call.seven_meter, c.seven_meter) << c.what;
    EXPECT_EQ(call.variant, c.variant) << c.what;
    EXPECT_EQ(Hold::is_clear_chance(play), c.seven_meter) << c.what;
  }
}

// Through the action: a ball holder 7.5 m before the goal with nobody else
// in his way, grabbed by a defender he is going by on a side, is given a
// seven-metre throw, whatever the draw; held square in front there, or at
// the free-throw line, he is given a free throw.
TEST(Hold, AClearChanceStoppedGivesASevenMetreThrow) {
  const struct {
    float from_goal;
    float along, across;  // the holder, metres from the held player
    bool seven_meter;
  } cases[] = {{7.5f, 0.8f, 0.8f, true}, {7.5f, 1.0f, 0.0f, false}, {9.5f, 1.0f, 0.0f, false}};
  for (const auto& c : cases) {
    for (int round = 0; round < 3; ++round) {
      SCOPED_TRACE(std::to_string(c.from_goal) + " m, holder " + std::to_string(c.along) +
                   " m before him, " + std::to_string(c.across) + " m aside, round " +
                   std::to_string(round));
      ActionScene s;
      PlayerModel& holder = s.visitor(1);
      PlayerModel& held = s.home(1);
      const tWay way = way_of(held);
      clear_defence(s, way);
      const Ogre::Vector2 at = way.at(c.from_goal);
      const Ogre::Vector2 h = way.at(c.from_goal - c.along, c.across);
      s.place(held, at.x, at.y, heading_along(way.along));
      // He faces up the court: the attacker going by him on a side stands
      // where his side hold reaches.
      s.place(holder, h.x, h.y, heading_along(-way.along));
      s.give_ball(held);
      s.run(1 + round);  // other draws of the game's generator
      qapf::SmartPtr<ov::GameCommand> command(
          new PlayerModel::HoldCommando(&holder, ov::tHoldParameter{"hold", &held}));
      s.game->raise_command(command, false);
      ASSERT_TRUE(s.run_until([&] { return !s.match.fouls.empty(); }, 150));
      EXPECT_EQ(s.match.fouls[0].seven_meter, c.seven_meter);
    }
  }
}

namespace {

// The holder at (0, -5) facing the court's +y, the player he holds
// `distance` metres off his facing by `side` degrees (+ to his right); the
// hold is ordered.
void raise_hold_at(ActionScene& s, PlayerModel& holder, PlayerModel& held, float side,
                   float distance) {
  s.place(holder, 0.0f, -5.0f, 90.0f);
  const float a = Ogre::Degree(90.0f + side).valueRadians();
  s.place(held, distance * std::cos(a), -5.0f + distance * std::sin(a), -90.0f);
  s.run(1);
  qapf::SmartPtr<ov::GameCommand> command(
      new PlayerModel::HoldCommando(&holder, ov::tHoldParameter{"hold", &held}));
  s.game->raise_command(command, false);
}

}  // namespace

// A held player is pulled into place as by a step: from 1.2 m or 1 m in
// front of the holder, 1 m to a side, or a step beyond the clips' 1.2 m, his
// body moves no faster than a walking step (1.5 m/s) in any tick of the pull.
TEST(Hold, AHeldPlayerIsPulledNoFasterThanAStep) {
  const struct {
    float side;      // degrees from the holder's facing, + to his right
    float distance;  // metres between the two
  } cases[] = {{0.0f, 1.2f}, {0.0f, 1.0f}, {45.0f, 1.0f}, {-45.0f, 1.0f}, {0.0f, 1.45f}};
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.side) + " deg, " + std::to_string(c.distance) + " m");
    ActionScene s;
    PlayerModel& holder = s.visitor(1);
    PlayerModel& held = s.home(1);
    raise_hold_at(s, holder, held, c.side, c.distance);
    auto* be_held = static_cast<BeHold*>(held.get_action(ov::action::AT_BEHOLD));
    bool pulled = false;
    float fastest = 0.0f;
    for (int i = 0; i < 60 && !(pulled && be_held->is_finished()); ++i) {
      const Ogre::Vector2 before = held.get_position_2d();
      s.run(1);
      if (held.get_current_action_id() != ov::action::AT_BEHOLD) continue;
      pulled = true;
      fastest = std::max(fastest, held.get_position_2d().distance(before) / TICK);
    }
    ASSERT_TRUE(pulled) << "the hold never began";
    EXPECT_LE(fastest, 1.5f + 1e-3f);
  }
}

// Out of reach (more than a step beyond the clips' 1.2 m, in front or to a
// side) the hold is given up without pulling anyone.
TEST(Hold, NoHoldBeyondAStep) {
  const struct {
    float side;      // degrees from the holder's facing, + to his right
    float distance;  // metres between the two
  } cases[] = {{0.0f, 1.7f}, {45.0f, 1.7f}, {0.0f, 2.5f}};
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.side) + " deg, " + std::to_string(c.distance) + " m");
    ActionScene s;
    PlayerModel& holder = s.visitor(1);
    PlayerModel& held = s.home(1);
    raise_hold_at(s, holder, held, c.side, c.distance);
    bool held_once = false;
    for (int i = 0; i < 30; ++i) {
      s.run(1);
      held_once = held_once || held.get_current_action_id() == ov::action::AT_BEHOLD;
    }
    EXPECT_FALSE(held_once);
    EXPECT_EQ(holder.get_current_action_id(), ov::action::AT_NONE);
    EXPECT_TRUE(s.match.fouls.empty());
  }
}

// A throw ordered while the player is held (a human's order) is kept and
// starts when the hold lets him go, unless the referee whistled meanwhile.
TEST(Hold, AThrowOrderedWhileHeldStartsWhenTheHoldEnds) {
  for (const bool whistled : {false, true}) {
    SCOPED_TRACE(whistled ? "whistled during the hold" : "play goes on");
    ActionScene s;
    PlayerModel& holder = s.visitor(1);
    PlayerModel& held = s.home(1);
    s.give_ball(held);
    raise_hold_at(s, holder, held, 0.0f, 1.0f);
    auto* be_held = static_cast<BeHold*>(held.get_action(ov::action::AT_BEHOLD));
    ASSERT_TRUE(
        s.run_until([&] { return held.get_current_action_id() == ov::action::AT_BEHOLD; }, 30));
    s.run(3);
    ov::tThrowParameter order;
    order.kind = 1;
    order.player = &held;
    ASSERT_NE(held.get_enemy_goal(), nullptr);
    order.point = held.get_enemy_goal()->get_position() + Ogre::Vector3(0.5f, 1.0f, 0.0f);
    qapf::SmartPtr<ov::GameCommand> command(
        new PlayerModel::ThrowCommando(&held, order, true, false, 0.0f));
    s.game->raise_command(command, false);
    s.run(1);
    ASSERT_EQ(held.get_current_action_id(), ov::action::AT_BEHOLD) << "still held";
    if (whistled) s.match.state = ov::MS_FREETHROW;
    ASSERT_TRUE(s.run_until([&] { return be_held->is_finished(); }, 60));
    if (whistled) s.match.state = ov::MS_PLAYING;  // the restart, long after
    bool threw = false;
    for (int i = 0; i < 10 && !threw; ++i) {
      s.run(1);
      threw = held.get_current_action_id() == ov::action::AT_THROW;
    }
    EXPECT_EQ(threw, !whistled);
  }
}
