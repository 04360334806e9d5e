// The facing and sign conventions the clips, the parametrics and the
// movement code share, and the foot-event rule of the mover.

#include "MovementTestSupport.h"
#include "movement/FootEvents.h"
#include "movement/MovementEnums.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace ov::movement;

namespace {

const tLocomotionSample& sample(const std::string& name) {
  for (const auto& s : vtest::staged_parametrics().locomotion_configuration->samples)
    if (s.resource->track->name == name) return s;
  throw std::runtime_error("no locomotion sample " + name);
}

}  // namespace

// A body faces +Z in its own frame, its left is +X. The mover's body frame
// (x, y) is (left, forward): a clip of direction (0, v) walks forward, so
// its planted foot moves back (-Z) at v; one of (v, 0) walks to the left.
TEST(Conventions, LocomotionDirectionIsLeftAndForward) {
  const struct {
    const char* clip;
    Ogre::Vector3 axis;  // model-space direction of travel
  } cases[] = {{"run_walk_fwd", Ogre::Vector3::UNIT_Z},
               {"run_walk_left", Ogre::Vector3::UNIT_X},
               {"run_walk_right", Ogre::Vector3::NEGATIVE_UNIT_X},
               {"run_back", Ogre::Vector3::NEGATIVE_UNIT_Z}};
  for (const auto& c : cases) {
    const tLocomotionSample& s = sample(c.clip);
    EXPECT_NEAR(Ogre::Vector3(s.direction.x, 0, s.direction.y).normalisedCopy().dotProduct(c.axis),
                1.0f, 1e-4f)
        << c.clip;
    // The left foot from just after its touchdown to a tick later.
    const qomgal::AnimationTrack& t = *s.resource->track;
    const qomgal::tAnnotation* down = nullptr;
    for (const auto& a : t.annotations)
      if (a.type == LEFT_FOOT) down = &a;
    ASSERT_NE(down, nullptr) << c.clip;
    qomgal::tPose a, b;
    t.sample_pose(down->start + 0.5f / 30.0f, a);
    t.sample_pose(down->start + 1.5f / 30.0f, b);
    // The sole point on the floor moves back under the body.
    const auto pa = vtest::sole_points(a, 5), pb = vtest::sole_points(b, 5);
    const std::size_t low = pa[0].y < pa[1].y ? 0 : 1;
    const Ogre::Vector3 moved = pb[low] - pa[low];
    const float speed = s.direction.length();
    EXPECT_NEAR(moved.dotProduct(c.axis) * 30.0f, -speed, 0.05f * speed) << c.clip;
  }
}

// Throws: the direction attribute is (along the movement, to the right),
// angles counted from the movement towards the body's right, as the court
// angle of a heading h + 90 degrees lies on the body's right.
TEST(Conventions, ThrowDirectionsCountTowardsTheRight) {
  const auto& samples = vtest::staged_parametrics().throwing->samples();
  for (const auto& s : samples) {
    const std::string& name = s->resource->track->name;
    if (name == "pass_stand_right") {
      EXPECT_GT(s->direction_angle, 1.0f) << name;
    } else if (name == "pass_stand_left") {
      EXPECT_LT(s->direction_angle, -1.0f) << name;
    } else if (name == "throw_stand_front") {
      EXPECT_LT(std::fabs(s->direction_angle), 0.2f) << name;
    }
  }
  // The body of yaw y faces court angle pi/2 - y: a target on its right
  // (court angle facing + 90 degrees) is a right-hand direction.
  const float yaw = 0.4f, facing = 1.5707963f - yaw, right = facing + 1.5707963f;
  EXPECT_EQ(classify_direction(std::cos(right), std::sin(right), 0, 0, yaw).direction, MD_RIGHT_90);
}

// The mover's foot events: an event fires in the update whose phase interval
// (previous, current] holds it. At every speed each foot fires once a cycle,
// where a fixed window of 1/30 of the cycle before the phase misses steps.
TEST(Conventions, FootEventsFireOncePerCycleAtEverySpeed) {
  for (const char* clip : {"run_walk_fwd", "run_fwd", "run_sprint", "guard_left"}) {
    const tLocomotionSample& s = sample(clip);
    const qomgal::AnimationTrack& t = *s.resource->track;
    for (float factor : {0.5f, 1.0f, 1.3f}) {
      const float rate = s.direction.length() * factor / s.speed;  // cycles per second
      float phase = 0.0f;
      int left = 0, right = 0, window_left = 0;
      const int ticks = static_cast<int>(std::ceil(3.0f / rate * 30.0f));
      for (int tick = 0; tick < ticks; ++tick) {
        const float previous = phase;
        phase += rate / 30.0f;
        if (phase > 1.0f) phase -= 1.0f;
        left += event_between_phases(t, LEFT_FOOT, previous, phase) ? 1 : 0;
        right += event_between_phases(t, RIGHT_FOOT, previous, phase) ? 1 : 0;
        window_left +=
            t.find_annotation(LEFT_FOOT, t.length * (phase - 0.033333335f), t.length * phase) ? 1
                                                                                              : 0;
      }
      const int cycles = static_cast<int>(std::floor(static_cast<float>(ticks) * rate / 30.0f));
      EXPECT_GE(left, cycles) << clip << " x" << factor;
      EXPECT_LE(left, cycles + 1) << clip << " x" << factor;
      EXPECT_NEAR(right, left, 1) << clip << " x" << factor;
      if (factor > 1.0f && std::string(clip) == "run_sprint") {
        EXPECT_LT(window_left, left) << "the fixed window misses steps";
      }
    }
  }
  // Wrapping past 1 and standing still.
  auto t = vtest::make_clip("steps", 30, {{LEFT_FOOT, 0.0167f}, {RIGHT_FOOT, 0.5167f}});
  EXPECT_TRUE(event_between_phases(*t, LEFT_FOOT, 0.95f, 0.05f));
  EXPECT_FALSE(event_between_phases(*t, RIGHT_FOOT, 0.95f, 0.05f));
  EXPECT_FALSE(event_between_phases(*t, LEFT_FOOT, 0.3f, 0.3f));
}
