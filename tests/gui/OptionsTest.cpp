// The tabbed option screens over the staged options layout: tab switching,
// the slider and the list kinds stepping with held directions (an empty
// value list included), key capture and its ends, the info line, accept
// and back.
#include "FakeMenuDevices.h"
#include "GuiTestSupport.h"
#include "devices/DeviceMap.h"
#include "devices/InputAction.h"
#include "gui/ConfigurationManager.h"
#include "gui/GuiHost.h"
#include "gui/Localisation.h"
#include "gui/MessageBox.h"
#include "gui/SetupScreens.h"
#include "gui/TabMenuControl.h"

#include <MyGUI.h>
#include <gtest/gtest.h>
#include <qInput/Gamepad.h>
#include <qInput/Keyboard.h>
#include <qapf/BasicApplication.h>

#include <cstdlib>

namespace {

using ov::fixed_key_code;
using ov::FK_ARROW_LEFT;
using ov::FK_ARROW_RIGHT;
using ov::FK_ESCAPE;
using ov::FK_NEXT_TAB;
using ov::FK_PREVIOUS_TAB;
using ov::FK_RETURN;
using ov::TabMenuControl;

using vtest::TestKeyboard;
using vtest::TestPad;

// One call of a settings change callback: the entry's name and its new value as text. The equality
// lets the tests search and compare the recorded calls.
struct tChange {
  std::string entry, value;
  bool operator==(const tChange& o) const { return entry == o.entry && value == o.value; }
};

// Plays both host roles for the screens and records what they hand back: setting changes, the
// number of applies and the match choices. Devices, settings and teams are plain public members,
// so a test can alter them between two steps and see how the screen reacts.
class OptionsHost : public ov::gui::IGuiHost, public ov::gui::IMenuHost {
 public:
  // The callbacks made here capture this, so the host must stay at its address for as long as its
  // settings are used; the fixtures hold it as a member for that reason.
  OptionsHost() : keyboard_map(&keyboard, false) {
    auto record = [this](const std::string& n, const std::string& v) { changes.push_back({n, v}); };
    auto add = [&](const std::string& name, const std::string& value,
                   std::vector<std::wstring> values) {
      ov::ConfigurationManager::tEntry e(name, value, false);
      e.set_change_callback(record);
      // The list is captured by value because the callback outlives this constructor. An empty
      // list installs no callback at all, which is how the sliders and TextureQuality come to have
      // no values.
      if (!values.empty()) e.set_value_list_callback([values] { return values; });
      settings.set_entry(e);
    };
    add("MasterVolume", "1", {});
    // The starting values are chosen to need mending: 1.7 lies above the slider's range, "loud" is
    // no number, and Resolution's 9 is past the last of its three values.
    add("MusicVolume", "1.7", {});
    add("SoundVolume", "loud", {});
    add("Resolution", "9", {L"800 x 600", L"1024 x 768", L"1280 x 720"});
    add("TextureQuality", "0", {});  // no values at all
    add("StadionDetails", "1", {L"Low", L"High"});
    add("Reflection", "0", {L"Off", L"On"});
    add("input_devices", "0", {L"Keyboard"});
    for (const char* a : {"left", "right", "up", "down", "pass", "attackpass", "jump_throw",
                          "throw", "select_player", "deke", "grab", "hold", "block", "continue",
                          "pause", "cancel", "sprint"}) {
      // The entry starts with an empty value, so the key name a control shows at first comes from
      // the keyboard map and not from here.
      ov::ConfigurationManager::tEntry e(a, "", false);
      // Closes the loop of a key capture: the new code arrives as decimal text and goes into the
      // map under the action's id, so "28" for "pass" makes get_code(IA_PASS) return 28. std::stoi
      // throws on text that is not a number.
      e.set_change_callback([this](const std::string& n, const std::string& v) {
        changes.push_back({n, v});
        keyboard_map.set_code(ov::get_action_id(n), std::stoi(v));
      });
      settings.set_entry(e);
    }
  }
  // The GUI system is shared by all tests, so whatever a test changes in it, such as window size
  // or pointer position, has to be put back.
  ov::gui::GuiSystem* get_gui_system() override { return &vtest::gui_system(); }
  const ov::LocalisationManager* get_localisation() const override { return &texts; }
  qInput::InputManager* get_input_manager() override { return nullptr; }
  // Counted input frames when a test sets one (-1: every update a frame).
  long long input_frame = -1;
  // A negative input_frame reports that there is no count. With a count set, updates that see the
  // same number belong to one reading of the input.
  bool get_input_frame(std::uint64_t& frame) override {
    if (input_frame < 0) return false;
    frame = static_cast<std::uint64_t>(input_frame);
    return true;
  }
  // Both keyboards get the menu keys, so either can navigate. That makes the capture test
  // meaningful: the second keyboard is ignored there because it is not the map's device, not
  // because its keys are unknown.
  ov::tActionEvent get_actions(const ov::tDeviceEvent& event) const override {
    if (event.device == &pad) return vtest::menu_pad(event);
    if (event.device != &keyboard && event.device != &other_keyboard) return ov::unmapped(event);
    return vtest::menu_keys(event);
  }
  bool is_message_box_open() const override {
    return vtest::gui_system().get_message_box().is_open();
  }
  // Goes through close_request and not destroy, so a box opened to ignore its next close keeps
  // that rule.
  void close_message_box() override { vtest::gui_system().get_message_box().close_request(); }
  void set_music_mode(int) override {}
  void stop_all_sounds() override {}
  void offer_menu_device(const qInput::InputDevice*) override {}
  void clear_match_result() override {}
  void apply_settings() override { ++applied; }
  std::string version_text() const override { return ""; }
  void quit_application() override {}
  ov::ConfigurationManager* get_configuration_manager() override { return &settings; }
  ov::DeviceMap* get_first_device_map() override { return &keyboard_map; }
  // Returns a copy of the current list, so a test that shortens teams affects the next call and no
  // list fetched before.
  std::vector<ov::gui::tTeamInfo> get_teams() const override { return teams; }
  void start_match_setup(const ov::gui::tMatchChoice& choice) override {
    choices.push_back(choice);
  }

