// The screens around the menus: the credits markup, the splash logos and
// their timing, the main menu's entries, the credits scroll and the
// controls picture, each over the staged layouts.
#include "FakeMenuDevices.h"
#include "GuiTestSupport.h"
#include "gui/CreditsText.h"
#include "gui/GuiHost.h"
#include "gui/Localisation.h"
#include "gui/MenuScreens.h"
#include "gui/MessageBox.h"

#include <MyGUI.h>
#include <gtest/gtest.h>
#include <qInput/Keyboard.h>
#include <qapf/BasicApplication.h>

#include <cstdlib>
#include <fstream>
#include <functional>
#include <type_traits>

namespace {

using namespace vtest::keys;

using ov::gui::tCreditsLine;

// Each row feeds one raw line to the parser and pins its kind and text. A trailing carriage return
// is dropped, so is whatever stands before a mark, and the closing brackets may be absent: "lost
// [[Title]]" gives "Title" and "[[x" gives "x".
TEST(CreditsText, MarksAreFoundByTheirCharacters) {
  struct tCase {
    const char* line;
    ov::gui::eCreditsKind kind;
    const char* text;
  };
  // The marks overlap, so the order of tests in the parser matters: "[[Velmora]]" and "[!1 2" both
  // contain a single "[" too, yet must not come out as CREDITS_BIG. A picture mark that is cut
  // short counts as a blank line.
  const tCase cases[] = {
      {"", ov::gui::CREDITS_BLANK, ""},
      {"\r", ov::gui::CREDITS_BLANK, ""},
      {"[[Velmora]]", ov::gui::CREDITS_BIGGEST, "Velmora"},
      {"[[Velmora]]\r", ov::gui::CREDITS_BIGGEST, "Velmora"},
      {"lost [[Title]]", ov::gui::CREDITS_BIGGEST, "Title"},
      {"[[", ov::gui::CREDITS_BIGGEST, ""},
      {"[[x", ov::gui::CREDITS_BIGGEST, "x"},
      {"[Programming]", ov::gui::CREDITS_BIG, "Programming"},
      {"[Programming]\r", ov::gui::CREDITS_BIG, "Programming"},
      {"before [Heading]", ov::gui::CREDITS_BIG, "Heading"},
      {"[", ov::gui::CREDITS_BIG, ""},
      {"Jorun Kalvestad", ov::gui::CREDITS_SMALL, "Jorun Kalvestad"},
      {"Pavo Merlanić\r", ov::gui::CREDITS_SMALL, "Pavo Merlanić"},
      {"[!", ov::gui::CREDITS_BLANK, ""},
      {"[!1 2", ov::gui::CREDITS_BLANK, ""},
  };
  for (const tCase& c : cases) {
    const tCreditsLine l = ov::gui::parse_credits_line(c.line);
    EXPECT_EQ(l.kind, c.kind) << c.line;
    EXPECT_EQ(l.text, c.text) << c.line;
  }
  // The first two numbers are the size on screen and the last two before the file name are the
  // texture's size. The pair of zeros between them is parsed over but not checked here.
  const tCreditsLine p = ov::gui::parse_credits_line("[!200 100 0 0 256 128 logo_velmora.png!]\r");
  EXPECT_EQ(p.kind, ov::gui::CREDITS_PICTURE);
  EXPECT_EQ(p.text, "logo_velmora.png");
  EXPECT_EQ(p.width, 200);
  EXPECT_EQ(p.height, 100);
  EXPECT_EQ(p.tex_width, 256);
  EXPECT_EQ(p.tex_height, 128);
  // Three lines: "a", a blank one and "[b]". The line break at the very end does not start a
  // fourth.
  EXPECT_EQ(ov::gui::parse_credits("a\r\n\r\n[b]\r\n").size(), 3u);
}

using vtest::TestKeyboard;

// One object plays both hosts a screen talks to. Whatever a screen asks of the application is only
// counted or stored here, so a test can compare it afterwards and even quitting leaves the test
// running.
class MenuHost : public ov::gui::IGuiHost, public ov::gui::IMenuHost {
 public:
  ov::gui::GuiSystem* get_gui_system() override { return &vtest::gui_system(); }
  const ov::LocalisationManager* get_localisation() const override { return &texts; }
  qInput::InputManager* get_input_manager() override { return nullptr; }
  ov::tActionEvent get_actions(const ov::tDeviceEvent& event) const override {
    // The device is compared by address, so a key event has to carry this host's own keyboard to
    // mean anything; the fixture's key() sees to that.
    if (event.device != &keyboard) return ov::unmapped(event);
    return vtest::menu_keys(event);
  }
  bool is_message_box_open() const override {
    return vtest::gui_system().get_message_box().is_open();
  }
  void close_message_box() override { vtest::gui_system().get_message_box().close_request(); }

