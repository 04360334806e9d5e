// Whole movements on the generated motion data, as a match sees them:
// ordered runs that arrive and stop, turns within each locomotion set's
// limits, special clips that slide to their target and hand back without a
// jump, steps that fire once per cycle at every clip's speed, and a dribbler
// who keeps the ball at his "ball" bone.

#include "BodyTestSupport.h"
#include "ball/BallCollector.h"
#include "ball/BallModel.h"
#include "engine/BasicGame.h"
#include "movement/Heading.h"
#include "movement/SkeletonAnimatedModel.h"

#include "BallScene.h"
#include "SimTick.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

using namespace ov::movement;
using ov::SkeletonAnimatedModel;

namespace {

qomgal::tTransform scenario_at(const Ogre::Vector2& p) {
  return qomgal::tTransform(Ogre::Vector3(p.x, 0, p.y), Ogre::Quaternion::IDENTITY);
}

struct tCounter : ov::MovementListener {
  void on_movement_finished() override { ++finished; }
  void on_movement_aborted() override { ++aborted; }
  int finished = 0, aborted = 0;
};

class ScenarioFixture : public ::testing::Test {
 protected:
  ScenarioFixture() { game_->initialize({{"seed", "2024"}}); }
  qapf::SmartPtr<SkeletonAnimatedModel> body(const Ogre::Vector2& where, float heading, int set) {
    auto model = game_->create_model<SkeletonAnimatedModel>(vtest::generated_body());
    model->set_position(Ogre::Vector3(where.x, 0, where.y));
    model->set_heading(Ogre::Degree(heading));
    PhysicalMover& mover = model->get_motion_controller()->get_mover();
    mover.set_locomotion_set(set);
    mover.set_requested_set(set);
    for (int i = 0; i < 30; ++i) game_->update(DT);
    return model;
  }
  const tLocomotionConfiguration& configuration() const {
    return *vtest::generated_parametrics().locomotion_configuration;
  }

  qapf::SmartPtr<ov::BasicGame> game_{new ov::BasicGame()};
};

}  // namespace

TEST_F(ScenarioFixture, OrderedBodiesArriveAndStopWithoutOvershooting) {
  struct {
    const char* order;
    std::int32_t locomotion;
    int set;
    float heading;
    Ogre::Vector2 from, to;
    float speed;  // what the order asks for
  } cases[] = {
      {"run ahead", MLT_RUN, LS_RUNNING, 90, {0, -10}, {0, 5}, 6.0f},
      {"run behind: turn first", MLT_RUN, LS_RUNNING, 90, {2, 0}, {-1, -12}, 6.0f},
      {"walk to the side", MLT_WALK, LS_RUNNING, 0, {-4, 3}, {-4, 7}, 2.5f},
      {"sprint across", MLT_SPRINT, LS_RUNNING, -45, {-9, -18}, {8, 15}, 7.5f},
      {"a short step", MLT_RUN, LS_RUNNING, 180, {5, 5}, {5.4f, 5.3f}, 6.0f},
      {"dribble", MLT_RUN, LS_DRIBBLING, 90, {0, 0}, {3, 12}, 5.0f},
      {"guard walk sideways", MLT_GUARD_WALK, LS_GUARD_WALK, 90, {0, 8}, {4, 8}, 3.0f},
  };
  for (const auto& c : cases) {
    auto model = body(c.from, c.heading, c.set);
    tCounter heard;
    ov::MovementMachine& machine = *model->get_movement_machine();
    machine.add_listener(&heard);
    if (c.locomotion == MLT_GUARD_WALK)
      machine.guard_walk(scenario_at(c.to), c.locomotion);
    else
      machine.move_to(scenario_at(c.to), c.locomotion, false);
    const float distance = c.from.distance(c.to);
    const Ogre::Vector2 route = (c.to - c.from).normalisedCopy();
    // Turning up to half a turn, getting up to speed and slowing down, the
    // run at the asked speed, a few ticks more.
    const int bound =
        static_cast<int>(
            (distance / c.speed + 2.0f * c.speed / PhysicalMover::MAX_ACCELERATION + 0.6f) / DT) +
        10;
    int ticks = 0;
    float furthest = 0.0f;
    PhysicalMover& mover = model->get_motion_controller()->get_mover();
    while (!machine.is_idle() && ticks < bound) {
      // The player looks where he runs (his look-at does so in a match); the
      // guard walk side-steps facing on.
      if (c.locomotion != MLT_GUARD_WALK && mover.get_move_vector() != Ogre::Vector2::ZERO)
        mover.set_look_direction(mover.get_move_vector());
      game_->update(DT);
      furthest = std::max(furthest, (model->get_position_2d() - c.from).dotProduct(route));
      ++ticks;
    }
    ASSERT_TRUE(machine.is_idle()) << c.order << " did not arrive in " << bound << " ticks";
    EXPECT_EQ(heard.finished, 1) << c.order;
    const float reach = c.locomotion == MLT_GUARD_WALK ? std::sqrt(0.1f) : 0.2f;
    EXPECT_LT(model->get_position_2d().distance(c.to), reach) << c.order;
    // The body slows to a stop within a few ticks (from at most the slowest
    // approach, 1 m/s on the floor: 0.1 m at 6 m/s²).
    for (int i = 0; i < 10; ++i) {
      game_->update(DT);
      furthest = std::max(furthest, (model->get_position_2d() - c.from).dotProduct(route));
    }
    EXPECT_LT(model->get_position_2d().distance(c.to), reach + 0.1f) << c.order;
    EXPECT_LT(furthest, distance + reach) << c.order << " overshot";
    const Ogre::Vector3 stop = model->get_position();
    for (int i = 0; i < 30; ++i) game_->update(DT);
    EXPECT_LT(model->get_position().distance(stop), 1e-4f) << c.order << " did not stop";
    machine.remove_listener(&heard);
    game_->remove_model(model.get());
  }
}

