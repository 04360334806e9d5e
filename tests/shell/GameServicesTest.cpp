// The game's input service without a window: pads plugged in while the
// game runs get a key map and steer the application messages; unplugged,
// they leave no map in the list and no device behind a map still held.

#include "LogCapture.h"
#include "ShellTestSupport.h"

#include "devices/InputAction.h"
#include "devices/ScriptedInput.h"
#include "shell/Application.h"
#include "shell/GameServices.h"
#include "tournament/TournamentRecord.h"

#include <qInput/InputManager.h>
#include <qInput/SdlInputManager.h>
#include <qapf/BasicApplication.h>
#include <qapf/CommandlineParser.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

struct MessageRecorder : ov::AppMessageListener {
  void on_app_message(const ov::AppMessage& message) override {
    heard.push_back({message.type, message.device_map});
  }
  std::vector<std::pair<int, const ov::DeviceMap*>> heard;
};

// Runs frames (the pads' script, then the input) until done or 30 frames.
template <class Done>
bool run_frames(ov::ScriptedInput& pads, ov::GameInputService& input, Done done) {
  for (int frame = 0; frame < 30; ++frame) {
    pads.tick();
    input.update();
    if (done()) return true;
  }
  return false;
}

fs::path staged_input_folder() {
  const char* stage = std::getenv("VELMORA_STAGE_DIR");
  return fs::path(stage ? stage : ".") / "input";
}

TEST(GameInput, PadPluggedWhileRunningGetsAKeyMapAndUnpluggedLeavesNothing) {
  qapf::BasicApplication application;
  ov::NullGuiService gui;
  ov::GameInputService::tFolders folders;
  folders.user = vtest::scratch_dir("input-user").string() + "/";
  folders.install = staged_input_folder().string() + "/";
  // The user's own key map for this pad: "continue" on north (3).
  std::ofstream(folders.user + "Wiring_Test_Pad.ini")
      << "device=gamepad\n[MAP]\ncontinue=3\npause=9\n";
  ov::GameInputService input(application, gui, folders);
  MessageRecorder messages;
  input.get_app_messages().add_listener(&messages);
  input.start(0, nullptr);
  ASSERT_NE(input.get_manager(), nullptr);
  ASSERT_EQ(input.get_device_names().size(), 1u);

  ov::ScriptedInput pads;
  pads.plug_pad("Wiring Test Pad").wait_ticks(2).tap_pad_button(0, 1).tap_pad_button(0, 3);
  ASSERT_TRUE(run_frames(pads, input, [&] { return pads.is_done(); }));
  input.update();
  const std::vector<std::string> names = input.get_device_names();
  ASSERT_EQ(names.size(), 2u);
  EXPECT_EQ(names[1], "Wiring Test Pad");
  std::shared_ptr<ov::DeviceMap> held = input.get_device_maps().get_maps().back();
  ASSERT_FALSE(held->is_keyboard());
  ASSERT_NE(held->get_device(), nullptr);
  // The user's copy, not the installation's (continue on south, 1).
  EXPECT_EQ(held->get_code(ov::IA_CONTINUE), 3);
  EXPECT_EQ(held->get_code(ov::IA_PAUSE), 9);
  EXPECT_TRUE(gui.get_messages().empty());
  // South (1) means nothing now; north (3) confirms, once.
  ASSERT_EQ(messages.heard.size(), 1u);
  EXPECT_EQ(messages.heard[0].first, ov::AM_CONFIRM);
  EXPECT_EQ(messages.heard[0].second, held.get());

  pads.unplug_pad(0);
  ASSERT_TRUE(run_frames(pads, input, [&] { return input.get_device_names().size() == 1; }));
  EXPECT_EQ(input.get_manager()->get_gamepad_count(), 0u);
  EXPECT_EQ(held->get_device(), nullptr);
  EXPECT_EQ(held->get_code(ov::IA_CONTINUE), 3);  // still readable while held
  EXPECT_EQ(input.get_device_maps().get_device_map(nullptr), nullptr);

  input.shutdown();
  EXPECT_EQ(input.get_manager(), nullptr);
  EXPECT_EQ(held->get_code(ov::IA_PAUSE), 9);
  input.get_app_messages().remove_listener(&messages);
}

TEST(GameInput, PadWithoutAnyKeyMapIsReportedThroughTheGui) {
  qapf::BasicApplication application;
  ov::NullGuiService gui;
  ov::GameInputService::tFolders folders;
  folders.user = vtest::scratch_dir("input-user-empty").string() + "/";
  folders.install = vtest::scratch_dir("input-install-empty").string() + "/";
  ov::GameInputService input(application, gui, folders);
  input.start(0, nullptr);
  ASSERT_NE(input.get_manager(), nullptr);
  input.update();
  const std::size_t before = gui.get_messages().size();  // the keyboard's may come too
  ov::ScriptedInput pads;
  pads.plug_pad("Unknown Pad");
  ASSERT_TRUE(run_frames(pads, input, [&] { return input.get_device_names().size() == 2; }));
  // The message comes once, with the key's text (the null GUI has none).
  input.update();
  ASSERT_EQ(gui.get_messages().size(), before + 1);
  EXPECT_EQ(gui.get_messages().back(), L"err_no_gamepad_profile");
}