  ov::LocalisationManager texts;
  TestKeyboard keyboard, other_keyboard;
  TestPad pad;
  ov::DeviceMap keyboard_map;
  ov::ConfigurationManager settings;
  std::vector<tChange> changes;
  int applied = 0;
  // The database's order; ratings grow with the index.
  std::vector<ov::gui::tTeamInfo> teams = {{"ISL", 60, 61, 62, 63},
                                           {"AUT", 64, 65, 66, 67},
                                           {"SRB", 70, 71, 72, 73},
                                           {"GER", 80, 81, 82, 83},
                                           {"FRA", 84, 85, 86, 87}};
  std::vector<ov::gui::tMatchChoice> choices;
};

// An empty state that lies under the tested screen, so that popping the screen leaves a state on
// the stack.
class OptionsBelow : public qapf::BasicApplicationState {
 public:
  OptionsBelow() : BasicApplicationState("OptionsBelow") {}
  void update(float) override {}
  void render(float) override {}
};

// Runs the option screen in a real application state stack, but feeds key, pad and mouse events
// straight into its handlers and calls update by hand. Time and input therefore advance just as
// each test dictates.
class Options : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { vtest::gui_system(); }
  void SetUp() override {
    // Taken before the screen is created, so that problems logged while it loads and opens count
    // against the test as well.
    log_mark_ = vtest::gui_log_mark();
    host_.texts.load_language_file(vtest::stage_dir() + "/data/lang/en.xml");
    app_.register_state<OptionsBelow>();
    app_.register_state<ov::AppOptions>();
    options_ = app_.get_state<ov::AppOptions>();
    // Both hosts are set before the push, because opening the screen already reads the settings
    // and writes mended values back through them.
    options_->set_gui_host(&host_);
    options_->set_menu_host(&host_);
    app_.do_push_state("OptionsBelow");
    app_.do_push_state("AppOptions");
  }
  void TearDown() override {
    app_.pop_all_states();
    // One more frame is drawn after the states are gone and before the log is read, so problems
    // from closing the screen are caught too. The check below can fail a test whose own
    // expectations all passed.
    vtest::render_gui_frame();
    EXPECT_EQ(vtest::gui_log_problems(log_mark_), "");
  }
  void press(int code, qInput::Keyboard* k = nullptr) {
    options_->key_pressed({k ? k : &host_.keyboard, code});
  }
  void release(int code, qInput::Keyboard* k = nullptr) {
    options_->key_released({k ? k : &host_.keyboard, code});
  }
  // Press and release with no update in between: no held time builds up and no direction stays
  // held afterwards.
  void key(int code, qInput::Keyboard* k = nullptr) {
    press(code, k);
    release(code, k);
  }
  // Looks in the current tab alone, so the right tab must be open first. For a name that is not
  // there the index is negative and at() throws instead of reading outside the list.
  ov::BaseGUIOption& option(const std::string& entry) {
    ov::OptionsTab* tab = options_->current_tab();
    return *tab->get_options().at(tab->find_option(entry));
  }
  std::string info() const { return options_->get_info_text()->getCaption().asUTF8(); }
  static std::string caption(MyGUI::Widget* w) {
    return w->castType<MyGUI::TextBox>()->getCaption().asUTF8();
  }
  void select(const std::string& entry) {
    ov::OptionsTab* tab = options_->current_tab();
    const int target = tab->find_option(entry);
    ASSERT_GE(target, 0) << entry;
    while (int(tab->get_current_index()) != target) key(208);
  }

