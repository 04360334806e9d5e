// The GUI state base and the button menus: layout, background and info
// line, navigation with wrap-around and key repeat, the mouse, the message
// box's hold on the keys, the menu device, look-ups scoped to the layout.
#include "FakeMenuDevices.h"
#include "GuiTestSupport.h"
#include "devices/DeviceMap.h"
#include "gui/AppMessage.h"
#include "gui/GuiHost.h"
#include "gui/LayoutCheck.h"
#include "gui/Localisation.h"
#include "gui/MenuInput.h"
#include "gui/MessageBox.h"
#include "gui/SimpleMenuControl.h"

#include <MyGUI.h>
#include <OgreResourceGroupManager.h>
#include <gtest/gtest.h>
#include <qInput/Gamepad.h>
#include <qInput/Keyboard.h>
#include <qapf/BasicApplication.h>
#include <cstdlib>

namespace {

using namespace vtest::keys;

// The picture follows the nearest aspect ratio, not the size: 1280x1024 is 1.25 and goes to 4:3,
// 2560x1080 is 2.37 and goes to 16:9. A window of 0x0 must still give a picture.
TEST(MenuInput, AnyWindowGetsTheNearestBackground) {
  struct tCase {
    int width, height;
    const char* picture;
  };
  const tCase cases[] = {{1024, 768, "m_back_0403.png"},  {1280, 720, "m_back_1609.png"},
                         {1280, 800, "m_back_1610.png"},  {1366, 768, "m_back_1609.png"},
                         {1280, 1024, "m_back_0403.png"}, {2560, 1080, "m_back_1609.png"},
                         {1440, 900, "m_back_1610.png"},  {0, 0, "m_back_0403.png"}};
  for (const tCase& c : cases)
    EXPECT_EQ(ov::gui::background_for_window(c.width, c.height), c.picture)
        << c.width << "x" << c.height;
  // Pairs of device button and GUI button. Two device buttons can share one GUI button, as 0 and 3
  // do, and -1 stands for a button with no counterpart.
  const int buttons[][2] = {{0, 0}, {3, 0}, {1, 1}, {4, 1}, {2, 2},
                            {5, 2}, {6, 3}, {7, 4}, {8, -1}};
  for (const auto& b : buttons) EXPECT_EQ(ov::gui::gui_mouse_button(b[0]), b[1]);
}

using vtest::TestKeyboard;
using vtest::TestPad;

// The application's side for the tests: the keyboard's map has the arrows,
// Return and Escape; "pad" is any other device (or none), mapped when
// pad_mapped is set.
class TestHost : public ov::gui::IGuiHost {
 public:
  ov::gui::GuiSystem* get_gui_system() override { return &vtest::gui_system(); }
  const ov::LocalisationManager* get_localisation() const override { return &texts; }
  qInput::InputManager* get_input_manager() override { return nullptr; }
  ov::tActionEvent get_actions(const ov::tDeviceEvent& event) const override {
    // A real key map takes precedence over the fixed test keys, and then pad_is_menu_device has no
    // effect on the keyboard.
    if (event.device == &keyboard && keyboard_map) return keyboard_map->actions_of(event);
    if (event.device == &keyboard) {
      ov::tActionEvent out = vtest::menu_keys(event);
      // Marks the keyboard's events as coming from a device that does not hold the menu, which
      // makes the menu ignore them for navigation.
      out.other_than_menu_map = pad_is_menu_device;
      return out;
    }
    // Reached by every device but the keyboard, including a null one, so pad events can be sent
    // without a pad object.
    if (!pad_mapped) return ov::unmapped(event);
    return vtest::menu_pad(event);
  }
  bool is_message_box_open() const override {
    return vtest::gui_system().get_message_box().is_open();
  }
  void close_message_box() override { vtest::gui_system().get_message_box().close_request(); }

