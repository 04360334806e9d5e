// Players with animated bodies (the staged motion data): the body's own
// movement runs the stamina, the look direction turns the body, its feet
// step, a ball at an animated body's chest deflects, and bodies pressed
// together are pushed apart no faster than a body may move.

#include "PlayerTestSupport.h"
#include "SimTick.h"

#include "movement/MotionController.h"
#include "movement/PhysicalMover.h"
#include "movement/SkeletonAnimatedModel.h"
#include "player/AnimatedMotion.h"
#include "player/PlayerCollision.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <iostream>
#include <tuple>
#include <utility>

using namespace vtest;
using ov::PlayerModel;

namespace {

class AnimatedPlayers : public ::testing::Test {
 protected:
  void SetUp() override {
    tTeamGameSetup setup;
    setup.motion = &animated_bodies();
    setup.bodies = true;
    game_ = new TeamGame(match_, setup);
    game_->take_the_field(*game_->home);
    player_ = game_->home->get_formation()->get_position(proto::RM).actual;
    // Nobody chases a loose ball.
    game_->ball->set_ball_holder(game_->visitor->get_keeper());
  }
  // Runs `ticks` ticks; the stamina change and the slowest and fastest speed
  // on the floor seen by the player's updates.
  std::tuple<float, float, float> measure(int ticks) {
    const float before = player_->get_stamina();
    float slowest = 100.0f, fastest = 0.0f;
    for (int i = 0; i < ticks; ++i) {
      const float speed = player_->get_motion().get_floor_velocity().length();
      slowest = std::min(slowest, speed);
      fastest = std::max(fastest, speed);
      game_->run(1);
    }
    return {player_->get_stamina() - before, slowest, fastest};
  }
  void order(int locomotion, float x, float z) {
    player_->get_motion().move_to(
        qomgal::tTransform(Ogre::Vector3(x, 0.0f, z), Ogre::Quaternion::IDENTITY), locomotion,
        false);
  }

  FakeTeamMatch match_;
  qapf::SmartPtr<TeamGame> game_;
  PlayerModel* player_ = nullptr;
};

}  // namespace

TEST_F(AnimatedPlayers, EveryPlayerHasAnAnimatedBody) {
  for (ov::TeamModel* team : {game_->home.get(), game_->visitor.get()})
    for (PlayerModel* p : team->get_players()) {
      ASSERT_TRUE(p->has_body());
      EXPECT_NE(dynamic_cast<ov::AnimatedMotion*>(&p->get_motion()), nullptr);
      EXPECT_FLOAT_EQ(p->get_scale(),
                      p->get_entry().get_definition().visual_definition().body_scale());
    }
  PlayerModel& keeper = *game_->home->get_keeper();
  EXPECT_TRUE(keeper.get_position().positionEquals(Ogre::Vector3(0.0f, 0.0f, 19.0f), 1e-4f));
  // The feet's bones are near the floor, at the body's scale.
  const Ogre::AxisAlignedBox feet = keeper.get_left_foot_box();
  EXPECT_LT(feet.getMinimum().y, 0.2f);
  EXPECT_LT(feet.getMaximum().y, 0.6f);
}

TEST_F(AnimatedPlayers, StaminaFallsWhileRunningAndRecoversStanding) {
  const float regeneration =
      static_cast<float>(player_->get_entry().get_status_values().regeneration());
  const float idle_rate =
      regeneration >= 50.0f ? 0.15f + 0.1f * (regeneration - 50.0f) / 50.0f : 0.0f;
  player_->set_position(Ogre::Vector3(-8.0f, 0.0f, -15.0f));

  // Jogging (the walk, above 0.1 m/s and at most 5.5 m/s): 0.45 a second.
  order(ov::movement::MLT_WALK, 8.0f, -15.0f);
  game_->run(30);  // up to speed
  auto [jog, jog_slow, jog_fast] = measure(90);
  ASSERT_GT(jog_slow, 0.1f);
  ASSERT_LE(jog_fast, 5.5f);
  EXPECT_NEAR(jog, -0.45f * 3.0f, 0.01f);

  // Sprinting (above 5.5 m/s): 0.9 a second.
  order(ov::movement::MLT_SPRINT, -8.0f, 15.0f);
  game_->run(90);  // turned round and up to speed
  auto [sprint, sprint_slow, sprint_fast] = measure(45);
  ASSERT_GT(sprint_slow, 5.5f);
  EXPECT_NEAR(sprint, -0.9f * 1.5f, 0.01f);

  // Standing: the entry's regeneration.
  player_->get_motion().halt(0);
  game_->run(45);  // comes to a stop
  auto [rest, rest_slow, rest_fast] = measure(90);
  ASSERT_LE(rest_fast, 0.1f);
  EXPECT_NEAR(rest, idle_rate * 3.0f, 0.01f);
}

TEST_F(AnimatedPlayers, LookDirectionTurnsTheBodyAndFeetStep) {
  player_->set_position(Ogre::Vector3(0.0f, 0.0f, -10.0f));
  ASSERT_TRUE(player_->get_look_at().look_at_position(Ogre::Vector3(0.0f, 0.0f, 10.0f)));
  game_->run(60);
  EXPECT_TRUE(player_->get_look_at().is_aligned());
  EXPECT_NEAR(player_->get_motion().get_heading_angle(), 90.0f, 5.0f) << "facing +z";

  const int steps = player_->get_step_count();
  order(ov::movement::MLT_RUN, 0.0f, 5.0f);
  game_->run(90);
  // Three seconds from a standing start (1.5 s to get up to speed): a step
  // every stride of one foot, a few a second.
  EXPECT_GT(player_->get_step_count(), steps + 4);
  EXPECT_LT(player_->get_step_count(), steps + 20);
}

