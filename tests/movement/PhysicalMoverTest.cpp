// The physical mover: velocity limits in the body frame, turning, the step
// phase with its foot events, locomotion sets, idle variations and the
// guards against broken numbers and missing limits.

#include "BodyTestSupport.h"
#include "LogCapture.h"
#include "SimTick.h"
#include "movement/Heading.h"
#include "movement/PhysicalMover.h"
#include "movement/SpeedLimits.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <sstream>

using namespace ov::movement;
using vtest::LogCapture;

namespace {

void run(PhysicalMover& mover, int ticks, float dt = DT) {
  for (int i = 0; i < ticks; ++i) mover.update(dt);
}

// Turns the standing body to the heading (degrees) and lets the weights settle.
void face(PhysicalMover& mover, float heading) {
  mover.set_move_vector(Ogre::Vector2::ZERO);
  mover.set_look_direction(direction_of_degrees(heading));
  run(mover, 30);
  ASSERT_NEAR(wrap_degrees(mover.get_heading() - heading), 0.0f, 1e-3f);
}

// Current and requested set, so that the set stays over cycle ends.
void use_set(PhysicalMover& mover, int set) {
  mover.set_locomotion_set(set);
  mover.set_requested_set(set);
}

class MoverFixture : public ::testing::Test {
 protected:
  std::unique_ptr<vtest::MotionData> data_ = vtest::court_motion();
  qapf::RandomNumberGenerator random_;
};

}  // namespace

TEST_F(MoverFixture, VelocityIsLimitedPerComponentInTheBodyFrame) {
  const float r = std::sqrt(0.5f);
  struct {
    int set;
    float heading;
    Ogre::Vector2 move;   // court (x, z)
    Ogre::Vector2 local;  // expected, body frame (x left, y forward)
  } cases[] = {
      {LS_RUNNING, 90, {0, 0.7f}, {0, 0}},                    // below 0.75 m/s: standing
      {LS_RUNNING, 90, {0, 0.8f}, {0, 0.8f}},                 // just above: moves
      {LS_RUNNING, 90, {0, -5}, {0, -3}},                     // backward limit
      {LS_RUNNING, 90, {10 * r, 10 * r}, {4 * r, 7.5f * r}},  // each component its own limit
      {LS_RUNNING, 90, {-6, 0}, {-4, 0}},                     // side limit, to the right
      {LS_RUNNING, 0, {5, 0}, {0, 5}},                        // facing +x: +x is forward
      {LS_RUNNING, 0, {0, 3}, {-3, 0}},                       // facing +x: +z is the body's right
      {LS_DRIBBLING, 90, {0, -5}, {0, -2.5f}},
      {LS_KEEPER_7M, 90, {0, 5}, {0, 1.5f}},
      {LS_KEEPER_7M, 90, {0, 0.9f}, {0, 0.9f}},
  };
  for (const auto& c : cases) {
    PhysicalMover mover(data_->configuration(), random_);
    use_set(mover, c.set);
    face(mover, c.heading);
    mover.set_move_vector(c.move);
    run(mover, 90);  // the body gets up to speed
    const Ogre::Vector2 v = mover.get_local_velocity();
    EXPECT_NEAR(v.x, c.local.x, 1e-4f) << c.set << " " << c.move;
    EXPECT_NEAR(v.y, c.local.y, 1e-4f) << c.set << " " << c.move;
    const Ogre::Vector2 court = from_body_frame(c.local, c.heading);
    EXPECT_NEAR(mover.get_velocity().x, court.x, 1e-4f);
    EXPECT_NEAR(mover.get_velocity().y, court.y, 1e-4f);
    // The body moves by the limited velocity.
    const Ogre::Vector2 before = mover.get_position();
    mover.update(DT);
    EXPECT_TRUE((mover.get_position() - before).positionEquals(mover.get_velocity() * DT, 1e-5f));
  }
}

