// The movement machine and its tasks: order speeds and arrival, finishing
// and aborting as the listeners hear it, halting, locked movers, the angle to
// a point and the machine's stream.

#include "BodyTestSupport.h"
#include "SimTick.h"
#include "movement/Heading.h"
#include "movement/MotionController.h"
#include "movement/MovementMachine.h"

#include <OgreException.h>
#include <OgreStringConverter.h>

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <functional>
#include <iostream>
#include <sstream>

using namespace ov::movement;
using ov::MovementMachine;

namespace {

// Drives one movement machine and one motion controller tick by tick and checks what orders do to
// the mover, what listeners hear and what the stream holds. An order becomes the machine's current
// task; updating the machine turns that task into a move vector on the mover, and updating the
// controller then moves the body. Most cases share a fixture that starts at the origin facing +z,
// so targets and angles are measured from there.
qomgal::tTransform at(float x, float z) {
  return qomgal::tTransform(Ogre::Vector3(x, 0, z), Ogre::Quaternion::IDENTITY);
}

// Counts what it hears. The count goes up before the callback runs, so a callback can tell the
// first finish from later ones.
struct tListener : ov::MovementListener {
  void on_movement_finished() override {
    ++finished;
    if (on_finish) on_finish();
  }
  void on_movement_aborted() override { ++aborted; }
  int finished = 0;
  int aborted = 0;
  std::function<void()> on_finish;
};

class MachineFixture : public ::testing::Test {
 protected:
  MachineFixture() {
    machine_.add_listener(&listener_);
    controller_.get_mover().set_look_direction({0, 1});
    // The body turns at a limited rate, so it gets a second of ticks to come round before a test
    // measures anything.
    for (int i = 0; i < 30; ++i) tick();  // facing +z
  }
  // The machine goes first: it writes the move vector that the controller uses in the same tick.
  // Swapped, the body would act on each order one tick late.
  void tick() {
    machine_.update(DT);
    controller_.update(DT);
  }
  // The position on the ground: the y of the result is the world's z.
  Ogre::Vector2 body() const {
    const Ogre::Vector3& p = controller_.get_root_transform().position;
    return Ogre::Vector2(p.x, p.z);
  }

  // The order of declaration matters: the controller is built from the configuration and the
  // generator, and the machine from the controller.
  std::unique_ptr<vtest::MotionData> data_ = vtest::court_motion();
  qapf::RandomNumberGenerator random_;
  MotionController controller_{data_->configuration(), random_};
  MovementMachine machine_{controller_};
  tListener listener_;
};

}  // namespace

// The target is 0.15 m away, already within a run's reach, yet the order stays current until an
// update looks at the distance.
TEST_F(MachineFixture, AnOrderWithinReachFinishesAtTheNextUpdate) {
  machine_.move_to(at(0.15f, 0.0f), MLT_RUN, false);
  EXPECT_FALSE(machine_.is_idle());
  EXPECT_EQ(machine_.get_current_task(), machine_.get_task(MovementMachine::MT_MOVE_TO));
  tick();
  EXPECT_EQ(listener_.finished, 1);
  EXPECT_EQ(listener_.aborted, 0);
  EXPECT_TRUE(machine_.is_idle());
  EXPECT_EQ(machine_.get_current_task(), nullptr);
  tick();
  EXPECT_EQ(listener_.finished, 1) << "heard once";
  EXPECT_EQ(controller_.get_mover().get_move_vector(), Ogre::Vector2::ZERO);
}

// The abort is heard inside the call that gives the new order, before any tick.
TEST_F(MachineFixture, ANewOrderAbortsTheUnfinishedOne) {
  machine_.move_to(at(0, 10), MLT_RUN, false);
  tick();
  machine_.guard_walk(at(3, 0), MLT_GUARD_WALK);
  EXPECT_EQ(listener_.aborted, 1);
  EXPECT_EQ(machine_.get_current_task(), machine_.get_task(MovementMachine::MT_GUARD_WALK));
  for (int i = 0; i < 90 && !machine_.is_idle(); ++i) tick();
  EXPECT_EQ(listener_.finished, 1);
  EXPECT_EQ(listener_.aborted, 1);
  // A guard walk arrives within the root of 0.1, about 0.32 m, which is wider than a run's reach.
  EXPECT_LT(body().distance({3, 0}), std::sqrt(0.1f) + 1e-3f);
}