// Input devices that cannot start: the log says so, the game goes on
// without them.
TEST(GameInput, AManagerThatCannotStartIsLoggedAndLeftOut) {
  qapf::BasicApplication application;
  ov::NullGuiService gui;
  ov::GameInputService input(application, gui);
  input.set_manager_start([](qInput::SdlInputManager&) { return false; });
  vtest::LogCapture log;
  input.start(0, nullptr);
  EXPECT_TRUE(log.contains("InputManager konnte während des Startes nicht initialisiert werden."));
  EXPECT_EQ(input.get_manager(), nullptr);
  input.update();  // goes on without devices
  EXPECT_TRUE(input.get_device_maps().get_maps().empty());
}

// The language's file is read as a start-up step: a code without a file
// (also the empty one of a language.ini without the key) fails it, naming
// the file; English reads.
TEST(GameGui, TheLanguageFileIsReadOrTheStartFailsNamingIt) {
  qapf::BasicApplication application;
  for (const char* code : {"", "xx"}) {
    ov::GameGuiService gui(application, code);
    try {
      gui.load_language();
      ADD_FAILURE() << "no language file for \"" << code << "\" read";
    } catch (const std::exception& e) {
      EXPECT_NE(std::string(e.what()).find("data/lang/" + std::string(code) + ".xml"),
                std::string::npos)
          << e.what();
    }
  }
  ov::GameGuiService english(application, "en");
  english.load_language();
  EXPECT_NE(english.get_text("mm_quickmatch"), L"mm_quickmatch");
}

// A script that cannot be read is refused with its path.
TEST(GameInput, UnreadableScriptIsRefused) {
  qapf::BasicApplication application;
  ov::NullGuiService gui;
  ov::GameInputService input(application, gui);
  std::string error;
  const fs::path dir = vtest::scratch_dir("script");
  EXPECT_FALSE(input.load_script((dir / "missing.txt").string(), error));
  EXPECT_NE(error.find("missing.txt"), std::string::npos);
  std::ofstream(dir / "bad.txt") << "tap Return\nfly away\n";
  EXPECT_FALSE(input.load_script((dir / "bad.txt").string(), error));
  EXPECT_FALSE(input.has_script());
  std::ofstream(dir / "good.txt") << "state SplashScreens 5\ntap Return\n";
  EXPECT_TRUE(input.load_script((dir / "good.txt").string(), error)) << error;
  EXPECT_TRUE(input.has_script());
}

// A windowless game and an input script of one line run for six frames.
class GameInputScript : public ::testing::Test {
 protected:
  static ov::VovuvozaApplication::tOptions windowless() {
    ov::VovuvozaApplication::tOptions options;
    options.window = false;
    options.match_data = false;
    return options;
  }
  // Whether the script failed (its wait ran out).
  bool script_fails(const std::string& line) {
    std::ofstream(dir_ / "script.txt") << line << "\n";
    ov::NullGuiService gui;
    ov::GameInputService input(application, gui);
    std::string error;
    EXPECT_TRUE(input.load_script((dir_ / "script.txt").string(), error)) << error;
    for (int frame = 0; frame < 6; ++frame) input.update();
    return input.script_failed();
  }

  const qapf::CommandlineParser parser_{"", "velmora", "./"};
  ov::VovuvozaApplication application{parser_, windowless()};
  const fs::path dir_ = vtest::scratch_dir("script");
};

// A script asks the game whether its tournament is over: only a loaded
// tournament saved as finished is.
TEST_F(GameInputScript, SeesWhetherTheTournamentIsOver) {
  const struct {
    const char* name;
    int phase;
    bool over;
  } cases[] = {
      {"", ov::TP_FINISHED, false},
      {"Coast Trophy", ov::TP_FINAL, false},
      {"Coast Trophy", ov::TP_FINISHED, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.name) + " " + std::to_string(c.phase));
    application.tournament.name = c.name;
    application.tournament.match_progress = c.phase;
    EXPECT_EQ(script_fails("until tournament_over 3"), !c.over);
  }
}

// "top_NAME" asks for the state on top in any state, "!top_NAME" for its
// absence: with no state on top none is there.
TEST_F(GameInputScript, SeesWhichStateIsOnTop) {
  const struct {
    const char* wait;
    bool met;
  } cases[] = {
      {"until top_MainMenu 3", false}, {"until !top_MainMenu 3", true}, {"until top_ 3", false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.wait);
    EXPECT_EQ(script_fails(c.wait), !c.met);
  }
}

}  // namespace