TEST_F(ScenarioFixture, TurnsAndRunsWithinEachSetsLimits) {
  for (int set = 0; set < LOCOMOTION_SET_COUNT; ++set) {
    const tSpeedLimits& limits = configuration().speed_limits[static_cast<std::size_t>(set)];
    for (bool running : {false, true}) {
      auto model = body({0, 0}, 90, set);
      PhysicalMover& mover = model->get_motion_controller()->get_mover();
      model->get_motion_controller()->set_mover_locked(true);  // the test drives the mover
      float last = mover.get_heading();
      float largest_turn = 0.0f;
      Ogre::Vector2 largest(0, 0);  // per component of the body-frame velocity
      float back = 0.0f;
      for (int i = 0; i < 150; ++i) {
        // The wish swings around every second; on the run it asks for far
        // more speed than any set allows, in all directions.
        const float look = 90.0f + 170.0f * std::sin(i * DT * Ogre::Math::TWO_PI);
        mover.set_look_direction(direction_of_degrees(look));
        mover.set_move_vector(running ? direction_of_degrees(i * 11.0f) * 20.0f
                                      : Ogre::Vector2::ZERO);
        game_->update(DT);
        largest_turn = std::max(largest_turn, std::fabs(wrap_degrees(mover.get_heading() - last)));
        last = mover.get_heading();
        const Ogre::Vector2 v = mover.get_local_velocity();
        largest.x = std::max(largest.x, std::fabs(v.x));
        largest.y = std::max(largest.y, v.y);
        back = std::max(back, -v.y);
        EXPECT_EQ(mover.get_locomotion_set(), set);
      }
      const std::string what =
          std::string(running ? "on the run, set " : "in place, set ") + std::to_string(set);
      EXPECT_LE(largest_turn, limits.turn * DT * Ogre::Math::fRad2Deg + 1e-3f) << what;
      EXPECT_GT(largest_turn, 0.9f * limits.turn * DT * Ogre::Math::fRad2Deg) << what << " turns";
      EXPECT_LE(largest.x, limits.side + 1e-4f) << what;
      EXPECT_LE(largest.y, limits.forward + 1e-4f) << what;
      EXPECT_LE(back, limits.backward + 1e-4f) << what;
      if (running) {
        // A steady wish straight ahead: the body gets up to the limit.
        mover.set_look_direction(direction_of_degrees(mover.get_heading()));
        mover.set_move_vector(direction_of_degrees(mover.get_heading()) * 20.0f);
        for (int i = 0; i < 90; ++i) game_->update(DT);
        EXPECT_NEAR(mover.get_local_velocity().y, limits.forward, 1e-4f) << what;
      }
      game_->remove_model(model.get());
    }
  }
}