// Kinds 0 and 1 are orders themselves: they abort the run at once and finish at the next update.
// Kind 7 leaves the run going, so it comes last.
TEST_F(MachineFixture, HaltStopsTheBodyAtTheNextUpdate) {
  struct {
    int kind;
    bool ordered;
  } cases[] = {{0, true}, {1, true}, {7, false}};
  for (const auto& c : cases) {
    machine_.move_to(at(0, 30), MLT_RUN, false);
    for (int i = 0; i < 10; ++i) tick();
    // The counts carry over from case to case, so only the differences are compared.
    const int aborted = listener_.aborted, finished = listener_.finished;
    machine_.halt(c.kind);
    EXPECT_EQ(listener_.aborted, aborted + (c.ordered ? 1 : 0)) << c.kind;
    tick();
    if (!c.ordered) {
      EXPECT_FALSE(machine_.is_idle()) << "an unknown kind changes nothing";
      continue;
    }
    EXPECT_EQ(controller_.get_mover().get_move_vector(), Ogre::Vector2::ZERO) << c.kind;
    EXPECT_EQ(listener_.finished, finished + 1) << c.kind;
    EXPECT_TRUE(machine_.is_idle());
    // The wish is zero at once, but the velocity needs some ticks to fall to zero.
    for (int i = 0; i < 10; ++i) tick();
    EXPECT_EQ(controller_.get_mover().get_velocity(), Ogre::Vector2::ZERO) << c.kind;
  }
}

// The order sets the asked speed as the length of the move vector, and the mover holds the body to
// its set's forward limit. A dribbling run asks for 5.0 m/s: under a limit of 6.0 it reaches 5.0,
// under 4.5 only 4.5.
TEST_F(MachineFixture, OrdersAskForTheirSpeedsWithinTheLimits) {
  struct {
    std::int32_t locomotion;
    int set;
    float forward_limit;
    float asked, reached;  // m/s
  } cases[] = {
      {MLT_WALK, LS_RUNNING, 7.5f, 1.4f, 1.4f},          {MLT_RUN, LS_RUNNING, 7.5f, 4.4f, 4.4f},
      {MLT_RUN, LS_DRIBBLING, 6.0f, 5.0f, 5.0f},         {MLT_RUN, LS_DRIBBLING, 4.5f, 5.0f, 4.5f},
      {MLT_SPRINT, LS_RUNNING, 7.5f, 7.5f, 7.5f},        {MLT_SPRINT, LS_RUNNING, 6.5f, 7.5f, 6.5f},
      {MLT_GUARD_WALK, LS_GUARD_WALK, 3.0f, 3.0f, 3.0f},
  };
  for (const auto& c : cases) {
    // Fresh motion data for each case, because the case overwrites a speed limit.
    auto local = vtest::court_motion();
    local->configuration().speed_limits[c.set].forward = c.forward_limit;
    qapf::RandomNumberGenerator generator;
    MotionController mc(local->configuration(), generator);
    MovementMachine m(mc);
    // Current and requested set are made equal, so no change of set is waiting during the run.
    mc.get_mover().set_locomotion_set(c.set);
    mc.get_mover().set_requested_set(c.set);
    mc.get_mover().set_look_direction({0, 1});
    for (int i = 0; i < 30; ++i) mc.update(DT);
    if (c.locomotion == MLT_GUARD_WALK)
      m.guard_walk(at(0, 40), c.locomotion);
    else
      m.move_to(at(0, 40), c.locomotion, false);
    // In 2.5 s even 7.5 m/s covers less than 19 of the 40 m, so no case is near enough to arrive.
    for (int i = 0; i < 75; ++i) {  // up to speed
      m.update(DT);
      mc.update(DT);
    }
    EXPECT_NEAR(mc.get_mover().get_move_vector().length(), c.asked, 1e-4f) << c.locomotion;
    EXPECT_NEAR(mc.get_mover().get_velocity().length(), c.reached, 1e-4f) << c.locomotion;
  }
}

