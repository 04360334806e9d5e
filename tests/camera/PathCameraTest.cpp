// The key-framed camera path: its tracks between, on and beyond their keys,
// the final scene's path at its keys, and the path camera run by the camera
// manager, whose frames turn and move smoothly around the whole loop.

#include "camera/CameraManager.h"
#include "camera/HeadlessSceneCamera.h"
#include "camera/PathCamera.h"

#include <gtest/gtest.h>

#include <OgreMath.h>

#include <algorithm>
#include <cmath>

namespace {

using Ogre::Vector3;
using ov::cameraControl::CameraPath;
using ov::cameraControl::KeyframeTrack;
using ov::cameraControl::PathFollowingCamController;

void expect_near(const Vector3& a, const Vector3& b, float tolerance = 1e-4f) {
  EXPECT_NEAR(a.x, b.x, tolerance);
  EXPECT_NEAR(a.y, b.y, tolerance);
  EXPECT_NEAR(a.z, b.z, tolerance);
}

TEST(KeyframeTrack, InterpolatesBetweenKeysAndHoldsBeyondThem) {
  KeyframeTrack<float> empty;
  EXPECT_EQ(empty.evaluate(3.0f), 0.0f);

  CameraPath path;
  path.set_key(path.fovs, 2.0f, 10.0f);
  EXPECT_EQ(path.fovs.evaluate(-5.0f), 10.0f);  // one key: constant
  EXPECT_EQ(path.fovs.evaluate(50.0f), 10.0f);
  path.set_key(path.fovs, 4.0f, 30.0f);
  path.set_key(path.fovs, 5.0f, 0.0f);
  struct {
    float t, value;
  } const cases[] = {{0.0f, 10.0f}, {2.0f, 10.0f},  {3.0f, 20.0f}, {3.5f, 25.0f},
                     {4.0f, 30.0f}, {4.25f, 22.5f}, {5.0f, 0.0f},  {9.0f, 0.0f}};
  for (const auto& c : cases) EXPECT_FLOAT_EQ(path.fovs.evaluate(c.t), c.value) << c.t;
  EXPECT_EQ(path.fovs.end_time, 5.0f);
  EXPECT_EQ(path.duration, 5.0f);

  // A key of the same time replaces the old one; an earlier key keeps the
  // end time.
  path.set_key(path.fovs, 4.0f, 50.0f);
  path.set_key(path.positions, 1.0f, Vector3(1, 2, 3));
  EXPECT_FLOAT_EQ(path.fovs.evaluate(4.0f), 50.0f);
  EXPECT_EQ(path.duration, 5.0f);
  EXPECT_EQ(path.positions.end_time, 1.0f);
}

TEST(CameraPath, TheFinalScenesPathAtItsKeysAndBetween) {
  const CameraPath path = ov::cameraControl::make_final_scene_path();
  EXPECT_TRUE(path.looping);
  EXPECT_FLOAT_EQ(path.duration, 29.0f);

  const ov::tCameraState start = path.evaluate(0.0f);
  expect_near(start.position, Vector3(5.0f, 1.75f, 2.0f));
  EXPECT_NEAR(Ogre::Degree(start.fov).valueDegrees(), 20.0f, 1e-4f);
  // Looking at the point above the centre spot.
  const Vector3 view = -start.get_look_vector();
  expect_near(view, (Vector3(0, 1.5f, 0) - start.position).normalisedCopy());

  // Half-way between the keys 7 and 8.
  const float a7 = Ogre::Math::TWO_PI * 7 / 30, a8 = Ogre::Math::TWO_PI * 8 / 30;
  const Vector3 k7(5, 0.5f * std::sin(a7) + 1.75f, std::cos(a7) + 1);
  const Vector3 k8(5, 0.5f * std::sin(a8) + 1.75f, std::cos(a8) + 1);
  expect_near(path.evaluate(7.5f).position, (k7 + k8) * 0.5f);
  expect_near(path.evaluate(7.5f).position, Vector3(5.0f, 2.2473f, 1.0f), 1e-3f);
  expect_near(path.evaluate(7.0f).position, k7);
  // Half-way between the last two keys, and the last key beyond the end.
  const float a28 = Ogre::Math::TWO_PI * 28 / 30, a29 = Ogre::Math::TWO_PI * 29 / 30;
  const Vector3 k28(5, 0.5f * std::sin(a28) + 1.75f, std::cos(a28) + 1);
  const Vector3 k29(5, 0.5f * std::sin(a29) + 1.75f, std::cos(a29) + 1);
  expect_near(path.evaluate(28.5f).position, (k28 + k29) * 0.5f);
  expect_near(path.evaluate(40.0f).position, k29);
}

// The path camera under the camera manager at 30 ticks a second, drawn at
// 60 frames a second: from one frame to the next neither the view's
// direction nor the camera's bearing from what it looks at turns by more
// than 3 degrees, also where the loop steps back to its start.
TEST(PathFollowingCamController, FramesAtSixtyAHertzTurnByAtMostThreeDegrees) {
  ov::HeadlessSceneCamera camera;
  ov::CameraManager manager(nullptr, &camera, nullptr);
  const CameraPath path = ov::cameraControl::make_final_scene_path();
  PathFollowingCamController controller(&camera);
  controller.set_path(&path);
  manager.set_active_controller(&controller, 0.0f);

  const Vector3 target(0, 1.5f, 0);
  const float tick = 1.0f / 30.0f;
  Vector3 last_look = camera.get_current_state().get_look_vector();
  Vector3 last_bearing = camera.get_current_state().position - target;
  float widest_turn = 0.0f, widest_move = 0.0f;
  bool wrapped = false;
  float last_time = 0.0f;
  for (int t = 0; t < 30 * 65; ++t) {
    manager.update(tick);
    wrapped = wrapped || controller.get_path_time() < last_time;
    last_time = controller.get_path_time();
    for (const float alpha : {0.5f, 1.0f}) {
      const ov::tCameraState& frame = camera.interpolate(alpha);
      const Vector3 look = frame.get_look_vector();
      const Vector3 bearing = frame.position - target;
      widest_turn = std::max(widest_turn, look.angleBetween(last_look).valueDegrees());
      widest_move = std::max(widest_move, bearing.angleBetween(last_bearing).valueDegrees());
      last_look = look;
      last_bearing = bearing;
    }
    EXPECT_NEAR(Ogre::Degree(camera.get_current_state().fov).valueDegrees(), 20.0f, 1e-3f);
  }
  EXPECT_TRUE(wrapped);
  EXPECT_LE(widest_turn, 3.0f);
  EXPECT_LE(widest_move, 3.0f);
  EXPECT_GT(widest_move, 0.0f);  // it does sway

  // After 29 s the loop is back at its start; a restart begins there too.
  controller.set_path_time(28.5f);
  manager.update(0.5f);
  EXPECT_NEAR(controller.get_path_time(), 0.0f, 1e-4f);
  expect_near(camera.get_current_state().position, Vector3(5.0f, 1.75f, 2.0f));
  controller.set_path_time(0.0f);
  manager.update(0.0f);
  expect_near(camera.get_current_state().position, Vector3(5.0f, 1.75f, 2.0f));
}

// A path that does not loop stops at its last key.
TEST(PathFollowingCamController, AnOpenPathStopsAtItsEnd) {
  ov::HeadlessSceneCamera camera;
  CameraPath path;
  path.looping = false;
  path.set_key(path.positions, 0.0f, Vector3(0, 2, 10));
  path.set_key(path.positions, 2.0f, Vector3(4, 2, 10));
  path.set_key(path.targets, 0.0f, Vector3::ZERO);
  path.set_key(path.fovs, 0.0f, 45.0f);
  PathFollowingCamController controller(&camera);
  controller.update(0.1f);  // no path yet: the camera takes the state as it is
  expect_near(camera.get_current_state().position, Vector3::ZERO);
  controller.set_path(&path);
  for (int i = 0; i < 90; ++i) controller.update(1.0f / 30.0f);
  expect_near(camera.get_current_state().position, Vector3(4, 2, 10));
  EXPECT_GT(controller.get_path_time(), 2.5f);
}

}  // namespace