  // Declared before app_, so it is destroyed after it: the states keep pointers to this host.
  OptionsHost host_;
  size_t log_mark_ = 0;
  qapf::BasicApplication app_;
  ov::AppOptions* options_ = nullptr;
};

TEST_F(Options, TabsWrapAndTheScreenOpensOnTheTabItWasLeftOn) {
  ASSERT_EQ(options_->get_tabs().size(), 3u);
  EXPECT_EQ(options_->get_current_tab(), 0u);
  EXPECT_TRUE(options_->get_tabs()[0]->get_page()->getVisible());
  EXPECT_FALSE(options_->get_tabs()[1]->get_page()->getVisible());
  key(fixed_key_code(FK_PREVIOUS_TAB));  // from the first to the last
  EXPECT_EQ(options_->get_current_tab(), 2u);
  EXPECT_TRUE(options_->get_tabs()[2]->get_page()->getVisible());
  EXPECT_TRUE(options_->find_widget("tab_controls")->castType<MyGUI::Button>()->getStateSelected());
  key(fixed_key_code(FK_NEXT_TAB));  // and on from the last to the first
  EXPECT_EQ(options_->get_current_tab(), 0u);
  key(fixed_key_code(FK_NEXT_TAB));
  key(fixed_key_code(FK_ESCAPE));  // back: popped, nothing applied
  // The key leaves just a request behind; the pop itself happens in the update that follows, so
  // the request has to be checked before it.
  EXPECT_EQ(app_.get_pending_request().kind, qapf::SR_POP);
  app_.update(0.0f);
  EXPECT_EQ(host_.applied, 0);
  app_.do_push_state("AppOptions");
  // A fresh start would give tab 0; 1 is the tab that was open when Escape was pressed.
  EXPECT_EQ(options_->get_current_tab(), 1u);
  EXPECT_TRUE(options_->get_tabs()[1]->get_page()->getVisible());
}

TEST_F(Options, TheSliderMovesHalfTheRangePerSecondAndStopsAtItsEnds) {
  // Out-of-range and unreadable values were mended when the tab was built.
  EXPECT_NE(std::find(host_.changes.begin(), host_.changes.end(), tChange{"MusicVolume", "1"}),
            host_.changes.end());
  EXPECT_NE(std::find(host_.changes.begin(), host_.changes.end(), tChange{"SoundVolume", "1"}),
            host_.changes.end());
  // Removes the two mending entries, so that back() below can only be a change made by this test.
  host_.changes.clear();
  ov::BaseGUIOption& master = option("MasterVolume");
  auto& slider = static_cast<ov::SliderGUIOption&>(master);
  press(fixed_key_code(FK_ARROW_LEFT));
  EXPECT_EQ(options_->get_held_direction(), ov::OD_LEFT);
  // Ten steps of 0.1 s at half the range per second move the value from 1 down to 0.5.
  for (int i = 0; i < 10; ++i) options_->update(0.1f);
  EXPECT_NEAR(std::any_cast<float>(master.get_value()), 0.5f, 1e-4f);
  EXPECT_EQ(host_.changes.back().entry, "MasterVolume");
  EXPECT_TRUE(slider.get_left_arrow()->getStateSelected());
  // The bar counts in thousandths, so 0.5 stands at 500; the tolerance of 1 covers rounding to a
  // whole position.
  EXPECT_NEAR(double(options_->find_widget("option_MasterVolume")
                         ->castType<MyGUI::ProgressBar>()
                         ->getProgressPosition()),
              500.0, 1.0);
  // Two more seconds would carry the value from 0.5 to -0.5, so this shows the stop at 0. The
  // arrow loses its highlight there although the key is still held.
  for (int i = 0; i < 20; ++i) options_->update(0.1f);
  EXPECT_FLOAT_EQ(std::any_cast<float>(master.get_value()), 0.0f);
  EXPECT_FALSE(slider.get_left_arrow()->getStateSelected());
  // Right pressed while left is held, then right released: left again.
  press(fixed_key_code(FK_ARROW_RIGHT));
  EXPECT_EQ(options_->get_held_direction(), ov::OD_RIGHT);
  release(fixed_key_code(FK_ARROW_RIGHT));
  EXPECT_EQ(options_->get_held_direction(), ov::OD_LEFT);
  release(fixed_key_code(FK_ARROW_LEFT));
  EXPECT_EQ(options_->get_held_direction(), ov::OD_NONE);
  EXPECT_FALSE(master.set_value(1.5f));
  // The type has to match as well as the range: an int is refused by a slider even though 1 would
  // be a valid position.
  EXPECT_FALSE(master.set_value(1));
  EXPECT_TRUE(master.set_value(0.25f));
  EXPECT_EQ(host_.changes.back(), (tChange{"MasterVolume", "0.25"}));
}

