// The application without a window: start-up, states, the loop's records,
// shut-down files, failed start-ups and the crash folder.

#include "ShellTestSupport.h"

#include "shell/Application.h"
#include "shell/CrashHandler.h"
#include "shell/StateTable.h"

#include <qapf/CommandlineParser.h>
#include <qapf/Paths.h>

#include <OgreRoot.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <memory>

namespace {

namespace fs = std::filesystem;

// Counts line ends, so a last line without one is not included.
std::size_t line_count(const fs::path& path) {
  const std::string text = vtest::read_text(path);
  return static_cast<std::size_t>(std::count(text.begin(), text.end(), '\n'));
}

// A state that asks to quit when activated (so the loop ends at once).
class QuittingState : public qapf::BasicApplicationState {
 public:
  QuittingState() : BasicApplicationState("MainMenu") {}
  // The empty name is the request to quit. It is sent from update, so the state must be the
  // current one before it can end the loop.
  void update(float) override { get_application()->change_state(""); }
};

// Deletes the settings and timing files an earlier test may have left, so that each test starts
// from default settings and sees only its own output. Removing a file that is not there is no
// error.
struct ApplicationFixture : ::testing::Test {
  void SetUp() override {
    user = vtest::user_dir();
    for (const char* f : {"config.ini", "overall_logic_timings.csv", "overall_render_timings.csv"})
      fs::remove(user / f);
  }
  // Match data is off by default; only the test that looks at match_setup asks for it.
  ov::VovuvozaApplication::tOptions headless(bool match_data = false) {
    ov::VovuvozaApplication::tOptions o;
    o.window = false;
    o.match_data = match_data;
    return o;
  }
  fs::path user;
};

TEST_F(ApplicationFixture, StartsTheStartUpStateRunsAndWritesItsFiles) {
  { std::ofstream(user / "config.ini") << "ResolutionWidth:0\nMasterVolume:3\nTextureQuality:9\n"; }
  const qapf::CommandlineParser parser("--quit-after-frames=40 --disable-passive-play", "velmora",
                                       "./");
  // Held by pointer so that the test can destroy the application midway and then look at the
  // files.
  auto app = std::make_unique<ov::VovuvozaApplication>(parser, headless(true));
  std::vector<std::string> stack_at_start;
  int inactive = 0;
  app->set_state_factory("AppOptions",
                         [] { return std::make_unique<ov::PlaceholderState>("AppOptions"); });
  EXPECT_EQ(app->execute(), 0);

  // The repaired settings, written back; the refused value is named.
  EXPECT_EQ(app->settings.resolution_width, 1024);
  // The file asked for width 0, volume 3 and texture quality 9; they come out as 1024, 1.0 and 2.
  EXPECT_FLOAT_EQ(app->settings.master_volume, 1.0f);
  EXPECT_EQ(app->settings.texture_quality, 2);
  EXPECT_EQ(app->get_refused_settings().size(), 1u);
  EXPECT_EQ(app->edited_settings, app->settings);
  const std::string config = vtest::read_text(user / "config.ini");
  EXPECT_NE(config.find("ResolutionWidth:1024\n"), std::string::npos);
  EXPECT_NE(config.find("TextureQuality:2\n"), std::string::npos);
  EXPECT_EQ(std::count(config.begin(), config.end(), '\n'), 12);

  // The default match: GER against FRA, one-minute halves, passive play off.
  ASSERT_NE(app->match_setup.home.team_entry, nullptr);
  ASSERT_NE(app->match_setup.visitor.team_entry, nullptr);
  EXPECT_EQ(app->match_setup.half_time_length, 60);
  EXPECT_FALSE(app->match_setup.passive_play);

  // Every state registered; after the quit the stack is empty.
  for (const std::string& name : ov::state_names()) EXPECT_TRUE(app->has_state(name)) << name;
  EXPECT_TRUE(app->get_stack().empty());
  // States can still be looked up after the quit, although the stack is empty. The cast gives null
  // if the state is of another type, so it is checked before use.
  auto* splash = dynamic_cast<ov::PlaceholderState*>(app->find_state("SplashScreens"));
  ASSERT_NE(splash, nullptr);
  EXPECT_EQ(splash->get_activations(), 1);
  for (const std::string& name : ov::state_names())
    if (name != "SplashScreens")
      inactive += app->find_state(name)->get_status() == qapf::SS_INACTIVE;
  // Counts the states other than SplashScreens that are inactive. The number depends on the table
  // behind state_names and has to change when a state is added or removed there.
  EXPECT_EQ(inactive, 29);
  // Matches the limit of 40 given on the command line.
  EXPECT_EQ(app->get_frame_count(), 40u);
  EXPECT_EQ(app->configuration.get_entry("Resolution").get_value(), "0");
  // Both sizes are copied now because the application is gone when the files are compared with
  // them. Each file must have one line per recorded timing.
  const std::size_t ticks = app->get_logic_timings().size();
  const std::size_t frames = app->get_render_timings().size();
  EXPECT_EQ(frames, 0u);  // nothing is rendered without a window
  app.reset();
  EXPECT_EQ(line_count(user / "overall_logic_timings.csv"), ticks);
  EXPECT_EQ(line_count(user / "overall_render_timings.csv"), frames);
  (void)stack_at_start;
}

TEST_F(ApplicationFixture, ADeveloperOptionStartsAnyStateAndExactlyOneIsActive) {
  const qapf::CommandlineParser parser("--start-state=MainMenu", "velmora", "./");
  ov::VovuvozaApplication app(parser, headless());
  // The factory has to be set before initialize, which puts the start state on the stack.
  app.set_state_factory("MainMenu", [] { return std::make_unique<QuittingState>(); });
  // Calls initialize and update directly instead of execute, so the stack can be examined before
  // the loop has run.
  app.initialize();
  ASSERT_EQ(app.get_stack().size(), 1u);
  EXPECT_EQ(app.get_current_state()->get_name(), "MainMenu");
  EXPECT_NE(dynamic_cast<QuittingState*>(app.get_current_state()), nullptr);
  EXPECT_EQ(app.find_state("SplashScreens")->get_status(), qapf::SS_INACTIVE);
  app.update(1.0f / 30.0f);
  // Either sign of the end is enough: update returning false, or the application no longer running
  // after it.
  EXPECT_FALSE(app.update(1.0f / 30.0f) && app.is_running());
  app.shutdown();
}

TEST_F(ApplicationFixture, AnErrorShownOverAStateWithoutGuiStillReachesTheUser) {
  const qapf::CommandlineParser parser("", "velmora", "./");
  ov::VovuvozaApplication app(parser, headless());
  auto gui = std::make_unique<ov::NullGuiService>();
  // The pointer is taken before the service is moved into the application, which owns it from then
  // on. It may be used only while the application holds the service.
  ov::NullGuiService* shown = gui.get();
  app.set_gui_service(std::move(gui));
  app.initialize();
  app.show_error(L"no pad profile");
  app.update(1.0f / 30.0f);
  app.update(1.0f / 30.0f);
  // The exact list shows that the message arrived and that the two updates did not show it twice.
  EXPECT_EQ(shown->get_messages(), (std::vector<std::wstring>{L"no pad profile"}));
  app.shutdown();
}

TEST_F(ApplicationFixture, ReturnAndEscapeBecomeMessages) {
  const qapf::CommandlineParser parser("", "velmora", "./");
  ov::VovuvozaApplication app(parser, headless());
  struct tListener : ov::AppMessageListener {
    std::vector<int> types;
    void on_app_message(const ov::AppMessage& m) override { types.push_back(m.type); }
  } listener;
  app.messages.add_listener(&listener);
  app.on_key_released(vtest::unmapped_key(28), false);
  app.on_key_released(vtest::unmapped_key(1), false);
  app.on_key_released(vtest::unmapped_key(30), false);  // any other key: no message
  // Code 28 gives message type 0 and code 1 gives type 2, in the order of the releases. The
  // application has not been initialized at this point, so the translation must not depend on
  // that.
  EXPECT_EQ(listener.types, (std::vector<int>{0, 2}));
}

TEST_F(ApplicationFixture, AFailedStartUpEndsNonZeroWithACrashFolder) {
  const fs::path crashes = fs::path(qapf::get_documents_path("screenshots"));
  // Emptied first, so that the one folder expected below can only come from this run.
  fs::remove_all(crashes);
  const qapf::CommandlineParser parser("", "velmora", "./");
  ov::VovuvozaApplication app(parser, headless());
  // The return type is written out because a body that only throws would be deduced as void, which
  // does not fit a state factory.
  app.set_state_factory("MainMenu", []() -> std::unique_ptr<qapf::BasicApplicationState> {
    throw std::runtime_error("The main menu cannot be built: NoMenuLayout");
  });
  // The exception must not leave execute; it comes back as status 1.
  EXPECT_EQ(app.execute(), 1);
  std::vector<fs::path> folders;
  // Iterating over a missing directory throws, so the test also fails if no crash folder was made
  // at all.
  for (const auto& entry : fs::directory_iterator(qapf::get_documents_path("screenshots")))
    folders.push_back(entry.path());
  ASSERT_EQ(folders.size(), 1u);
  // A search limited to position 0 is a test for the prefix.
  EXPECT_EQ(folders[0].filename().string().rfind("ex-", 0), 0u);
  EXPECT_NE(vtest::read_text(folders[0] / "exception.txt")
                .find("The main menu cannot be built: NoMenuLayout"),
            std::string::npos);
  // The game's log is copied as "app.log" and names the error.
  EXPECT_NE(vtest::read_text(folders[0] / "app.log").find("NoMenuLayout"), std::string::npos);
  EXPECT_FALSE(fs::exists(folders[0] / "screenshot.jpg"));  // no window
}

// A start state that does not exist is a mistyped option: a usage message
// and status 2, no crash folder.
TEST_F(ApplicationFixture, AnUnknownStartStateIsAUsageError) {
  const fs::path crashes = fs::path(qapf::get_documents_path("screenshots"));
  // The three forms are an unknown name, an empty value and an option with no value at all. Each
  // must be refused, not taken as a request for the default start state.
  for (const char* line : {"--start-state=NoSuchState", "--start-state=", "--start-state"}) {
    fs::remove_all(crashes);
    const qapf::CommandlineParser parser(line, "velmora", "./");
    ov::VovuvozaApplication app(parser, headless());
    EXPECT_EQ(app.execute(), 2) << line;
    // A missing folder and an empty one both pass. The existence test comes first because is_empty
    // throws on a missing path.
    EXPECT_FALSE(fs::exists(crashes) && !fs::is_empty(crashes)) << line;
  }
}

TEST(CrashHandler, FolderNameAndJpegThroughOgre) {
  // Only the length and the "ex-19" prefix are checked: time 0 falls on 1969-12-31 or 1970-01-01,
  // depending on the local time zone.
  EXPECT_EQ(ov::crash_folder_name(0).size(), std::string("ex-1970-01-01_00_00_00").size());
  EXPECT_EQ(ov::crash_folder_name(0).rfind("ex-19", 0), 0u);
  // A plain image of 32 by 16 pixels with three bytes each, 1536 bytes in all, every one 200.
  const std::vector<unsigned char> rgb(32 * 16 * 3, 200);
  const fs::path dir = vtest::scratch_dir("jpeg");
  EXPECT_FALSE(ov::write_jpeg((dir / "none.jpg").string(), rgb.data(), 32, 16));  // no OGRE yet
  {
    // The image writing needs a living Ogre::Root, so the same call that returned false above
    // succeeds inside this block. The empty names stand for no plugin file and no configuration
    // file.
    Ogre::Root root("", "", (dir / "ogre.log").string());
    ASSERT_TRUE(ov::write_jpeg((dir / "shot.jpg").string(), rgb.data(), 32, 16));
  }
  const std::string bytes = vtest::read_text(dir / "shot.jpg");
  ASSERT_GT(bytes.size(), 4u);
  // A JPEG file begins with the bytes FF D8. The casts are needed because a signed char would hold
  // 0xFF as -1 and the comparison would fail.
  EXPECT_EQ(static_cast<unsigned char>(bytes[0]), 0xFF);
  EXPECT_EQ(static_cast<unsigned char>(bytes[1]), 0xD8);
}

}  // namespace
