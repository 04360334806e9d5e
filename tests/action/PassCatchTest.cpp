// Passes and catches on the generated clips with the real ball: a passer
// turns to his receiver and releases on THROW_BALL, the receiver's catch
// finds a clip along the ball's path, slides so that the hands meet the
// ball, and takes it on CATCH_BALL; where a pass is aimed.

#include "ActionTestSupport.h"
#include "SimTick.h"

#include "action/Catch.h"
#include "action/Pass.h"
#include "ball/BallModel.h"
#include "movement/Heading.h"
#include "movement/LocomotionConfiguration.h"
#include "movement/MotionController.h"
#include "movement/MovementEnums.h"
#include "player/PlayerMotion.h"

#include <qomgal/AnimationTrack.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <iostream>
#include <string>

using namespace vtest;
using ov::PlayerModel;
using ov::action::Catch;
using ov::action::Pass;

namespace {

// Orders the pass and the receiver's catch as the receiver's agent would.
void pass_to(PlayerModel& passer, PlayerModel& receiver, bool quick = false) {
  ov::tPassParameter pass;
  pass.giver = &passer;
  pass.receiver = &receiver;
  pass.first = true;  // standing
  pass.quick = quick;
  ASSERT_TRUE(ov::action::start_pass(passer, pass));
  ov::tCatchBallParameter catching;
  catching.passer = &passer;
  ASSERT_TRUE(ov::action::start_catch(receiver, catching));
}

// Degrees between the direction a pass on leaves the giver in and the line
// to its receiver: the catch clip's pass when that clip carried it (`at_once`),
// else the facing the pass turned to.
float pass_on_error(const Catch& taking, bool at_once, PlayerModel& giver, PlayerModel& next) {
  if (!at_once) return facing_error(giver, next.get_position_2d());
  const qomgal::tTransform& root = giver.get_motion_controller()->get_root_transform();
  const Ogre::Vector2 leaves = Catch::pass_direction(*taking.get_chosen().leaf, root.orientation);
  const Ogre::Vector2 to = next.get_position_2d() - giver.get_position_2d();
  return std::fabs(ov::movement::wrap_degrees(ov::movement::degrees_of_direction(to) -
                                              ov::movement::degrees_of_direction(leaves)));
}

// A passer with the ball at (0, 8) facing -z and a receiver crossing his
// line `distance` in front of him: the receiver starts `from` metres to the
// side he comes from and runs towards x = 9 * run (run +1: to +x). Returns
// the z of the receiver's line.
float run_across(ActionScene& s, PlayerModel& passer, PlayerModel& receiver, float distance,
                 float run, float from) {
  const float z = 8.0f - distance;
  s.place(receiver, -from * run, z, run > 0.0f ? 0.0f : 180.0f);
  s.place(passer, 0.0f, 8.0f, -90.0f);
  s.give_ball(passer);
  receiver.get_motion().move_to(
      qomgal::tTransform(Ogre::Vector3(9.0f * run, 0.0f, z), Ogre::Quaternion::IDENTITY),
      ov::movement::MLT_RUN, false);
  return z;
}

// Counts the ball's bounces on the floor.
struct FloorBounces : ov::BallListener {
  void on_ball_event(std::int32_t kind, ov::BallCollector*) override {
    count += kind == ov::BE_FLOOR ? 1 : 0;
  }
  int count = 0;
};

}  // namespace

