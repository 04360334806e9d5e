// The camera manager and the camera controllers, headless: a scene camera
// that records what it is given, input through the input library's fake
// devices, scripts in a throwaway folder.

#include <boost/python.hpp>

#include "FakeDevices.h"
#include "LogCapture.h"
#include "ScriptTestSupport.h"
#include "TeamScene.h"
#include "TestPaths.h"
#include "camera/CameraManager.h"
#include "camera/HeadlessSceneCamera.h"
#include "camera/InputCameraControllers.h"
#include "camera/InterpolationCameraController.h"
#include "camera/MatchCameras.h"
#include "camera/ScriptCameraControllers.h"
#include "devices/DeviceMaps.h"
#include "devices/InputAction.h"
#include "scripting/HeadlessBallView.h"
#include "scripting/PythonBinding.h"
#include "scripting/ScriptObjects.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

using Ogre::Degree;
using Ogre::Vector3;
using ov::tCameraState;

namespace {

// Far along the court: cameras placed apart still look much the same way.
const Vector3 FAR_AWAY(0, 1, 200);

tCameraState at(const Vector3& position, const Vector3& target = FAR_AWAY) {
  tCameraState state;
  state.move_to_look_at(position, target);
  return state;
}

// A controller whose state moves along x by its speed per second of ticks
// (and per frame, with frame steps) and counts its activations.
class MovingController : public ov::ICameraController {
 public:
  MovingController(ov::ISceneCamera* camera, const Vector3& start, float speed, bool frames = false)
      : ICameraController(camera, frames), start_(start), speed_(speed) {}
  ov::ICameraData& activate() override {
    ++activations;
    state_ = at(start_);
    return state_;
  }
  void update(float dt) override { step(dt); }
  void frame_update(float dt) override { step(dt); }
  int activations = 0;