  ov::LocalisationManager texts;
  TestKeyboard keyboard;
  bool pad_is_menu_device = false;
  bool pad_mapped = true;
  // When set, the keyboard's map: the game's own key map.
  const ov::DeviceMap* keyboard_map = nullptr;
};

// A column of three buttons that writes down each hook call in order, so the tests can tell which
// calls came and how often.
class TestMenu : public ov::SimpleMenuControl {
 public:
  // Takes the name first, while the base class takes the layout first.
  TestMenu(const std::string& name, const std::string& layout)
      : SimpleMenuControl(layout, name, true) {}
  // The base loads the layout, so it goes first, and without widgets there is nothing to add. The
  // row count is set before the buttons go in, and the selection is refreshed once they are all
  // there.
  void on_activate() override {
    SimpleMenuControl::on_activate();
    if (get_layout_widgets().empty()) return;
    set_row_count(3);
    int row = 0;
    // The row advances only when a widget is found, so a layout with fewer buttons still fills the
    // rows from 0 without gaps.
    for (const char* name : {"first", "second", "third"})
      if (MyGUI::Widget* w = find_widget(name)) add_button(row++, 0, w->castType<MyGUI::Button>());
    update_selection();
  }
  void on_selected(MyGUI::Button* button) override {
    // A null button is recorded as an empty name, so the call itself is not lost.
    selected.push_back(button ? button->getName() : "");
  }
  void on_message_box_shown() override { selected.push_back("<box shown>"); }
  void on_message_box_result(int button) override { answers.push_back(button); }
  void click_selected(MyGUI::Widget* widget) override {
    // The base's handling stays in force; the recording only comes on top of it.
    SimpleMenuControl::click_selected(widget);
    clicked.push_back(widget ? widget->getName() : "");
  }
  std::vector<std::string> selected, clicked;
  std::vector<int> answers;
};

class MenuTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    vtest::gui_system();
    // Lets the layouts of the tests be found by bare file name. It is done once for the suite
    // because the resource group outlives each test.
    Ogre::ResourceGroupManager::getSingleton().addResourceLocation(
        vtest::source_dir() + "/tests/gui/fixtures", "FileSystem", "General");
  }
  void SetUp() override {
    host_.texts.load_language_file(vtest::stage_dir() + "/data/lang/en.xml");
    app_.register_state<TestMenu>("TestMenu", "gui_test_menu.layout");
    menu_ = app_.get_state<TestMenu>();
    // Must come before the push, since activation translates captions and builds widgets through
    // the host.
    menu_->set_gui_host(&host_);
    app_.do_push_state("TestMenu");
  }
  void TearDown() override {
    // The box goes first: it may still hold the menu as its owner, or a callback that refers to a
    // local of the finished test.
    vtest::gui_system().get_message_box().destroy();
    app_.pop_all_states();
    vtest::render_gui_frame();
  }
  void key(int code) {
    menu_->key_pressed({&host_.keyboard, code});
    menu_->key_released({&host_.keyboard, code});
  }
  std::string selected() const {
    MyGUI::Button* b = menu_->get_selected_button();
    return b ? b->getName() : "";
  }
  static std::string caption(MyGUI::Widget* w) {
    return w ? w->castType<MyGUI::TextBox>()->getCaption().asUTF8() : "<none>";
  }

  TestHost host_;
  qapf::BasicApplication app_;
  TestMenu* menu_ = nullptr;
};

