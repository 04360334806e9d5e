// The skeleton-animated model: its position follows the pose root, bones in
// world space scaled about the root, placement and heading, the stream that
// a replay restores the same motion from, the guards against broken
// numbers, and the body-less model of the class registry.

#include "BodyTestSupport.h"
#include "LogCapture.h"
#include "SimTick.h"
#include "engine/BasicGame.h"
#include "match/ModelClasses.h"
#include "movement/Heading.h"
#include "movement/SkeletonAnimatedModel.h"

#include <qapf/ClassRegistry.h>
#include <qomgal/BoneTable.h>

#include <gtest/gtest.h>

#include <cstring>
#include <limits>
#include <sstream>

using namespace ov::movement;
using ov::MovementMachine;
using ov::SkeletonAnimatedModel;
using vtest::LogCapture;

namespace {

qomgal::tTransform model_at(float x, float z) {
  return qomgal::tTransform(Ogre::Vector3(x, 0, z), Ogre::Quaternion::IDENTITY);
}

// Each test gets a new fixture, so a game seeded with 99 and one model with a body, and no state
// passes between tests. The order of the members matters: they are destroyed in reverse, so the
// handles to the model and the game go before the motion data the model was built on.
class ModelFixture : public ::testing::Test {
 protected:
  ModelFixture() {
    game_->initialize({{"seed", "99"}});
    model_ = game_->create_model<SkeletonAnimatedModel>(data_->body());
  }
  // Steps the whole game rather than the model alone, by the same fixed DT each time, so a count
  // of ticks stands for the same simulated time in each test.
  void run(int ticks) {
    for (int i = 0; i < ticks; ++i) game_->update(DT);
  }

  std::unique_ptr<vtest::MotionData> data_ = vtest::court_motion();
  qapf::SmartPtr<ov::BasicGame> game_{new ov::BasicGame()};
  qapf::SmartPtr<SkeletonAnimatedModel> model_;
};

}  // namespace

TEST_F(ModelFixture, PositionFollowsTheBodyAndPlacementIsImmediate) {
  ASSERT_TRUE(model_->has_body());
  model_->set_position(Ogre::Vector3(3, 0, -2));
  EXPECT_EQ(model_->get_position(), Ogre::Vector3(3, 0, -2)) << "before any update";
  EXPECT_EQ(model_->get_motion_controller()->get_root_transform().position,
            Ogre::Vector3(3, 0, -2));
  // The goal lies 6 m off along z (from -2 to 4), and the 120 ticks must be enough for the order
  // to finish and the machine to fall idle.
  model_->get_movement_machine()->move_to(model_at(3, 4), MLT_RUN, false);
  run(120);
  EXPECT_TRUE(model_->get_movement_machine()->is_idle());
  EXPECT_LT(model_->get_position_2d().distance({3, 4}), 0.2f);
  // Exact equality on purpose: after many updates the model's place still has to be the root's
  // own, with no drift between the two.
  EXPECT_EQ(model_->get_position(), model_->get_motion_controller()->get_root_transform().position);
  EXPECT_EQ(model_->get_position().y, 0.0f);
}

TEST_F(ModelFixture, VelocityIsMeasuredOverTheTick) {
  model_->set_heading(Ogre::Degree(90));
  run(30);
  // The goal is far enough off that the body is still at its steady pace when measured, neither
  // starting nor braking. The 30 idle ticks before it let the turn to 90 degrees finish first.
  model_->get_movement_machine()->move_to(model_at(0, 30), MLT_RUN, false);
  run(60);  // up to speed
  // The mover works in the floor plane: the y of its vector is the world's z, hence (v.x, 0, v.y)
  // below.
  const Ogre::Vector2 v = model_->get_motion_controller()->get_mover().get_velocity();
  EXPECT_TRUE(model_->get_velocity().positionEquals(Ogre::Vector3(v.x, 0, v.y), 1e-3f));
  EXPECT_NEAR(model_->get_velocity().length(), 4.4f, 1e-3f);  // running pace
}