 private:
  void step(float dt) {
    state_.move_to_look_at(state_.position + Vector3(speed_ * dt, 0, 0), FAR_AWAY);
  }
  Vector3 start_;
  float speed_;
};

class CameraManagerTest : public ::testing::Test {
 protected:
  ov::HeadlessSceneCamera camera_;
  ov::CameraManager manager_{nullptr, &camera_, nullptr};
};

TEST_F(CameraManagerTest, ABlendWithNothingActiveIsACutWithAWarning) {
  vtest::LogCapture log;
  MovingController a(&camera_, Vector3(5, 5, 5), 0.0f);
  manager_.set_active_controller(&a, 2.0f);
  EXPECT_TRUE(
      log.has_warning("cant interpolate 2 seconds cause the active cam controller is null"));
  EXPECT_EQ(manager_.get_active_controller(), &a);
  EXPECT_FALSE(manager_.is_blending());
  EXPECT_EQ(a.activations, 1);
  manager_.update(1.0f / 30.0f);
  EXPECT_EQ(camera_.get_current_state().position, Vector3(5, 5, 5));
  // Null with a cut leaves the manager idle; the camera keeps its state.
  manager_.set_active_controller(nullptr, 0.0f);
  manager_.update(1.0f / 30.0f);
  manager_.frame_update(1.0f / 60.0f);
  EXPECT_EQ(camera_.get_current_state().position, Vector3(5, 5, 5));
}

TEST_F(CameraManagerTest, ABlendEndsOnItsTickWithoutAJumpOrASecondActivation) {
  MovingController from(&camera_, Vector3(-10, 8, 0), 3.0f);
  MovingController to(&camera_, Vector3(10, 4, 0), -2.0f);
  manager_.set_active_controller(&from, 0.0f);
  manager_.update(1.0f / 30.0f);
  manager_.set_active_controller(&to, 4.0f);
  EXPECT_EQ(manager_.get_target_controller(), &to);
  EXPECT_EQ(manager_.get_source_controller(), &from);
  EXPECT_EQ(to.activations, 1);
  const float tick = 1.0f / 30.0f;
  Vector3 last = camera_.get_current_state().position;
  float largest_step = 0.0f;
  int ticks = 0;
  while (manager_.is_blending() && ticks < 200) {
    manager_.update(tick);
    ++ticks;
    largest_step = std::max(largest_step, camera_.get_current_state().position.distance(last));
    last = camera_.get_current_state().position;
  }
  EXPECT_EQ(ticks, 120) << "4 s at 30 ticks per second";
  EXPECT_EQ(manager_.get_active_controller(), &to);
  EXPECT_EQ(to.activations, 1) << "the end of a blend does not activate the target again";
  EXPECT_EQ(manager_.get_source_controller(), nullptr);
  // Both ends went on moving: the picture ends where the target is now.
  EXPECT_TRUE(camera_.get_current_state().position.positionEquals(to.get_state().position, 1e-4f));
  EXPECT_NEAR(to.get_state().position.x, 10.0f - 2.0f * 4.0f, 1e-3f);
  manager_.update(tick);
  EXPECT_LT(camera_.get_current_state().position.distance(last), 0.1f) << "no jump after it";
  // Eased: no step moves further than the eased peak speed over the 20 m
  // between the ends (15/8 of the even speed), plus the ends' own moves.
  EXPECT_LT(largest_step, 1.875f * 20.0f / 120.0f + 0.1f);
}

TEST_F(CameraManagerTest, ABlendHalfWayIsHalfWayAndFramesSeeTheMomentBetweenTicks) {
  MovingController from(&camera_, Vector3(0, 5, 0), 0.0f);
  MovingController to(&camera_, Vector3(10, 5, 0), 0.0f);
  manager_.set_active_controller(&from, 0.0f);
  manager_.update(1.0f / 30.0f);
  manager_.set_active_controller(&to, 2.0f);
  for (int i = 0; i < 30; ++i) manager_.update(1.0f / 30.0f);
  EXPECT_NEAR(camera_.get_current_state().position.x, 5.0f, 1e-3f);
  // Half a tick before: a little short of half-way, drawn as a cut.
  manager_.interpolate(0.5f);
  const float between = camera_.interpolate(0.5f).position.x;
  EXPECT_LT(between, 5.0f);
  EXPECT_GT(between, 4.8f);
}

TEST_F(CameraManagerTest, ABlendOverAWideTurnTakesLongerThanAsked) {
  MovingController from(&camera_, Vector3(0, 5, 0), 0.0f);
  manager_.set_active_controller(&from, 0.0f);
  // From looking along +z to looking along -x: a turn of 90 degrees.
  struct Across : MovingController {
    using MovingController::MovingController;
    ov::ICameraData& activate() override {
      state_ = at(Vector3(0, 5, 0), Vector3(-100, 5, 0));
      return state_;
    }
  } to(&camera_, Vector3(0, 5, 0), 0.0f);
  manager_.set_active_controller(&to, 2.0f);
  const float needed = 1.875f * 90.0f / ov::CameraManager::BLEND_TURN_RATE;
  EXPECT_NEAR(manager_.get_blend_controller().get_duration(), needed, 0.05f);
  // A small turn keeps the time asked for.
  manager_.set_active_controller(&from, 2.0f);
  EXPECT_NEAR(manager_.get_blend_controller().get_duration(), 2.0f, 1e-4f);
}

TEST_F(CameraManagerTest, DebugCamerasReturnToTheControllerThatSteered) {
  MovingController match(&camera_, Vector3(-20, 9, 0), 0.0f);
  manager_.set_active_controller(&match, 0.0f);
  manager_.toggle_free_camera();
  EXPECT_EQ(manager_.get_active_controller(), &manager_.get_free_camera());
  manager_.toggle_free_camera();
  EXPECT_EQ(manager_.get_active_controller(), &match);
  EXPECT_FALSE(manager_.is_blending());
  manager_.toggle_free_camera();
  manager_.toggle_tracking_camera();
  EXPECT_EQ(manager_.get_active_controller(), &manager_.get_tracking_camera());
  manager_.toggle_tracking_camera();
  EXPECT_EQ(manager_.get_active_controller(), &match);
}

TEST_F(CameraManagerTest, AControllerDeletedWhileTheManagerPointsToItIsNeverActivatedAgain) {
  auto match = std::make_unique<MovingController>(&camera_, Vector3(-20, 9, 0), 0.0f);
  manager_.set_active_controller(match.get(), 0.0f);
  // Remembered by the free camera, then deleted (the match screen left).
  manager_.toggle_free_camera();
  match.reset();
  EXPECT_EQ(manager_.get_remembered_controller(), nullptr);
  manager_.toggle_free_camera();
  EXPECT_EQ(manager_.get_active_controller(), nullptr);

  // The target of a running blend deleted: nothing steers, the picture stays.
  MovingController from(&camera_, Vector3(0, 5, 0), 1.0f);
  manager_.set_active_controller(&from, 0.0f);
  manager_.update(1.0f / 30.0f);
  auto to = std::make_unique<MovingController>(&camera_, Vector3(9, 5, 0), 0.0f);
  manager_.set_active_controller(to.get(), 3.0f);
  manager_.update(1.0f / 30.0f);
  to.reset();
  EXPECT_EQ(manager_.get_active_controller(), nullptr);
  EXPECT_FALSE(manager_.is_blending());
  manager_.update(1.0f / 30.0f);
  manager_.frame_update(1.0f / 60.0f);

  // The start of a running blend deleted: the blend goes on from where it
  // left the picture.
  auto source = std::make_unique<MovingController>(&camera_, Vector3(0, 5, 0), 0.0f);
  MovingController target(&camera_, Vector3(9, 5, 0), 0.0f);
  manager_.set_active_controller(source.get(), 0.0f);
  manager_.set_active_controller(&target, 1.0f);
  source.reset();
  for (int i = 0; i < 30; ++i) manager_.update(1.0f / 30.0f);
  EXPECT_EQ(manager_.get_active_controller(), &target);
}

// --- The debug cameras, through the input library --------------------------

class DebugCameraTest : public ::testing::Test {
 protected:
  DebugCameraTest() {
    input_.initialize();
    pad_ = input_.plug("pad0", 4, 8, 0);
  }
  ~DebugCameraTest() override { input_.release(); }