// Giving the order does not check the locomotion; the task raises when it is updated. The message
// is compared letter for letter, with the number run into the next word.
TEST_F(MachineFixture, UnsupportedLocomotionRaisesWhenAdvanced) {
  machine_.move_to(at(0, 5), MLT_RUN_DRIBBLE, false);
  try {
    machine_.update(DT);
    ADD_FAILURE() << "no exception";
  } catch (const Ogre::InvalidStateException& e) {
    EXPECT_EQ(e.getDescription(), "The locomotion type: 3isnt supported yet!");
    EXPECT_EQ(e.getSource(), "MTMoveTo::advance()");
  }
  machine_.guard_walk(at(0, 5), MLT_RUN);
  EXPECT_THROW(machine_.update(DT), Ogre::InvalidStateException);
}

// The order has two phases, an inner run to the spot and then a turn towards the point. The
// point's height, 9, is dropped.
TEST_F(MachineFixture, MoveAndOrientArrivesThenFacesThePoint) {
  machine_.move_to_and_orient(at(2, 3), Ogre::Vector3(5, 9, -5));
  auto* task = static_cast<MTMoveToAndOrient*>(machine_.get_current_task());
  ASSERT_NE(task, nullptr);
  EXPECT_EQ(task->get_orient_point(), Ogre::Vector2(5, -5));
  EXPECT_EQ(task->get_inner_task().get_locomotion(), MLT_RUN);
  int ticks = 0;
  while (task->is_approaching() && ticks < 100) {
    tick();
    ++ticks;
  }
  EXPECT_LT(body().distance({2, 3}), 0.2f);
  // Arriving only idles the inner run; the finish is held back until the turn is done.
  EXPECT_EQ(task->get_inner_task().get_locomotion(), MLT_IDLE);
  EXPECT_EQ(listener_.finished, 0);
  // Then he turns on the spot to face the point, within 10 degrees within a
  // second of arriving, and the order is done; he keeps facing it.
  const Ogre::Vector2 point(5, -5);
  // From about (2, 3) the point lies along (3, -8), some 159 degrees from +z.
  EXPECT_GT(std::fabs(machine_.get_angle_to_point(point)), 90.0f) << "he ran facing +z";
  int turning = 0;
  while (listener_.finished == 0 && turning < 60) {
    tick();
    ++turning;
  }
  EXPECT_EQ(listener_.finished, 1);
  EXPECT_LE(turning, 30);
  EXPECT_TRUE(machine_.is_idle());
  // The machine is idle by now, so this checks that the facing outlasts the order.
  for (int i = 0; i < 30; ++i) {
    EXPECT_LE(std::fabs(machine_.get_angle_to_point(point)), 10.0f) << "tick " << i;
    tick();
  }
  EXPECT_LT(body().distance({2, 3}), 0.25f);
  std::cout << "run there, then face the point: facing it " << turning << " ticks after arriving, "
            << std::fabs(machine_.get_angle_to_point(point)) << " deg off\n";
}

// An idle machine would set the move vector to zero, so the surviving (1, 1) shows that the lock
// is respected. An order given under the lock is kept and takes effect at the first update after
// unlocking.
TEST_F(MachineFixture, ALockedMoverIsLeftAlone) {
  controller_.get_mover().set_move_vector({1, 1});
  controller_.set_mover_locked(true);
  machine_.update(DT);  // idle machine
  EXPECT_EQ(controller_.get_mover().get_move_vector(), Ogre::Vector2(1, 1));
  machine_.move_to(at(0, 20), MLT_SPRINT, false);
  machine_.update(DT);
  EXPECT_EQ(controller_.get_mover().get_move_vector(), Ogre::Vector2(1, 1));
  controller_.set_mover_locked(false);
  machine_.update(DT);
  EXPECT_NEAR(controller_.get_mover().get_move_vector().length(), 7.5f, 1e-4f);
}

