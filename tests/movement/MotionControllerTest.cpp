// The motion controller with its special-animation modules: when special
// clips start and end, the cross-fade back, events of both modules, the
// locomotion requests, partial pose sampling and the controller's stream.

#include "BodyTestSupport.h"
#include "LogCapture.h"
#include "SimTick.h"
#include "movement/Heading.h"
#include "movement/MotionController.h"

#include <qomgal/BoneTable.h>

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <map>
#include <set>
#include <sstream>

using namespace ov::movement;
using vtest::LogCapture;

namespace {

// Plays short made-up clips through the motion controller, tick by tick, and checks what it
// reports afterwards: active module, root placement, pose, events and blend weight. A request is
// handed in, the next update picks it up or leaves it waiting, and later updates carry the body
// through the clip and back to the mover. The fixture shares one controller and two clips; tests
// that compare several runs build their own controllers on the same motion data. The second half
// drives the special-animation module directly, giving it parameters first and then updating it.
class ControllerFixture : public ::testing::Test {
 protected:
  ControllerFixture() {
    // 1.2 s: announce over [0.2, 0.6], release at 0.65, landing in the last
    // 0.2 s (heard only through the cross-fade).
    throw_clip_ = data_->resource(data_->keep(vtest::special_clip(
        "throw", 1.2f, 1.0f, 0.0f,
        {{ANNOUNCE_THROW, 0.2f, 0.6f}, {THROW_BALL, 0.65f, 0.65f}, {LAND_ON_FEET, 1.1f, 1.1f}})));
    // The catch clip turns the body by 60 degrees on the spot, while the throw clip travels at 1
    // m/s without turning, so facing and travel can be tested apart.
    catch_clip_ = data_->resource(
        data_->keep(vtest::special_clip("catch", 0.9f, 0.0f, 60.0f, {{CATCH_BALL, 0.35f, 0.35f}})));
  }

  // The identity placement passed here does not decide where the clip plays: through the
  // controller it starts from wherever the body stands. No target is given, so there is no slide.
  tSpecialAnimationRequest request(qomgal::AnimationPlaybackResource* clip, float blend = 0.2f) {
    return tSpecialAnimationRequest(qomgal::tTransform(), blend, clip);
  }

  // Checks the kind before the static_cast and gives null while the mover is active, so tests can
  // use it both as a loop condition and to reach the playing clip.
  const SpecialAnimationController* special() const {
    return controller_.get_current()->get_kind() == MK_SPECIAL
               ? static_cast<const SpecialAnimationController*>(controller_.get_current())
               : nullptr;
  }

  // Member order matters. The controller's initializer uses the motion data and the generator, so
  // both must be declared before it; destruction then runs the other way and the controller goes
  // first. The two clip pointers are filled in the constructor body, when the data already exists.
  std::unique_ptr<vtest::MotionData> data_ = vtest::court_motion();
  qomgal::AnimationPlaybackResource* throw_clip_;
  qomgal::AnimationPlaybackResource* catch_clip_;
  qapf::RandomNumberGenerator random_;
  MotionController controller_{data_->configuration(), random_};
};

}  // namespace

// Each pair of controllers gets two separate generators with the same seed. Equal phases within a
// pair show that the starting phase follows from the generator, and different phases across seeds
// show that it really varies.
TEST(MotionControllerStart, PlayersDoNotStepInUnison) {
  auto data = vtest::court_motion();
  std::set<float> phases;
  for (unsigned seed = 1; seed <= 6; ++seed) {
    qapf::RandomNumberGenerator a, b;
    a.seed(seed);
    b.seed(seed);
    MotionController first(data->configuration(), a), second(data->configuration(), b);
    EXPECT_EQ(first.get_mover().get_phase(), second.get_mover().get_phase());
    phases.insert(first.get_mover().get_phase());
    EXPECT_EQ(first.get_current(), &first.get_mover());
    EXPECT_EQ(first.get_blend_weight(), 1.0f);
  }
  // The set drops duplicates, so a size of 6 means that no two seeds gave the same phase.
  EXPECT_EQ(phases.size(), 6u);
}