TEST_F(Options, ListsStepOnceAtOnceThenEveryHalfSecondAndAnEmptyListStaysPut) {
  key(fixed_key_code(FK_NEXT_TAB));  // graphics
  ov::BaseGUIOption& resolution = option("Resolution");
  EXPECT_EQ(std::any_cast<unsigned>(resolution.get_value()), 2u);  // 9 clamped to the last
  EXPECT_EQ(caption(resolution.get_widget()), "1280 x 720");
  EXPECT_EQ(info(), "Screen size and picture details");  // the page's, until a step
  // No time passes, yet the update is what replaces the page's info text by that of the current
  // option.
  options_->update(0.0f);
  EXPECT_EQ(info(), "Takes effect on accept");
  press(fixed_key_code(FK_ARROW_RIGHT));
  options_->update(0.1f);  // at once: round to the first
  EXPECT_EQ(caption(resolution.get_widget()), "800 x 600");
  // These four updates bring the held time to 0.4 s after the first step, still short of the next
  // one, so the index stays at 0.
  for (int i = 0; i < 4; ++i) options_->update(0.1f);
  EXPECT_EQ(std::any_cast<unsigned>(resolution.get_value()), 0u);
  // Five tenths added as floats need not reach 0.5 exactly. The sixth update takes the time
  // clearly past it while the following step, at 1.0 s, is still far off.
  options_->update(0.1f);
  options_->update(0.1f);  // 0.5 s on: the next step
  EXPECT_EQ(std::any_cast<unsigned>(resolution.get_value()), 1u);
  EXPECT_EQ(host_.changes.back(), (tChange{"Resolution", "1"}));
  release(fixed_key_code(FK_ARROW_RIGHT));

  // The info line follows the value where the widget has no single text.
  MyGUI::Widget* w = resolution.get_widget();
  // With the single text emptied, the line is looked up under info_data plus the current index:
  // index 1 gives the text of info_data1, and index 0 that of info_data0.
  w->setUserString("info_data", "");
  w->setUserString("info_data0", "opt_Resolution");
  w->setUserString("info_data1", "opt_Reflection");
  options_->refresh_info_text();
  EXPECT_EQ(info(), "Floor reflection");
  EXPECT_TRUE(resolution.set_value(0));
  options_->refresh_info_text();
  EXPECT_EQ(info(), "Screen size");
  // Three values have the indices 0 to 2, so 3 is refused rather than clamped, unlike the stored 9
  // when the tab was built.
  EXPECT_FALSE(resolution.set_value(3));
  EXPECT_FALSE(resolution.set_value(std::string("1")));
  options_->update(0.1f);
  // Stalled frames while held count a tenth of a second each: three of
  // them make one step, not two.
  press(fixed_key_code(FK_ARROW_RIGHT));
  // The first update steps from 0 to 1. The other two add 0.2 s of held time, below the half
  // second, although 1.4 s went by.
  for (int i = 0; i < 3; ++i) options_->update(0.7f);
  EXPECT_EQ(std::any_cast<unsigned>(resolution.get_value()), 1u);
  release(fixed_key_code(FK_ARROW_RIGHT));
  // After a slow frame the loop catches up with many updates before input
  // is read again: a press released in the next input frame steps once.
  host_.input_frame = 40;
  options_->update(0.1f);
  press(fixed_key_code(FK_ARROW_LEFT));
  host_.input_frame = 41;
  // Counted by time alone, these updates would step at once, at 0.5 s and at 1.0 s, taking the
  // index from 1 over 0 and 2 back to 1. As they share input frame 41 there is one step, and the
  // index ends at 0.
  for (int i = 0; i < 12; ++i) options_->update(0.1f);
  host_.input_frame = 42;
  release(fixed_key_code(FK_ARROW_LEFT));
  // The update after the release must not add a step that the long frame left owing.
  options_->update(0.1f);
  EXPECT_EQ(std::any_cast<unsigned>(resolution.get_value()), 0u);
  host_.input_frame = -1;

  key(208);  // texture quality: no values
  ov::BaseGUIOption& quality = option("TextureQuality");
  ASSERT_EQ(options_->current_tab()->get_current_widget(), quality.get_widget());
  // Counting the changes catches a callback that reports the same value again, which the check of
  // the index alone would miss.
  const size_t changes = host_.changes.size();
  press(fixed_key_code(FK_ARROW_LEFT));
  for (int i = 0; i < 12; ++i) options_->update(0.1f);
  release(fixed_key_code(FK_ARROW_LEFT));
  EXPECT_EQ(std::any_cast<unsigned>(quality.get_value()), 0u);
  EXPECT_EQ(host_.changes.size(), changes);
  // Index 0 is what the option reports, but with no values it cannot be set either.
  EXPECT_FALSE(quality.set_value(0));
  EXPECT_EQ(caption(quality.get_widget()), "");
}