TEST_F(ModelFixture, HeadingTurnsTheBodyAtItsRate) {
  // The headings are set one after another on the same model, so each turn starts where the last
  // ended. From 135 to -100 is 125 degrees across the 180 seam, or 235 the other way round.
  for (float h : {0.0f, 135.0f, -100.0f}) {
    model_->set_heading(Ogre::Degree(h));
    // The look angle takes the new heading at once, before any update; the root's orientation only
    // has to catch up within the 30 ticks that follow.
    EXPECT_NEAR(model_->get_motion_controller()->get_mover().get_look_angle(), h, 1e-3f);
    run(30);
    const Ogre::Vector3 forward =
        model_->get_motion_controller()->get_root_transform().orientation * Ogre::Vector3::UNIT_Z;
    const Ogre::Vector2 d = direction_of_degrees(h);
    EXPECT_TRUE(forward.positionEquals(Ogre::Vector3(d.x, 0, d.y), 1e-4f)) << h;
  }
}

TEST_F(ModelFixture, BonesAreScaledAboutTheRoot) {
  model_->set_position(Ogre::Vector3(2, 0, 5));
  model_->get_movement_machine()->move_to(model_at(2, 20), MLT_RUN, false);
  // Stopping after 13 ticks, well short of the goal 15 m away, leaves a pose from the middle of
  // the movement to compare.
  run(13);
  // The pose is taken once, before the scale changes. No update runs in the loops below, so each
  // scale is checked against the same unscaled pose.
  const qomgal::tPose pose = model_->get_pose();
  const Ogre::Vector3 root = pose.root_position;
  struct {
    float scale;
  } cases[] = {{1.0f}, {1.1f}, {0.9f}};
  const std::uint16_t handles[] = {0,
                                   vtest::LEFT_KNEE,
                                   vtest::LEFT_TOE,
                                   vtest::RIGHT_ANKLE,
                                   vtest::bone_handle("ball"),
                                   vtest::bone_handle("Head")};
  for (const auto& c : cases) {
    model_->set_scale(c.scale);
    for (std::uint16_t h : handles) {
      qomgal::tTransform fk;
      qomgal::compute_model_space_pose(pose, fk, h, model_->get_bone_table());
      // Scaling stretches the offset from the root, not the world position: at 1.1 a bone 1 m
      // above the root comes to lie 1.1 m above it, wherever on the court the root is.
      const Ogre::Vector3 expected = root + (fk.position - root) * c.scale;
      EXPECT_TRUE(model_->get_bone_position(h).positionEquals(expected, 1e-5f))
          << c.scale << " " << h;
    }
    EXPECT_EQ(model_->get_bone_position(0), root) << "the root stays";
  }
  // The last case's scale of 0.9 is still set here, so the head has to be above 1 m even on the
  // smallest body.
  EXPECT_GT(model_->get_bone_position(vtest::bone_handle("Head")).y, 1.0f);
  EXPECT_EQ(model_->find_bone_handle("ball"), vtest::bone_handle("ball"));
  // An unknown name gives 0, which is the root's handle too, so a caller cannot tell the two apart
  // by the handle alone.
  EXPECT_EQ(model_->find_bone_handle("no such bone"), 0);
}

TEST_F(ModelFixture, DebugTextComesFromTheCurrentTask) {
  std::ostringstream idle;
  model_->write_debug_text(idle);
  EXPECT_TRUE(idle.str().empty());
  model_->get_movement_machine()->guard_walk(model_at(2, 2), MLT_GUARD_WALK);
  std::ostringstream walking;
  model_->write_debug_text(walking);
  // Searching backwards from position 0 can match only at the start, so this is a test of the
  // prefix; whatever the task writes after its goal is left open.
  EXPECT_EQ(walking.str().rfind("Task GuardWalk Goal=2 0 2", 0), 0u);
}