TEST_F(ControllerFixture, SpecialClipReplacesLocomotionAtOnceAndFadesBack) {
  controller_.set_transform(
      qomgal::tTransform(Ogre::Vector3(2, 0, 3), orientation_of_heading(90.0f)));
  for (int i = 0; i < 30; ++i) controller_.update(DT);  // turned to face +z
  controller_.request_special_animation(request(throw_clip_));
  EXPECT_TRUE(controller_.is_request_pending());
  // The request stays pending until this update, which both starts the clip and clears the pending
  // flag.
  controller_.update(DT);
  ASSERT_NE(special(), nullptr);
  EXPECT_EQ(controller_.get_previous(), &controller_.get_mover());
  EXPECT_EQ(controller_.get_blend_weight(), 1.0f) << "no cross-fade into a special clip";
  EXPECT_FALSE(controller_.is_request_pending());

  // The clip plays from the body's placement with its own root motion.
  int ticks = 1;
  Ogre::Vector3 last = controller_.get_root_transform().position;
  while (special()) {
    controller_.update(DT);
    const Ogre::Vector3 now = controller_.get_root_transform().position;
    // The root moves at 1 m/s, so one tick may cover at most DT metres. Any jump at the start,
    // during the clip or at the hand-back would break this bound.
    EXPECT_LE(now.distance(last), 1.0f * DT + 1e-4f) << "tick " << ticks;
    last = now;
    ++ticks;
  }
  // The clip lasts 1.2 s and the blend 0.2 s, so it may be left after 1.0 s. That is 30 ticks of
  // 1/30 s plus the tick that hands back, 31 in all, and the body ends near z = 3 + 30/30 = 4.
  EXPECT_NEAR(ticks, 31, 1) << "interruptible one blend time before the end";
  EXPECT_NEAR(last.x, 2.0f, 1e-3f);
  EXPECT_NEAR(last.z, 3.0f + 1.0f * (ticks - 1) * DT, 0.05f);

  // Back on the mover, which took over the root, the special clip fading out.
  EXPECT_EQ(controller_.get_current(), &controller_.get_mover());
  ASSERT_NE(controller_.get_previous(), nullptr);
  EXPECT_EQ(controller_.get_previous()->get_kind(), MK_SPECIAL);
  EXPECT_TRUE(controller_.get_mover().get_position().positionEquals({last.x, last.z}, 1e-4f));
  EXPECT_EQ(controller_.get_blend_weight(), 0.0f);
  int fading = 0;
  // The weight belongs to the current module, here the mover. It starts at 0 and gains DT / 0.2,
  // one sixth, per tick until it is capped at 1. The previous module must stay available as long
  // as the weight is below 1.
  while (controller_.get_blend_weight() < 1.0f) {
    const float weight = controller_.get_blend_weight();
    EXPECT_NE(controller_.get_previous(), nullptr);
    controller_.update(DT);
    EXPECT_NEAR(controller_.get_blend_weight(), std::min(weight + DT / 0.2f, 1.0f), 1e-5f);
    ++fading;
  }
  EXPECT_EQ(fading, 6) << "0.2 s";
  EXPECT_EQ(controller_.get_previous(), nullptr) << "the faded module is let go";
}

TEST_F(ControllerFixture, TheMoverTakesOverFacingAsTheClipLeftTheBody) {
  // The catch clip turns the body by 60 degrees; handing back must not turn
  // it back at once.
  controller_.set_transform(qomgal::tTransform(Ogre::Vector3::ZERO, orientation_of_heading(90.0f)));
  for (int i = 0; i < 30; ++i) controller_.update(DT);
  controller_.request_special_animation(request(catch_clip_));
  float last = heading_of_orientation(controller_.get_root_transform().orientation);
  float largest = 0.0f;
  // 45 ticks are 1.5 s: about 0.7 s of clip before the hand-back, 0.2 s of fade and some plain
  // locomotion, so a late jump would be seen too.
  for (int i = 0; i < 45; ++i) {
    controller_.update(DT);
    const float now = heading_of_orientation(controller_.get_root_transform().orientation);
    // The difference is wrapped so that passing the end of the angle range does not count as a
    // huge turn. Spread evenly, 60 degrees over 0.9 s make about 2.2 per tick, which leaves the
    // limit of 3 little room for a jump.
    largest = std::max(largest, std::fabs(wrap_degrees(now - last)));
    last = now;
  }
  EXPECT_EQ(controller_.get_current(), &controller_.get_mover());
  // A positive yaw of the clip turns the body to its left: a smaller heading.
  EXPECT_LT(last, 60.0f) << "turned by the clip";
  // By the hand-back at about 0.7 s an even turn has covered roughly 47 of the 60 degrees, taking
  // the heading from 90 to about 43, inside the range of 30 to 60.
  EXPECT_GT(last, 30.0f);
  EXPECT_LT(largest, 3.0f) << "no jump of the facing at the hand-back";
}