TEST(PassCatch, StandingPassesAreCaughtFromEverySide) {
  const struct {
    float distance;
    float side;  // degrees from the receiver's facing to the passer, + towards his left
    bool quick;
    const char* name;
  } cases[] = {{5, 0, false, "5 m front"},         {10, 0, false, "10 m front"},
               {15, 0, false, "15 m front"},       {5, 90, false, "5 m left"},
               {10, 90, false, "10 m left"},       {15, 90, false, "15 m left"},
               {5, -90, false, "5 m right"},       {10, -90, false, "10 m right"},
               {15, -90, false, "15 m right"},     {10, 0, true, "10 m front, quick"},
               {10, 90, true, "10 m left, quick"}, {10, -90, true, "10 m right, quick"}};
  // With the players' bodies the passer's own body must let the ball go.
  for (const bool bodies : {false, true})
    for (const auto& c : cases) {
      SCOPED_TRACE(bodies ? "with bodies" : "without bodies");
      ActionScene s(tActionSceneSetup{bodies, 5489});
      PlayerModel& receiver = s.home(0);
      PlayerModel& passer = s.home(1);
      // The receiver faces +z (court angle 90); his left is court angle 0 (+x).
      // Both stand on the court: the side passes go across it.
      const float rx = c.side > 0.0f ? -7.5f : c.side < 0.0f ? 7.5f : 0.0f;
      const float rz = c.side == 0.0f ? -8.0f : 0.0f;
      s.place(receiver, rx, rz, 90.0f);
      const float a = Ogre::Degree(90.0f - c.side).valueRadians();
      const float px = rx + c.distance * std::cos(a), pz = rz + c.distance * std::sin(a);
      // The passer starts turned away by 100 degrees and must turn to him.
      s.place(passer, px, pz, Ogre::Radian(std::atan2(rz - pz, rx - px)).valueDegrees() + 100.0f);
      s.give_ball(passer);
      s.run(2);
      pass_to(passer, receiver, c.quick);
      auto* catch_action = static_cast<Catch*>(receiver.get_action(ov::action::AT_CATCH));
      auto* pass_action = static_cast<Pass*>(passer.get_action(ov::action::AT_PASS));
      ASSERT_TRUE(s.run_until([&] { return !s.ball().get_ball_holder(); }, 90)) << c.name;

      // At the release the passer has turned to his receiver, within 25
      // degrees, and his clip throws at him.
      EXPECT_LT(facing_error(passer, receiver.get_position_2d()), 25.0f) << c.name;
      ASSERT_NE(pass_action->get_clip(), nullptr) << c.name;
      EXPECT_LT(throw_direction_error(passer, *pass_action->get_clip(), receiver.get_position_2d()),
                25.0f)
          << c.name;

      Ogre::Vector3 before = s.ball().get_position();
      const bool caught = s.run_until(
          [&] {
            if (receiver.holds_ball()) return true;
            before = s.ball().get_position();
            return false;
          },
          150);
      ASSERT_TRUE(caught) << c.name << ": " << Catch::outcome_name(catch_action->get_outcome());
      s.run(1);
      EXPECT_EQ(catch_action->get_outcome(), Catch::CO_CAUGHT) << c.name;
      EXPECT_TRUE(catch_action->is_motion_started()) << c.name << ": caught with a clip";
      // The hands met the ball: it jumped no further than about two ticks of
      // its flight into them.
      EXPECT_LT(before.distance(receiver.get_ball_hand_position()), 1.2f) << c.name;
    }
}

// A receiver running across the passer's line, with the players' bodies on,
// takes every pass on the run: the catch search finds a clip at his pace
// (one whose root starts running), its hands meet the ball, and he never
// stops to let the ball hit his body; no tick of his catch carries him
// faster than his top speed.
TEST(PassCatch, AReceiverRunningAcrossCatchesOnTheRun) {
  const struct {
    float distance;  // from the passer to the receiver's line of run
    float run;       // +1 runs towards +x, -1 towards -x
    const char* name;
  } cases[] = {{6, 1, "6 m, to +x"},    {6, -1, "6 m, to -x"},  {10, 1, "10 m, to +x"},
               {10, -1, "10 m, to -x"}, {14, 1, "14 m, to +x"}, {14, -1, "14 m, to -x"}};
  float widest = 0.0f;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ActionScene s(tActionSceneSetup{true, 5489});
    PlayerModel& receiver = s.home(0);
    PlayerModel& passer = s.home(1);
    run_across(s, passer, receiver, c.distance, c.run, 6.0f);
    const auto& mover = receiver.get_motion_controller()->get_mover();
    // Passed once he runs at his pace (no longer speeding up).
    ASSERT_TRUE(s.run_until(
        [&] {
          return mover.get_velocity().length() > 3.0f &&
                 mover.get_velocity().distance(mover.get_move_vector()) < 0.05f;
        },
        60));
    pass_to(passer, receiver);
    auto* catch_action = static_cast<Catch*>(receiver.get_action(ov::action::AT_CATCH));
    ASSERT_TRUE(s.run_until([&] { return !s.ball().get_ball_holder(); }, 90));
    // The gap between the ball and the running hand the tick before he
    // holds it: about two ticks of the ball's flight.
    float gap = 0.0f;
    const float top = mover.get_speed_limits(ov::movement::LS_RUNNING).forward * DT;
    Ogre::Vector2 last = receiver.get_position_2d();
    float step = 0.0f;
    const bool caught = s.run_until(
        [&] {
          step = std::max(step, receiver.get_position_2d().distance(last));
          last = receiver.get_position_2d();
          if (receiver.holds_ball()) return true;
          gap = s.ball().get_position().distance(receiver.get_ball_hand_position());
          return false;
        },
        150);
    ASSERT_TRUE(caught) << Catch::outcome_name(catch_action->get_outcome());
    s.run(1);
    EXPECT_EQ(catch_action->get_outcome(), Catch::CO_CAUGHT);
    ASSERT_TRUE(catch_action->is_motion_started()) << "caught with a clip";
    EXPECT_GT(catch_action->get_chosen().leaf->initial_velocity.length(), 2.0f)
        << catch_action->get_chosen().leaf->resource->track->name << " runs on";
    EXPECT_LT(gap, 1.2f);
    EXPECT_LE(step, top + 1e-3f) << "the longest step of the catch";
    widest = std::max(widest, gap);
  }
  std::cout << "running receivers: the ball at most " << widest
            << " m from the hand the tick before the catch\n";
}