TEST_F(Options, AKeyCaptureBindsTheMapsKeyAndEndsOnEscapeAClickOrTheDevicesLoss) {
  key(fixed_key_code(FK_PREVIOUS_TAB));  // controls
  auto& pass = static_cast<ov::InputButton&>(option("pass"));
  EXPECT_EQ(caption(pass.get_widget()), "F");  // the keyboard map's code 33
  // Starts the capture and switches navigation off, so the next key is taken as a binding and not
  // as a menu command.
  pass.on_click();
  EXPECT_FALSE(options_->get_navigation());
  key(30, &host_.other_keyboard);  // another keyboard is not heard
  EXPECT_TRUE(pass.is_capturing());
  // Return normally accepts the screen. Here its code 28 becomes the binding, and the empty
  // request below proves that the same press was not also used to accept.
  key(fixed_key_code(FK_RETURN));  // bound, not accepted
  EXPECT_FALSE(pass.is_capturing());
  EXPECT_EQ(host_.changes.back(), (tChange{"pass", "28"}));
  EXPECT_EQ(host_.keyboard_map.get_code(ov::IA_PASS), 28);
  EXPECT_EQ(app_.get_pending_request().kind, qapf::SR_NONE);
  EXPECT_TRUE(options_->get_navigation());

  // Escape ends a capture without binding, and does not leave; a second one does.
  pass.on_click();
  key(fixed_key_code(FK_ESCAPE));
  EXPECT_FALSE(pass.is_capturing());
  EXPECT_EQ(host_.keyboard_map.get_code(ov::IA_PASS), 28);
  EXPECT_EQ(app_.get_pending_request().kind, qapf::SR_NONE);

  // A click anywhere ends it.
  pass.on_click();
  options_->mouse_button_pressed({0});
  EXPECT_FALSE(pass.is_capturing());
  EXPECT_TRUE(options_->get_navigation());

  // The map's device goes away: the capture ends at the next step.
  pass.on_click();
  host_.keyboard_map.detach();
  // Detaching the map tells the screen nothing; the capture notices the loss in update, so one has
  // to run before the check.
  options_->update(0.03f);
  EXPECT_FALSE(pass.is_capturing());
  EXPECT_TRUE(options_->get_navigation());

  key(fixed_key_code(FK_ESCAPE));
  EXPECT_EQ(app_.get_pending_request().kind, qapf::SR_POP);
}

TEST_F(Options, APadSwitchesTabsStepsOptionsAndAccepts) {
  // Hides the fixture's press for this test and adds the release at once, so it cannot be used to
  // hold a direction.
  auto press = [&](int button) {
    options_->gamepad_button_pressed({&host_.pad, button});
    options_->gamepad_button_released({&host_.pad, button});
  };
  press(4);  // zoom in: the next tab
  EXPECT_EQ(options_->get_current_tab(), 1u);
  // From tab 1 this goes to 0 and then round to 2; the two presses of button 4 after it go from 2
  // round to 0 and on to 1.
  press(5);
  press(5);  // zoom out twice: round to the last
  EXPECT_EQ(options_->get_current_tab(), 2u);
  press(4);
  press(4);   // graphics
  press(23);  // stick down: the next option
  EXPECT_EQ(options_->current_tab()->get_current_index(), 1u);
  press(22);                                           // and up again: the resolution
  // Sent without its release because stepping happens in update while the direction is held. The
  // step goes from the last resolution round to the first.
  options_->gamepad_button_pressed({&host_.pad, 21});  // stick right held
  EXPECT_EQ(options_->get_held_direction(), ov::OD_RIGHT);
  options_->update(0.1f);
  options_->gamepad_button_released({&host_.pad, 21});
  EXPECT_EQ(options_->get_held_direction(), ov::OD_NONE);
  // Covers all tabs, not just the open one. Lists and keys report the text they show;
  // TextureQuality has no text to show and reports its index 0.
  const std::map<std::string, std::string> values = options_->get_option_values();
  EXPECT_EQ(values.at("Resolution"), "800 x 600");
  EXPECT_EQ(values.at("MasterVolume"), "1");
  EXPECT_EQ(values.at("pass"), "F");
  EXPECT_EQ(values.at("TextureQuality"), "0");
  press(1);  // continue: applied
  EXPECT_EQ(host_.applied, 1);
  EXPECT_EQ(app_.get_pending_request().kind, qapf::SR_POP);
}

