// The application with its window, in this process (the ctest entry
// "shell_window"): screenshots with and without the GUI, the wireframe key,
// applying a new window size, and the loop's timing records.

#include "ShellTestSupport.h"

#include "play/MatchOnScreen.h"
#include "rendering/MVCRendererOgre3D.h"
#include "rendering/Ogre3DRenderer.h"
#include "scripting/BallView.h"
#include "shell/Application.h"

#include <qapf/CommandlineParser.h>

#include <OgreCamera.h>
#include <OgreRenderWindow.h>
#include <gtest/gtest.h>

#include <filesystem>

namespace {

namespace fs = std::filesystem;

// Records whether the GUI was in the scene for each shot.
class RecordingGui : public ov::NullGuiService {
 public:
  void set_in_scene(bool in_scene) override { changes.push_back(in_scene); }
  std::vector<bool> changes;
};

TEST(WindowStartup, ScreenshotsKeysAndAppliedSettingsInProcess) {
  const fs::path user = vtest::user_dir();
  fs::remove(user / "config.ini");
  const qapf::CommandlineParser parser("--screen.fullscreen=0 --screen.vsync=0", "velmora", "./");
  ov::VovuvozaApplication::tOptions options;
  options.match_data = false;
  ov::VovuvozaApplication app(parser, options);
  auto gui = std::make_unique<RecordingGui>();
  RecordingGui* recorded = gui.get();
  app.set_gui_service(std::move(gui));
  app.initialize();
  ASSERT_NE(app.get_renderer(), nullptr);
  Ogre::RenderWindow* window = app.get_renderer()->get_window();
  ASSERT_NE(window, nullptr);
  EXPECT_EQ(window->getWidth(), 1024u);
  // The match frames its camera for the default window: 4:3, not wide.
  EXPECT_FLOAT_EQ(ov::window_aspect(app.get_main_renderer()), 4.0f / 3.0f);
  EXPECT_FALSE(ov::is_widescreen_aspect(ov::window_aspect(app.get_main_renderer())));
  EXPECT_EQ(ov::window_aspect(nullptr), 0.0f);

  for (int i = 0; i < 3; ++i) app.on_frame_end(1.0f / 60.0f);
  EXPECT_EQ(app.get_render_timings().size(), 3u);
  EXPECT_GT(app.get_first_frame_seconds(), 0.0);

  // F8 takes a picture on the next frame; with Control the GUI leaves the
  // scene for it and comes back.
  app.on_key_pressed(vtest::unmapped_key(66), false);
  app.on_frame_end(1.0f / 60.0f);
  const std::string with_gui = app.get_last_screenshot();
  ASSERT_FALSE(with_gui.empty());
  EXPECT_TRUE(fs::exists(with_gui));
  EXPECT_NE(with_gui.find("/Screenshots/velmora-"), std::string::npos);
  EXPECT_TRUE(recorded->changes.empty());
  app.on_key_pressed(vtest::unmapped_key(66), true);
  app.on_frame_end(1.0f / 60.0f);
  EXPECT_EQ(recorded->changes, (std::vector<bool>{false, true}));
  EXPECT_GT(fs::file_size(app.get_last_screenshot()), 1000u);

  // Numpad 8 toggles the camera between wireframe and solid.
  Ogre::Camera* camera = app.get_renderer()->get_camera();
  app.on_key_released(vtest::unmapped_key(72), false);
  EXPECT_EQ(camera->getPolygonMode(), Ogre::PM_WIREFRAME);
  app.on_key_released(vtest::unmapped_key(72), false);
  EXPECT_EQ(camera->getPolygonMode(), Ogre::PM_SOLID);

  // A new window size applies at once and is saved; a size beyond the
  // desktop falls back to the default window and is not saved.
  app.edited_settings.resolution_width = 800;
  app.edited_settings.resolution_height = 600;
  app.edited_settings.music_volume = 0.5f;
  app.apply_settings();
  app.on_frame_end(1.0f / 60.0f);
  EXPECT_EQ(window->getWidth(), 800u);
  EXPECT_EQ(window->getHeight(), 600u);
  std::string config = vtest::read_text(user / "config.ini");
  EXPECT_NE(config.find("ResolutionWidth:800\n"), std::string::npos);
  EXPECT_NE(config.find("MusicVolume:0.5\n"), std::string::npos);
  EXPECT_EQ(app.configuration.get_entry("MusicVolume").get_value(), "0.5");

  app.edited_settings.resolution_width = 9000;
  app.edited_settings.resolution_height = 7000;
  app.apply_settings();
  app.on_frame_end(1.0f / 60.0f);
  EXPECT_EQ(window->getWidth(), 1024u);
  config = vtest::read_text(user / "config.ini");
  EXPECT_NE(config.find("ResolutionWidth:800\n"), std::string::npos);
  EXPECT_EQ(config.find("9000"), std::string::npos);
  app.shutdown();
}

// F10 in verbose mode turns the debug drawing on and off: the collision
// drawing of the debug renderer and the 3D views' own debug display.
TEST(WindowStartup, DebugKeyShowsTheViewsDebugDisplay) {
  const qapf::CommandlineParser parser("--screen.fullscreen=0 --screen.vsync=0 --verbose",
                                       "velmora", "./");
  ov::VovuvozaApplication::tOptions options;
  options.match_data = false;
  const bool verbose = ov::g_verbose;
  ov::VovuvozaApplication app(parser, options);
  app.initialize();
  ASSERT_TRUE(ov::g_verbose);
  ov::MVCRendererOgre3D* views = app.get_main_renderer();
  ASSERT_NE(views, nullptr);
  EXPECT_FALSE(views->show_debug_views());
  app.on_key_released(vtest::unmapped_key(68), false);
  EXPECT_TRUE(views->show_debug_views());
  app.on_key_released(vtest::unmapped_key(68), false);
  EXPECT_FALSE(views->show_debug_views());
  app.shutdown();
  ov::g_verbose = verbose;
}

}  // namespace