TEST_F(MenuTest, ActivationBuildsTheScreenAndDeactivationRemovesIt) {
  ASSERT_EQ(menu_->get_layout_widgets().size(), 1u);
  // The shown text comes from the language file loaded in SetUp, so this fails if the host's texts
  // do not reach the layout.
  EXPECT_EQ(caption(menu_->find_widget("first")), "Yes 1");  // translated
  EXPECT_EQ(caption(menu_->find_widget("third")), "No");
  ASSERT_NE(menu_->get_background(), nullptr);
  EXPECT_TRUE(menu_->get_background()->getVisible());
  ASSERT_NE(menu_->get_info_text(), nullptr);
  // The info line belongs to the layout's root and uses its coordinates, not the window's: 715 +
  // 40 ends at 755 of 768.
  EXPECT_EQ(menu_->get_info_text()->getParent(), menu_->get_layout_widgets().front());
  EXPECT_EQ(menu_->get_info_text()->getCoord(), MyGUI::IntCoord(0, 715, 1024, 40));
  EXPECT_EQ(selected(), "first");
  if (const char* dir = std::getenv("VELMORA_GUI_SHOTS")) {
    for (const auto& [w, h] : {std::pair{1024u, 768u}, std::pair{1280u, 720u}}) {
      vtest::resize_gui_window(w, h);
      menu_->on_deactivate();
      menu_->on_activate();
      // Puts letters beyond ASCII into the picture.
      menu_->get_info_text()->setCaption("Info line: Größe und Maß");
      vtest::save_gui_screenshot(std::string(dir) + "/menu_" + std::to_string(w) + "x" +
                                 std::to_string(h) + ".png");
    }
    vtest::resize_gui_window(1024, 768);
    // Activated again at the usual size, so the checks below find a single layout whether or not
    // pictures were taken.
    menu_->on_deactivate();
    menu_->on_activate();
  }

  // A further layout loads in front of the first, into a parent.
  menu_->load_layout_into("gui_test_other.layout", menu_->find_widget("menu_root"));
  ASSERT_EQ(menu_->get_layout_widgets().size(), 2u);
  // The newest layout is at the front and the oldest at the back. Hiding and showing are checked
  // at the back to prove that they reach beyond the newest one.
  EXPECT_EQ(menu_->get_layout_widgets().front()->getName(), "other_root");
  EXPECT_EQ(menu_->get_layout_widgets().front()->getParent(), menu_->find_widget("menu_root"));
  menu_->hide_widgets();
  EXPECT_FALSE(menu_->get_layout_widgets().back()->getVisible());
  menu_->show_widgets();
  EXPECT_TRUE(menu_->get_layout_widgets().back()->getVisible());

  // Called directly, without a second state on the stack; pausing hides the widgets but keeps them
  // loaded.
  menu_->on_pause();
  EXPECT_FALSE(menu_->get_layout_widgets().front()->getVisible());
  EXPECT_FALSE(menu_->get_background()->getVisible());
  menu_->on_resume();
  EXPECT_TRUE(menu_->get_layout_widgets().front()->getVisible());

  app_.pop_all_states();
  // The state object outlives its widgets, so its lists can still be asked. The search through the
  // whole GUI, told not to throw, proves that nothing stayed behind.
  EXPECT_TRUE(menu_->get_layout_widgets().empty());
  EXPECT_EQ(menu_->get_background(), nullptr);
  EXPECT_EQ(MyGUI::Gui::getInstance().findWidgetT("menu_root", false), nullptr);
}

TEST_F(MenuTest, DirectionsWrapAroundAndRepeatWhileHeld) {
  key(KEY_UP);  // from the first row up to the last
  EXPECT_EQ(selected(), "third");
  key(KEY_DOWN);  // and down again to the first
  EXPECT_EQ(selected(), "first");

  // The press moves at once. The next three updates add up to 0.29 s, just short of the 0.3 s for
  // a repeat, and the one after them reaches 0.31 s.
  menu_->key_pressed({&host_.keyboard, KEY_DOWN});  // held
  EXPECT_EQ(selected(), "second");
  for (const float dt : {0.1f, 0.1f, 0.09f}) menu_->update(dt);
  EXPECT_EQ(selected(), "second");
  menu_->update(0.02f);  // 0.3 s: the first repeat
  EXPECT_EQ(selected(), "third");
  // Another 0.3 s brings the next repeat, which wraps from the last row to the first.
  for (const float dt : {0.1f, 0.1f, 0.1f}) menu_->update(dt);
  EXPECT_EQ(selected(), "first");
  menu_->key_released({&host_.keyboard, KEY_DOWN});
  // A long update after the release must not move anything, which shows that the repeat really
  // ended.
  menu_->update(1.0f);
  EXPECT_EQ(selected(), "first");

  // A stalled frame counts a tenth of a second: a held key whose release
  // comes after one long frame moved once.
  menu_->key_pressed({&host_.keyboard, KEY_DOWN});
  // Counted in full, 0.8 s would repeat; held to 0.1 s it stays below the 0.3 s limit.
  menu_->update(0.8f);
  menu_->key_released({&host_.keyboard, KEY_DOWN});
  EXPECT_EQ(selected(), "second");
  // Back to the first row, which the last check of this test expects.
  key(KEY_UP);

  // Right held, then left: the right repeat stops.
  menu_->key_pressed({&host_.keyboard, KEY_RIGHT});
  EXPECT_TRUE(menu_->get_key_repeat().is_running(ov::gui::DIR_RIGHT));
  // No release is sent for the right key, so it is the new direction that ends the old repeat.
  // With one column neither key changes the selected button.
  menu_->key_pressed({&host_.keyboard, KEY_LEFT});
  EXPECT_FALSE(menu_->get_key_repeat().is_running(ov::gui::DIR_RIGHT));
  EXPECT_TRUE(menu_->get_key_repeat().is_running(ov::gui::DIR_LEFT));
  EXPECT_EQ(menu_->selected.back(), "first");
}