TEST_F(MoverFixture, TurnsAtTheSetsRateAlongTheShorterArc) {
  struct {
    int set;
    float from, to;
  } cases[] = {
      {LS_RUNNING, 170, -170},  // through 180, not through 0
      {LS_RUNNING, -170, 170},  {LS_DRIBBLING, 0, 179},   {LS_KEEPER, 90, -90.5f},
      {LS_KEEPER_7M, -45, 100}, {LS_GUARD_WALK, 10, -10},
  };
  for (const auto& c : cases) {
    PhysicalMover mover(data_->configuration(), random_);
    use_set(mover, c.set);
    face(mover, c.from);
    const float rate = data_->configuration().speed_limits[c.set].turn * DT * Ogre::Math::fRad2Deg;
    const float arc = wrap_degrees(c.to - c.from);
    mover.set_look_direction(direction_of_degrees(c.to));
    float previous = mover.get_heading();
    float turned = 0.0f;
    int ticks = 0;
    while (std::fabs(wrap_degrees(mover.get_heading() - c.to)) > 1e-3f && ticks < 200) {
      mover.update(DT);
      const float step = wrap_degrees(mover.get_heading() - previous);
      EXPECT_LE(std::fabs(step), rate + 1e-3f) << c.set;
      EXPECT_GE(step * arc, 0.0f) << "turns the shorter way";
      turned += step;
      previous = mover.get_heading();
      ++ticks;
    }
    EXPECT_NEAR(turned, arc, 1e-2f) << c.from << " to " << c.to;
    EXPECT_EQ(ticks, static_cast<int>(std::ceil(std::fabs(arc) / rate - 1e-4f))) << c.set;
  }
}

TEST_F(MoverFixture, RootFacesTheHeadingOnTheFloor) {
  PhysicalMover mover(data_->configuration(), random_);
  for (float h : {0.0f, 90.0f, 135.0f, -60.0f, 180.0f}) {
    face(mover, h);
    const qomgal::tTransform root = mover.get_root_transform();
    EXPECT_EQ(root.position.y, 0.0f);
    const Ogre::Vector3 forward = root.orientation * Ogre::Vector3::UNIT_Z;
    const Ogre::Vector2 d = direction_of_degrees(h);
    EXPECT_TRUE(forward.positionEquals(Ogre::Vector3(d.x, 0, d.y), 1e-5f)) << h;
    EXPECT_TRUE(mover.get_heading_direction().positionEquals(d, 1e-5f));
  }
}

TEST_F(MoverFixture, PlacementTakesTheLookAngleFromTheYaw) {
  PhysicalMover mover(data_->configuration(), random_);
  face(mover, 0.0f);
  for (float h : {30.0f, -120.0f, 179.0f}) {
    mover.set_transform(qomgal::tTransform(Ogre::Vector3(2, 5, -3), orientation_of_heading(h)));
    EXPECT_EQ(mover.get_position(), Ogre::Vector2(2, -3));
    EXPECT_NEAR(mover.get_look_angle(), h, 1e-3f);
    EXPECT_NEAR(mover.get_heading(), 0.0f, 1e-6f) << "the heading turns at the turn rate later";
  }
}

TEST_F(MoverFixture, PhaseFollowsTheSpeedAndNewSetsWaitForTheCycleEnd) {
  PhysicalMover mover(data_->configuration(), random_);
  face(mover, 90.0f);
  // Standing: one cycle per second.
  const float standing = mover.get_phase();
  mover.update(0.25f);
  EXPECT_NEAR(mover.get_phase(), std::fmod(standing + 0.25f, 1.0f), 1e-5f);

  // Running at 6 m/s on the run clip alone (4.2 m per cycle), once the
  // standing clip has faded out.
  mover.set_move_vector({0, 6});
  run(mover, 65);  // up to speed (1.5 s), then the standing clip fades out
  const float before = mover.get_phase();
  mover.update(DT);
  EXPECT_NEAR(std::fmod(mover.get_phase() - before + 1.0f, 1.0f), 6.0f * DT / 4.2f, 1e-4f);

  // A set asked for mid-cycle takes over when the phase wraps.
  while (mover.get_phase() < 0.2f || mover.get_phase() > 0.6f) mover.update(DT);
  mover.set_requested_set(LS_DRIBBLING);
  float last = mover.get_phase();
  for (int i = 0; i < 60; ++i) {
    mover.update(DT);
    const bool wrapped = mover.get_phase() < last;
    EXPECT_EQ(mover.get_locomotion_set(), wrapped ? LS_DRIBBLING : LS_RUNNING);
    if (wrapped) break;
    last = mover.get_phase();
  }
  EXPECT_EQ(mover.get_locomotion_set(), LS_DRIBBLING);
  mover.set_requested_set(42);
  EXPECT_EQ(mover.get_requested_set(), LS_RUNNING) << "no set: running";
}