// The callback gives its order from inside the machine's update, which must not clear it
// afterwards. Only the first finish gives one, or the second would start the run again.
TEST_F(MachineFixture, AnOrderGivenOnHearingTheFinishStands) {
  listener_.on_finish = [&] {
    if (listener_.finished == 1) machine_.move_to(at(0, 5), MLT_RUN, false);
  };
  machine_.move_to(at(0.1f, 0.0f), MLT_RUN, false);
  tick();
  EXPECT_EQ(listener_.finished, 1);
  EXPECT_EQ(listener_.aborted, 0) << "a finished order is not aborted";
  EXPECT_FALSE(machine_.is_idle()) << "the new order runs";
  for (int i = 0; i < 60 && !machine_.is_idle(); ++i) tick();
  EXPECT_EQ(listener_.finished, 2);
  EXPECT_LT(body().distance({0, 5}), 0.2f);
}

TEST_F(MachineFixture, ListenersMayLeaveWhileTheyHear) {
  tListener second;
  machine_.add_listener(&second);
  // The second listener is removed while the finish is being told, after the first has heard it
  // and before its own turn.
  listener_.on_finish = [&] { machine_.remove_listener(&second); };
  machine_.move_to(at(0.1f, 0.0f), MLT_RUN, false);
  tick();
  EXPECT_EQ(listener_.finished, 1);
  EXPECT_EQ(second.finished, 0) << "removed before its turn";
  EXPECT_THROW(machine_.add_listener(&listener_), std::logic_error);
}

// The angle is the heading minus the point's own angle from +x towards +z, wrapped to half a turn.
// Heading 180 with the point (-1, 1) at 135 gives 45; heading -90 with (-1, 0) at 180 gives -270,
// which wraps to 90.
TEST_F(MachineFixture, AngleToAPointIsPositiveToTheLeft) {
  struct {
    float heading;
    Ogre::Vector2 point;
    float angle;
  } cases[] = {
      {90, {0, 5}, 0},     {90, {5, 0}, 90},    // facing +z, +x is the body's left
      {90, {-3, 3}, -45},  {0, {0, 4}, -90},    // facing +x, +z is to the right
      {180, {-1, 1}, 45},  {-90, {-1, 0}, 90},  // facing -x, +z is the left
      {-90, {1, -1}, -45},
  };
  for (const auto& c : cases) {
    // Placed facing the heading: the mover turns there at its rate.
    controller_.set_transform(
        qomgal::tTransform(Ogre::Vector3::ZERO, orientation_of_heading(c.heading)));
    for (int i = 0; i < 30; ++i) controller_.update(DT);
    // The difference is wrapped because the same heading may be written as -90 or 270.
    ASSERT_NEAR(wrap_degrees(controller_.get_mover().get_heading() - c.heading), 0.0f, 1e-3f);
    EXPECT_NEAR(machine_.get_angle_to_point(c.point), c.angle, 1e-3f)
        << c.heading << " " << c.point;
  }
  controller_.set_transform(qomgal::tTransform(Ogre::Vector3::ZERO, orientation_of_heading(90)));
  for (int i = 0; i < 30; ++i) controller_.update(DT);
  // Straight behind may come out as 180 or -180, so the sign is ignored.
  EXPECT_NEAR(std::fabs(machine_.get_angle_to_point({0, -5})), 180.0f, 1e-3f);
}

TEST_F(MachineFixture, GuardWalkDebugText) {
  machine_.guard_walk(at(3, 4), MLT_GUARD_WALK);
  std::ostringstream out;
  machine_.get_current_task()->append_debug_text(out);
  // Searching backwards from position 0 can match only at the very start of the text.
  EXPECT_EQ(out.str().rfind("Task GuardWalk Goal=3 0 4 lookat=0 0 TargetAngle=", 0), 0u)
      << out.str();
  EXPECT_NE(out.str().find(" deg\n"), std::string::npos);
  const float angle = machine_.get_angle_to_point({3, 4});
  EXPECT_NE(out.str().find(Ogre::StringConverter::toString(angle, 6)), std::string::npos);
}