TEST_F(ScenarioFixture, SpecialClipsSlideToTheirTargetAndHandBackWithoutAJump) {
  struct {
    const char* clip;
    Ogre::Vector2 offset;  // target relative to the body
    float heading;         // target heading
    float slide;
  } cases[] = {
      {"catch_front", {0.4f, 0.6f}, 100, 0.25f},
      {"catch_l90", {-0.5f, 0.2f}, 70, 0.3f},
      {"steal_front", {0.0f, 0.8f}, 90, 0.2f},
      {"defender_block_up", {0.3f, -0.2f}, 120, 0.15f},
  };
  // Legs and head. (The generated arms turn their forearms by half turns,
  // which no blend can interpolate one way; the controller tests check whole
  // poses on clips in memory.)
  const std::uint16_t watched[] = {vtest::LEFT_KNEE, vtest::LEFT_TOE, vtest::RIGHT_TOE,
                                   vtest::bone_handle("Head")};
  // The foot each watched bone belongs to (-1: none). A foot the hold steps
  // from where the clip left it to the stride's moves as its step carries
  // it, in either case: its pace is checked on its own.
  const int foot_of[] = {0, 0, 1, -1};
  for (const auto& c : cases) {
    // The largest tick-to-tick move of the watched bones in the body's own
    // frame around the hand-back, for a cross-fade of 0.2 s and for none.
    float jump[2] = {0.0f, 0.0f};
    float step_pace = 0.0f;
    for (int fade = 0; fade < 2; ++fade) {
      auto model = body({1, 2}, 90, LS_RUNNING);
      MotionController& controller = *model->get_motion_controller();
      const Ogre::Vector3 start = model->get_position();
      const qomgal::tTransform target(start + Ogre::Vector3(c.offset.x, 0, c.offset.y),
                                      orientation_of_heading(c.heading));
      tSpecialAnimationRequest request(qomgal::tTransform(), target, c.slide,
                                       vtest::generated_clip(c.clip));
      request.blend_time = fade == 0 ? 0.2f : 0.0f;
      controller.request_special_animation(request);
      Ogre::Vector3 bones[4];
      auto read = [&](Ogre::Vector3* into) {
        const qomgal::tTransform& root = controller.get_root_transform();
        for (int k = 0; k < 4; ++k)
          into[k] =
              root.orientation.Inverse() * (model->get_bone_position(watched[k]) - root.position);
      };
      qomgal::tTransform root = controller.get_root_transform();
      game_->update(DT);
      read(bones);
      bool reached = false;
      int hand_back = -1;
      bool stepped[2] = {false, false};
      for (int i = 0; i < 90; ++i) {
        const auto* special =
            controller.get_current()->get_kind() == MK_SPECIAL
                ? static_cast<const SpecialAnimationController*>(controller.get_current())
                : nullptr;
        const bool sliding = special && special->get_slide_remaining() > 0.0f;
        game_->update(DT);
        const auto* now =
            controller.get_current()->get_kind() == MK_SPECIAL
                ? static_cast<const SpecialAnimationController*>(controller.get_current())
                : nullptr;
        if (sliding && now && now->get_slide_remaining() <= 0.0f) {
          // The slide ended in this tick: the root is on the target.
          EXPECT_TRUE(model->get_position().positionEquals(target.position, 1e-3f)) << c.clip;
          EXPECT_NEAR(
              wrap_degrees(heading_of_orientation(controller.get_root_transform().orientation) -
                           c.heading),
              0.0f, 0.1f)
              << c.clip;
          reached = true;
        }
        if (hand_back < 0 && special && !now) hand_back = i;
        Ogre::Vector3 next[4];
        read(next);
        const qomgal::tTransform& now_root = controller.get_root_transform();
        const FootHold& hold = controller.get_foot_hold();
        // Stepping in this tick or ending a step.
        const bool stepping[2] = {hold.is_stepping(0) || stepped[0],
                                  hold.is_stepping(1) || stepped[1]};
        stepped[0] = hold.is_stepping(0);
        stepped[1] = hold.is_stepping(1);
        if (hand_back >= 0 && i <= hand_back + 10) {
          for (int k = 0; k < 4; ++k) {
            const float moved = next[k].distance(bones[k]);
            if (foot_of[k] >= 0 && stepping[foot_of[k]])
              step_pace = std::max(step_pace, moved);
            else
              jump[fade] = std::max(jump[fade], moved);
          }
          EXPECT_LT(now_root.position.distance(root.position), 0.25f) << c.clip << " tick " << i;
          EXPECT_LT(std::fabs(wrap_degrees(heading_of_orientation(now_root.orientation) -
                                           heading_of_orientation(root.orientation))),
                    5.0f)
              << c.clip << " tick " << i;
        }
        std::copy(next, next + 4, bones);
        root = now_root;
      }
      EXPECT_TRUE(reached) << c.clip;
      ASSERT_GE(hand_back, 0) << c.clip << " never handed back";
      EXPECT_EQ(controller.get_current(), &controller.get_mover());
      game_->remove_model(model.get());
    }
    // Handing back at once moves the legs by the whole difference between the
    // clip's last pose and the stride in one tick; the cross-fade spreads it
    // over its six ticks. (A foot the hold steps moves with its step.)
    EXPECT_LT(jump[0], std::max(0.35f * jump[1], 0.03f))
        << c.clip << ": a jump of " << jump[0] << " against " << jump[1] << " without the fade";
    // A step swings the foot no faster than a brisk walker's swings it: at
    // most 15 cm a tick (4.5 m/s).
    EXPECT_LE(step_pace, 0.15f) << c.clip << ": a step moves the leg " << step_pace << " m a tick";
  }
}