TEST_F(ControllerFixture, HandingBackSpreadsThePoseChangeOverTheFade) {
  // The throw clip ends with the right arm raised, locomotion swings it low:
  // the "ball" bone (in the body's frame) moves by the whole difference in
  // one tick without a fade, by a share per tick with one.
  qomgal::tBoneTable table;
  qomgal::build_bone_table(*data_->skeleton, table);
  const std::uint16_t hand = vtest::bone_handle("ball");
  const tBoneSelection chain = select_chain(table, hand);
  float largest[2] = {0, 0};
  // Run 0 uses a 0.2 s blend and run 1 none; the index also picks the entry of largest that
  // collects the run's biggest step.
  for (int fade = 0; fade < 2; ++fade) {
    qapf::RandomNumberGenerator generator;
    MotionController mc(data_->configuration(), generator);
    mc.request_special_animation(request(throw_clip_, fade == 0 ? 0.2f : 0.0f));
    auto hand_in_body = [&] {
      qomgal::tPose pose;
      mc.get_bones(pose, chain);
      // Clearing the root leaves the hand's position relative to the body, so the body's own
      // travel and turning do not count as hand movement.
      pose.root_position = Ogre::Vector3::ZERO;
      pose.root_orientation = Ogre::Quaternion::IDENTITY;
      qomgal::tTransform t;
      qomgal::compute_model_space_pose(pose, t, hand, table);
      return t.position;
    };
    mc.update(DT);
    Ogre::Vector3 last = hand_in_body();
    for (int i = 0; i < 50; ++i) {
      // Read before the update on purpose. Only ticks that both begin and end in the special clip
      // are skipped, so the clip's own arm swing is left out but the tick that hands back is
      // counted.
      const bool playing = mc.get_current()->get_kind() == MK_SPECIAL;
      mc.update(DT);
      const Ogre::Vector3 now = hand_in_body();
      if (!playing || mc.get_current()->get_kind() == MK_MOVER)
        largest[fade] = std::max(largest[fade], now.distance(last));
      last = now;
    }
  }
  // Makes sure the unfaded jump is large; without that, the ratio below would say nothing about
  // the fade.
  EXPECT_GT(largest[1], 0.5f) << "the clip's last pose differs from the stride";
  EXPECT_LT(largest[0], 0.3f * largest[1]);
}

TEST_F(ControllerFixture, BlendTimeZeroReturnsWithoutCrossFade) {
  controller_.request_special_animation(request(catch_clip_, 0.0f));
  int ticks = 0;
  // The update must come before the check, since the clip is not active until the first one. With
  // no blend the clip runs its full 0.9 s, 27 ticks, and the next tick hands back. The cap of 100
  // keeps a stuck clip from hanging the test.
  do {
    controller_.update(DT);
    ++ticks;
  } while (special() && ticks < 100);
  EXPECT_NEAR(ticks, 28, 1);  // 0.9 s
  EXPECT_EQ(controller_.get_blend_weight(), 1.0f);
  EXPECT_EQ(controller_.get_previous(), nullptr);
}

// A newer request replaces the pending one instead of queueing behind it.
TEST_F(ControllerFixture, TheLastRequestOfATickIsPlayed) {
  controller_.request_special_animation(request(throw_clip_));
  controller_.request_special_animation(request(catch_clip_));
  controller_.update(DT);
  ASSERT_NE(special(), nullptr);
  EXPECT_EQ(special()->get_resource(), catch_clip_);
}