// A runner takes the ball on the run whatever he does with it next: a pass he
// throws on at once, a pass he passes on at once (to a mate ahead of him on
// the side its clip passes to), a loose ball flying at his hips. The catch
// search finds a clip of that kind at his pace (its root starts running), he
// holds the ball, and a ball taken to throw or pass on leaves his hands
// again; a pass on leaves within 25 degrees of the mate.
TEST(PassCatch, RunnersCatchOnTheRunForEveryFollowUp) {
  enum eNext { THROW_ON, PASS_ON, LOOSE };
  const struct {
    eNext next;
    float distance;  // from the passer to the receiver's line of run
    float run;       // +1 runs towards +x, -1 towards -x
    int mask;        // the clip's kind
    const char* name;
  } cases[] = {{THROW_ON, 7, 1, Catch::MASK_CATCH_THROW, "thrown on, to +x"},
               {THROW_ON, 10, -1, Catch::MASK_CATCH_THROW, "thrown on, to -x"},
               {PASS_ON, 7, 1, Catch::MASK_CATCH_PASS, "passed on, to +x"},
               {PASS_ON, 10, -1, Catch::MASK_CATCH_PASS, "passed on, to -x"},
               {LOOSE, 7, 1, Catch::MASK_FREE_BALL, "loose ball, to +x"},
               {LOOSE, 10, -1, Catch::MASK_FREE_BALL, "loose ball, to -x"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ActionScene s(tActionSceneSetup{true, 5489});
    PlayerModel& receiver = s.home(0);
    PlayerModel& passer = s.home(1);
    PlayerModel& mate = s.home(2);
    const float z = run_across(s, passer, receiver, c.distance, c.run, 6.0f);
    s.place(mate, 8.0f * c.run, z - 3.0f, 90.0f);
    const auto& mover = receiver.get_motion_controller()->get_mover();
    ASSERT_TRUE(s.run_until([&] { return mover.get_velocity().length() > 3.0f; }, 60));
    Catch* taking = nullptr;
    if (c.next == LOOSE) {
      // Thrown to meet him 0.8 s on, at his hips half a metre before him.
      const Ogre::Vector2 v = mover.get_velocity();
      const Ogre::Vector3 run(v.x, 0.0f, v.y);
      ov::tThrowToParameter shot;
      shot.target = receiver.get_position() + run * 0.8f + run.normalisedCopy() * 0.5f +
                    Ogre::Vector3(0.0f, 0.95f, 0.0f);
      shot.time = 0.8f;
      shot.thrower = &passer;
      s.ball().throw_to(shot, false);
      // He goes for it as it comes within reach of his clips' catch times.
      s.run(12);
      ASSERT_EQ(s.ball().get_ball_holder(), nullptr);
      ASSERT_NE(receiver.request_action(ov::action::AT_GRAB), nullptr);
      taking = static_cast<Catch*>(receiver.get_action(ov::action::AT_GRAB));
    } else {
      ov::tPassParameter pass;
      pass.giver = &passer;
      pass.receiver = &receiver;
      pass.first = true;
      ASSERT_TRUE(ov::action::start_pass(passer, pass));
      ov::tCatchBallParameter catching;
      catching.passer = &passer;
      if (c.next == THROW_ON) catching.follow_up = ov::tCatchBallParameter::FOLLOW_THROW;
      ASSERT_TRUE(ov::action::start_catch(receiver, catching));
      s.run(1);  // the catch runs: the pass on comes next
      if (c.next == PASS_ON) {
        ov::tPassParameter on;
        on.giver = &receiver;
        on.receiver = &mate;
        ASSERT_TRUE(ov::action::start_pass(receiver, on));
      }
      taking = static_cast<Catch*>(receiver.get_action(ov::action::AT_CATCH));
      ASSERT_TRUE(s.run_until([&] { return !s.ball().get_ball_holder(); }, 90));
    }
    const bool caught = s.run_until([&] { return receiver.holds_ball(); }, 150);
    ASSERT_TRUE(caught) << Catch::outcome_name(taking->get_outcome());
    ASSERT_TRUE(taking->is_motion_started()) << "caught with a clip";
    const auto& leaf = *taking->get_chosen().leaf;
    EXPECT_EQ(leaf.class_mask & c.mask, c.mask) << leaf.resource->track->name;
    EXPECT_GT(leaf.initial_velocity.length(), 2.0f) << leaf.resource->track->name << " runs on";
    if (c.next != LOOSE) {
      bool at_once = false;
      auto* passing_on = static_cast<Pass*>(receiver.get_action(ov::action::AT_PASS));
      EXPECT_TRUE(s.run_until(
          [&] {
            at_once = at_once || passing_on->is_immediate();
            return !receiver.holds_ball();
          },
          60))
          << leaf.resource->track->name << " lets the ball go on";
      if (c.next == PASS_ON) {
        EXPECT_TRUE(at_once) << leaf.resource->track->name << " carries the pass on";
        EXPECT_LT(pass_on_error(*taking, at_once, receiver, mate), 25.0f)
            << leaf.resource->track->name;
      }
    }
    std::cout << c.name << ": " << leaf.resource->track->name << "\n";
  }
}

// A standing receiver who is to pass on at once: a catch clip that passes on
// carries the pass only where its pass goes to the next receiver (one to
// his left or right, where its pass leaves); one behind him gets the
// catch, then a pass that turns to him. Either way the pass on leaves
// within 25 degrees of the next receiver.
TEST(PassCatch, APassOnAtOnceLeavesTowardsTheNextReceiver) {
  const struct {
    Ogre::Vector2 next;  // the next receiver; the receiver stands at 0, 0 facing +z
    bool at_once;        // the catch clip carries the pass on
    const char* name;
  } cases[] = {{{0.0f, -7.0f}, false, "behind him"},
               {{-5.0f, -5.0f}, false, "behind him to his right"},
               {{7.0f, 0.0f}, true, "to his left"},
               {{-7.0f, 0.0f}, true, "to his right"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ActionScene s(tActionSceneSetup{true, 5489});
    PlayerModel& receiver = s.home(0);
    PlayerModel& passer = s.home(1);
    PlayerModel& next = s.home(2);
    s.place(receiver, 0.0f, 0.0f, 90.0f);
    s.place(passer, 0.0f, 8.0f, -90.0f);
    s.place(next, c.next.x, c.next.y, 90.0f);
    s.give_ball(passer);
    s.run(2);
    pass_to(passer, receiver);
    s.run(1);  // the catch runs: the pass on comes next
    ov::tPassParameter on;
    on.giver = &receiver;
    on.receiver = &next;
    ASSERT_TRUE(ov::action::start_pass(receiver, on));
    auto* taking = static_cast<Catch*>(receiver.get_action(ov::action::AT_CATCH));
    auto* passing_on = static_cast<Pass*>(receiver.get_action(ov::action::AT_PASS));
    ASSERT_TRUE(s.run_until([&] { return receiver.holds_ball(); }, 150))
        << Catch::outcome_name(taking->get_outcome());
    ASSERT_TRUE(taking->is_motion_started()) << "caught with a clip";
    const auto& leaf = *taking->get_chosen().leaf;
    const std::string clip = leaf.resource->track->name;
    EXPECT_EQ((leaf.class_mask & Catch::MASK_CATCH_PASS) != 0, c.at_once) << clip;
    bool at_once = false;
    ASSERT_TRUE(s.run_until(
        [&] {
          at_once = at_once || passing_on->is_immediate();
          return !receiver.holds_ball();
        },
        150))
        << clip << " lets the ball go on";
    EXPECT_EQ(at_once, c.at_once) << clip;
    const float off = pass_on_error(*taking, at_once, receiver, next);
    EXPECT_LT(off, 25.0f) << clip;
    std::cout << c.name << ": " << clip << ", the pass on " << off << " degrees off\n";
  }
}

// A passer on the run turns to his receiver before his clip starts: at the
// release he faces him and the clip throws at him, whichever way he ran.
TEST(PassCatch, RunningPassersFaceTheirReceiverAtTheRelease) {
  const struct {
    float run;  // degrees from the direction to the receiver to the passer's run
    const char* name;
  } cases[] = {{0, "running at him"},
               {60, "running 60 degrees to his left"},
               {-60, "running 60 degrees to his right"},
               {100, "running across to his left"},
               {-100, "running across to his right"},
               {150, "running away"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ActionScene s(tActionSceneSetup{false, 5489});
    PlayerModel& receiver = s.home(0);
    PlayerModel& passer = s.home(1);
    s.place(receiver, 0.0f, 6.0f, -90.0f);
    // The receiver is at court angle 90 from the passer.
    const float a = Ogre::Degree(90.0f + c.run).valueRadians();
    s.place(passer, 0.0f, -3.0f, 90.0f + c.run);
    s.give_ball(passer);
    passer.get_motion().move_to(
        qomgal::tTransform(Ogre::Vector3(8.0f * std::cos(a), 0.0f, -3.0f + 8.0f * std::sin(a)),
                           Ogre::Quaternion::IDENTITY),
        ov::movement::MLT_RUN, false);
    s.run(12);
    ASSERT_GT(passer.get_motion_controller()->get_mover().get_velocity().length(), 1.0f);
    ov::tPassParameter pass;
    pass.giver = &passer;
    pass.receiver = &receiver;
    ASSERT_TRUE(ov::action::start_pass(passer, pass));
    auto* pass_action = static_cast<Pass*>(passer.get_action(ov::action::AT_PASS));
    ASSERT_TRUE(s.run_until([&] { return !s.ball().get_ball_holder(); }, 150));
    EXPECT_LT(facing_error(passer, receiver.get_position_2d()), 25.0f);
    ASSERT_NE(pass_action->get_clip(), nullptr);
    EXPECT_LT(throw_direction_error(passer, *pass_action->get_clip(), receiver.get_position_2d()),
              25.0f);
  }
}

// A standing passer gives the ball to a receiver running across in front of
// him, near or far: the receiver runs on during the clip's wind-up, and at
// the release the passer faces him within 25 degrees all the same.
TEST(PassCatch, PassersFaceAReceiverRunningAcrossAtTheRelease) {
  const struct {
    float distance;  // from the passer to the receiver's line of run
    float run;       // +1 runs towards +x, -1 towards -x
    const char* name;
  } cases[] = {{0.8f, 1, "0.8 m, to +x"}, {0.8f, -1, "0.8 m, to -x"}, {1.0f, 1, "1 m, to +x"},
               {1.0f, -1, "1 m, to -x"},  {1.5f, 1, "1.5 m, to +x"},  {1.5f, -1, "1.5 m, to -x"},
               {3, 1, "3 m, to +x"},      {3, -1, "3 m, to -x"},      {7, 1, "7 m, to +x"},
               {7, -1, "7 m, to -x"}};
  float worst = 0.0f;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ActionScene s(tActionSceneSetup{false, 5489});
    PlayerModel& receiver = s.home(0);
    PlayerModel& passer = s.home(1);
    run_across(s, passer, receiver, c.distance, c.run, 9.0f);
    // Passed as he comes up in front of the passer, at his pace.
    ASSERT_TRUE(s.run_until([&] { return receiver.get_position_2d().x * c.run > -1.5f; }, 150));
    ASSERT_GT(receiver.get_motion_controller()->get_mover().get_velocity().length(), 3.0f);
    pass_to(passer, receiver);
    ASSERT_TRUE(s.run_until([&] { return !s.ball().get_ball_holder(); }, 150));
    const float error = facing_error(passer, receiver.get_position_2d());
    EXPECT_LT(error, 25.0f);
    worst = std::max(worst, error);
  }
  std::cout << "receivers running across: the passer at most " << worst
            << " degrees off him at the release\n";
}

// A mate close by walking across: the line to him turns fast, and the pass
// leaves within 25 degrees of him wherever along his walk it was ordered,
// measured once the tick of the release is over.
TEST(PassCatch, PassesToAMateWalkingCloseByLeaveWithinTheFacing) {
  float worst = 0.0f;
  for (const float passer_walks : {0.0f, 1.0f, -1.0f})
    for (const float run : {1.0f, -1.0f})
      for (int step = 0; step < 16; ++step) {
        const float ordered_at = -1.5f + 0.1f * static_cast<float>(step);
        SCOPED_TRACE(std::to_string(run) + " from " + std::to_string(ordered_at));
        ActionScene s(tActionSceneSetup{false, 5489});
        PlayerModel& receiver = s.home(0);
        PlayerModel& passer = s.home(1);
        run_across(s, passer, receiver, 0.8f, run, 3.0f);
        receiver.get_motion().move_to(
            qomgal::tTransform(Ogre::Vector3(9.0f * run, 0.0f, 7.2f), Ogre::Quaternion::IDENTITY),
            ov::movement::MLT_WALK, false);
        if (passer_walks != 0.0f)
          passer.get_motion().move_to(
              qomgal::tTransform(Ogre::Vector3(9.0f * passer_walks, 0.0f, 8.0f),
                                 Ogre::Quaternion::IDENTITY),
              ov::movement::MLT_WALK, false);
        ASSERT_TRUE(
            s.run_until([&] { return receiver.get_position_2d().x * run > ordered_at; }, 300));
        ov::tPassParameter pass;
        pass.giver = &passer;
        pass.receiver = &receiver;
        pass.first = passer_walks == 0.0f;
        ASSERT_TRUE(ov::action::start_pass(passer, pass));
        ov::tCatchBallParameter catching;
        catching.passer = &passer;
        ASSERT_TRUE(ov::action::start_catch(receiver, catching));
        if (!s.run_until([&] { return !s.ball().get_ball_holder(); }, 200)) continue;  // given up
        const float error = facing_error(passer, receiver.get_position_2d());
        EXPECT_LT(error, 25.0f);
        worst = std::max(worst, error);
      }
  std::cout << "mates walking close by: the passer at most " << worst
            << " degrees off him at the release\n";
}

// A receiver who is no longer where the passer turned to when the clip
// releases (moved aside once the clip began) gets no ball then: the passer
// turns to him again and plays another clip, and the ball leaves within 25
// degrees of him.
TEST(PassCatch, NoPassLeavesWhileTheReceiverIsOffTheFacing) {
  const struct {
    float aside;  // degrees from the passer's facing to where the receiver goes
    const char* name;
  } cases[] = {{40, "40 degrees to the left"},
               {-40, "40 degrees to the right"},
               {90, "to the left"},
               {-90, "to the right"},
               {180, "behind"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ActionScene s(tActionSceneSetup{false, 5489});
    PlayerModel& receiver = s.home(0);
    PlayerModel& passer = s.home(1);
    // The passer at 0, 5 faces -z (court angle -90), the receiver 3 m before him.
    s.place(passer, 0.0f, 5.0f, -90.0f);
    s.place(receiver, 0.0f, 2.0f, 90.0f);
    s.give_ball(passer);
    s.run(2);
    ov::tPassParameter pass;
    pass.giver = &passer;
    pass.receiver = &receiver;
    pass.first = true;
    ASSERT_TRUE(ov::action::start_pass(passer, pass));
    auto* pass_action = static_cast<Pass*>(passer.get_action(ov::action::AT_PASS));
    ASSERT_TRUE(s.run_until([&] { return pass_action->get_clip() != nullptr; }, 60));
    const float a = Ogre::Degree(-90.0f + c.aside).valueRadians();
    s.place(receiver, 3.0f * std::cos(a), 5.0f + 3.0f * std::sin(a), 90.0f);
    bool held_back = false;  // the first clip ended without letting the ball go
    const auto* first_clip = pass_action->get_clip();
    ASSERT_TRUE(s.run_until(
        [&] {
          held_back = held_back || (pass_action->get_clip() == nullptr && first_clip);
          return !s.ball().get_ball_holder() || !pass_action->is_busy();
        },
        240))
        << "the pass ends";
    EXPECT_TRUE(held_back) << "the first clip let no ball go";
    if (!s.ball().get_ball_holder()) {
      EXPECT_LT(facing_error(passer, receiver.get_position_2d()), 25.0f);
    } else {
      EXPECT_TRUE(passer.holds_ball()) << "a pass given up keeps the ball";
    }
  }
}

// A ball thrown high, low, or bounced in front of a standing receiver is
// caught with the clip made for it.
TEST(PassCatch, HighLowAndBouncingBallsAreCaught) {
  const struct {
    Ogre::Vector3 target;  // relative to the receiver
    float time;            // flight time, seconds
    const char* clip;      // the clip that meets it; null: any
    bool bounces;
    const char* name;
  } cases[] = {{{0.0f, 2.2f, 0.0f}, 0.6f, "catch_high", false, "high"},
               {{0.0f, 0.35f, 0.0f}, 0.45f, "catch_low", false, "low"},
               // Aimed at the floor 3.5 m before him (he faces +z): it bounces up to him.
               {{0.0f, 0.12f, 3.5f}, 0.45f, nullptr, true, "bouncing"}};
  for (const auto& c : cases) {
    ActionScene s;
    PlayerModel& receiver = s.home(0);
    PlayerModel& passer = s.home(1);
    s.place(receiver, 0.0f, 0.0f, 90.0f);
    s.place(passer, 0.0f, 9.0f, -90.0f);
    s.give_ball(passer);
    s.run(2);
    ov::tCatchBallParameter catching;
    catching.passer = &passer;
    ASSERT_TRUE(ov::action::start_catch(receiver, catching));
    s.run(2);
    ov::tThrowToParameter shot;
    shot.target = receiver.get_position() + c.target;
    shot.time = c.time;
    shot.thrower = &passer;
    s.ball().throw_to(shot, false);
    FloorBounces floor;
    s.ball().add_listener(&floor);

    auto* catch_action = static_cast<Catch*>(receiver.get_action(ov::action::AT_CATCH));
    ASSERT_TRUE(s.run_until([&] { return receiver.holds_ball(); }, 90))
        << c.name << ": " << Catch::outcome_name(catch_action->get_outcome());
    ASSERT_TRUE(catch_action->is_motion_started()) << c.name;
    if (c.clip) {
      EXPECT_EQ(catch_action->get_chosen().leaf->resource->track->name, c.clip) << c.name;
    }
    EXPECT_EQ(floor.count > 0, c.bounces) << c.name;
    s.ball().remove_listener(&floor);
  }
}

// A grab takes a ball lying or rolling on the floor before the player with a
// free-ball clip.
TEST(PassCatch, GrabsTakeRestingAndRollingBalls) {
  const struct {
    Ogre::Vector3 at;        // relative to the player, who faces +z
    Ogre::Vector3 velocity;  // m/s
    const char* name;
  } cases[] = {{{0.0f, 0.12f, 0.9f}, {0.0f, 0.0f, 0.0f}, "resting"},
               {{-0.2f, 0.12f, 1.8f}, {0.0f, 0.0f, -6.0f}, "rolling"}};
  for (const auto& c : cases) {
    ActionScene s;
    PlayerModel& player = s.home(0);
    s.place(player, 0.0f, 0.0f, 90.0f);
    s.run(1);
    s.ball().set_position(player.get_position() + c.at);
    s.ball().set_velocity(c.velocity);
    ASSERT_NE(player.request_action(ov::action::AT_GRAB), nullptr);
    auto* grab = static_cast<Catch*>(player.get_action(ov::action::AT_GRAB));
    ASSERT_TRUE(s.run_until([&] { return player.holds_ball(); }, 60))
        << c.name << ": " << Catch::outcome_name(grab->get_outcome());
    ASSERT_TRUE(grab->is_motion_started()) << c.name;
    EXPECT_EQ(grab->get_chosen().leaf->class_mask & Catch::MASK_FREE_BALL, Catch::MASK_FREE_BALL)
        << c.name;
  }
}

// Where a pass is aimed. A receiver standing still is aimed at where he
// stands, 1.6 m up, even near a line; the ball meets a running receiver where
// he will be, kept 1 m inside the side lines (|x| <= 9) and the goal lines
// (|z| <= 19).
TEST(PassCatch, PassTargetLeadsARunnerAndStaysInsideTheCourt) {
  const float FREE = 100.0f;  // no bound expected on that axis
  const struct {
    Ogre::Vector2 at;     // the receiver
    Ogre::Vector2 run;    // where he runs to; his own spot: he stands
    Ogre::Vector2 bound;  // the expected clamped x, z of the target; FREE: none
    const char* name;
  } cases[] = {
      {{9.6f, -5.0f}, {9.6f, -5.0f}, {FREE, FREE}, "standing beyond x = 9"},
      {{-9.5f, 19.4f}, {-9.5f, 19.4f}, {FREE, FREE}, "standing in a corner"},
      {{7.5f, -5.0f}, {10.5f, -5.0f}, {9.0f, FREE}, "running over the right side line"},
      {{-7.5f, 4.0f}, {-10.5f, 4.0f}, {-9.0f, FREE}, "running over the left side line"},
      {{2.0f, -17.0f}, {2.0f, -21.0f}, {FREE, -19.0f}, "running over the goal line"},
      {{-3.0f, 2.0f}, {3.0f, 2.0f}, {FREE, FREE}, "running inside the court"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ActionScene s;
    PlayerModel& receiver = s.home(0);
    PlayerModel& passer = s.home(1);
    const Ogre::Vector2 heading = c.run - c.at;
    s.place(receiver, c.at.x, c.at.y,
            heading.isZeroLength() ? 90.0f
                                   : Ogre::Radian(std::atan2(heading.y, heading.x)).valueDegrees());
    s.place(passer, 0.0f, 8.0f, -90.0f);
    s.give_ball(passer);
    const bool runs = !heading.isZeroLength();
    if (runs)
      receiver.get_motion().move_to(
          qomgal::tTransform(Ogre::Vector3(c.run.x, 0.0f, c.run.y), Ogre::Quaternion::IDENTITY),
          ov::movement::MLT_RUN, false);
    s.run(runs ? 20 : 2);  // a runner gets up to speed
    const Ogre::Vector3 r = receiver.get_position();
    const Ogre::Vector2 v = receiver.get_motion_controller()->get_mover().get_velocity();
    ASSERT_EQ(v.isZeroLength(), !runs) << "velocity " << v;
    ASSERT_LT(std::fabs(r.x), 10.0f);
    ASSERT_LT(std::fabs(r.z), 20.0f);

    ov::tPassParameter order;
    order.giver = &passer;
    order.receiver = &receiver;
    order.first = true;
    auto& pass = static_cast<Pass&>(*passer.get_action(ov::action::AT_PASS));
    pass.set_params(order);
    const Ogre::Vector3 target = pass.predict_target();
    EXPECT_FLOAT_EQ(target.y, r.y + 1.6f);
    if (!runs) {
      EXPECT_FLOAT_EQ(target.x, r.x);
      EXPECT_FLOAT_EQ(target.z, r.z);
      continue;
    }
    EXPECT_LE(std::fabs(target.x), 9.0f);
    EXPECT_LE(std::fabs(target.z), 19.0f);
    if (c.bound.x != FREE) {
      EXPECT_FLOAT_EQ(target.x, c.bound.x);
    }
    if (c.bound.y != FREE) {
      EXPECT_FLOAT_EQ(target.z, c.bound.y);
    }
    // Inside the court the ball leads him along his run.
    if (c.bound.x == FREE && c.bound.y == FREE) {
      const Ogre::Vector2 lead(target.x - r.x, target.z - r.z);
      EXPECT_GT(lead.dotProduct(v.normalisedCopy()), 0.5f) << "lead " << lead;
    }
  }
}

// A poor passer's pass misses where he aims it: beside the receiver by up
// to 0.7 m or short of him by up to 1.1 m, never beyond him, never over his
// head nor into the floor (it flies at 1.2-2.0 m, the aim's 1.6 m +- 0.4 m,
// where his hands get it), and never off the court: a miss beyond him or
// over the side line flew on out untouched.
TEST(PassCatch, APoorPassersMissFallsShortOrBesideOnTheCourt) {
  const struct {
    const char* where;
    Ogre::Vector2 receiver, passer;
  } cases[] = {
      {"down the middle", {0.0f, -6.0f}, {0.0f, 4.0f}},
      {"to a wing at the side line", {9.0f, -6.0f}, {2.0f, -2.0f}},
      {"across the back court", {-6.0f, -10.0f}, {2.0f, -10.5f}},
  };
  for (const auto& c : cases) {
    float lowest = 10.0f, highest = 0.0f, most_aside = 0.0f;
    for (int i = 0; i < 12; ++i) {
      ActionScene s(tActionSceneSetup{false, 700u + static_cast<unsigned>(i)});
      PlayerModel& receiver = s.home(0);
      PlayerModel& passer = s.home(1);
      // Every pass of his misses.
      const_cast<ov::db::PlayerEntry&>(passer.get_entry()).set_factor(0.0f);
      const Ogre::Vector2 way = c.receiver - c.passer;
      const float facing = Ogre::Radian(std::atan2(way.y, way.x)).valueDegrees();
      s.place(receiver, c.receiver.x, c.receiver.y, facing + 180.0f);
      s.place(passer, c.passer.x, c.passer.y, facing);
      s.give_ball(passer);
      s.run(2);
      pass_to(passer, receiver);
      ASSERT_TRUE(s.run_until([&] { return !s.ball().get_ball_holder(); }, 90))
          << c.where << " " << i;
      const Ogre::Vector3 target = s.ball().get_target();
      const Ogre::Vector2 aim(target.x, target.z);
      const Ogre::Vector2 along = way.normalisedCopy();
      const Ogre::Vector2 off = aim - receiver.get_position_2d();
      EXPECT_LE(off.dotProduct(along), 0.05f) << c.where << ": beyond him by " << off;
      EXPECT_GE(off.dotProduct(along), -1.15f) << c.where << ": short of him by " << off;
      most_aside = std::max(most_aside, std::fabs(off.crossProduct(along)));
      EXPECT_LE(std::fabs(aim.x), 9.0f + 1e-4f) << c.where;
      EXPECT_LE(std::fabs(aim.y), 19.0f + 1e-4f) << c.where;
      lowest = std::min(lowest, target.y);
      highest = std::max(highest, target.y);
    }
    EXPECT_LE(most_aside, 0.75f) << c.where;
    EXPECT_GE(lowest, 1.2f - 1e-4f) << c.where;
    EXPECT_LE(highest, 2.0f + 1e-4f) << c.where;
    EXPECT_GT(highest - lowest, 0.1f) << c.where << ": the misses vary";
  }
}