TEST_F(ScenarioFixture, EachFootFiresOncePerCycleAtEveryGeneratedSpeed) {
  const auto& samples = configuration().samples;
  int tried = 0;
  for (std::size_t s = 0; s < samples.size(); ++s) {
    const tLocomotionSample& sample = samples[s];
    if (sample.direction == Ogre::Vector2::ZERO) continue;  // standing clips
    ++tried;
    auto model = body({0, 0}, 90, sample.locomotion_set);
    PhysicalMover& mover = model->get_motion_controller()->get_mover();
    model->get_motion_controller()->set_mover_locked(true);  // the test drives the mover
    mover.set_move_vector(from_body_frame(sample.direction, 90.0f));
    // Up to the clip's speed, then its weight fades in.
    const int ramp =
        static_cast<int>(sample.direction.length() / PhysicalMover::MAX_ACCELERATION / DT) + 1;
    for (int i = 0; i < ramp + 15; ++i) game_->update(DT);
    const std::string what = sample.resource->track->name;
    ASSERT_TRUE(mover.get_blend_slots()[s].active) << what << " is the clip of its own speed";
    // Ticks per step cycle at this speed (the phase moves evenly now).
    const float before = mover.get_phase();
    game_->update(DT);
    const float step = std::fmod(mover.get_phase() - before + 1.0f, 1.0f);
    ASSERT_GT(step, 0.0f) << what;
    const float cycle = 1.0f / step;
    std::vector<int> lefts, rights;
    char last = 0;
    for (int i = 0; i < 300; ++i) {
      game_->update(DT);
      const bool l = mover.has_event(LEFT_FOOT), r = mover.has_event(RIGHT_FOOT);
      if (l) lefts.push_back(i);
      if (r) rights.push_back(i);
      ASSERT_FALSE(l && r) << what << ": both feet in one tick";
      if (l || r) {
        EXPECT_NE(last, l ? 'L' : 'R') << what << " tick " << i << ": the feet alternate";
        last = l ? 'L' : 'R';
      }
    }
    for (const std::vector<int>* foot : {&lefts, &rights}) {
      ASSERT_GE(foot->size(), 3u) << what;
      EXPECT_NEAR(static_cast<float>(foot->size()), 300.0f / cycle, 1.0f) << what;
      for (std::size_t k = 1; k < foot->size(); ++k) {
        const int gap = (*foot)[k] - (*foot)[k - 1];
        EXPECT_GE(gap, std::floor(cycle)) << what << ": a step fired twice";
        EXPECT_LE(gap, std::ceil(cycle)) << what << ": a step was missed";
      }
    }
    game_->remove_model(model.get());
  }
  EXPECT_GE(tried, 20);
}

namespace {

class Dribbler : public ov::BallCollector {
 public:
  Dribbler(qapf::Environment* game, ov::BallModel* ball)
      : BallCollector(game, ball, vtest::generated_body()) {}
  bool is_field_player() const override { return true; }
};

}  // namespace

TEST(DribblingScenario, TheBallStaysAtTheBallBone) {
  scene::FakeMatch match;
  qapf::SmartPtr<ov::BasicGame> game(new ov::BasicGame());
  game->set_seconds_per_tick(DT);
  game->initialize({{"seed", "3"}});
  // The player first: the ball reads his pose of the same tick.
  auto player = game->create_model<Dribbler>(nullptr);
  auto ball = game->create_model<ov::BallModel>(static_cast<ov::IBallMatch*>(&match));
  player->set_ball(ball.get());
  ball->set_ball_holder(player.get());
  PhysicalMover& mover = player->get_motion_controller()->get_mover();
  EXPECT_EQ(mover.get_locomotion_set(), LS_DRIBBLING) << "a standing receiver dribbles at once";
  player->get_movement_machine()->move_to(scenario_at({4, 15}), MLT_RUN, false);
  const std::uint16_t hand = player->find_bone_handle("ball");
  float low = 1e9f, high = -1e9f;
  int ticks = 0;
  for (; ticks < 150 && !player->get_movement_machine()->is_idle(); ++ticks) {
    game->update(DT);
    ASSERT_EQ(ball->get_position(), player->get_bone_position(hand)) << "tick " << ticks;
    ASSERT_EQ(ball->get_ball_holder(), player.get());
    low = std::min(low, ball->get_position().y);
    high = std::max(high, ball->get_position().y);
  }
  EXPECT_TRUE(player->get_movement_machine()->is_idle()) << "arrived";
  EXPECT_LT(player->get_position_2d().distance({4, 15}), 0.2f);
  EXPECT_GT(high - low, 0.3f) << "the ball goes down and up with the hand";
  EXPECT_NEAR(mover.get_move_vector().length(), 0.0f, 1e-6f);
  // Losing the ball asks for running again at the cycle's end.
  ball->set_ball_holder(nullptr);
  EXPECT_EQ(mover.get_requested_set(), LS_RUNNING);
}