TEST_F(ControllerFixture, RequestDuringTheDribblingStepWaits) {
  controller_.set_locomotion_request(LS_DRIBBLING);  // standing: at once
  ASSERT_EQ(controller_.get_mover().get_locomotion_set(), LS_DRIBBLING);
  // Runs the mover into the middle of the step, well clear of the phases 0.1 and 0.46 at which the
  // last check allows a takeover, so the request is sure to have to wait.
  while (
      !(controller_.get_mover().get_phase() > 0.15f && controller_.get_mover().get_phase() < 0.3f))
    controller_.update(DT);
  controller_.request_special_animation(request(throw_clip_));
  int waited = 0;
  while (!special()) {
    controller_.update(DT);
    ++waited;
    // Ends the loop with a failure if the request is never taken up.
    ASSERT_LT(waited, 30);
  }
  EXPECT_GT(waited, 3);
  const float phase = controller_.get_mover().get_phase();  // when the clip took over
  // The phase is cyclic, so the allowed part wraps round its end: from 0.46 up and on to 0.1 of
  // the next cycle.
  EXPECT_TRUE(phase <= 0.1f || phase >= 0.46f) << phase;
}

TEST_F(ControllerFixture, EventsOfBothModulesAreHeardDuringTheCrossFade) {
  controller_.request_special_animation(request(throw_clip_));
  int announce = 0, release = 0, landing = 0, landing_while_fading = 0, catches = 0;
  // 60 ticks are 2 s, enough for the clip, the fade and some locomotion, so a repeated event would
  // be counted as well.
  for (int i = 0; i < 60; ++i) {
    controller_.update(DT);
    announce += controller_.has_event(ANNOUNCE_THROW) ? 1 : 0;
    release += controller_.has_event(THROW_BALL) ? 1 : 0;
    catches += controller_.has_event(CATCH_BALL) ? 1 : 0;
    if (controller_.has_event(LAND_ON_FEET)) {
      ++landing;
      landing_while_fading += controller_.get_current() == &controller_.get_mover() ? 1 : 0;
    }
  }
  // The interval from 0.2 to 0.6 s covers 0.4 s, or 12 ticks of 1/30 s.
  EXPECT_NEAR(announce, 12, 1) << "an interval is heard on every tick it covers";
  EXPECT_EQ(release, 1);
  EXPECT_EQ(landing, 1);
  // The landing sits at 1.1 s, after the hand-back at about 1.0 s and before the fade ends at
  // about 1.2 s. At that moment it can come only from the module fading out.
  EXPECT_EQ(landing_while_fading, 1);
  EXPECT_EQ(catches, 0);
}

TEST_F(ControllerFixture, LocomotionRequests) {
  struct {
    bool locked;
    float speed;
    int request;
    int current, requested;  // expected
  } cases[] = {
      {false, 0.0f, LS_DRIBBLING, LS_DRIBBLING, LS_DRIBBLING},  // slow: dribbling at once
      {false, 6.0f, LS_DRIBBLING, LS_RUNNING, LS_DRIBBLING},    // fast: at the cycle's end
      {false, 0.0f, LS_KEEPER, LS_RUNNING, LS_KEEPER},          // other sets always wait
      {true, 0.0f, LS_DRIBBLING, LS_RUNNING, LS_RUNNING},       // locked: nothing
      {true, 0.0f, LS_KEEPER, LS_RUNNING, LS_RUNNING},
  };
  for (const auto& c : cases) {
    qapf::RandomNumberGenerator generator;
    MotionController mc(data_->configuration(), generator);
    mc.get_mover().set_look_direction({0, 1});
    mc.get_mover().set_move_vector({0, c.speed});
    // Gives the body time to gain speed, so that the second row is really moving fast when the
    // request arrives. The lock is set only afterwards and must be in place before the request,
    // because a locked mover ignores it altogether: even the requested set stays at running.
    for (int i = 0; i < 20; ++i) mc.update(DT);
    mc.set_mover_locked(c.locked);
    mc.set_locomotion_request(c.request);
    EXPECT_EQ(mc.get_mover().get_locomotion_set(), c.current) << c.request << " " << c.locked;
    EXPECT_EQ(mc.get_mover().get_requested_set(), c.requested) << c.request << " " << c.locked;
  }
}

