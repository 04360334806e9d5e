// What a viewer sees of players' orders in play, through the player model,
// its look-at and the real mover: a player told to run to a place and face
// a point keeps facing it until his next order; a pass that meets his body
// first is a loose ball, taken only where his hands meet it.

#include "ActionTestSupport.h"

#include "action/ActionRequests.h"
#include "ball/BallModel.h"
#include "movement/Heading.h"
#include "movement/MovementMachine.h"
#include "player/LookatInterestManager.h"
#include "player/PlayerCommandos.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <iostream>

using namespace vtest;
using ov::PlayerModel;

// "Run there, then face the point", with his look following his run: once
// he faces the point (within 10 degrees) he keeps facing it, tick by tick,
// until the next order; that order turns him to his new run.
TEST(MotionFigures, FacingThePointHoldsUntilTheNextOrder) {
  ActionScene s;
  PlayerModel& p = s.home(1);
  s.place(p, 0.0f, -12.0f, 90.0f);
  p.get_look_at().look_at_movement_direction();
  const Ogre::Vector2 point(-8.0f, -20.0f);
  qapf::SmartPtr<ov::GameCommand> order(new PlayerModel::MoveCommando(
      &p, Ogre::Vector2(0.0f, -4.0f), 3, false, Ogre::Vector3(point.x, 0.0f, point.y)));
  s.game->raise_command(order, false);
  ov::MovementMachine& machine = *p.get_movement_machine();
  ASSERT_TRUE(s.run_until([&] { return machine.is_idle(); }, 240)) << "he arrives and turns";
  float worst = 0.0f;
  int after = 0;
  for (; after < 90; ++after) {
    s.run(1);
    worst = std::max(worst, facing_error(p, point));
  }
  EXPECT_LE(worst, 10.0f) << "he turns away from the point without an order";
  // The next order ends it: he runs off facing his run.
  const Ogre::Vector2 away(6.0f, -4.0f);
  qapf::SmartPtr<ov::GameCommand> next(
      new PlayerModel::MoveCommando(&p, Ogre::Vector2(away.x, 40.0f), 2));
  s.game->raise_command(next, false);
  s.run(30);
  EXPECT_LE(facing_error(p, Ogre::Vector2(away.x, 40.0f)), 30.0f) << "the next order turns him";
  std::cout << "run there, then face the point: at most " << worst << " deg off the point over "
            << after << " ticks after the order ended\n";
}

// A pass from 5 m behind the receiver (half behind him on his right, right
// behind him, half behind on his left), with the players' bodies on: a ball
// that meets his body is loose, and whoever takes it takes it where his
// hands meet it, at most 10 cm off its flight of that tick.
TEST(MotionFigures, ABallOffTheReceiversBodyIsTakenInTheHands) {
  float worst = 0.0f;
  int taken = 0;
  for (const float behind : {135.0f, 180.0f, 225.0f}) {
    SCOPED_TRACE(behind);
    ActionScene s(tActionSceneSetup{true, 5489});
    PlayerModel& passer = s.home(0);
    PlayerModel& receiver = s.home(1);
    // He faces +z (court angle 90); the court angle 90 + behind lies
    // `behind` degrees from his facing towards his right.
    s.place(receiver, 0.0f, -6.0f, 90.0f);
    const Ogre::Vector2 from = Ogre::Vector2(0.0f, -6.0f) +
                               ov::movement::direction_of_degrees(90.0f + behind) * 5.0f;
    s.place(passer, from.x, from.y, ov::movement::degrees_of_direction(Ogre::Vector2(0.0f, -6.0f) - from));
    s.give_ball(passer);
    s.run(1);
    ov::tPassParameter pass;
    pass.giver = &passer;
    pass.receiver = &receiver;
    pass.first = true;
    ASSERT_TRUE(ov::action::start_pass(passer, pass));
    ov::tCatchBallParameter catching;
    catching.passer = &passer;
    ASSERT_TRUE(ov::action::start_catch(receiver, catching));
    ov::BallModel& ball = s.ball();
    bool left = false;
    for (int tick = 0; tick < 150; ++tick) {
      const ov::BallCollector* holder = ball.get_ball_holder();
      const Ogre::Vector3 at = ball.get_position(), velocity = ball.get_velocity();
      s.run(1);
      left = left || !ball.get_ball_holder();
      if (holder || !ball.get_ball_holder()) continue;
      const Ogre::Vector3 line = velocity / 30.0f, in_hands = ball.get_position();
      const float u = line.squaredLength() > 1e-9f
                          ? std::clamp((in_hands - at).dotProduct(line) / line.squaredLength(),
                                       0.0f, 1.0f)
                          : 0.0f;
      const float off = in_hands.distance(at + line * u);
      EXPECT_LE(off, 0.10f) << "the ball jumps into the hands, tick " << tick;
      worst = std::max(worst, off);
      ++taken;
      break;
    }
    EXPECT_TRUE(left) << "the pass leaves the passer";
  }
  EXPECT_GE(taken, 2);
  std::cout << "passes from behind the receiver: " << taken << " taken, at most " << worst * 100.0f
            << " cm from the hands\n";
}
