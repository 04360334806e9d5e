// What a match on screen is made of, without a window: the camera scripts'
// ball view framed for the screen's shape, the match cameras over the
// manager, the steering turned with the picture and the humans' services;
// a drawn match's shoot-out board and fade.

#include "ball/BallModel.h"
#include "camera/CameraManager.h"
#include "camera/MatchCameras.h"
#include "control/SteeringView.h"
#include "devices/DeviceMap.h"
#include "match/MatchPresentation.h"
#include "match/SevenMeterGame.h"
#include "play/AppMatchState.h"
#include "play/MatchOnScreen.h"
#include "play/SevenMeterHud.h"
#include "scripting/HeadlessBallView.h"
#include "scripting/SceneCamera.h"

#include <gtest/gtest.h>

#include <OgreMath.h>

namespace {

struct MatchOnScreenFixture : ::testing::Test {
  qapf::SmartPtr<ov::BallModel> ball{new ov::BallModel()};
  ov::MatchOnScreen screen;
};

// The broadcast camera's script reads whether the screen is wide: the
// default 1024 x 768 window is not.
TEST_F(MatchOnScreenFixture, TheBallViewIsFramedForTheScreensShape) {
  struct tCase {
    const char* name;
    float aspect;
    bool wide;
  };
  const tCase cases[] = {
      {"1024x768", 1024.0f / 768.0f, false},
      {"800x600", 800.0f / 600.0f, false},
      {"1280x1024", 1280.0f / 1024.0f, false},
      {"1920x1080", 1920.0f / 1080.0f, true},
      {"1680x1050", 1680.0f / 1050.0f, true},
      {"1366x768", 1366.0f / 768.0f, true},
      {"no window", 0.0f, true},
  };
  screen.get_camera_manager(nullptr, ov::tMatchScreenDevices());
  for (const tCase& c : cases) {
    SCOPED_TRACE(c.name);
    ov::MatchCameras& cameras = screen.get_cameras().start_cameras(*ball, nullptr, c.aspect);
    EXPECT_EQ(&cameras, screen.get_cameras().get_match_cameras());
    ASSERT_NE(screen.get_cameras().get_ball_view(), nullptr);
    EXPECT_EQ(screen.get_cameras().get_ball_view()->is_widescreen(), c.wide);
  }
  EXPECT_TRUE(ov::is_widescreen_aspect(1.3335f));
  EXPECT_FALSE(ov::is_widescreen_aspect(1.33339f));
}

TEST_F(MatchOnScreenFixture, TheMatchCameraSteersAndTheHumansTurnWithThePicture) {
  ov::CameraManager& manager = screen.get_camera_manager(nullptr, ov::tMatchScreenDevices());
  // Later calls keep the manager.
  EXPECT_EQ(&screen.get_camera_manager(nullptr, ov::tMatchScreenDevices()), &manager);
  ov::MatchCameras& cameras = screen.get_cameras().start_cameras(*ball, nullptr, 4.0f / 3.0f);
  cameras.start_match_camera();
  EXPECT_TRUE(cameras.has_active_controller());

  // A camera looking along +x (its +z points back, to -x): forward on the
  // court becomes +x.
  ov::tCameraState state;
  state.orientation = Ogre::Quaternion(Ogre::Degree(-90), Ogre::Vector3::UNIT_Y);
  manager.get_camera()->cut_to_state(state);
  screen.feed_steering();
  const Ogre::Vector2 up = screen.get_steering_view().to_court(0.0f, -1.0f);
  EXPECT_NEAR(up.x, 1.0f, 1e-4f) << up;
  EXPECT_NEAR(up.y, 0.0f, 1e-4f) << up;

  screen.get_cameras().stop_cameras();
  EXPECT_EQ(screen.get_cameras().get_match_cameras(), nullptr);
  EXPECT_EQ(screen.get_cameras().get_ball_view(), nullptr);
  EXPECT_EQ(screen.get_cameras().find_camera_manager(), &manager);
  screen.get_cameras().release();
  EXPECT_EQ(screen.get_cameras().find_camera_manager(), nullptr);
}

TEST_F(MatchOnScreenFixture, TheHumansReadTheDevicesAndThisSteering) {
  ov::tMatchScreenDevices devices;
  int asked = -1;
  devices.device_map = [&asked](int device) {
    asked = device;
    return std::shared_ptr<ov::DeviceMap>();
  };
  const ov::tHumanControlServices& services = screen.get_human_control_services(devices);
  EXPECT_EQ(services.view, &screen.get_steering_view());
  EXPECT_EQ(services.input_manager, nullptr);
  ASSERT_TRUE(services.device_map);
  EXPECT_EQ(services.device_map(2), nullptr);
  EXPECT_EQ(asked, 2);
  EXPECT_NE(&screen.get_controller_factory(), nullptr);
}

// A drawn match's shoot-out gets the seven-metre mode's board over its
// game, with the final look from the tenth attempt on; without a window
// there is nothing to fade.
TEST(ShootoutOnScreen, AMatchsShootoutHasTheModesBoardAndFade) {
  ov::AppMatchState state;
  qapf::SmartPtr<ov::SevenMeterGame> game(new ov::SevenMeterGame());
  ov::IMatchApplication& application = state.get_match_application();
  std::unique_ptr<ov::ISevenMeterHud> hud = application.create_seven_meter_hud(*game);
  ASSERT_NE(hud, nullptr);
  auto* board = dynamic_cast<ov::SevenMeterHud*>(hud.get());
  ASSERT_NE(board, nullptr);
  hud->load();
  hud->update();
  EXPECT_EQ(board->get_board().home_goals, game->get_home_goals());
  EXPECT_EQ(board->get_board().visitor_goals, game->get_visitor_goals());
  EXPECT_FALSE(board->is_final_result_shown());
  hud->show_final_result(true);
  EXPECT_TRUE(board->is_final_result_shown());
  hud->destroy_widgets();
  const std::unique_ptr<ov::IFadeMaterial> fade = application.create_fade_material();
  ASSERT_NE(fade, nullptr);
  EXPECT_NE(dynamic_cast<ov::NullFadeMaterial*>(fade.get()), nullptr);
  EXPECT_NE(dynamic_cast<ov::NullFadeMaterial*>(ov::make_shootout_fade(nullptr).get()), nullptr);
}

}  // namespace