TEST_F(ControllerFixture, ChosenBonesComeOutAsInTheWholePose) {
  qomgal::tBoneTable table;
  qomgal::build_bone_table(*data_->skeleton, table);
  const std::uint16_t handles[] = {vtest::LEFT_KNEE,
                                   vtest::LEFT_ANKLE,
                                   vtest::LEFT_TOE,
                                   vtest::RIGHT_KNEE,
                                   vtest::RIGHT_ANKLE,
                                   vtest::RIGHT_TOE,
                                   vtest::bone_handle("ball"),
                                   vtest::bone_handle("OpponentMover"),
                                   vtest::bone_handle("Head")};
  struct {
    const char* situation;
    // For the throw clip, 10 ticks lie well inside it and 33 fall just after the hand-back near
    // tick 31, within the six ticks of fade.
    int ticks;  // after the set-up below
  } cases[] = {{"running into a walk: two clips blend", 0},
               {"special clip", 10},
               {"fading back", 33},
               {"idle variation", 0}};
  int k = 0;
  for (const auto& c : cases) {
    qapf::RandomNumberGenerator generator;
    MotionController mc(data_->configuration(), generator);
    switch (k++) {
      case 0:
        mc.get_mover().set_look_direction({0, 1});
        mc.get_mover().set_move_vector({0, 6});
        // Turned and up to running pace (about 5 m/s), then slowing.
        for (int i = 0; i < 40; ++i) mc.update(DT);
        mc.get_mover().set_move_vector({0, 2.5f});
        mc.update(DT);
        break;
      case 1:
      case 2:
        mc.request_special_animation(request(throw_clip_));
        break;
      case 3:
        while (!mc.get_mover().get_idle_variation()) mc.update(DT);
        break;
    }
    for (int i = 0; i < c.ticks; ++i) mc.update(DT);
    for (std::uint16_t h : handles) {
      const tBoneSelection chain = select_chain(table, h);
      qomgal::tPose part;
      mc.get_bones(part, chain);  // before the whole pose exists
      const qomgal::tPose& whole = mc.get_pose();
      for (std::uint8_t e : chain) {
        // Compared for exact equality: sampling a few bones must give the very same numbers as
        // sampling the whole pose, not merely close ones.
        EXPECT_EQ(part.bone_orientations[e], whole.bone_orientations[e]) << c.situation << " " << h;
        EXPECT_EQ(part.bone_positions[e], whole.bone_positions[e]) << c.situation << " " << h;
      }
      EXPECT_EQ(part.root_position, whole.root_position);
      EXPECT_EQ(part.root_orientation, whole.root_orientation);
      mc.apply_pose();  // forget the whole pose again
    }
    // The switch has already advanced k, so 1 here means the first case and 3 the third one,
    // fading back.
    if (k == 1) {
      int blended = 0;
      for (const tBlendSlot& s : mc.get_mover().get_blend_slots()) blended += s.weight > 0.0f;
      EXPECT_EQ(blended, 2) << "the case blends two clips";
    }
    if (k == 3) {
      EXPECT_LT(mc.get_blend_weight(), 1.0f) << "the case fades";
    }
  }
}

TEST_F(ControllerFixture, TargetThatIsNoNumberIsDropped) {
  LogCapture log;
  tSpecialAnimationRequest r(
      qomgal::tTransform(),
      qomgal::tTransform(Ogre::Vector3(std::numeric_limits<float>::quiet_NaN(), 0, 0),
                         Ogre::Quaternion::IDENTITY),
      0.3f, catch_clip_);
  controller_.request_special_animation(r);
  controller_.update(DT);
  ASSERT_NE(special(), nullptr);
  // A value of -1 stands for no slide, and the timer still counts down by DT per update, giving -1
  // - DT after one tick. An accepted target would have left about 0.3 - DT.
  EXPECT_EQ(special()->get_slide_remaining(), -1.0f - DT) << "no slide";
  EXPECT_TRUE(is_finite(controller_.get_root_transform().position));
  // The text must match the logged message letter for letter, odd spelling included.
  EXPECT_TRUE(log.contains("NAN in SekeltonAnimatedModel"));
}