// The machine's record and its running order are written separately, and both are needed to carry
// on. The head is checked by byte offset, so moving a field in it breaks this test.
TEST_F(MachineFixture, StreamHasItsHeadAndGoesOnWithTheOrder) {
  machine_.set_halt_position(Ogre::Vector3(1, 2, 3));
  machine_.move_to(at(4, 12), MLT_SPRINT, true);
  for (int i = 0; i < 5; ++i) tick();
  std::stringstream bytes;
  // A string stream both reads and writes; the cast picks the archive's direction.
  qapf::tArchive out(static_cast<std::ostream&>(bytes));
  machine_.serialize(out);
  const std::string s = bytes.str();
  ASSERT_EQ(s.size(), MovementMachine::STREAM_HEAD_BYTES) << "the record is its head alone";
  // Copies the bytes out, because offsets such as 29 are not aligned for a float.
  auto f = [&](std::size_t at) {
    float v;
    std::memcpy(&v, s.data() + at, 4);
    return v;
  };
  EXPECT_EQ(f(12), 1.0f) << "the reference orientation's w";
  EXPECT_EQ(s[28], 0) << "not idle";
  EXPECT_EQ(f(29), 1.0f);
  EXPECT_EQ(f(37), 3.0f);
  EXPECT_EQ(s[41], 0) << "the reserved flag";
  EXPECT_EQ(f(50), 3.0f) << "the halt position again";

  // The running order goes once beside the record: its task's id, then
  // that task's state alone.
  std::stringstream task_bytes;
  qapf::tArchive task_out(static_cast<std::ostream&>(task_bytes));
  machine_.write_tasks(task_out);
  const std::string t = task_bytes.str();
  std::int32_t current = -1;
  ASSERT_GE(t.size(), 4u);
  std::memcpy(&current, t.data(), 4);
  EXPECT_EQ(current, MovementMachine::MT_MOVE_TO);
  std::stringstream move_bytes;
  qapf::tArchive move_out(static_cast<std::ostream&>(move_bytes));
  machine_.get_current_task()->serialize(move_out);
  EXPECT_EQ(t.substr(4), move_bytes.str());

  // Read into a machine on a twin body: it carries on with the order.
  qapf::RandomNumberGenerator twin_random;
  MotionController twin(data_->configuration(), twin_random);
  std::stringstream state;
  qapf::tArchive state_out(static_cast<std::ostream&>(state));
  // The body's state is carried over first, so that the copied machine steers a twin standing and
  // moving exactly like the original.
  controller_.write_state(state_out);
  qapf::tArchive state_in(static_cast<std::istream&>(state));
  twin.read_state(state_in, nullptr);
  MovementMachine copy(twin);
  qapf::tArchive in(static_cast<std::istream&>(bytes));
  copy.deserialize(in);
  qapf::tArchive tasks_in(static_cast<std::istream&>(task_bytes));
  copy.read_tasks(tasks_in);
  EXPECT_EQ(copy.get_current_task(), copy.get_task(MovementMachine::MT_MOVE_TO));
  EXPECT_EQ(copy.get_halt_position(), Ogre::Vector3(1, 2, 3));
  const auto* task = static_cast<const MTMoveTo*>(copy.get_current_task());
  EXPECT_EQ(task->get_target().position, Ogre::Vector3(4, 0, 12));
  EXPECT_TRUE(task->get_flag());
  for (int i = 0; i < 30; ++i) {
    tick();
    copy.update(DT);
    twin.update(DT);
    // Positions are compared exactly, not within a tolerance: any state left out of the streams
    // that affects the run would show as a drift.
    ASSERT_EQ(twin.get_root_transform().position, controller_.get_root_transform().position) << i;
    ASSERT_EQ(copy.is_idle(), machine_.is_idle());
  }
}