TEST_F(ModelFixture, AReplayStreamRestoresTheSameMotion) {
  vtest::TrackCopies clips(*data_);
  const qomgal::tPlaybackReadContext context{*data_->skeleton, clips};
  auto* turn = data_->resource(
      data_->keep(vtest::special_clip("turn", 1.0f, 1.5f, 90.0f, {{THROW_BALL, 0.5f, 0.5f}})));
  // The clip is requested just before the sixth update (i is 5). The second case therefore writes
  // its stream 10 updates into the request and the third 31 updates after it.
  struct {
    const char* situation;
    int special_after;  // ticks after the order; -1 none
    int write_after;    // ticks after the order
  } cases[] = {{"running", -1, 12}, {"during a special clip", 5, 15}, {"fading back", 5, 36}};
  for (const auto& c : cases) {
    qapf::SmartPtr<ov::BasicGame> first(new ov::BasicGame());
    first->initialize({{"seed", "5"}});
    auto a = first->create_model<SkeletonAnimatedModel>(data_->body());
    a->get_movement_machine()->move_to(model_at(6, 9), MLT_SPRINT, false);
    for (int i = 0; i < c.write_after; ++i) {
      if (i == c.special_after)
        a->get_motion_controller()->request_special_animation(
            tSpecialAnimationRequest(qomgal::tTransform(), 0.2f, turn));
      first->update(DT);
    }
    // The stream has no names to search by: model record, replay state and random generator are
    // read back below in the order they are written here.
    std::stringstream bytes;
    qapf::tArchive out(static_cast<std::ostream&>(bytes));
    a->serialize(out);
    a->serialize_replay_state(out);
    first->get_random().serialize(out);

    qapf::SmartPtr<ov::BasicGame> second(new ov::BasicGame());
    // A different seed from the first game's, so equal motion cannot come from equal seeds; the
    // generator's state has to arrive through the stream.
    second->initialize({{"seed", "77"}});
    auto b = second->create_model<SkeletonAnimatedModel>(data_->body());
    // Set before reading, since the stream may hold a running special clip that has to be found
    // again among the clips. The model gets a pointer, so the context must stay alive while it
    // reads.
    b->set_playback_read_context(&context);
    qapf::tArchive in(static_cast<std::istream&>(bytes));
    b->deserialize(in);
    b->deserialize_replay_state(in);
    second->get_random().serialize(in);
    EXPECT_EQ(b->get_position(), a->get_position()) << c.situation;
    for (int i = 0; i < 60; ++i) {
      first->update(DT);
      second->update(DT);
      // Compared exactly and with ASSERT: the first tick that differs ends the test and is named,
      // before later differences pile up on it.
      ASSERT_EQ(b->get_position(), a->get_position()) << c.situation << " tick " << i;
      ASSERT_EQ(b->get_motion_controller()->has_event(THROW_BALL),
                a->get_motion_controller()->has_event(THROW_BALL));
      ASSERT_EQ(b->get_movement_machine()->is_idle(), a->get_movement_machine()->is_idle());
    }
    const qomgal::tPose pa = a->get_pose(), pb = b->get_pose();
    // Equal root positions could hide a different blend of clips, so the bones of the final poses
    // are compared too.
    for (std::uint32_t e = 0; e < qomgal::POSE_BONE_COUNT; ++e) {
      EXPECT_EQ(pb.bone_orientations[e], pa.bone_orientations[e]) << c.situation;
      EXPECT_EQ(pb.bone_positions[e], pa.bone_positions[e]) << c.situation;
    }
  }
}