TEST_F(ControllerFixture, StreamGoesOnWithTheSameMotion) {
  vtest::TrackCopies clips(*data_);
  const qomgal::tPlaybackReadContext context{*data_->skeleton, clips};
  struct {
    const char* situation;
    // In ticks_after_request, -1 means that no request is made, and 0 that it is made but not yet
    // picked up by an update, so it is written while still pending.
    int ticks_before_request, ticks_after_request;
  } cases[] = {{"locomotion", 20, -1},
               {"special clip", 5, 8},
               {"fading back", 5, 32},
               {"request pending", 5, 0}};
  for (const auto& c : cases) {
    qapf::RandomNumberGenerator ga;
    MotionController a(data_->configuration(), ga);
    a.get_mover().set_move_vector({2, 5});
    a.get_mover().set_look_direction({1, 2});
    for (int i = 0; i < c.ticks_before_request; ++i) a.update(DT);
    if (c.ticks_after_request >= 0) {
      a.request_special_animation(tSpecialAnimationRequest(
          qomgal::tTransform(),
          qomgal::tTransform(Ogre::Vector3(4, 0, 1), orientation_of_heading(10)), 0.3f,
          throw_clip_));
      for (int i = 0; i < c.ticks_after_request; ++i) a.update(DT);
    }
    std::stringstream bytes;
    qapf::tArchive out(static_cast<std::ostream&>(bytes));
    a.write_state(out);

    qapf::RandomNumberGenerator gb;
    MotionController b(data_->configuration(), gb);
    // Constructing b draws its starting phase from gb, so the generator's state is copied only
    // afterwards. From here on both controllers meet the same random numbers.
    gb = ga;
    qapf::tArchive in(static_cast<std::istream&>(bytes));
    b.read_state(in, &context);
    // Reading must use up exactly what was written; a leftover byte would mean that the two sides
    // disagree about the format.
    EXPECT_EQ(bytes.peek(), std::char_traits<char>::eof()) << c.situation;
    // 45 ticks take each case past its remaining clip and fade, so the comparison covers the
    // hand-back after reading as well as the restored state itself.
    for (int i = 0; i < 45; ++i) {
      a.update(DT);
      b.update(DT);
      ASSERT_EQ(b.get_root_transform().position, a.get_root_transform().position)
          << c.situation << " tick " << i;
      ASSERT_EQ(b.has_event(THROW_BALL), a.has_event(THROW_BALL)) << c.situation;
    }
    const qomgal::tPose pa = a.get_pose(), pb = b.get_pose();
    for (std::uint32_t e = 0; e < qomgal::POSE_BONE_COUNT; ++e)
      EXPECT_EQ(pb.bone_orientations[e], pa.bone_orientations[e]) << c.situation << " " << e;
    // Without the clips a playing special clip cannot be read back.
    if (c.ticks_after_request > 0) {
      std::stringstream again;
      qapf::tArchive again_out(static_cast<std::ostream&>(again));
      MotionController fresh(data_->configuration(), gb);
      fresh.request_special_animation(request(catch_clip_));
      fresh.update(DT);
      fresh.write_state(again_out);
      qapf::tArchive again_in(static_cast<std::istream&>(again));
      EXPECT_THROW(b.read_state(again_in, nullptr), qapf::ArchiveException);
    }
  }
}

// --- The special-animation module on its own --------------------------------

class SpecialFixture : public ControllerFixture {
 protected:
  // The counter gives each clip a name of its own, and the motion data keeps the clip, so the
  // returned pointer does not have to be freed by the test.
  qomgal::AnimationPlaybackResource* clip(float seconds, float root_speed,
                                          const std::vector<vtest::tAnnotationSetup>& events) {
    return data_->resource(data_->keep(
        vtest::special_clip("clip" + std::to_string(++count_), seconds, root_speed, 0.0f, events)));
  }
  int count_ = 0;
};

