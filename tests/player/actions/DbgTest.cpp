/*
 * Traces for 20 ticks how a requested grab of a loose ball goes, printing the player's actions,
 * the grab's progress and the ball's owner; nothing is asserted, so the output has to be read by
 * hand.
 */
#include <gtest/gtest.h>
#include <cstdio>
#include "ActionTestSupport.h"
#include "match/BallModel.h"
#include "player/actions/Catch.h"
using namespace vtest;
using ov::PlayerModel;
TEST(Dbg, G) {
  ActionScene s;
  s.place(s.home(0), 0.0f, -10.0f, -90.0f);
  s.place(s.home(1), 4.0f, -8.0f, 180.0f);
  s.place(s.visitor(1), 0.5f, -11.0f, 90.0f);
  s.give_ball(s.home(0));
  s.run(2);
  // The holder is cleared first, so that the ball can lie loose 0.8 m from home(1).
  s.ball().set_ball_holder(nullptr);
  s.ball().set_position(Ogre::Vector3(4.0f, 0.12f, -7.2f));
  s.home(1).request_action(ov::action::AT_GRAB);
  auto* g = static_cast<ov::action::Catch*>(s.home(1).get_action(ov::action::AT_GRAB));
  for (int i = 0; i < 20; ++i) {
    s.run(1);
    std::printf("%d cur %d next %d fin %d out %d motion %d holds %d owner %p\n", i,
                s.home(1).get_current_action_id(), s.home(1).get_next_action_id(), g->is_finished(),
                g->get_outcome(), g->is_motion_started(), s.home(1).holds_ball(),
                (void*)s.ball().get_ball_owner());
  }
}
