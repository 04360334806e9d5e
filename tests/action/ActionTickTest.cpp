// A match's worth of actions at once: deterministic from the seed, and the
// catches' and blocks' searches along the ball's path allocate nothing.

#include "ActionTestSupport.h"

#include "AllocationCounter.h"
#include "action/Catch.h"
#include "ball/BallModel.h"

#include <qapf/Archive.h>

#include <gtest/gtest.h>

#include <sstream>
#include <string>

using namespace vtest;
using ov::PlayerModel;

namespace {

// Six home players waiting to catch a long pass of the first across the
// court, six visitors blocking, five of them under the pass; returns after
// the release.
void busy_scene(ActionScene& s) {
  for (int i = 0; i < 6; ++i) {
    s.place(s.home(i), -7.5f + 3.0f * static_cast<float>(i), -4.0f - static_cast<float>(i % 2),
            -90.0f);
    s.place(s.visitor(i), i < 5 ? -6.0f + 3.0f * static_cast<float>(i) : 0.0f,
            i < 5 ? -5.5f : -12.0f, 90.0f);
  }
  s.place(s.visitor_keeper(), 0.0f, -19.4f, 90.0f);
  PlayerModel& passer = s.home(0);
  PlayerModel& receiver = s.home(5);
  s.give_ball(passer);
  s.run(2);
  for (int i = 0; i < 6; ++i) s.visitor(i).set_blocking(true);
  ov::tPassParameter pass;
  pass.giver = &passer;
  pass.receiver = &receiver;
  ov::action::start_pass(passer, pass);
  for (int i = 1; i < 6; ++i) {
    ov::tCatchBallParameter catching;
    catching.passer = &passer;
    ov::action::start_catch(s.home(i), catching);
  }
  s.run_until([&] { return !s.ball().get_ball_holder(); }, 90);
}

std::string snapshot(ActionScene& s) {
  std::stringstream stream;
  qapf::tArchive out(static_cast<std::ostream&>(stream));
  for (ov::TeamModel* team : {s.game->home.get(), s.game->visitor.get()})
    for (PlayerModel* p : team->get_players()) {
      const Ogre::Vector3 at = p->get_position();
      for (float f : {at.x, at.y, at.z}) out.write<float>(f);
      p->serialize_executor(out);
    }
  const Ogre::Vector3 ball = s.ball().get_position();
  for (float f : {ball.x, ball.y, ball.z}) out.write<float>(f);
  return stream.str();
}

}  // namespace

TEST(ActionTicks, TwoRunsOfOneSeedAgree) {
  ActionScene a(tActionSceneSetup{true, 77}), b(tActionSceneSetup{true, 77});
  busy_scene(a);
  busy_scene(b);
  for (int tick = 0; tick < 90; ++tick) {
    ASSERT_EQ(snapshot(a), snapshot(b)) << "tick " << tick;
    a.run(1);
    b.run(1);
  }
}

TEST(ActionTicks, SearchesAllocateNothing) {
  ActionScene s(tActionSceneSetup{true, 5});
  busy_scene(s);
  s.run(1);  // every action has run once
  int attempts = 0;
  for (int i = 0; i < 6; ++i) attempts -= s.visitor(i).get_statistics().block_attempts;
  const long allocations = allocations_in([&] { s.run(30); });
  EXPECT_EQ(allocations, 0);
  // Meanwhile the blockers searched and tried, a catcher's clip started.
  for (int i = 0; i < 6; ++i) attempts += s.visitor(i).get_statistics().block_attempts;
  EXPECT_GT(attempts, 0);
  int catches = 0;
  for (int i = 1; i < 6; ++i)
    catches += static_cast<ov::action::Catch*>(s.home(i).get_action(ov::action::AT_CATCH))
                       ->is_motion_started()
                   ? 1
                   : 0;
  EXPECT_GT(catches, 0);
}