TEST_F(SpecialFixture, WithoutTargetTheClipCarriesTheRootAndFollowsPlacement) {
  SpecialAnimationController module;
  const qomgal::tTransform start(Ogre::Vector3(1, 0, 2), orientation_of_heading(0.0f));  // faces +x
  tSpecialAnimationRequest r(start, 0.2f, clip(2.0f, 1.0f, {}));
  ASSERT_TRUE(module.set_parameters(&r));
  // 15 ticks are 0.5 s at 1 m/s along +x, which takes the root from x = 1 to 1.5.
  for (int i = 0; i < 15; ++i) module.update(DT);
  EXPECT_TRUE(module.get_root_transform().position.positionEquals({1.5f, 0, 2}, 0.04f));
  // Without a slide, a new placement applies at once. Heading 90 faces +z, so the next tick adds
  // DT to z instead of x.
  module.set_transform(qomgal::tTransform(Ogre::Vector3(5, 0, 5), orientation_of_heading(90.0f)));
  EXPECT_TRUE(module.get_root_transform().position.positionEquals({5, 0, 5}, 1e-4f));
  module.update(DT);
  EXPECT_TRUE(module.get_root_transform().position.positionEquals({5, 0, 5 + DT}, 1e-3f))
      << "goes on from there, turned as placed";
}

TEST_F(SpecialFixture, SlideReachesTheTargetAndIgnoresPlacementMeanwhile) {
  const qomgal::tTransform target(Ogre::Vector3(3, 0, 4), orientation_of_heading(45.0f));
  // Both modules get the same request, but only the first is placed elsewhere on each tick.
  // Staying equal to the twin proves that placement is ignored while the slide runs.
  SpecialAnimationController module, twin;
  tSpecialAnimationRequest r(qomgal::tTransform(), target, 0.3f, clip(1.0f, 0.0f, {}));
  module.set_parameters(&r);
  twin.set_parameters(&r);
  for (int i = 0; i < 9; ++i) {
    module.set_transform(qomgal::tTransform(Ogre::Vector3(-7, 0, -7), Ogre::Quaternion::IDENTITY));
    EXPECT_EQ(module.get_root_transform().position, twin.get_root_transform().position) << i;
    module.update(DT);
    twin.update(DT);
  }
  // Nine ticks add up to 0.3 s only within rounding, so one more millisecond makes sure the slide
  // is over. The placement after it is then accepted again.
  module.update(0.001f);
  EXPECT_TRUE(module.get_root_transform().position.positionEquals(target.position, 1e-4f));
  EXPECT_NEAR(heading_of_orientation(module.get_root_transform().orientation), 45.0f, 1e-2f);
  module.set_transform(qomgal::tTransform(Ogre::Vector3(-7, 0, -7), Ogre::Quaternion::IDENTITY));
  EXPECT_TRUE(module.get_root_transform().position.positionEquals({-7, 0, -7}, 1e-4f));
}

// A slide takes the body from its start to the target at an even pace,
// whatever the clip's own pace: never stopping dead at its start nor
// rushing through its middle.
TEST_F(SpecialFixture, ASlideGoesAtAnEvenPaceOnTopOfTheClip) {
  struct tCase {
    float pace;         // the clip's root speed, m/s
    Ogre::Vector3 gap;  // target minus where the clip alone would be
    float time;         // slide seconds
  };
  const tCase cases[] = {{6.0f, {0.0f, 0.0f, 0.3f}, 0.4f},
                         {6.0f, {-0.25f, 0.0f, 0.0f}, 0.3f},
                         {4.0f, {0.2f, 0.0f, -0.2f}, 0.5f},
                         {0.0f, {0.4f, 0.0f, 0.3f}, 0.3f}};
  for (const tCase& c : cases) {
    SCOPED_TRACE(c.pace);
    SCOPED_TRACE(c.time);
    const qomgal::tTransform start(Ogre::Vector3(1, 0, 2), orientation_of_heading(0.0f));
    const Ogre::Vector3 run_end = start.position + Ogre::Vector3(c.pace * c.time, 0, 0);
    const qomgal::tTransform target(run_end + c.gap, start.orientation);
    SpecialAnimationController module;
    tSpecialAnimationRequest r(start, target, c.time, clip(2.0f, c.pace, {}));
    ASSERT_TRUE(module.set_parameters(&r));
    // The step to expect is the straight distance from start to target shared over the slide. In
    // the first row the clip runs 6 * 0.4 = 2.4 m and the gap adds 0.3 m sideways: about 2.419 m
    // over 12 ticks, or 0.202 m each.
    const float even = target.position.distance(start.position) * DT / c.time;
    Ogre::Vector3 last = module.get_root_transform().position;
    // Rounded rather than cut off, since a quotient such as 0.3 / DT may land just below 9 and
    // would lose a tick.
    const int ticks = static_cast<int>(std::lround(c.time / DT));
    for (int i = 0; i < ticks; ++i) {
      module.update(DT);
      const Ogre::Vector3 now = module.get_root_transform().position;
      EXPECT_NEAR(now.distance(last), even, 2e-3f) << "tick " << i;
      last = now;
    }
    module.update(0.001f);
    EXPECT_TRUE(module.get_root_transform().position.positionEquals(target.position, 0.01f));
  }
}