TEST_F(MoverFixture, DribblingStepProtectsItsMiddle) {
  struct {
    int set;
    float phase;
    bool interruptible;
  } cases[] = {{LS_DRIBBLING, 0.05f, true}, {LS_DRIBBLING, 0.1f, true},
               {LS_DRIBBLING, 0.3f, false}, {LS_DRIBBLING, 0.45f, false},
               {LS_DRIBBLING, 0.5f, true},  {LS_RUNNING, 0.3f, true}};
  for (const auto& c : cases) {
    PhysicalMover mover(data_->configuration(), random_);
    mover.set_locomotion_set(c.set);
    mover.update(c.phase);  // standing: the phase moves by the time
    ASSERT_NEAR(mover.get_phase(), c.phase, 1e-6f);
    EXPECT_EQ(mover.is_interruptible(), c.interruptible) << c.set << " " << c.phase;
  }
}

TEST_F(MoverFixture, EachFootFiresOncePerCycleAtEverySpeed) {
  // Speeds from a slow walk to a sprint: at 7.5 m/s the phase moves 0.06 of
  // a cycle per tick, more than a fixed one-tick window of the cycle. The
  // right-side clip is shifted by half its cycle, so there the right foot
  // comes at the cycle's start.
  const Ogre::Vector2 moves[] = {{0, 0.8f}, {0, 2.5f}, {0, 4.0f}, {0, 6.0f},
                                 {0, 7.5f}, {4, 0},    {-4, 0},   {0, -3}};
  for (const Ogre::Vector2& move : moves) {
    PhysicalMover mover(data_->configuration(), random_);
    face(mover, 90.0f);
    mover.set_move_vector(move);
    run(mover, 15);  // the clip of this speed has faded in
    int cycles = 0, left = 0, right = 0;
    float last = mover.get_phase();
    for (int i = 0; i < 600; ++i) {
      mover.update(DT);
      left += mover.has_event(LEFT_FOOT) ? 1 : 0;
      right += mover.has_event(RIGHT_FOOT) ? 1 : 0;
      if (mover.get_phase() < last) {  // a cycle ended with this tick
        if (cycles > 0) {
          EXPECT_EQ(left, 1) << move << " cycle " << cycles;
          EXPECT_EQ(right, 1) << move << " cycle " << cycles;
        }
        ++cycles;
        left = right = 0;
      }
      last = mover.get_phase();
    }
    EXPECT_GT(cycles, 5) << move;
    EXPECT_FALSE(mover.has_event(THROW_BALL));
  }
}

TEST_F(MoverFixture, IdleVariationsComeFromTheGamesGenerator) {
  auto picks = [&](unsigned seed, bool disturb_rand) {
    qapf::RandomNumberGenerator generator;
    generator.seed(seed);
    PhysicalMover mover(data_->configuration(), generator);
    std::vector<int> sequence;
    const tIdleVariation* playing = nullptr;
    for (int i = 0; i < 30 * 120; ++i) {
      if (disturb_rand) {
        std::srand(static_cast<unsigned>(i));
        (void)std::rand();
      }
      mover.update(DT);
      const tIdleVariation* now = mover.get_idle_variation();
      if (now && now != playing)
        sequence.push_back(static_cast<int>(now - &data_->configuration().idle_variations[0]));
      playing = now;
    }
    return sequence;
  };
  const std::vector<int> first = picks(7, false);
  ASSERT_GT(first.size(), 20u) << "a standing player plays a variation every 1 to 4 s";
  EXPECT_EQ(picks(7, true), first) << "the C library's generator plays no part";
  EXPECT_NE(picks(8, false), first);
  for (int k : {0, 1, 2})
    EXPECT_NE(std::find(first.begin(), first.end(), k), first.end()) << "variation " << k;
}

TEST_F(MoverFixture, IdleVariationsOnlyWhereTheSetAllows) {
  auto* keeper_idle = data_->keep(vtest::step_clip("keeper_idle", 1.0f, 1.0f, 40.0f));
  data_->add_idle(keeper_idle, LS_KEEPER);
  data_->add_idle(keeper_idle, LS_DRIBBLING);
  struct {
    int set;
    bool plays;
  } cases[] = {{LS_RUNNING, true},
               {LS_KEEPER, false},
               {LS_DRIBBLING, false},
               {LS_GUARD_WALK, false}};  // no variation of its own
  for (const auto& c : cases) {
    PhysicalMover mover(data_->configuration(), random_);
    use_set(mover, c.set);
    bool played = false;
    for (int i = 0; i < 30 * 20; ++i) {
      mover.update(DT);
      played = played || mover.get_idle_variation();
      if (const tIdleVariation* v = mover.get_idle_variation()) {
        EXPECT_EQ(v->locomotion_set, c.set);
      }
    }
    EXPECT_EQ(played, c.plays) << c.set;
  }
  // Moving stops a variation at once.
  PhysicalMover mover(data_->configuration(), random_);
  while (!mover.get_idle_variation()) mover.update(DT);
  mover.set_move_vector({0, 3});
  mover.update(DT);
  EXPECT_EQ(mover.get_idle_variation(), nullptr);
  EXPECT_GE(mover.get_idle_countdown(), 1.0f);
  EXPECT_LE(mover.get_idle_countdown(), 4.0f);
}