TEST(GameBody, ASnapshotMidClipReadsBackWithoutAContextOfItsOwn) {
  // A body of the game's motion data finds its special clips in that data
  // when its stream is read back, as a replay's seek does.
  const tMovementParametrics& data = vtest::generated_parametrics();
  ASSERT_FALSE(data.free_kick->samples().empty());
  auto* clip = data.free_kick->samples().front()->resource.get();
  qapf::SmartPtr<ov::BasicGame> first(new ov::BasicGame());
  first->initialize({{"seed", "5"}});
  auto a = first->create_model<SkeletonAnimatedModel>(&data);
  // The request comes before the fourth update and the stream is written after the tenth, so seven
  // updates of the clip have run by then.
  for (int i = 0; i < 10; ++i) {
    if (i == 3)
      a->get_motion_controller()->request_special_animation(
          tSpecialAnimationRequest(qomgal::tTransform(), 0.2f, clip));
    first->update(DT);
  }
  std::stringstream bytes;
  qapf::tArchive out(static_cast<std::ostream&>(bytes));
  a->serialize(out);
  a->serialize_replay_state(out);
  qapf::SmartPtr<ov::BasicGame> second(new ov::BasicGame());
  second->initialize({{"seed", "5"}});
  // Built on the same motion data as the first model and given no read context, unlike the copies
  // in the test above.
  auto b = second->create_model<SkeletonAnimatedModel>(&data);
  qapf::tArchive in(static_cast<std::istream&>(bytes));
  ASSERT_NO_THROW(b->deserialize(in));
  ASSERT_NO_THROW(b->deserialize_replay_state(in));
  for (int i = 0; i < 30; ++i) {
    first->update(DT);
    second->update(DT);
    ASSERT_EQ(b->get_position(), a->get_position()) << "tick " << i;
  }
}

TEST_F(ModelFixture, BrokenNumbersAreLoggedAndThePlaceIsKept) {
  LogCapture log;
  model_->set_position(Ogre::Vector3(1, 0, 1));
  model_->set_position(Ogre::Vector3(NaN, 0, 0));
  // The whole vector is refused, not just its bad part: z stays 1 although the refused place had a
  // sound 0 there.
  EXPECT_EQ(model_->get_position(), Ogre::Vector3(1, 0, 1));
  EXPECT_TRUE(log.contains("NAN in SekeltonAnimatedModel"));

  // A clip whose root goes bad: the model stays where it last was well, and
  // the body is whole again once the clip is over.
  auto broken = vtest::special_clip("broken", 0.5f, 1.0f, 0.0f, {});
  // The first five frames stay sound, so the clip starts well and goes bad while it is playing.
  for (std::size_t f = 5; f < broken->poses.size(); ++f)
    broken->poses[f].root_position = Ogre::Vector3(NaN, 0, NaN);
  auto* clip = data_->resource(data_->keep(std::move(broken)));
  model_->get_motion_controller()->request_special_animation(
      tSpecialAnimationRequest(qomgal::tTransform(), 0.0f, clip));
  Ogre::Vector3 last = model_->get_position();
  for (int i = 0; i < 40; ++i) {
    run(1);
    ASSERT_TRUE(is_finite(model_->get_position())) << i;
    // The bound also rules out a fall back to the origin, which is about 1.4 m from (1, 0, 1), and
    // a leap when the clip ends.
    EXPECT_LT(model_->get_position().distance(last), 0.1f) << i;
    last = model_->get_position();
  }
  EXPECT_EQ(model_->get_motion_controller()->get_current(),
            &model_->get_motion_controller()->get_mover());
  EXPECT_TRUE(is_finite(model_->get_motion_controller()->get_root_transform().position));
  // Faults are counted even when they are not logged: five or more here against at most four log
  // records, which include the one from the refused placement above.
  EXPECT_GE(model_->get_nan_reporter().get_count(), 5);
  EXPECT_LE(log.records.size(), 4u) << "a lasting fault is not logged every tick";
}

