#include "ActionTestSupport.h"
#include "match/BallModel.h"
#include "player/actions/Catch.h"
#include <qomgal/AnimationTrack.h>
#include <gtest/gtest.h>
#include <cstdio>
using namespace vtest;
using ov::PlayerModel;
TEST(Dbg, Grab) {
  for (int k = 0; k < 2; ++k) {
    ActionScene s;
    PlayerModel& player = s.home(0);
    s.place(player, 0.0f, 0.0f, 90.0f);
    s.run(1);
    s.ball().set_position(player.get_position() + (k == 0 ? Ogre::Vector3(0, 0.12f, 0.9f) : Ogre::Vector3(-0.2f, 0.12f, 3)));
    s.ball().set_velocity(k == 0 ? Ogre::Vector3::ZERO : Ogre::Vector3(0,0,-6.0f));
    player.request_action(ov::action::AT_GRAB);
    auto* ca = static_cast<ov::action::Catch*>(player.get_action(ov::action::AT_GRAB));
    for (int i = 0; i < 60; ++i) {
      s.run(1);
      auto b = s.ball().get_position(); auto h = player.get_ball_hand_position();
      std::printf("%2d ball %5.2f %5.2f %6.2f cur %d next %d motion %d fin %d out %d hand %.2f %.2f %.2f %s\n", i, b.x, b.y, b.z, player.get_current_action_id(), player.get_next_action_id(), ca->is_motion_started(), ca->is_finished(), ca->get_outcome(), h.x,h.y,h.z,
        ca->is_motion_started() ? ca->get_chosen().leaf->resource->track->name.c_str() : "");
      if (player.holds_ball()) break;
    }
  }
}