TEST_F(AnimatedPlayers, BallAtAnAnimatedChestDeflects) {
  player_->set_position(Ogre::Vector3(0.0f, 0.0f, 0.0f));
  player_->get_look_at().look_at_position(Ogre::Vector3(10.0f, 0.0f, 0.0f));  // facing +x
  game_->ball->set_ball_holder(nullptr);
  game_->ball->set_position(Ogre::Vector3(9.0f, 0.12f, 15.0f));
  game_->run(40);
  // Chest height of the standing body.
  ov::PlayerCollision& body = *game_->get_player_collision();
  const float s = player_->get_scale();
  const qomgal::tPose& pose = player_->get_motion().get_pose();
  body.place(pose, player_->get_position(), pose.root_orientation, Ogre::Vector3(s, s, s));
  body.set_placed_for(-1, 0);
  float top = 0.0f;
  for (const Ogre::Vector3& v : body.get_positions()) top = std::max(top, v.y);
  game_->ball->set_ball_owner(nullptr);
  game_->ball->set_position(Ogre::Vector3(4.0f, 0.72f * top, player_->get_position().z));
  game_->ball->set_velocity(Ogre::Vector3(-22.0f, 0.0f, 0.0f));
  for (int t = 0; t < 15 && game_->ball->get_last_toucher() != player_; ++t) game_->run(1);
  ASSERT_EQ(game_->ball->get_last_toucher(), player_);
  EXPECT_GT(game_->ball->get_velocity().x, 0.0f) << "bounced back";
  EXPECT_LT(game_->ball->get_velocity().length(), 0.41f * 22.0f);
}

// Two running bodies pressed together are pushed apart, but no tick takes
// either further than his top speed covers in it (or his own run where that
// is faster): the push adds to a run only what the run leaves, while a push
// against the run goes through. Within a second bodies running alike stand
// apart, and bodies driven into each other are held apart.
TEST_F(AnimatedPlayers, PressedBodiesArePushedApartNoFasterThanTheyMayMove) {
  const struct {
    const char* name;
    Ogre::Vector2 a_run, b_run;  // m/s wished, court x-z
    Ogre::Vector2 b_at;          // from a when pressed together
    float apart;                 // at least, a second later
  } cases[] = {
      {"a sprinter at a sprinter's back", {0, 7.5f}, {0, 7.5f}, {0, 0.5f}, 0.95f},
      {"sprinters side by side", {0, 7.5f}, {0, 7.5f}, {0.5f, 0}, 0.95f},
      {"a jogger at a jogger's back", {0, 3.0f}, {0, 3.0f}, {0, 0.4f}, 0.95f},
      // Driven on into each other: held apart all the same.
      {"sprinters head on", {0, 7.5f}, {0, -7.5f}, {0, 0.6f}, 0.5f},
      {"a sprinter into a standing player", {0, 7.5f}, {0, 0}, {0, 0.5f}, 0.5f},
  };
  PlayerModel* b = game_->home->get_formation()->get_position(proto::RA).actual;
  ASSERT_NE(b, player_);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    PlayerModel* a = player_;
    // Up to pace apart, in the half the team leaves free: a towards +z,
    // b 6 m to the side, the other way for a head-on run.
    a->set_position(Ogre::Vector3(-3.0f, 0.0f, 0.0f));
    b->set_position(Ogre::Vector3(3.0f, 0.0f, c.b_run.y < 0.0f ? 16.0f : 0.0f));
    ov::movement::MotionController& a_body = *a->get_motion_controller();
    ov::movement::MotionController& b_body = *b->get_motion_controller();
    for (auto [body, run] : {std::pair{&a_body, c.a_run}, std::pair{&b_body, c.b_run}}) {
      body->set_mover_locked(true);
      body->get_mover().set_move_vector(run);
    }
    game_->run(60);
    // Pressed together, each at his pace.
    const Ogre::Vector3 at = a->get_position();
    b->set_position(at + Ogre::Vector3(c.b_at.x, 0.0f, c.b_at.y));
    for (ov::TeamModel* team : {game_->home.get(), game_->visitor.get()})
      for (PlayerModel* other : team->get_players()) {
        if (other == a || other == b) continue;
        ASSERT_GT(other->get_position_2d().distance(a->get_position_2d()), 2.0f);
      }
    float worst = 0.0f;
    for (int t = 0; t < 30; ++t) {
      const Ogre::Vector2 a_from = a->get_position_2d(), b_from = b->get_position_2d();
      const Ogre::Vector2 a_run = a_body.get_mover().get_velocity();
      const Ogre::Vector2 b_run = b_body.get_mover().get_velocity();
      game_->run(1);
      for (auto [p, from, run] : {std::tuple{a, a_from, a_run}, std::tuple{b, b_from, b_run}}) {
        const float top =
            std::max(p->get_motion_controller()->get_mover().get_top_speed(), run.length());
        const float step = p->get_position_2d().distance(from);
        worst = std::max(worst, step / DT);
        // The mover's own change of pace within the tick on top.
        EXPECT_LE(step, (top + ov::movement::PhysicalMover::MAX_BRAKING * DT) * DT + 1e-4f)
            << "tick " << t << (p == a ? ", a" : ", b");
      }
    }
    EXPECT_GT(a->get_position_2d().distance(b->get_position_2d()), c.apart);
    std::cout << c.name << ": fastest " << worst << " m/s\n";
    for (auto* body : {&a_body, &b_body}) {
      body->get_mover().set_move_vector(Ogre::Vector2::ZERO);
      body->set_mover_locked(false);
    }
    game_->run(60);
  }
}