TEST_F(MoverFixture, SpeedFactorScalesTheWish) {
  PhysicalMover mover(data_->configuration(), random_);
  mover.set_move_vector({0, 4});
  mover.set_speed_factor(0.5f);
  EXPECT_EQ(mover.get_move_vector(), Ogre::Vector2(0, 2));
  mover.set_speed_factor(0.75f);
  EXPECT_TRUE(mover.get_move_vector().positionEquals({0, 3}, 1e-6f));
  mover.set_move_vector({2, 0});
  EXPECT_TRUE(mover.get_move_vector().positionEquals({1.5f, 0}, 1e-6f));
}

TEST_F(MoverFixture, BrokenNumbersAreLoggedAndTheBodyKeepsItsPlace) {
  struct {
    const char* what;
    void (*spoil)(PhysicalMover&);
  } cases[] = {
      {"move vector",
       [](PhysicalMover& m) {
         m.set_move_vector({NaN, 3});
       }},
      {"move vector",
       [](PhysicalMover& m) {
         m.set_move_vector({2, INFINITY});
       }},
      {"look direction",
       [](PhysicalMover& m) {
         m.set_look_direction({NaN, 0});
       }},
      {"speed factor", [](PhysicalMover& m) { m.set_speed_factor(NaN); }},
      {"position",
       [](PhysicalMover& m) {
         m.set_transform(qomgal::tTransform(Ogre::Vector3(NaN, 0, 0), Ogre::Quaternion::IDENTITY));
       }},
      {"orientation", [](PhysicalMover& m) {
         m.set_transform(
             qomgal::tTransform(Ogre::Vector3(1, 0, 1), Ogre::Quaternion(NaN, 0, 0, 0)));
       }}};
  for (const auto& c : cases) {
    LogCapture log;
    PhysicalMover mover(data_->configuration(), random_);
    face(mover, 90.0f);
    mover.set_move_vector({0, 5});
    run(mover, 10);
    c.spoil(mover);
    run(mover, 10);
    EXPECT_TRUE(is_finite(mover.get_position())) << c.what;
    EXPECT_TRUE(std::isfinite(mover.get_heading())) << c.what;
    EXPECT_TRUE(std::isfinite(mover.get_speed_factor())) << c.what;
    EXPECT_TRUE(is_finite(mover.get_root_transform().orientation)) << c.what;
    EXPECT_TRUE(log.contains("NAN in SekeltonAnimatedModel")) << c.what;
    EXPECT_EQ(mover.get_nan_reporter().get_count(), 1) << c.what;
  }
  // A value that stays broken does not flood the log.
  LogCapture log;
  PhysicalMover mover(data_->configuration(), random_);
  for (int i = 0; i < 5000; ++i) mover.set_move_vector({NaN, NaN});
  EXPECT_EQ(mover.get_nan_reporter().get_count(), 5000);
  EXPECT_LE(log.records.size(), 6u);
}

TEST_F(MoverFixture, UnusableLimitsGetDefaultsAndAWarning) {
  auto& limits = data_->configuration().speed_limits;
  limits[LS_RUNNING].forward = NaN;
  limits[LS_KEEPER].turn = 0.0f;       // would freeze the keeper
  limits[LS_GUARD_WALK].side = -1.0f;  // no such speed
  const tSpeedLimits defaults;
  {
    // The mover alone already works with the defaults.
    PhysicalMover mover(data_->configuration(), random_);
    EXPECT_EQ(mover.get_speed_limits(LS_RUNNING).forward, defaults.forward);
    EXPECT_EQ(mover.get_speed_limits(LS_RUNNING).side, 4.0f) << "usable limits stay";
    face(mover, 90.0f);
    mover.set_move_vector({0, 20});
    run(mover, 90);
    EXPECT_NEAR(mover.get_local_velocity().y, defaults.forward, 1e-5f);
    use_set(mover, LS_KEEPER);
    face(mover, -90.0f);  // turns at the default rate
  }
  LogCapture log;
  EXPECT_EQ(replace_unusable_speed_limits(data_->configuration(), "motion.xml"), 3);
  EXPECT_TRUE(log.has_warning("motion.xml: the speed limit \"turn\" of keeper (0)"));
  EXPECT_TRUE(log.has_warning("the speed limit \"forward\" of running"));
  EXPECT_TRUE(log.has_warning("the speed limit \"side\" of guardwalk (-1)"));
  EXPECT_EQ(limits[LS_KEEPER].turn, defaults.turn);
  EXPECT_EQ(limits[LS_KEEPER].forward, 4.0f) << "usable limits stay";
  EXPECT_EQ(replace_unusable_speed_limits(data_->configuration(), "motion.xml"), 0);
}