TEST_F(Options, PointingAtAnArrowMakesItsOptionCurrentAndMovesTheMarker) {
  vtest::render_gui_frame();
  const ov::gui::tLayerScale s = vtest::gui_system().get_layer_scale();
  auto& sound = static_cast<ov::SliderGUIOption&>(option("SoundVolume"));
  const MyGUI::IntCoord arrow = sound.get_right_arrow()->getAbsoluteCoord();
  // Widget coordinates are in the layer's design size while the injected pointer is in window
  // pixels, hence the conversion. The 10 units move the point from the arrow's corner to its
  // inside.
  vtest::gui_system().inject_mouse_move(int(s.to_window_x(float(arrow.left + 10))),
                                        int(s.to_window_y(float(arrow.top + 10))));
  options_->update(0.03f);
  ov::OptionsTab* tab = options_->current_tab();
  EXPECT_EQ(tab->get_current_widget(), sound.get_widget());
  const MyGUI::IntCoord w = sound.get_widget()->getAbsoluteCoord();
  MyGUI::Widget* marker = tab->get_selection_image();
  ASSERT_NE(marker, nullptr);
  // The marker frames the whole row: the label, both arrows and the value,
  // and lets the pointer through to them.
  const MyGUI::IntCoord m = marker->getAbsoluteCoord();
  const MyGUI::IntCoord label =
      tab->get_current_widget()->getParent()->findWidget("label_SoundVolume")->getAbsoluteCoord();
  for (const MyGUI::IntCoord& part :
       {w, arrow, sound.get_left_arrow()->getAbsoluteCoord(), label}) {
    EXPECT_LE(m.left, part.left);
    EXPECT_LE(m.top, part.top);
    EXPECT_GE(m.right(), part.right());
    EXPECT_GE(m.bottom(), part.bottom());
  }
  // The checks above would also pass for a marker covering the whole page; this limit rules that
  // out.
  EXPECT_LE(m.height, arrow.height + 16);  // one row only
  EXPECT_FALSE(marker->getNeedMouseFocus());
  EXPECT_EQ(info(), "The volume of the match sounds");
  // The GUI and its pointer outlive this test. Left over an arrow, the pointer could make that
  // option current in a later one.
  vtest::gui_system().inject_mouse_move(2, 2);
}

TEST_F(Options, ReturnAppliesAndPops) {
  if (const char* dir = std::getenv("VELMORA_GUI_SHOTS")) {
    // Gives the otherwise empty list some values, so the pictures show a filled row.
    host_.settings.get_entry("TextureQuality").set_value_list_callback([] {
      return std::vector<std::wstring>{L"Low", L"Middle", L"High"};
    });
    for (const auto& [w, h] : {std::pair{1024u, 768u}, std::pair{1280u, 720u}}) {
      vtest::resize_gui_window(w, h);
      for (int tab = 0; tab < 3; ++tab) {
        // Closing and opening lays the screen out for the new window size. It opens on the tab it
        // was left on, so the loop below steps on until the wanted tab is reached; the wrap-around
        // guarantees that it gets there.
        options_->on_deactivate();
        options_->on_activate();
        while (int(options_->get_current_tab()) != tab) key(fixed_key_code(FK_NEXT_TAB));
        options_->update(0.03f);
        vtest::save_gui_screenshot(std::string(dir) + "/options_" +
                                   options_->get_tabs()[tab]->get_name() + "_" + std::to_string(w) +
                                   "x" + std::to_string(h) + ".png");
      }
    }
    vtest::resize_gui_window(1024, 768);
    // Brings the screen back to the normal size, so the checks that follow run under the same
    // conditions with or without pictures.
    options_->on_deactivate();
    options_->on_activate();
  }
  key(fixed_key_code(FK_RETURN));
  EXPECT_EQ(host_.applied, 1);
  EXPECT_EQ(app_.get_pending_request().kind, qapf::SR_POP);
}