  void set_music_mode(int mode) override { music.push_back(mode); }
  void stop_all_sounds() override { ++stops; }
  void offer_menu_device(const qInput::InputDevice* device) override { offered = device; }
  void clear_match_result() override { ++cleared; }
  void apply_settings() override { ++applied; }
  // The credits show this behind a prefix, as "Build T100".
  std::string version_text() const override { return "T100"; }
  void quit_application() override { ++quits; }
  // The screens opened in these tests have to get by with no configuration manager, no device map
  // and an empty team list.
  ov::ConfigurationManager* get_configuration_manager() override { return nullptr; }
  ov::DeviceMap* get_first_device_map() override { return nullptr; }
  std::vector<ov::gui::tTeamInfo> get_teams() const override { return {}; }
  void start_match_setup(const ov::gui::tMatchChoice&) override {}

  ov::LocalisationManager texts;
  TestKeyboard keyboard;
  // Holds each requested mode in call order, so comparing it with {0} proves both the mode and
  // that it was asked for just once.
  std::vector<int> music;
  int stops = 0, cleared = 0, applied = 0, quits = 0;
  const qInput::InputDevice* offered = nullptr;
};

// A screen the menus open, standing in for those built elsewhere.
class MenuPlaceholder : public qapf::BasicApplicationState {
 public:
  // The name is a parameter so that one class can be registered under several state names, which
  // is how the menus address their targets.
  explicit MenuPlaceholder(const std::string& name) : BasicApplicationState(name) {}
  void update(float) override {}
  void render(float) override {}
};

class MenuScreens : public ::testing::Test {
 protected:
  // Runs before the suite's first SetUp, so the shared GUI system is there before a log mark is
  // taken.
  static void SetUpTestSuite() { vtest::gui_system(); }
  void SetUp() override {
    // The mark comes before any screen is opened; TearDown then judges the log lines of this test
    // and not those of earlier ones.
    log_mark_ = vtest::gui_log_mark();
    host_.texts.load_language_file(vtest::stage_dir() + "/data/lang/en.xml");
    for (const char* name :
         {"FastGameOptions", "AppTournamentLoad", "SevenmeterMenu", "AppOptions", "Below"})
      app_.register_state<MenuPlaceholder>(name);
  }
  void TearDown() override {
    // The order counts: the screens are popped, a frame is drawn without them, and the log is read
    // last, so problems raised while closing or in that frame fail the test as well.
    app_.pop_all_states();
    vtest::render_gui_frame();
    EXPECT_EQ(vtest::gui_log_problems(log_mark_), "");
  }
  // Registers a screen and wires it up but does not show it. The hosts must be set before the test
  // pushes the state, because activation already uses them, as the splash's sound stop shows.
  template <class T, class... Args>
  T* open(Args&&... args) {
    app_.register_state<T>(std::forward<Args>(args)...);
    T* state = app_.get_state<T>();
    state->set_gui_host(&host_);
    // The condition is settled at compile time, so for AppControllerScreen the call is not
    // compiled at all; that screen gets the GUI host alone.
    if constexpr (!std::is_same_v<T, ov::AppControllerScreen>) state->set_menu_host(&host_);
    return state;
  }
  // Press and release come together with no update between them, so a tap moves the selection once
  // and leaves no key held.
  void key(ov::AppGuiBaseState* s, int code) {
    s->key_pressed({&host_.keyboard, code});
    s->key_released({&host_.keyboard, code});
  }
  // The next request applied.
  void step() { app_.update(0.0f); }
  std::string top() const {
    return app_.get_current_state() ? app_.get_current_state()->get_name() : "";
  }
  static std::string caption(MyGUI::Widget* w) {
    return w ? w->castType<MyGUI::TextBox>()->getCaption().asUTF8() : "<none>";
  }
  // Does nothing unless the environment variable names a folder. Otherwise the screen is activated
  // anew for each window size, which loses its progress; after_activate brings it back to the
  // moment worth picturing.
  void shots(const std::string& name, ov::AppGuiBaseState* s,
             const std::function<void()>& after_activate = {}) {
    const char* dir = std::getenv("VELMORA_GUI_SHOTS");
    if (!dir) return;
    for (const auto& [w, h] : {std::pair{1024u, 768u}, std::pair{1280u, 720u}}) {
      vtest::resize_gui_window(w, h);
      s->on_deactivate();
      s->on_activate();
      if (after_activate) after_activate();
      vtest::save_gui_screenshot(std::string(dir) + "/" + name + "_" + std::to_string(w) + "x" +
                                 std::to_string(h) + ".png");
    }
    // Leaves the usual window size and a freshly activated screen, without calling after_activate.
    // Code after shots() must therefore not count on progress made before it, nor on the host's
    // counters staying the same.
    vtest::resize_gui_window(1024, 768);
    s->on_deactivate();
    s->on_activate();
  }