// After a slow frame the loop catches up with several updates before input
// is read again: together they count one frame's tenth of a second, so a
// tap released in the next input frame never repeats.
TEST(KeyRepeatFrames, UpdatesOfOneInputFrameShareItsTenthOfASecond) {
  // The class is driven directly here. The second argument of update() is the number of the input
  // frame, and time is counted once per number.
  ov::gui::KeyRepeat repeat;
  int repeats = 0;
  const auto count = [&](ov::gui::eDirection, const qInput::InputDevice*) { ++repeats; };
  repeat.start(ov::gui::DIR_DOWN, nullptr);
  for (int i = 0; i < 8; ++i) repeat.update(0.1f, 7, count);  // catch-up in frame 7
  EXPECT_EQ(repeats, 0);
  // Frame 7 counted 0.1 s out of 0.8 s, and this one makes it 0.2 s, still too little.
  repeat.update(0.1f, 8, count);
  EXPECT_EQ(repeats, 0);
  repeat.update(0.5f, 9, count);
  // The frame's first update was cut from 0.5 s to 0.1 s and reached 0.3 s; this second one adds
  // nothing, so one repeat is all there is.
  repeat.update(0.5f, 9, count);  // 0.3 s over three input frames
  EXPECT_EQ(repeats, 1);
  repeat.stop(ov::gui::DIR_DOWN);
  // Nine frames make 0.9 s, enough for several repeats if stop() had not ended them.
  for (std::uint64_t f = 11; f < 20; ++f) repeat.update(0.1f, f, count);
  EXPECT_EQ(repeats, 1);
}

TEST_F(MenuTest, ContinueClicksAndCancelPops) {
  key(KEY_DOWN);
  key(KEY_RETURN);
  EXPECT_EQ(menu_->clicked, std::vector<std::string>{"second"});
  // Read straight after the click with no update between, so the counter still has its starting
  // value and the button still looks pressed.
  EXPECT_EQ(menu_->get_press_counter(), 5);
  EXPECT_TRUE(menu_->get_selected_button()->getStateSelected());
  key(KEY_ESCAPE);
  // Cancel only files the request; the menu stays on the stack until the application applies it.
  EXPECT_EQ(app_.get_pending_request().kind, qapf::SR_POP);
}

// A key map file that moves the menu keys: the menu follows the file's
// keys, the arrows and Space it took away do nothing, Return still
// continues.
TEST_F(MenuTest, AKeyMapWithReboundKeysDrivesTheMenu) {
  ov::DeviceMap map(nullptr, false);
  // Loading is asserted because every later check would mean nothing with an empty map.
  ASSERT_TRUE(map.load_from_text("device=keyboard\n[MAP]\nup=17\ndown=31\ncontinue=18\ncancel=16\n",
                                 "rebound.ini"));
  host_.keyboard_map = &map;
  // The menu must take its directions from the map alone: with down moved to key 31, the usual
  // arrow leaves the selection where it is.
  key(KEY_DOWN);
  EXPECT_EQ(selected(), "first") << "the arrow is no direction any more";
  key(31);  // S
  EXPECT_EQ(selected(), "second");
  // Down to the third row and up again, so both rebound directions are proved by ending on the
  // second.
  key(31);
  key(17);  // W
  EXPECT_EQ(selected(), "second");
  key(18);  // E
  EXPECT_EQ(menu_->clicked, std::vector<std::string>{"second"});
  // The file gives continue to key 18, yet Return clicks as well, which is why a second entry
  // appears.
  key(28);  // Return stays
  EXPECT_EQ(menu_->clicked, (std::vector<std::string>{"second", "second"}));
  key(KEY_ESCAPE);
  // Compared with SR_POP alone, because the point is only that Escape does not close the menu.
  EXPECT_NE(app_.get_pending_request().kind, qapf::SR_POP) << "Escape is no cancel under this map";
  key(16);  // Q
  EXPECT_EQ(app_.get_pending_request().kind, qapf::SR_POP);
}