TEST_F(ModelFixture, DamagedStreamsAreRefused) {
  // A replay is outside input: numbers that are no numbers and orders of no
  // known kind raise instead of reaching the simulation.
  model_->get_movement_machine()->move_to(model_at(3, 3), MLT_RUN, false);
  run(5);
  std::stringstream good;
  qapf::tArchive out(static_cast<std::ostream&>(good));
  model_->serialize(out);
  // The length of the first record is also the offset at which the replay state begins.
  const std::size_t record = good.str().size();
  model_->serialize_replay_state(out);
  const std::string bytes = good.str();
  // Where the parts begin: the physical part (36 bytes) and the machine's
  // record; beside it the running task's id and state, then the controller
  // with the mover first.
  std::stringstream task_bytes;
  // The tasks are written a second time on their own only to learn their length, which gives the
  // offset of the mover's part.
  qapf::tArchive task_out(static_cast<std::ostream&>(task_bytes));
  model_->get_movement_machine()->write_tasks(task_out);
  ASSERT_EQ(record, 36 + MovementMachine::STREAM_HEAD_BYTES);
  const std::size_t move_to_task = record + 4, mover = record + task_bytes.str().size();
  // Each case overwrites four bytes at a fixed offset, so a change of the stream's layout has to
  // be followed here. 0x7fc00000 is a float that is not a number, 0x7f800000 is infinity. The
  // move's target takes 28 bytes, with the locomotion right behind it; the heading's offset grows
  // by 9 bytes for each sample of the configuration.
  struct {
    const char* what;
    std::size_t at;
    std::uint32_t value;
  } cases[] = {
      {"position", 0, 0x7fc00000u},
      {"task id", record, 9},
      {"locomotion of the move", move_to_task + 1 + 28, 77},
      {"target of the move", move_to_task + 1, 0x7fc00000u},
      {"speed factor", mover, 0x7fc00000u},
      {"number of clips", mover + 4, 3},
      {"heading",
       mover + 8 + 9 * static_cast<std::size_t>(data_->configuration().samples.size()) + 16,
       0x7f800000u},
  };
  for (const auto& c : cases) {
    // Starts from the sound bytes each time, so a case carries one fault only.
    std::string damaged = bytes;
    std::memcpy(&damaged[c.at], &c.value, 4);
    std::stringstream in_bytes(damaged);
    qapf::tArchive in(static_cast<std::istream&>(in_bytes));
    auto copy = game_->create_model<SkeletonAnimatedModel>(data_->body());
    // Both reads stand in one expectation because the damage at offset 0 lies in the first record
    // and the other cases in the replay state.
    EXPECT_THROW(
        {
          copy->deserialize(in);
          copy->deserialize_replay_state(in);
        },
        qapf::ArchiveException)
        << c.what;
    // Takes the half-read copy out of the game, so that it is not left among its models for the
    // next case.
    game_->remove_model(copy.get());
  }
  std::stringstream in_bytes(bytes);
  qapf::tArchive in(static_cast<std::istream&>(in_bytes));
  auto copy = game_->create_model<SkeletonAnimatedModel>(data_->body());
  // The control: it shows that the exceptions above come from the changed bytes and not from the
  // way the stream is read here.
  EXPECT_NO_THROW({
    copy->deserialize(in);
    copy->deserialize_replay_state(in);
  }) << "the undamaged stream reads";
  EXPECT_EQ(copy->get_position(), model_->get_position());
}

TEST(ModelWithoutBody, IsAPlainPhysicalModel) {
  // Must come before the registry is asked for a model by its class id.
  ov::register_model_classes();
  qapf::SmartPtr<ov::BasicGame> game(new ov::BasicGame());
  qapf::SmartPtr<qapf::GenericModel> created =
      qapf::ClassRegistry::get_instance().create_model(888, game.get());
  auto* model = dynamic_cast<SkeletonAnimatedModel*>(created.get());
  ASSERT_NE(model, nullptr);
  EXPECT_FALSE(model->has_body());
  model->set_position(Ogre::Vector3(1, 2, 3));
  model->set_velocity(Ogre::Vector3(3, 0, 0));
  // Without a body the velocity that was set moves the model: 1 + 3 * 0.5 = 2.5 in x, while the
  // height of 2 is kept rather than put on the floor.
  model->update(0.5f);
  EXPECT_EQ(model->get_position(), Ogre::Vector3(2.5f, 2, 3));
  // With no skeleton to ask, any handle has to give a usable point, here the model's own position.
  EXPECT_EQ(model->get_bone_position(5), model->get_position());
  EXPECT_EQ(model->find_bone_handle("ball"), 0);
  model->set_locomotion_request(1);  // nothing to ask
  std::stringstream bytes;
  qapf::tArchive out(static_cast<std::ostream&>(bytes));
  model->serialize(out);
  // A model with a body writes the movement machine's record after these 36 bytes, as the damaged
  // streams above rely on.
  EXPECT_EQ(bytes.str().size(), 36u) << "the physical part alone";
}
