#include <gtest/gtest.h>
#include <qomgal/AnimationTrack.h>
#include <cstdio>
#include "ActionTestSupport.h"
#include "match/BallModel.h"
#include "player/actions/Block.h"
#include "player/actions/Throw.h"
using namespace vtest;
using ov::PlayerModel;
TEST(Dbg, Block) {
  ActionScene s(tActionSceneSetup{true, 2});
  PlayerModel& thrower = s.home(2);
  PlayerModel& defender = s.visitor(2);
  s.place(thrower, 0.0f, -12.0f, -90.0f);
  s.place(defender, 0.0f, -14.5f, 90.0f);
  s.give_ball(thrower);
  s.ball().set_in_play(true);
  s.run(2);
  defender.set_blocking(true);
  s.run(1);
  ov::tThrowParameter order;
  order.point = Ogre::Vector3(0.3f, 1.2f, -20.0f);
  ov::action::start_throw(thrower, order);
  auto* block = static_cast<ov::action::Block*>(defender.get_action(ov::action::AT_BLOCK));
  auto* th = static_cast<ov::action::Throw*>(thrower.get_action(ov::action::AT_THROW));
  auto lh = defender.find_bone_handle("LeftHand"), rh = defender.find_bone_handle("RightHand");
  for (int i = 0; i < 60; ++i) {
    s.run(1);
    auto b = s.ball().get_position();
    auto l = defender.get_bone_position(lh);
    auto r = defender.get_bone_position(rh);
    std::printf("cur %d fin %d busy %d att %d ", defender.get_current_action_id(),
                block->is_finished(), block->is_busy(), defender.get_statistics().block_attempts);
    std::printf(
        "%2d ball %5.2f %5.2f %6.2f ann %d flagged %p delay %.2f clip %.2f req %s L %.2f %.2f %.2f "
        "R %.2f %.2f %.2f tclip %s toucher %p\n",
        i, b.x, b.y, b.z, thrower.get_announce_throw(),
        (void*)s.game->home->find_flagged_field_player(), block->get_delay_timer(),
        block->get_clip_timer(),
        block->get_request().resource ? block->get_request().resource->track->name.c_str() : "-",
        l.x, l.y, l.z, r.x, r.y, r.z,
        th->get_clip() ? th->get_clip()->resource->track->name.c_str() : "-",
        (void*)s.ball().get_last_toucher());
  }
}