  void frame(ov::ICameraController& c, float dt) {
    input_.update();
    c.frame_update(dt);
  }
  void key(int code, bool down) { input_.keyboard->tables().set_state(code, down); }

  vtest::FakeManager input_;
  vtest::FakePad* pad_ = nullptr;
  ov::HeadlessSceneCamera camera_;
};

TEST_F(DebugCameraTest, TheFreeCameraFliesOnWASDAtTwoMetresASecond) {
  ov::FreeCameraController free(&camera_, &input_);
  free.set_theta(Degree(90).valueRadians());  // level
  free.set_phi(Degree(90).valueRadians());    // along +z
  free.activate();
  frame(free, 0.01f);  // takes the angles
  const Vector3 start = free.get_state().position;
  key(ov::fixed_key_code(ov::FK_FLY_FORWARD), true);
  // Frames of 5 ms count as 10 ms: 100 frames are 1 s.
  for (int i = 0; i < 100; ++i) frame(free, 0.005f);
  key(ov::fixed_key_code(ov::FK_FLY_FORWARD), false);
  frame(free, 0.01f);
  const Vector3 moved = free.get_state().position - start;
  EXPECT_NEAR(moved.z, 2.0f, 0.03f) << "towards what it sees";
  EXPECT_NEAR(moved.x, 0.0f, 1e-3f);
  // D moves it to the right (-x while looking along +z).
  const Vector3 before = free.get_state().position;
  key(ov::fixed_key_code(ov::FK_FLY_RIGHT), true);
  for (int i = 0; i < 50; ++i) frame(free, 0.02f);
  key(ov::fixed_key_code(ov::FK_FLY_RIGHT), false);
  frame(free, 0.0f);
  EXPECT_NEAR((free.get_state().position - before).x, -2.0f, 0.05f);
}

TEST_F(DebugCameraTest, TheFreeCameraMouseIsClampedAndTheWheelKeepsTheFieldOfViewSound) {
  ov::FreeCameraController a(&camera_, &input_);
  ov::FreeCameraController b(&camera_, nullptr);
  for (ov::FreeCameraController* c : {&a, &b}) {
    c->activate();
    c->frame_update(0.01f);
  }
  // A movement of 30 turns like one of 7.
  input_.mouse->move(30, 0, 0);
  input_.update();
  b.mouse_moved({7, 0});
  a.frame_update(0.01f);
  b.frame_update(0.01f);
  EXPECT_FLOAT_EQ(a.get_phi(), b.get_phi());
  EXPECT_GT(a.get_phi(), 0.0f);
  input_.mouse->move(0, 0, 0);

  // 120 per notch, half a degree a notch; never outside 20-90 degrees.
  const float fov = a.get_state().fov.valueDegrees();
  input_.mouse->move(0, 0, -120);
  frame(a, 0.01f);
  EXPECT_NEAR(a.get_state().fov.valueDegrees(), fov + 0.5f, 1e-3f);
  for (int i = 0; i < 300; ++i) {
    input_.mouse->move(0, 0, -1200);
    frame(a, 0.01f);
  }
  EXPECT_NEAR(a.get_state().fov.valueDegrees(), 90.0f, 1e-3f);
  for (int i = 0; i < 300; ++i) {
    input_.mouse->move(0, 0, 1200);
    frame(a, 0.01f);
  }
  EXPECT_NEAR(a.get_state().fov.valueDegrees(), 20.0f, 1e-3f);
}

TEST_F(DebugCameraTest, TheLookModeFlipsOncePerPressOfTheToggleButton) {
  constexpr int LOOK_BUTTON = 7;  // the right trigger, fixed for the free camera
  ov::FreeCameraController free(&camera_, &input_);
  free.activate();
  ASSERT_FALSE(free.get_look_mode());
  for (int press = 1; press <= 3; ++press) {
    pad_->down[LOOK_BUTTON] = true;
    for (int i = 0; i < 10; ++i) frame(free, 0.016f);
    EXPECT_EQ(free.get_look_mode(), press % 2 == 1) << "held for ten frames, press " << press;
    pad_->down[LOOK_BUTTON] = false;
    for (int i = 0; i < 3; ++i) frame(free, 0.016f);
  }
  // In look mode the stick does not turn the camera.
  const float phi = free.get_phi();
  pad_->axis_values[1] = 0.9f;
  for (int i = 0; i < 5; ++i) frame(free, 0.016f);
  EXPECT_FLOAT_EQ(free.get_phi(), phi);
}

TEST_F(DebugCameraTest, TheTrackingCameraOrbitsZoomsAndStepsThroughItsModelsUnderTheManager) {
  scene::FakeTeamMatch match;
  scene::TeamGame game(match);
  ov::CameraManager manager(nullptr, &camera_, &input_);
  const ov::PadCodeActions keys = ov::fixed_camera_pad(pad_);
  manager.set_key_map(&keys);
  ov::TrackingSphericalCameraController& tracking = manager.get_tracking_camera();
  ov::PlayerModel* player = game.home->get_field_players()[0];
  player->set_position(Vector3(4, 0, -6));
  game.ball->set_position(Vector3(-2, 0, 3));
  tracking.set_targets({qapf::SmartPtr<ov::PhysicalModel>(game.ball.get()),
                        qapf::SmartPtr<ov::PhysicalModel>(player)});
  manager.toggle_tracking_camera();
  ASSERT_TRUE(tracking.has_frame_update()) << "its zoom and clamps run under the manager";

  // Stepping: first, second, none, first; back from the first: none, second.
  std::vector<ov::PhysicalModel*> seen;
  for (int i = 0; i < 3; ++i) {
    tracking.step_forward();
    seen.push_back(tracking.get_current_target());
  }
  EXPECT_EQ(seen, (std::vector<ov::PhysicalModel*>{player, nullptr, game.ball.get()}));
  tracking.step_back();
  EXPECT_EQ(tracking.get_current_target(), nullptr);
  tracking.step_back();
  EXPECT_EQ(tracking.get_current_target(), player);
  // The pad's next button, released, steps too.
  pad_->down[1] = true;
  input_.update();
  pad_->down[1] = false;
  input_.update();
  EXPECT_EQ(tracking.get_current_target(), nullptr);
  pad_->down[1] = true;
  input_.update();
  pad_->down[1] = false;
  input_.update();
  EXPECT_EQ(tracking.get_current_target(), game.ball.get());

  // Zooming out is held at 20 m, in at 1 m; the angle stays within 10-70.
  pad_->down[5] = true;
  input_.update();
  for (int i = 0; i < 200; ++i) manager.frame_update(0.05f);
  EXPECT_FLOAT_EQ(tracking.get_distance(), 20.0f);
  pad_->down[5] = false;
  pad_->down[4] = true;
  input_.update();
  for (int i = 0; i < 200; ++i) manager.frame_update(0.05f);
  EXPECT_FLOAT_EQ(tracking.get_distance(), 1.0f);
  pad_->down[4] = false;
  input_.update();
  EXPECT_GE(Ogre::Radian(tracking.get_theta()).valueDegrees(), 10.0f - 1e-3f);

  // It aims at the ball lifted by 1.5 m.
  tracking.set_distance(6.0f);
  tracking.set_angles(Degree(60).valueRadians(), 0.0f);
  manager.update(1.0f / 30.0f);
  manager.update(1.0f / 30.0f);
  manager.interpolate(1.0f);
  manager.update(1.0f / 30.0f);
  const Vector3 aim(-2, 1.5f, 3);
  const tCameraState& shown = camera_.get_current_state();
  EXPECT_NEAR(shown.position.distance(aim), 6.0f, 1e-3f);
  EXPECT_GT(shown.get_look_vector().dotProduct((shown.position - aim).normalisedCopy()), 0.9999f);
  manager.toggle_tracking_camera();
  tracking.set_targets({});
}

// Switched on, the tracking camera looks at its model from the court's
// broadcast side, above the boards: a keeper on his goal line, a wing in
// his corner and the ball at the centre are in the middle of the picture,
// and the sight line down to their feet passes over every board (the
// arena's boards stand 12.6 m from the middle line's axis along the sides,
// 23.2 m behind the goals, 0.9 m high).
TEST_F(DebugCameraTest, TheTrackingCameraStartsLookingAtItsModelOverTheBoards) {
  scene::FakeTeamMatch match;
  scene::TeamGame game(match);
  ov::PlayerModel* player = game.home->get_field_players()[0];
  const Vector3 spots[] = {{0, 0, 19.6f}, {-0.5f, 0, -19.8f}, {-9.5f, 0, 19.0f}, {0, 0, 0}};
  for (const Vector3& spot : spots) {
    SCOPED_TRACE(spot);
    ov::CameraManager manager(nullptr, &camera_, &input_);
    ov::TrackingSphericalCameraController& tracking = manager.get_tracking_camera();
    player->set_position(spot);
    tracking.set_targets({qapf::SmartPtr<ov::PhysicalModel>(player)});
    manager.toggle_tracking_camera();
    for (int i = 0; i < 3; ++i) {
      manager.update(1.0f / 30.0f);
      manager.interpolate(1.0f);
      manager.frame_update(1.0f / 60.0f);
    }
    const tCameraState& shown = camera_.get_current_state();
    const Vector3 aim = spot + Vector3(0, 1.5f, 0);
    EXPECT_GT(shown.get_look_vector().dotProduct((shown.position - aim).normalisedCopy()), 0.999f);
    // Along the sight line from the camera to the feet, wherever it crosses
    // a board's line it runs above the board.
    const Vector3 eye = shown.position;
    for (int i = 0; i <= 1000; ++i) {
      const Vector3 p = eye + (spot - eye) * (static_cast<float>(i) / 1000.0f);
      const bool at_board = (std::abs(std::abs(p.x) - 12.6f) < 0.05f && std::abs(p.z) <= 23.2f) ||
                            (std::abs(std::abs(p.z) - 23.2f) < 0.05f && std::abs(p.x) <= 12.6f);
      if (at_board) {
        EXPECT_GT(p.y, 0.9f) << p;
      }
    }
    EXPECT_LT(std::abs(eye.z), 23.2f) << "in front of the boards behind the goals";
    manager.toggle_tracking_camera();
    tracking.set_targets({});
  }
}

// The camera keys of the game's own key maps, as keymapgen installs them:
// the keyboard's zoom (W, S), yaw (A, D), pitch (Q, E) and the Shift keys
// stepping through the models, and each pad through its own map; a binding
// changed in the options holds at once.
TEST_F(DebugCameraTest, TheTrackingCameraTakesItsKeysFromTheGamesKeyMaps) {
  const float dead_zone = qInput::Gamepad::dead_zone;
  const float threshold = qInput::Gamepad::axis_button_threshold;
  ov::DeviceMaps maps;
  maps.set_folders("/nonexistent/velmora-user/input/",
                   (vtest::stage_dir() / "input").string() + "/");
  ASSERT_TRUE(maps.start(input_));
  ASSERT_EQ(maps.get_maps().size(), 2u) << "the keyboard's map and the pad's";
  ov::DeviceMap& pad_map = *maps.get_maps()[1];
  ASSERT_EQ(pad_map.get_code(ov::IA_R_ZOOM_IN), 5) << "the installation's pad map";

  scene::FakeTeamMatch match;
  scene::TeamGame game(match);
  ov::CameraManager manager(nullptr, &camera_, &input_);
  manager.set_key_map(&maps);
  ov::TrackingSphericalCameraController& tracking = manager.get_tracking_camera();
  ov::PlayerModel* player = game.home->get_field_players()[0];
  tracking.set_targets({qapf::SmartPtr<ov::PhysicalModel>(game.ball.get()),
                        qapf::SmartPtr<ov::PhysicalModel>(player)});
  manager.toggle_tracking_camera();
  tracking.set_distance(10.0f);
  tracking.set_angles(Degree(40).valueRadians(), 0.0f);
  const auto hold_key = [&](int code, int frames) {
    key(code, true);
    input_.update();
    for (int i = 0; i < frames; ++i) manager.frame_update(0.05f);
    key(code, false);
    input_.update();
    key(code, false);  // the fake keyboard keeps its frame tables until set
  };
  const float theta = tracking.get_theta();

  hold_key(17, 10);  // W: half a second of zoom in
  EXPECT_NEAR(tracking.get_distance(), 5.0f, 1e-4f);
  hold_key(31, 4);  // S
  EXPECT_NEAR(tracking.get_distance(), 7.0f, 1e-4f);
  hold_key(32, 20);  // D: a second of yaw
  EXPECT_NEAR(tracking.get_phi(), ov::SphericalCameraController::KEY_TURN_RATE, 1e-4f);
  hold_key(30, 10);  // A
  EXPECT_NEAR(tracking.get_phi(), 0.5f * ov::SphericalCameraController::KEY_TURN_RATE, 1e-4f);
  hold_key(18, 4);  // E: pitch, within its clamp
  EXPECT_NEAR(tracking.get_theta(), theta + 0.2f * ov::SphericalCameraController::KEY_TURN_RATE,
              1e-4f);
  hold_key(54, 0);  // right Shift: the next model
  EXPECT_EQ(tracking.get_current_target(), player);
  hold_key(42, 0);  // left Shift: back
  EXPECT_EQ(tracking.get_current_target(), game.ball.get());
  hold_key(44, 20);  // Z: no camera action
  EXPECT_NEAR(tracking.get_distance(), 7.0f, 1e-4f);
  EXPECT_NEAR(tracking.get_phi(), 0.5f * ov::SphericalCameraController::KEY_TURN_RATE, 1e-4f);

  // The pad: its map's zoom-in button, yaw axis and next-model button.
  const auto hold_button = [&](int button, int frames) {
    pad_->down[button] = true;
    input_.update();
    for (int i = 0; i < frames; ++i) manager.frame_update(0.05f);
    pad_->down[button] = false;
    input_.update();
  };
  hold_button(5, 4);
  EXPECT_NEAR(tracking.get_distance(), 5.0f, 1e-4f);
  const float phi = tracking.get_phi();
  pad_->axis_values[3] = 0.9f;
  input_.update();
  pad_->axis_values[3] = 0.0f;
  input_.update();
  EXPECT_GT(tracking.get_phi(), phi) << "axis 3 yaws";
  EXPECT_NEAR(tracking.get_theta(), theta + 0.2f * ov::SphericalCameraController::KEY_TURN_RATE,
              1e-4f)
      << "and does not pitch";
  hold_button(7, 0);
  EXPECT_EQ(tracking.get_current_target(), player);

  // Zoom in rebound to button 0: button 5 does nothing more.
  pad_map.set_code(ov::IA_R_ZOOM_IN, 0);
  hold_button(5, 4);
  EXPECT_NEAR(tracking.get_distance(), 5.0f, 1e-4f);
  hold_button(0, 4);
  EXPECT_NEAR(tracking.get_distance(), 3.0f, 1e-4f);

  manager.toggle_tracking_camera();
  tracking.set_targets({});
  manager.set_key_map(nullptr);
  maps.stop();
  qInput::Gamepad::dead_zone = dead_zone;
  qInput::Gamepad::axis_button_threshold = threshold;
}

// --- The script cameras ------------------------------------------------------

TEST(ScriptCameras, TheMatchCameraAveragesTheFrameTimeAndTheSevenMetreCameraCountsTicks) {
  ov::HeadlessSceneCamera camera;
  std::vector<float> seen_dt;
  std::vector<float> seen_time;
  ov::PythonCameraController frames(
      &camera, nullptr, nullptr,
      [&](const tCameraState& s, float dt, float time) {
        seen_dt.push_back(dt);
        seen_time.push_back(time);
        return s;
      },
      nullptr, true);
  for (float dt : {0.02f, 0.04f, 0.04f}) frames.frame_update(dt);
  EXPECT_EQ(seen_time.size(), 3u);
  EXPECT_NEAR(seen_time[2], 0.10f, 1e-6f);
  // An empty activate function leaves the state alone.
  frames.get_state().position = Vector3(1, 2, 3);
  frames.activate();
  EXPECT_EQ(frames.get_state().position, Vector3(1, 2, 3));

  // The match camera's averaged frame times.
  ov::GameCameraController game(&camera, nullptr, nullptr);
  std::vector<float> smoothed;
  for (float dt : {0.02f, 0.04f, 0.04f}) {
    game.frame_update(dt);
    smoothed.push_back(game.get_smoothed_dt());
  }
  EXPECT_NEAR(smoothed[0], 0.01f, 1e-6f);
  EXPECT_NEAR(smoothed[1], 0.025f, 1e-6f);
  EXPECT_NEAR(smoothed[2], 0.0325f, 1e-6f);
  EXPECT_NEAR(game.get_frame_time(), 0.10f, 1e-6f);

  ov::SevenMCameraController seven(&camera, nullptr, ov::FS_LEFT);
  EXPECT_FALSE(seven.has_frame_update());
  for (int i = 0; i < 30; ++i) seven.update(1.0f / 30.0f);
  EXPECT_NEAR(seven.get_update_time(), 1.0f, 1e-5f);
}

class ScriptCameraFailures : public ::testing::Test {
 protected:
  void start(const std::string& camera_script) {
    folder_.write("camera_methods.py", camera_script);
    binding_.setup(folder_.working_folder(), folder_.scripts_folder());
  }
  ~ScriptCameraFailures() override { ov::bind::release_script_objects(nullptr); }