  // Declared before app_ and so destroyed after it: the screens registered there are given a
  // pointer to this host.
  MenuHost host_;
  size_t log_mark_ = 0;
  qapf::BasicApplication app_;
};

// The logo's timer runs down from 3.4 s, driven by on_frame_end. The first 0.2 s fade it in, the
// last 0.2 s fade it out, and a key has an effect only in the time between.
TEST_F(MenuScreens, SplashFadesEachLogoAndWaitsForAKeyAfterTheLast) {
  app_.register_state<MenuPlaceholder>("MainMenu");
  ov::AppSplashScreens* splash = open<ov::AppSplashScreens>();
  app_.do_push_state("SplashScreens");
  ASSERT_EQ(splash->get_logo_count(), 3);
  EXPECT_EQ(host_.stops, 1);
  EXPECT_EQ(host_.cleared, 1);
  MyGUI::Widget* first = splash->get_logo(0);
  EXPECT_TRUE(first->getVisible());
  EXPECT_FLOAT_EQ(splash->get_logo_timer(), 3.4f);

  splash->on_frame_end(0.1f);  // fading in
  EXPECT_NEAR(first->getAlpha(), 0.5f, 1e-4f);
  key(splash, KEY_RETURN);  // ignored while fading
  EXPECT_NEAR(splash->get_logo_timer(), 3.3f, 1e-4f);
  // The key left the timer alone during the fade, but its device was still offered as the menu
  // device.
  EXPECT_EQ(host_.offered, &host_.keyboard);
  splash->on_frame_end(0.2f);  // standing
  EXPECT_FLOAT_EQ(first->getAlpha(), 1.0f);
  key(splash, KEY_RETURN);  // cuts it short: the fade-out starts
  EXPECT_FLOAT_EQ(splash->get_logo_timer(), 0.2f);
  // Half of the 0.2 s fade-out is left, hence alpha 0.5. The music waits until this first logo is
  // completely over.
  splash->on_frame_end(0.1f);
  EXPECT_NEAR(first->getAlpha(), 0.5f, 1e-4f);
  EXPECT_TRUE(host_.music.empty());
  splash->on_frame_end(0.15f);  // over: the next logo, and the menu music
  EXPECT_FALSE(first->getVisible());
  EXPECT_EQ(splash->get_current_logo(), 1);
  EXPECT_EQ(host_.music, std::vector<int>{0});
  EXPECT_TRUE(splash->get_logo(1)->getVisible());

  // Two logos are left and need 6.8 s. The current index then ends at 3, one past the last logo,
  // which is the state that waits for a key.
  for (int i = 0; i < 100; ++i) splash->on_frame_end(0.1f);  // 10 s: every logo done
  EXPECT_EQ(splash->get_current_logo(), 3);
  EXPECT_TRUE(splash->get_logo(2)->getVisible());  // the last logo stays
  EXPECT_FLOAT_EQ(splash->get_logo(2)->getAlpha(), 1.0f);
  // The hint pulses between 0.7 and 1.0, so only the range can be checked.
  const float a = splash->find_widget("press_a_key")->getAlpha();
  EXPECT_GE(a, 0.7f);
  EXPECT_LE(a, 1.0f);
  EXPECT_EQ(host_.music, std::vector<int>{0});
  shots("splash", splash, [&] {
    // After the new activation all three logos run from the start and take 10.2 s; the 100 frames
    // used above would end too early.
    for (int i = 0; i < 110; ++i) splash->on_frame_end(0.1f);
  });
  // If pictures were taken the splash has just started again, so it is run to its waiting state
  // once more. Otherwise these frames change nothing but the pulse.
  for (int i = 0; i < 110; ++i) splash->on_frame_end(0.1f);
  key(splash, KEY_RETURN);
  // The splash asks to be replaced, not popped. The request is only read here, as no step()
  // applies it.
  EXPECT_EQ(app_.get_pending_request().kind, qapf::SR_CHANGE);
  EXPECT_EQ(app_.get_pending_request().state_name, "MainMenu");
}

// A full swing takes 2 / 1.75 s, about 1.14 s: from 0.7 up to 1.0 in the first half and back down
// in the second.
TEST(Pulse, SwingsBetweenItsBaseAndTop) {
  ov::tPulse p;
  p.update(0.0f);
  EXPECT_NEAR(p.value, 0.7f, 1e-5f);
  p.update(1.0f / 1.75f);  // half a period
  EXPECT_NEAR(p.value, 1.0f, 1e-5f);
  p.update(1.0f / 1.75f);
  EXPECT_NEAR(p.value, 0.7f, 1e-5f);
}

TEST_F(MenuScreens, MainMenuOpensEachEntryAndShowsItsInfo) {
  ov::AppMainMenu* menu = open<ov::AppMainMenu>();
  app_.do_push_state("MainMenu");
  ASSERT_EQ(menu->get_row_count(), 6);
  EXPECT_EQ(host_.music, std::vector<int>{0});
  EXPECT_EQ(host_.cleared, 1);
  EXPECT_EQ(menu->get_selected_button()->getName(), "startgame");
  EXPECT_EQ(caption(menu->get_info_text()), "Play a single match between two nations.");
  shots("main_menu", menu);

  const std::pair<int, const char*> entries[] = {
      {0, "FastGameOptions"}, {1, "AppTournamentLoad"}, {2, "SevenmeterMenu"}, {3, "AppOptions"}};
  for (const auto& [row, target] : entries) {
    while (menu->get_current_row() != row) key(menu, KEY_DOWN);
    // Return only files a request; the target comes on top when step() applies it. The pointer is
    // hidden while the menu is covered, and after the pop the menu shows it again with the same
    // row selected.
    key(menu, KEY_RETURN);
    step();
    EXPECT_EQ(top(), target);
    EXPECT_FALSE(MyGUI::PointerManager::getInstance().isVisible());
    app_.do_pop_state();  // the menu resumes
    EXPECT_EQ(top(), "MainMenu");
    EXPECT_TRUE(MyGUI::PointerManager::getInstance().isVisible());
    EXPECT_EQ(menu->get_current_row(), row);
  }
  // The loop ended on row 3, so four steps up go through 2, 1 and 0 and then wrap to row 5, the
  // exit.
  key(menu, KEY_UP);
  key(menu, KEY_UP);
  key(menu, KEY_UP);
  key(menu, KEY_UP);  // wraps to the last
  EXPECT_EQ(menu->get_selected_button()->getName(), "exit");
  EXPECT_EQ(caption(menu->get_info_text()), "Leave the game.");
  key(menu, KEY_RETURN);
  EXPECT_EQ(host_.quits, 1);
  key(menu, KEY_ESCAPE);
  EXPECT_EQ(host_.quits, 2);
}

TEST_F(MenuScreens, CreditsScrollUpAndCloseByThemselves) {
  const std::string path =
      std::string(std::getenv("TEST_TMPDIR") ? std::getenv("TEST_TMPDIR") : "/tmp") +
      "/credits_test.txt";
  {
    // Binary mode keeps the carriage returns as written on every platform. The enclosing block
    // closes the file before the screen opens it.
    std::ofstream f(path, std::ios::binary);
    f << "[[Velmora]]\r\n\r\n[Programming]\r\nJorun Kalvestad\r\n"
         "[!200 100 0 0 256 128 logo_velmora.png!]\r\nlast\r\n";
  }
  ov::AppCredits* credits = open<ov::AppCredits>(path);
  // Gives the closing credits a state to return to, which the last check looks for.
  app_.do_push_state("Below");
  app_.do_push_state("AppCredits");
  MyGUI::Widget* box = credits->get_container();
  ASSERT_NE(box, nullptr);
  // The line heights are read from the layout's template widgets, so the sums below hold even if
  // the layout's sizes change.
  const int small = credits->find_widget("credits_small")->getHeight();
  const int big = credits->find_widget("credits_big")->getHeight();
  const int biggest = credits->find_widget("credits_biggest")->getHeight();
  EXPECT_FALSE(credits->find_widget("credits_small")->getVisible());
  // One term per line of the file after the fixed 10. The blank line takes the small height but
  // makes no widget, so six lines give five children.
  EXPECT_EQ(box->getHeight(), 10 + biggest + small + big + small + 100 + small);
  // The box starts 800 pixels down and has to travel that far plus its own height at 100 pixels a
  // second.
  EXPECT_FLOAT_EQ(credits->get_duration(), (box->getHeight() + 800.0f) / 100.0f);
  EXPECT_EQ(box->getTop(), 800);
  ASSERT_EQ(box->getChildCount(), 5u);
  EXPECT_EQ(caption(box->getChildAt(0)), "Velmora");
  EXPECT_EQ(caption(box->getChildAt(1)), "Programming");
  MyGUI::Widget* picture = box->getChildAt(3);
  // The name carries the picture's offset in the text, summed over the four lines above it. Its
  // left edge is 324, which centres 200 pixels in 848.
  EXPECT_EQ(picture->getName(), "image" + std::to_string(biggest + small + big + small));
  EXPECT_EQ(picture->getCoord(), MyGUI::IntCoord((848 - 200) / 2, picture->getTop(), 200, 100));
  EXPECT_EQ(caption(box->getChildAt(4)), "last");
  EXPECT_EQ(caption(credits->find_widget("versioninfo")), "Build T100");

  credits->update(1.0f);
  EXPECT_EQ(box->getTop(), 700);  // 100 pixels a second
  // When the loop ends the screen has run for at least its duration, for instance 14 s for one of
  // 13.2 s, and has still not asked to close. The next update does.
  for (float t = 1.0f; t < credits->get_duration(); t += 1.0f) credits->update(1.0f);
  EXPECT_EQ(app_.get_pending_request().kind, qapf::SR_NONE);  // the last step closes
  credits->update(1.0f);
  EXPECT_EQ(app_.get_pending_request().kind, qapf::SR_POP);
  step();
  EXPECT_EQ(top(), "Below");
}

TEST_F(MenuScreens, CreditsLeaveOnBackAndTheShippedFileReads) {
  ov::AppCredits* credits = open<ov::AppCredits>(vtest::stage_dir() + "/credits.txt");
  app_.do_push_state("Below");
  app_.do_push_state("AppCredits");
  ASSERT_NE(credits->get_container(), nullptr);
  EXPECT_GT(credits->get_container()->getChildCount(), 20u);
  shots("credits", credits, [&] {
    // Six seconds bring the box from 800 up to 200, so the picture has text in it.
    for (int i = 0; i < 6; ++i) credits->update(1.0f);
  });
  key(credits, KEY_ESCAPE);
  EXPECT_EQ(app_.get_pending_request().kind, qapf::SR_POP);
}

// The back button's look "backtomenu1" lies over the layout's "backtomenu"
// and goes back on a click, as that one does.
TEST_F(MenuScreens, CreditsBackButtonLookLiesOverTheBackButton) {
  ov::AppCredits* credits = open<ov::AppCredits>(vtest::stage_dir() + "/credits.txt");
  app_.do_push_state("Below");
  app_.do_push_state("AppCredits");
  MyGUI::Widget* back = credits->find_widget("backtomenu");
  MyGUI::Widget* look = credits->find_widget("backtomenu1");
  ASSERT_NE(back, nullptr);
  ASSERT_NE(look, nullptr);
  // Coordinates are relative to the parent, so this proves the overlap together with the next
  // check, that the look hangs directly on the layout's root.
  EXPECT_EQ(look->getCoord(), back->getCoord());
  EXPECT_EQ(look->getParent(), credits->get_layout_widgets().front());
  EXPECT_TRUE(back->getVisible());
  EXPECT_EQ(caption(look), caption(back));
  // Fires the click handler directly, so no mouse position or window scale is involved.
  look->eventMouseButtonClick(look);
  EXPECT_EQ(app_.get_pending_request().kind, qapf::SR_POP);
  step();
  EXPECT_EQ(top(), "Below");
  // Opened again, the screen has one such button.
  app_.do_push_state("AppCredits");
  MyGUI::VectorWidgetPtr looks;
  // Collects every match below the root, so a button left over from the first activation would
  // make it two.
  credits->get_layout_widgets().front()->findWidgets("backtomenu1", looks);
  EXPECT_EQ(looks.size(), 1u);
}

TEST_F(MenuScreens, TheControlsPictureFollowsItsOpener) {
  ov::AppControllerScreen* screen = open<ov::AppControllerScreen>();
  app_.do_push_state("Below");
  // The flag is read when the screen is activated, so it has to be set before the push. The same
  // object is pushed again below with the other value and loads the other picture.
  screen->set_seven_meter(true);
  app_.do_push_state("AppControllerScreen");
  EXPECT_NE(screen->find_widget("seven_controls"), nullptr);
  EXPECT_EQ(screen->find_widget("match_controls"), nullptr);
  EXPECT_FALSE(screen->find_widget("loading_info")->getVisible());
  shots("controls_7m", screen);
  key(screen, KEY_RETURN);
  step();
  EXPECT_EQ(top(), "Below");
  screen->set_seven_meter(false);
  app_.do_push_state("AppControllerScreen");
  EXPECT_NE(screen->find_widget("match_controls"), nullptr);
  EXPECT_EQ(screen->find_widget("seven_controls"), nullptr);
  shots("controls_match", screen);
}

}  // namespace
