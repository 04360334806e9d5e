#include <gtest/gtest.h>
#include <qomgal/AnimationTrack.h>
#include <cstdio>
#include "ActionTestSupport.h"
#include "match/BallModel.h"
#include "player/actions/Throw.h"
using namespace vtest;
using ov::PlayerModel;
struct Ev : ov::BallListener {
  void on_ball_event(std::int32_t k, ov::BallCollector*) override { std::printf("  ev %d\n", k); }
};
TEST(Dbg, Shot) {
  ActionScene scene(tActionSceneSetup{false, 1019});
  PlayerModel* thrower = &scene.home(2);
  scene.place(*thrower, 1.5f, -11.0f, -90.0f + 120.0f);
  scene.give_ball(*thrower);
  scene.ball().set_in_play(true);
  scene.run(1);
  ov::tThrowParameter order;
  order.choose_target = true;
  order.player = thrower;
  ov::action::start_throw(*thrower, order);
  auto* a = static_cast<ov::action::Throw*>(thrower->get_action(ov::action::AT_THROW));
  Ev ev;
  scene.ball().add_listener(&ev);
  for (int i = 0; i < 80; ++i) {
    scene.run(1);
    auto b = scene.ball().get_position();
    std::printf("%2d ball %5.2f %5.2f %6.2f holder %p rel %d fail %d clip %s\n", i, b.x, b.y, b.z,
                (void*)scene.ball().get_ball_holder(), a->is_released(), a->get_last_failure(),
                a->get_clip() ? a->get_clip()->resource->track->name.c_str() : "-");
  }
  scene.ball().remove_listener(&ev);
}