  vtest::ScriptFolder folder_;
  ov::bind::PythonBinding binding_;
};

TEST_F(ScriptCameraFailures, AFailingScriptGivesTheDefaultStateAndTheCameraGoesOn) {
  start(
      "import ov\n"
      "from ogre import Vector3\n"
      "calls = []\n"
      "def init_game_cam(view):\n"
      "    s = ov.tCameraState()\n"
      "    s.move_to_look_at(Vector3(-20, 9, 0), None)\n"
      "    return s\n"
      "def update_game_cam(state, dt, time, view):\n"
      "    calls.append((dt, time))\n"
      "    if len(calls) == 2:\n"
      "        raise RuntimeError('broken camera')\n"
      "    if len(calls) == 3:\n"
      "        return 42\n"
      "    state.move_abs(Vector3(1, 0, 0))\n"
      "    return state\n");
  ov::HeadlessSceneCamera camera;
  ov::CameraManager manager(nullptr, &camera, nullptr);
  ov::MatchCameras cameras(manager, &binding_.get_script_methods(), nullptr);
  cameras.start_match_camera();
  EXPECT_EQ(camera.get_current_state().position, Vector3(-20, 9, 0)) << "a cut shows it at once";
  EXPECT_EQ(camera.get_previous_state().position, Vector3(-20, 9, 0));
  const Vector3 expected[] = {{-19, 9, 0}, {0, 0, 0}, {0, 0, 0}, {1, 0, 0}};
  for (const Vector3& e : expected) {
    manager.frame_update(0.02f);
    EXPECT_EQ(camera.get_current_state().position, e);
    EXPECT_NEAR(camera.get_current_state().fov.valueDegrees(), 45.0f, 1e-3f);
  }
  EXPECT_EQ(cameras.get_match_camera()->get_state().orientation, Ogre::Quaternion::IDENTITY);
  const auto log = vtest::read_script_log();
  EXPECT_GE(vtest::count_lines(log, "broken camera"), 1) << vtest::join_lines(log);
  EXPECT_GE(vtest::count_lines(log, "must return an ov.tCameraState"), 1);
}

// A replay hands the picture to a camera that follows the ball as the
// replay draws it, and back to the camera that showed the match.
using ReplayCamera = ScriptCameraFailures;

TEST_F(ReplayCamera, FollowsTheReplayedBallAndGivesThePictureBack) {
  start(
      "import ov\n"
      "from ogre import Vector3\n"
      "def init_game_cam(view):\n"
      "    s = ov.tCameraState()\n"
      "    p = view.get_interpolated_state().position\n"
      "    s.move_to_look_at(Vector3(p.x - 20, 9, p.z), None)\n"
      "    return s\n"
      "def update_game_cam(state, dt, time, view):\n"
      "    p = view.get_interpolated_state().position\n"
      "    state.move_to_look_at(Vector3(p.x - 20, 9, p.z), None)\n"
      "    return state\n");
  for (const bool seven : {false, true}) {
    SCOPED_TRACE(seven ? "seven-metre camera" : "match camera");
    ov::HeadlessSceneCamera camera;
    ov::CameraManager manager(nullptr, &camera, nullptr);
    ov::MatchCameras cameras(manager, &binding_.get_script_methods(), nullptr);
    cameras.start_match_camera();
    if (seven) cameras.start_seven_meter_camera(ov::FS_LEFT, 0.0f);
    ov::ICameraController* shown = manager.get_active_controller();
    ov::tBallViewState ball;
    for (float z : {-10.0f, -5.0f, 0.0f, 5.0f, 10.0f}) {
      ball.position = Vector3(2, 1, z);
      cameras.follow_replay(ball, 1.0f / 60.0f);
      EXPECT_TRUE(cameras.is_replaying());
      EXPECT_EQ(manager.get_active_controller(), cameras.get_replay_camera());
      EXPECT_EQ(camera.get_current_state().position, Vector3(-18, 9, z));
    }
    cameras.end_replay_camera();
    EXPECT_FALSE(cameras.is_replaying());
    EXPECT_EQ(manager.get_active_controller(), shown);
  }
}

TEST(ScriptCameras, TheSevenMetreCameraBlendsInAndBackToTheMatchCamera) {
  ov::HeadlessSceneCamera camera;
  ov::CameraManager manager(nullptr, &camera, nullptr);
  {
    ov::MatchCameras cameras(manager, nullptr, nullptr);
    cameras.start_match_camera();
    EXPECT_FALSE(manager.is_blending());
    cameras.start_seven_meter_camera(ov::FS_RIGHT, 4.0f);
    EXPECT_EQ(manager.get_target_controller(), cameras.get_seven_meter_camera());
    EXPECT_EQ(cameras.get_seven_meter_camera()->get_side(), ov::FS_RIGHT);
    for (int i = 0; i < 120; ++i) manager.update(1.0f / 30.0f);
    EXPECT_EQ(manager.get_active_controller(), cameras.get_seven_meter_camera());
    cameras.end_seven_meter_camera(true, 2.0f);
    EXPECT_EQ(manager.get_target_controller(), cameras.get_match_camera());
    EXPECT_EQ(cameras.get_seven_meter_camera(), nullptr);
    for (int i = 0; i < 60; ++i) {
      manager.update(1.0f / 30.0f);
      manager.frame_update(1.0f / 60.0f);
    }
    EXPECT_EQ(manager.get_active_controller(), cameras.get_match_camera());
    // A shoot-out's throw ends without one: nothing steers.
    cameras.start_seven_meter_camera(ov::FS_LEFT, 0.0f);
    cameras.end_seven_meter_camera(false, 0.0f);
    EXPECT_EQ(manager.get_active_controller(), nullptr);
    cameras.start_match_camera();
  }
  // Gone with their owner.
  EXPECT_EQ(manager.get_active_controller(), nullptr);
  manager.update(1.0f / 30.0f);
}

}  // namespace