TEST_F(SpecialFixture, InterruptibleOneBlendTimeBeforeTheEnd) {
  struct {
    float length, blend, interruptible_after;
  } cases[] = {{1.2f, 0.2f, 1.0f}, {0.5f, 0.2f, 0.3f}, {1.0f, 0.0f, 1.0f}, {0.1f, 0.2f, 0.0f}};
  for (const auto& c : cases) {
    SpecialAnimationController module;
    EXPECT_TRUE(module.is_interruptible()) << "no clip yet";
    tSpecialAnimationRequest r(qomgal::tTransform(), c.blend, clip(c.length, 0.0f, {}));
    module.set_parameters(&r);
    EXPECT_EQ(module.get_blend_time(), c.blend);
    if (c.interruptible_after > 0.0f) {
      EXPECT_FALSE(module.is_interruptible());
      // Stops 0.01 s short of the limit, and the 0.02 s update below goes 0.01 s past it, so the
      // change is pinned down from both sides.
      module.update(c.interruptible_after - 0.01f);
      EXPECT_FALSE(module.is_interruptible()) << c.length;
    }
    module.update(0.02f);
    EXPECT_TRUE(module.is_interruptible()) << c.length;
  }
  SpecialAnimationController module;
  // A request without a clip is refused, and the module stays interruptible as if it had never
  // been given one.
  tSpecialAnimationRequest none(qomgal::tTransform(), 0.2f, nullptr);
  EXPECT_FALSE(module.set_parameters(&none));
  EXPECT_TRUE(module.is_interruptible());
}

TEST_F(SpecialFixture, EventsAreHeardOncePerPass) {
  // Events at the very start, exactly on a tick boundary, between ticks and
  // as an interval; the clip loops once.
  SpecialAnimationController module;
  tSpecialAnimationRequest r(qomgal::tTransform(), 0.2f,
                             clip(1.0f, 0.0f,
                                  {{CATCH_BALL, 0.0f, 0.0f},
                                   {THROW_BALL, 10.0f / 30.0f, 10.0f / 30.0f},
                                   {DROP_BALL, 0.51f, 0.51f},
                                   {ANNOUNCE_THROW, 0.6f, 0.7f}}));
  module.set_parameters(&r);
  std::map<int, int> heard;
  // 45 ticks play 1.5 s of a 1 s clip: one full pass and half of the next. The second pass
  // therefore reaches the event at 0.333 s again but not the one at 0.51 s.
  for (int i = 0; i < 45; ++i) {
    module.update(DT);
    // Asked after every update, because the answer covers just the stretch of clip played by the
    // latest tick.
    for (int e = 0; e <= 9; ++e) heard[e] += module.has_event(e) ? 1 : 0;
  }
  EXPECT_EQ(heard[CATCH_BALL], 2) << "at the start and when the clip comes round again";
  EXPECT_EQ(heard[THROW_BALL], 2) << "once per pass, though it sits on a tick boundary";
  EXPECT_EQ(heard[DROP_BALL], 1) << "the second pass ends before it";
  // The interval of 0.1 s spans three ticks, and one more can touch its edge.
  EXPECT_NEAR(heard[ANNOUNCE_THROW], 4, 1);
  EXPECT_EQ(heard[KEEPER_BLOCK_BALL], 0);
  EXPECT_EQ(heard[GROAN], 0);
}