// The set-up screens over the same host: the default choice, the panel's
// pictures and ratings, random picks, the half-time minutes from code and
// an out-of-range team index falling back to a real team.
class Setups : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { vtest::gui_system(); }
  void SetUp() override {
    log_mark_ = vtest::gui_log_mark();
    host_.texts.load_language_file(vtest::stage_dir() + "/data/lang/en.xml");
    app_.register_state<OptionsBelow>();
    app_.register_state<ov::AppFastGameOptions>(1234u);
    app_.register_state<ov::AppSevenmeterMenu>();
    // The two screens have different types, and a braced list in a loop needs one common type,
    // hence the casts to their shared base.
    for (ov::AppSetupScreen* s :
         {static_cast<ov::AppSetupScreen*>(app_.get_state<ov::AppFastGameOptions>()),
          static_cast<ov::AppSetupScreen*>(app_.get_state<ov::AppSevenmeterMenu>())}) {
      s->set_gui_host(&host_);
      s->set_menu_host(&host_);
    }
    // The screen under test is pushed by each test itself, once the hosts are in place.
    app_.do_push_state("OptionsBelow");
  }
  void TearDown() override {
    app_.pop_all_states();
    vtest::render_gui_frame();
    EXPECT_EQ(vtest::gui_log_problems(log_mark_), "");
  }
  void key(ov::TabMenuControl* s, int code) {
    s->key_pressed({&host_.keyboard, code});
    s->key_released({&host_.keyboard, code});
  }
  static size_t image(ov::AppGuiBaseState* s, const char* name) {
    return s->find_widget(name)->castType<MyGUI::ImageBox>()->getImageIndex();
  }
  static std::string text(ov::AppGuiBaseState* s, const char* name) {
    return s->find_widget(name)->castType<MyGUI::TextBox>()->getCaption().asUTF8();
  }
  // Does nothing unless the variable is set. Otherwise it ends with the normal window size and the
  // first tab open, so the expectations after it hold either way.
  void shots(const std::string& name, ov::AppSetupScreen* s) {
    const char* dir = std::getenv("VELMORA_GUI_SHOTS");
    if (!dir) return;
    for (const auto& [w, h] : {std::pair{1024u, 768u}, std::pair{1280u, 720u}}) {
      vtest::resize_gui_window(w, h);
      for (int tab = 0; tab < 2; ++tab) {
        s->on_deactivate();
        s->on_activate();
        while (int(s->get_current_tab()) != tab) key(s, fixed_key_code(FK_NEXT_TAB));
        s->update(0.03f);
        vtest::save_gui_screenshot(std::string(dir) + "/" + name + "_" +
                                   s->get_tabs()[tab]->get_name() + "_" + std::to_string(w) + "x" +
                                   std::to_string(h) + ".png");
      }
    }
    vtest::resize_gui_window(1024, 768);
    s->on_deactivate();
    s->on_activate();
    while (s->get_current_tab() != 0) key(s, fixed_key_code(FK_NEXT_TAB));
  }

  OptionsHost host_;
  size_t log_mark_ = 0;
  qapf::BasicApplication app_;
};

