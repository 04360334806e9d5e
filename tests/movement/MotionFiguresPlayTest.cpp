// What a viewer sees of players' orders in play, through the player model,
// its look-at and the real mover: a player told to run to a place and face
// a point keeps facing it until his next order.

#include "ActionTestSupport.h"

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