TEST_F(MenuTest, TheMouseSelectsWhatItTouchesAndTheSelectionStays) {
  vtest::render_gui_frame();
  // Widgets are placed in layout coordinates while the mouse is given in window pixels, so the
  // point has to be converted. The 20 added on each side puts it inside the button and not on its
  // edge.
  const ov::gui::tLayerScale s = vtest::gui_system().get_layer_scale();
  const MyGUI::IntCoord third = menu_->find_widget("third")->getAbsoluteCoord();
  const int x = int(s.to_window_x(float(third.left + 20)));
  const int y = int(s.to_window_y(float(third.top + 20)));
  vtest::gui_system().inject_mouse_move(x, y);
  EXPECT_EQ(selected(), "third");
  // Leaving a button does not clear the selection, so the keyboard can go on from where the mouse
  // was.
  vtest::gui_system().inject_mouse_move(5, 5);  // off every button
  EXPECT_EQ(selected(), "third");
  vtest::gui_system().inject_mouse_button(x, y, 0, true);
  vtest::gui_system().inject_mouse_move(x, y);
  vtest::gui_system().inject_mouse_button(x, y, 0, true);
  vtest::gui_system().inject_mouse_button(x, y, 0, false);
  // Looks at the last click alone and says nothing about how many were recorded.
  EXPECT_EQ(menu_->clicked.back(), "third");
}

TEST_F(MenuTest, AnOpenMessageBoxHoldsDirectionsAndCancelAndTakesContinue) {
  int answer = 0;
  // The box answers through the callback, which writes to a local of this test; the menu is only
  // named as its owner.
  vtest::gui_system().get_message_box().show(L"?", ov::gui::MB_YES | ov::gui::MB_NO, L"", false,
                                             menu_, [&](int b) { answer = b; });
  key(KEY_DOWN);
  key(KEY_ESCAPE);
  EXPECT_EQ(selected(), "first");
  EXPECT_EQ(app_.get_pending_request().kind, qapf::SR_NONE);
  key(KEY_RETURN);
  // Continue answers with MB_OK even though the box offers yes and no, so a caller has to treat
  // that value as agreement.
  EXPECT_EQ(answer, ov::gui::MB_OK);
  // The Return that answered the box must not also click the button selected beneath it.
  EXPECT_TRUE(menu_->clicked.empty());
  // With the box closed the directions work again at once.
  key(KEY_DOWN);
  EXPECT_EQ(selected(), "second");
}

TEST_F(MenuTest, OnlyTheMenuDeviceNavigatesButKeysStillReachTheGui) {
  host_.pad_is_menu_device = true;
  key(KEY_DOWN);
  EXPECT_EQ(selected(), "first");
  // The same key now works, so it was the flag and not the key that held the menu back before.
  host_.pad_is_menu_device = false;
  key(KEY_DOWN);
  EXPECT_EQ(selected(), "second");
  // The pad's hat: up, then centred stops the repeat.
  const qInput::tPovState up{nullptr, 0, qInput::PD_UP};
  menu_->gamepad_pov_changed({nullptr, 0, &up});
  EXPECT_EQ(selected(), "first");
  // A hat sends no release. A state without any direction takes that part and has to end the
  // repeat.
  const qInput::tPovState centred{nullptr, 0, 0};
  menu_->gamepad_pov_changed({nullptr, 0, &centred});
  EXPECT_FALSE(menu_->get_key_repeat().is_running(ov::gui::DIR_UP));
  // Only hat 0 steers the menu. Had hat 1 been heard, the selection would have gone to the second
  // row.
  const qInput::tPovState other_hat{nullptr, 1, qInput::PD_DOWN};
  menu_->gamepad_pov_changed({nullptr, 1, &other_hat});
  EXPECT_EQ(selected(), "first");
}

TEST_F(MenuTest, APadNavigatesWithItsStickAndButtons) {
  TestPad pad;
  auto press = [&](int button) {
    menu_->gamepad_button_pressed({&pad, button});
    menu_->gamepad_button_released({&pad, button});
  };
  press(23);  // axis 1 positive: down
  EXPECT_EQ(selected(), "second");
  // Two steps up from the second row: the first row, then around to the third.
  press(22);  // axis 1 negative: up
  press(22);
  EXPECT_EQ(selected(), "third");
  // From the third row the press wraps to the first at once, and 0.31 s of holding adds one repeat
  // to the second.
  menu_->gamepad_button_pressed({&pad, 23});  // held down: repeats
  for (const float dt : {0.1f, 0.1f, 0.11f}) menu_->update(dt);
  EXPECT_EQ(selected(), "second");
  menu_->gamepad_button_released({&pad, 23});
  EXPECT_FALSE(menu_->get_key_repeat().is_running(ov::gui::DIR_DOWN));
  const size_t selections = menu_->selected.size();
  press(4);  // the zoom buttons re-run the selection
  // The selection stays on the same button, so only the count of calls can show that on_selected
  // ran again.
  EXPECT_EQ(menu_->selected.size(), selections + 1);
  press(1);  // continue
  EXPECT_EQ(menu_->clicked, std::vector<std::string>{"second"});
  // Both a direction and cancel are tried without a map, and neither may move the selection or
  // file a request.
  host_.pad_mapped = false;  // a pad without a map is not heard
  press(23);
  press(2);
  EXPECT_EQ(selected(), "second");
  EXPECT_EQ(app_.get_pending_request().kind, qapf::SR_NONE);
  host_.pad_mapped = true;
  press(2);  // cancel
  EXPECT_EQ(app_.get_pending_request().kind, qapf::SR_POP);
}

