// The application and the game's services with a window: in this process,
// the message box, screenshots and the window's size reaching the GUI; in
// the real executable, every developer sandbox opened by name.

#include "ShellTestSupport.h"

#include "gui/GuiWidgets.h"
#include "gui/MessageBox.h"
#include "shell/Application.h"
#include "shell/GameServices.h"

#include <qInput/InputEvents.h>
#include <qInput/InputManager.h>
#include <qapf/CommandlineParser.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

namespace {

namespace fs = std::filesystem;

// The application with the game's services, in this process: an error is
// shown in the message box over the splash placeholder, Return closes the
// box and then goes on to the main menu, a screenshot leaves the GUI out
// when asked, and a new window size reaches the GUI.
TEST(WindowStartup, GameServicesInProcess) {
  const qapf::CommandlineParser parser("--screen.fullscreen=0 --screen.vsync=0", "velmora", "./");
  ov::VovuvozaApplication::tOptions options;
  options.match_data = false;
  ov::VovuvozaApplication app(parser, options);
  const std::unique_ptr<ov::GameServices> services = ov::plug_in_game_services(app, parser);
  // The placeholders' own navigation: the splash and main menu stay
  // placeholders here.
  app.set_state_factory("SplashScreens", nullptr);
  app.set_state_factory("MainMenu", nullptr);
  app.initialize();
  ov::gui::GuiSystem& gui = *services->gui->get_gui_system();
  ASSERT_TRUE(gui.is_started());
  ASSERT_NE(services->input->get_manager(), nullptr);
  app.on_frame_end(1.0f / 30.0f);
  EXPECT_EQ(services->gui->make_dump_state().top_state, "SplashScreens");

  app.show_error(L"Kein Ball gefunden: Überprüfung läuft");
  app.pre_update(1.0f / 30.0f);
  app.on_frame_end(1.0f / 30.0f);
  ASSERT_TRUE(services->gui->is_message_box_open());
  EXPECT_EQ(gui.get_message_box().get_text(), L"Kein Ball gefunden: Überprüfung läuft");
  EXPECT_EQ(gui.get_message_box().get_owner(), app.get_current_state());

  // Return, as the keyboard reports it: the first closes the box, the
  // second leaves the splash.
  const qInput::tKeyEvent enter{services->input->get_manager()->get_keyboard(), 28};
  services->input->key_released(enter);
  EXPECT_FALSE(services->gui->is_message_box_open());
  EXPECT_EQ(app.get_current_state()->get_name(), "SplashScreens");
  services->input->key_released(enter);
  app.update(1.0f / 30.0f);
  app.on_frame_end(1.0f / 30.0f);
  EXPECT_EQ(app.get_current_state()->get_name(), "MainMenu");
  bool titled = false;
  for (const ov::gui::tCaptionEntry& caption : ov::gui::collect_visible_captions())
    titled = titled || (caption.name == "placeholder_title" && caption.caption == "MainMenu");
  EXPECT_TRUE(titled);

  // F8 with Control takes the picture without the GUI: over a placeholder
  // that is the empty scene, far smaller as PNG than the menu background.
  app.on_key_pressed(vtest::unmapped_key(66), false);
  app.on_frame_end(1.0f / 30.0f);
  const auto with_gui = fs::file_size(app.get_last_screenshot());
  app.on_key_pressed(vtest::unmapped_key(66), true);
  app.on_frame_end(1.0f / 30.0f);
  const auto without_gui = fs::file_size(app.get_last_screenshot());
  EXPECT_LT(without_gui * 4, with_gui);
  app.on_key_pressed(vtest::unmapped_key(66), false);
  app.on_frame_end(1.0f / 30.0f);
  EXPECT_GT(fs::file_size(app.get_last_screenshot()) * 4, with_gui);  // back in the scene

  app.edited_settings.resolution_width = 800;
  app.edited_settings.resolution_height = 600;
  app.apply_settings();
  app.on_frame_end(1.0f / 30.0f);
  EXPECT_EQ(gui.get_view_width(), 800);
  EXPECT_EQ(gui.get_view_height(), 600);
  app.shutdown();
  EXPECT_FALSE(gui.is_started());
  EXPECT_EQ(services->input->get_manager(), nullptr);
}

// Every developer sandbox opens by name: it reaches its state, draws frames
// (a screenshot of the window is taken over it) and the program ends
// cleanly, through Escape where that ends the program, else back through
// the main menu.
TEST(WindowStartup, DeveloperSandboxesOpenByName) {
  const fs::path dir = vtest::scratch_dir("sandboxes");
  const fs::path user = vtest::user_dir();
  struct tCase {
    const char* state;
    const char* steps;   // after the state is up and has drawn a while
    const char* expect;  // a line of its log
  } cases[] = {
      {"SoundTestState", "tap Q\nwait 3\ntap Escape\n", "sound group 24 (1)"},
      {"Marlex", "tap Escape\n", "Marlex: game started"},
      {"CollisionTest", "key_down Right\nwait 10\nkey_up Right\ntap R\ntap Escape\n",
       "CollisionTest: game started"},
      {"aitest", "tap Escape\nstate MainMenu 300\n", "aitest: game started"},
      {"tacticalmovesb", "wait 20\ntap Escape\nstate MainMenu 300\n",
       "tacticalmovesb: game started"},
      {"physicalmoversb", "tap R\nwait 5\ntap Escape\n", "physicalmoversb: body ready"},
      {"motioncontrollersb", "plug Sandbox Pad\nwait 5\ntap Escape\n",
       "motioncontrollersb: body ready"},
      {"catchingsb", "wait 20\ntap Escape\n", "catchingsb: body ready"},
      {"anisandbox", "wait 10\ntap Escape\n", "anisandbox: body ready"},
      {"spsandbox", "plug Sandbox Pad\nwait 20\ntap Escape\n", "spsandbox: game started"},
      {"PlayerFieldSandbox", "tap B\nwait 5\ntap P\nwait 5\ntap Escape\n", "Position: "},
  };
  for (const tCase& c : cases) {
    SCOPED_TRACE(c.state);
    fs::remove(user / "vovuvoza_app.log");
    const fs::path script = dir / (std::string(c.state) + ".txt");
    std::ofstream(script) << "state " << c.state << " 600\nwait 15\ntap F8\nwait 3\n" << c.steps;
    EXPECT_EQ(vtest::run_velmora(
                  {"--screen.fullscreen=0", "--screen.vsync=0",
                   "--start-state=" + std::string(c.state), "--input-script=" + script.string()},
                  40.0),
              0);
    const std::string log = vtest::read_text(user / "vovuvoza_app.log");
    EXPECT_NE(log.find(c.expect), std::string::npos) << log;
    EXPECT_NE(log.find("Screenshot "), std::string::npos) << log;
    EXPECT_EQ(log.find("[ERROR]"), std::string::npos) << log;
    EXPECT_EQ(log.find("Input script failed"), std::string::npos) << log;
  }
}

}  // namespace
