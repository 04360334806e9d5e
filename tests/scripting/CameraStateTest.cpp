// The camera state's moves and turns.

#include "scripting/CameraState.h"

#include <gtest/gtest.h>

#include <cmath>

using Ogre::Degree;
using Ogre::Vector3;
using ov::tCameraState;

namespace {

::testing::AssertionResult near(const Vector3& a, const Vector3& b, float tolerance = 1e-5f) {
  // The tolerance applies to each component on its own, not to the distance between the points.
  // Returning an AssertionResult lets a failed check print both vectors and still allows the
  // negated use in EXPECT_FALSE.
  if (a.positionEquals(b, tolerance)) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << a << " != " << b;
}

tCameraState looking(const Vector3& from, const Vector3& at) {
  tCameraState state;
  state.move_to_look_at(from, at);
  return state;
}

// A default state has a 45 degree fov and the identity orientation. The orientation is compared
// exactly, because a pure move must not touch it.
TEST(CameraState, MoveAbsKeepsFovAndOrientation) {
  tCameraState state;
  state.move_abs(Vector3(1, 2, 3));
  EXPECT_TRUE(near(state.position, Vector3(1, 2, 3)));
  EXPECT_NEAR(state.fov.valueDegrees(), 45.0f, 1e-4f);
  EXPECT_EQ(state.orientation, Ogre::Quaternion::IDENTITY);
}

TEST(CameraState, MoveToLookAtAimsLevelAtTheTarget) {
  const struct {
    Vector3 from;
    Vector3 at;
  } cases[] = {
      {{0, 5, 0}, {0, 1, 20}},
      {{-26, 11, 3}, {0, 1, -10}},
      {{3, 2, -9}, {0, 1, -20}},
  };
  for (const auto& c : cases) {
    const tCameraState state = looking(c.from, c.at);
    EXPECT_TRUE(near(state.position, c.from));
    // For the first case, from minus at is (0, 4, -20): the look vector runs opposite to the
    // viewing direction.
    EXPECT_TRUE(near(state.get_look_vector(), (c.from - c.at).normalisedCopy()))
        << "the look vector points from the target back to the camera";
    // Level horizon: the camera's x axis stays horizontal, its up axis up.
    EXPECT_NEAR((state.orientation * Vector3::UNIT_X).y, 0.0f, 1e-5f);
    EXPECT_GT(state.get_up_vector().y, 0.0f);
  }
}

TEST(CameraState, MoveToLookAtAimsAtTheCentreSpotButKeepsTheTurnWithoutALevelView) {
  // The centre spot is the origin: a camera aimed there looks at it.
  tCameraState state = looking(Vector3(0, 5, 10), Vector3(0, 1, 0));
  state.move_to_look_at(Vector3(-20, 8, 4), Vector3::ZERO);
  EXPECT_TRUE(near(state.get_look_vector(), Vector3(-20, 8, 4).normalisedCopy()));
  const Ogre::Quaternion turned = state.orientation;
  // No level view: on the spot itself, straight below and straight above.
  for (const Vector3& target : {Vector3(2, 2, 2), Vector3(2, -3, 2), Vector3(2, 40, 2)}) {
    // The offsets to the three targets are zero, (0, -5, 0) and (0, 38, 0). None has a horizontal
    // part to take a heading from, so only the position may change.
    state.move_to_look_at(Vector3(2, 2, 2), target);
    EXPECT_TRUE(near(state.position, Vector3(2, 2, 2)));
    EXPECT_EQ(state.orientation, turned) << "keeps the turn for " << target;
    EXPECT_FALSE(std::isnan(state.orientation.w));
  }
}

TEST(CameraState, MoveRelGoesAlongTheViewAndSideways) {
  tCameraState state = looking(Vector3(0, 0, 10), Vector3(0, 0.0001f, 0));
  state.move_rel(Ogre::Vector2(0, -4));  // forwards, towards the target
  // Viewing along -z from z = 10, four metres forwards ends at z = 6. The target's 0.0001 height
  // over 10 m lifts the path by about 0.00004, more than the default tolerance, hence the wider
  // one.
  EXPECT_TRUE(near(state.position, Vector3(0, 0, 6), 1e-3f));
  state.move_rel(Ogre::Vector2(2, 0));
  // Either side is accepted; only the distance, and that z stays put, is checked.
  EXPECT_NEAR(std::abs(state.position.x), 2.0f, 1e-3f);
  EXPECT_NEAR(state.position.z, 6.0f, 1e-3f);
}

TEST(CameraState, YawInTheWorldKeepsThePitch) {
  tCameraState world;
  world.pitch(Degree(-30));
  tCameraState own = world;
  const float pitch_before = world.get_look_vector().y;
  // The pitch leaves the look vector at about (0, -0.5, 0.87). A turn about the vertical keeps
  // that y of -0.5, while a quarter turn about the tilted up axis brings it to 0, so the two
  // results differ.
  world.yaw(Degree(90), true);
  EXPECT_NEAR(world.get_look_vector().y, pitch_before, 1e-5f) << "turned about the vertical";
  const Vector3 up_before = own.get_up_vector();
  own.yaw(Degree(90), false);
  EXPECT_TRUE(near(own.get_up_vector(), up_before)) << "its own up axis is what it turns about";
  EXPECT_FALSE(near(own.get_look_vector(), world.get_look_vector(), 1e-3f))
      << "about the camera's own up axis the turn differs";
}

TEST(CameraState, PitchRollAndRotate) {
  tCameraState state;
  state.pitch(Degree(90));  // about -x: the camera, viewing along -z, now views down
  EXPECT_TRUE(near(-state.get_look_vector(), Vector3(0, -1, 0)));
  tCameraState rolled;
  rolled.roll(Degree(90));
  EXPECT_TRUE(near(rolled.get_up_vector(), Vector3(-1, 0, 0)));
  tCameraState rotated;
  rotated.rotate(Degree(90), Vector3::UNIT_Y, true);
  // An unturned look vector is +z, and a quarter turn about y carries it to +x.
  EXPECT_TRUE(near(rotated.get_look_vector(), Vector3(1, 0, 0)));
}

TEST(CameraState, BlendHalfway) {
  tCameraState a;
  tCameraState b = looking(Vector3(10, 0, 0), Vector3(0, 1, 5));
  b.fov = Ogre::Radian(1.0f);
  const tCameraState half = ov::blend_camera_states(a, b, 0.5f);
  EXPECT_TRUE(near(half.position, Vector3(5, 0, 0)));
  // The fov blends linearly: 45 degrees is about 0.785 radians, so halfway to 1.0 is about 0.893.
  EXPECT_NEAR(half.fov.valueRadians(), (a.fov.valueRadians() + 1.0f) / 2, 1e-6f);
  // A plain average of two different unit quaternions is shorter than 1 and would no longer be a
  // pure rotation, so the blend must return unit length.
  EXPECT_NEAR(half.orientation.Norm(), 1.0f, 1e-5f);
}

}  // namespace