TEST_F(MenuTest, TheApplicationsBoxAnswersTheStateOnTop) {
  ov::gui::MessageBox& box = vtest::gui_system().get_message_box();
  // No owner is passed: the box finds the state on top of the application, tells it that it was
  // shown, and later hands it the answer.
  ASSERT_TRUE(
      ov::show_app_message_box(box, app_, L"Quit?", ov::gui::MB_YES | ov::gui::MB_NO, L"", true));
  EXPECT_EQ(menu_->selected.back(), "<box shown>");
  EXPECT_EQ(box.get_owner(), menu_);
  // The last argument of true makes the box let one key go by, so this first Return leaves it open
  // and the second one answers.
  key(KEY_RETURN);  // the release of the key that opened it is swallowed
  EXPECT_TRUE(box.is_open());
  key(KEY_RETURN);
  EXPECT_EQ(menu_->answers, std::vector<int>{ov::gui::MB_OK});
  ov::show_app_message_box(box, app_, L"Quit?", ov::gui::MB_YES | ov::gui::MB_NO, L"", false);
  // Opened with false, the box takes an answer straight away. The second value in the list shows
  // that it went to the menu's own hook.
  box.press(ov::gui::MB_NO);
  EXPECT_EQ(menu_->answers, (std::vector<int>{ov::gui::MB_OK, ov::gui::MB_NO}));
  // Neither Return got through to the menu's buttons.
  EXPECT_TRUE(menu_->clicked.empty());
}

TEST_F(MenuTest, LookUpsStayInsideTheStatesOwnLayout) {
  // Built on the stack and unknown to the application, so the test sets its host and calls its
  // activation itself.
  TestMenu other("OtherMenu2", "gui_test_other.layout");
  other.set_gui_host(&host_);
  other.on_activate();
  ASSERT_NE(other.find_widget("first"), nullptr);
  // Both layouts are loaded at once and both have a widget called "first", so a search through the
  // whole GUI could return the wrong one.
  EXPECT_NE(other.find_widget("first"), menu_->find_widget("first"));
  EXPECT_EQ(caption(other.find_widget("first")), "Other");
  // The other menu does have a "second", but it must not be found from here.
  EXPECT_EQ(other.find_widget("second"), nullptr);
  // Nobody else would remove these widgets, so it is done before the object goes out of scope.
  other.on_deactivate();
}

// Works on the layout's text alone and needs no GUI. The check returns a list of problems, and an
// empty list means that the layout passes.
TEST(MenuLayouts, TheTestLayoutsKeepTheContract) {
  // The names known to the check are listed by hand, so the test depends on no loaded game data; a
  // layout that starts using another skin, layer or text needs it added here.
  ov::gui::tGuiNames names;
  names.skins = {"VovuvozaButton"};
  names.layers = {"RTT_Test"};
  names.text_keys = {"MSG_YES", "MSG_NO"};
  // The contract names the widgets that code looks up and their type, the same three buttons that
  // TestMenu adds on activation.
  const ov::gui::tLayoutContract contract{
      "gui_test_menu.layout",
      {{"first", "Button", {}}, {"second", "Button", {}}, {"third", "Button", {}}}};
  const std::string layout =
      vtest::read_file(vtest::source_dir() + "/tests/gui/fixtures/gui_test_menu.layout");
  EXPECT_TRUE(
      ov::gui::check_layout("gui_test_menu.layout", ov::gui::read_layout(layout), &contract, names)
          .empty());
}

}  // namespace
