#include "ActionTestSupport.h"
#include "match/BallModel.h"
#include "movement/Heading.h"
#include "player/actions/Pass.h"
#include <qomgal/AnimationTrack.h>
#include <gtest/gtest.h>
#include <cmath>
#include <cstdio>
using namespace vtest;
using ov::PlayerModel;
TEST(Dbg, Quick) {
  ActionScene s;
  PlayerModel& receiver = s.home(0);
  PlayerModel& passer = s.home(1);
  s.place(receiver, 0, -8, 90.0f);
  s.place(passer, 0, 2, -90.0f + 100.0f);
  s.give_ball(passer);
  s.run(2);
  ov::tPassParameter pass; pass.giver=&passer; pass.receiver=&receiver; pass.first=true; pass.quick = true;
  ov::action::start_pass(passer, pass);
  auto* pa = static_cast<ov::action::Pass*>(passer.get_action(ov::action::AT_PASS));
  for (int i = 0; i < 60 && s.ball().get_ball_holder(); ++i) {
    s.run(1);
    auto& m = passer.get_motion_controller()->get_mover();
    std::printf("%2d heading %.1f look %.1f root %.1f oriented %d clip %s\n", i, m.get_heading(), m.get_look_angle(),
      ov::movement::heading_of_orientation(passer.get_motion_controller()->get_root_transform().orientation), pa->is_oriented(), pa->get_clip() ? pa->get_clip()->resource->track->name.c_str() : "-");
  }
}