TEST_F(Setups, QuickMatchAcceptsItsDefaultsAndTheChosenOptions) {
  auto* quick = app_.get_state<ov::AppFastGameOptions>();
  app_.do_push_state("FastGameOptions");
  shots("quick_match", quick);
  // The fourth team against the third: flags and shirts in the menu order.
  EXPECT_EQ(image(quick, "flaghome"), 3u);     // GER
  // SRB is the third team of the host's list, index 2, yet its flag has index 4: the picture is
  // found by the team's code and not by its place in the list.
  EXPECT_EQ(image(quick, "flagvisitor"), 4u);  // SRB
  EXPECT_EQ(image(quick, "trikotgfxhome"), 12u);
  EXPECT_EQ(image(quick, "trikotgfxvisitor"), 18u);
  // 83 is the last of GER's four ratings, and 72 below is the third of SRB's.
  EXPECT_EQ(text(quick, "homenum"), "83");
  EXPECT_EQ(text(quick, "visitorkeepernum"), "72");
  key(quick, fixed_key_code(FK_RETURN));
  // An assertion and not an expectation, since back() on an empty vector is undefined.
  ASSERT_EQ(host_.choices.size(), 1u);
  // A copy, because the second accept appends to the vector and may move its elements.
  ov::gui::tMatchChoice c = host_.choices.back();
  EXPECT_FALSE(c.seven_meter);
  EXPECT_EQ(c.home_code, "GER");
  EXPECT_EQ(c.visitor_code, "SRB");
  EXPECT_TRUE(c.home_first_shirt && c.visitor_first_shirt);
  EXPECT_EQ(c.difficulty, 2);
  EXPECT_TRUE(c.violations);
  EXPECT_EQ(c.half_time_seconds, 300);
  EXPECT_EQ(c.overtime_mode, 0);
  EXPECT_EQ(c.playfield_colour, 0);

  // The last half-time length, the second home shirt, the last court colour.
  ov::OptionsTab& match = *quick->get_tabs()[0];
  ASSERT_TRUE(match.set_option_value(match.find_option("timeperhalf"), 4));
  // Index 0 is the default and means that violations count, so choosing 1 turns them off.
  ASSERT_TRUE(match.set_option_value(match.find_option("violation"), 1));
  key(quick, fixed_key_code(FK_NEXT_TAB));
  ov::OptionsTab& kits = *quick->get_tabs()[1];
  ASSERT_TRUE(kits.set_option_value(kits.find_option("trikothome"), 1));
  ASSERT_TRUE(kits.set_option_value(kits.find_option("playfield_color"), 3));
  // Choosing the second shirt moves the picture on by one, from 12 to 13.
  EXPECT_EQ(image(quick, "trikotgfxhome"), 13u);  // only the home picture moves
  EXPECT_EQ(image(quick, "trikotgfxvisitor"), 18u);
  // The screen is still open after the first Return, as no application update has run to carry out
  // its request, so it can accept a second time with the new choices.
  key(quick, fixed_key_code(FK_RETURN));
  c = host_.choices.back();
  EXPECT_EQ(c.half_time_seconds, 1800);
  EXPECT_FALSE(c.violations);
  EXPECT_FALSE(c.home_first_shirt);
  EXPECT_EQ(c.playfield_colour, 3);

  // Opened again: the choices stay, the court colour starts at 0 again.
  key(quick, fixed_key_code(FK_ESCAPE));
  // Carries out the pop asked for by Escape, so the push after it really opens the screen again.
  app_.update(0.0f);
  app_.do_push_state("FastGameOptions");
  EXPECT_EQ(quick->get_playfield_colour(), 0);
  EXPECT_EQ(quick->get_home_shirt(), 1);
  EXPECT_EQ(quick->get_half_time_index(), 4);
}

TEST_F(Setups, RandomPicksAndAShrunkDatabaseGiveRealTeams) {
  auto* seven = app_.get_state<ov::AppSevenmeterMenu>();
  app_.do_push_state("SevenmeterMenu");
  shots("seven_metre", seven);
  // Default seed: the same picks in every run.
  qapf::RandomNumberGenerator reference;
  std::vector<int> expected;
  // Scales a draw to the five teams and cuts off the fraction: a draw of 1073741823 is just under
  // half, gives 2.49 and picks team 2.
  for (int i = 0; i < 6; ++i) expected.push_back(int(reference.draw() / 2147483647.0 * 5));
  for (int i = 0; i < 6; ++i) {
    // The sequence matches from its first number on, so neither opening the screen nor drawing it
    // may take a number from the generator.
    seven->pick_random_home_team();
    EXPECT_EQ(seven->get_home_team(), expected[size_t(i)]);
    EXPECT_EQ(image(seven, "flaghome"),
              size_t(ov::gui::menu_flag_index(host_.teams[size_t(expected[size_t(i)])].code)));
  }
  key(seven, fixed_key_code(FK_RETURN));
  ASSERT_EQ(host_.choices.size(), 1u);
  EXPECT_TRUE(host_.choices.back().seven_meter);
  EXPECT_EQ(host_.choices.back().difficulty, 0);

  // Two teams left: the remembered indices 3 and 2 fall back to the first.
  key(seven, fixed_key_code(FK_ESCAPE));
  app_.update(0.0f);
  // Shortened while the screen is closed; the remembered teams are checked against the new list
  // when it opens again.
  host_.teams.resize(2);
  app_.do_push_state("SevenmeterMenu");
  key(seven, fixed_key_code(FK_RETURN));
  EXPECT_EQ(host_.choices.back().home_code, "ISL");
  // The fallback treats each side by itself, so both can end up with the same team.
  EXPECT_EQ(host_.choices.back().visitor_code, "ISL");
  EXPECT_EQ(seven->get_team_code(99), "ISL");
  // An unknown code gets the first flag instead of an index outside the pictures.
  EXPECT_EQ(ov::gui::menu_flag_index("XYZ"), 0);
}

}  // namespace