TEST_F(MoverFixture, StateRoundTripsAndGoesOnTheSame) {
  PhysicalMover original(data_->configuration(), random_);
  original.set_move_vector({3, 4});
  original.set_look_direction({1, 1});
  run(original, 17);
  std::stringstream bytes;
  qapf::tArchive out(static_cast<std::ostream&>(bytes));
  original.write_state(out);
  qapf::RandomNumberGenerator copy_random = random_;
  PhysicalMover copy(data_->configuration(), copy_random);
  copy_random = random_;
  qapf::tArchive in(static_cast<std::istream&>(bytes));
  copy.read_state(in);
  for (int i = 0; i < 40; ++i) {
    original.update(DT);
    copy.update(DT);
  }
  EXPECT_EQ(copy.get_position(), original.get_position());
  EXPECT_EQ(copy.get_phase(), original.get_phase());
  EXPECT_EQ(copy.get_heading(), original.get_heading());

  // A stream of another configuration is refused and changes nothing.
  std::stringstream other;
  qapf::tArchive other_out(static_cast<std::ostream&>(other));
  other_out.write<float>(1.0f);
  other_out.write<std::uint32_t>(3);
  qapf::tArchive other_in(static_cast<std::istream&>(other));
  EXPECT_THROW(copy.read_state(other_in), qapf::ArchiveException);
  EXPECT_EQ(copy.get_position(), original.get_position());
}

// The body's velocity changes no faster than legs allow: it speeds up (or
// turns at speed) by at most 4 m/s² and slows by at most 6 m/s², from a
// standing start, on the run, to a stop and back the other way, and gets to
// the wanted velocity in the end.
TEST_F(MoverFixture, SpeedsUpAndSlowsDownWithinTheBodysAcceleration) {
  struct {
    const char* what;
    Ogre::Vector2 from, to;  // wanted velocity before and after, court (x, z)
  } cases[] = {
      {"standing start to a run", {0, 0}, {0, 6}},
      {"standing start to a sprint", {0, 0}, {0, 7.5f}},
      {"run to a stop", {0, 6}, {0, 0}},
      {"run to a walk", {0, 6}, {0, 2.5f}},
      {"run to a run the other way", {0, 6}, {0, -3}},
      {"run to a run to the side", {0, 6}, {4, 0}},
      {"walk to a sprint", {0, 2.5f}, {0, 7.5f}},
  };
  for (const auto& c : cases) {
    PhysicalMover mover(data_->configuration(), random_);
    face(mover, 90.0f);  // the runs go ahead and do not need to turn
    mover.set_move_vector(c.from);
    run(mover, 90);
    ASSERT_TRUE(mover.get_velocity().positionEquals(c.from, 1e-4f)) << c.what;
    mover.set_move_vector(c.to);
    bool reached = false;
    for (int i = 0; i < 120 && !reached; ++i) {
      const Ogre::Vector2 before = mover.get_velocity();
      const Ogre::Vector2 at = mover.get_position();
      mover.update(DT);
      const Ogre::Vector2 after = mover.get_velocity();
      const float change = (after - before).length() / DT;
      const float faster = (after.length() - before.length()) / DT;
      EXPECT_LE(change, PhysicalMover::MAX_BRAKING + 1e-3f) << c.what << " tick " << i;
      EXPECT_LE(faster, PhysicalMover::MAX_ACCELERATION + 1e-3f) << c.what << " tick " << i;
      // Slowing down is braking; speeding up or turning is acceleration.
      if (after.squaredLength() > before.squaredLength()) {
        EXPECT_LE(change, PhysicalMover::MAX_ACCELERATION + 1e-3f) << c.what << " tick " << i;
      }
      // The body moves by the velocity it has, even below walking pace.
      EXPECT_TRUE((mover.get_position() - at).positionEquals(after * DT, 1e-5f)) << c.what;
      reached = after.positionEquals(c.to, 1e-4f);
    }
    EXPECT_TRUE(reached) << c.what;
  }
}
