// The developer tweak panel over a tweakable state: the tweak file read at
// construction and written on leaving, Ctrl+T, slider, edit, drop-down and
// button rows, the group windows, values bound elsewhere, and the light
// set-up's colours in the state's file.
#include "FakeMenuDevices.h"
#include "GuiTestSupport.h"
#include "gui/GuiHost.h"
#include "gui/LightSetupTweaking.h"
#include "gui/Localisation.h"
#include "gui/TweakableAppstate.h"

#include <MyGUI.h>
#include <OgreLight.h>
#include <OgreRoot.h>
#include <OgreSceneManager.h>
#include <gtest/gtest.h>
#include <qapf/BasicApplication.h>
#include <qapf/Paths.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

namespace {

namespace fs = std::filesystem;
using ov::guitweaking::BasicTweakable;
using ov::guitweaking::TweakableGroup;

using namespace vtest::keys;
constexpr float TWO_PI = 6.2831853f;

TEST(TweakValues, SliderPositionsAndTextsConvertBothWays) {
  struct tCase {
    float r0, r1, value;
    int position;
  };
  const tCase cases[] = {{0, 1, 0.5f, 500000},    {0, TWO_PI, 1.5f, 238732}, {-1, 1, 0, 500000},
                         {0, 1, 2.0f, 1000000},   {0, 1, -3.0f, 0},          {2, 2, 2.0f, 0},
                         {0, 1, std::nanf(""), 0}};
  for (const tCase& c : cases)
    EXPECT_EQ(ov::guitweaking::slider_position(c.r0, c.r1, c.value), c.position)
        << c.r0 << ".." << c.r1 << " at " << c.value;
  EXPECT_NEAR(ov::guitweaking::slider_value(0, TWO_PI, 500000), 3.14159f, 1e-5f);
  EXPECT_FLOAT_EQ(ov::guitweaking::slider_value(-1, 1, 250000), -0.5f);
  EXPECT_EQ(ov::guitweaking::format_float(3.14159265f), "3.141593");
  EXPECT_EQ(ov::guitweaking::format_float(1.5f, 5), "1.50000");
  float v = 9.0f;
  for (const char* bad : {"", "abc", "1.5x", "1,5", " "}) {
    EXPECT_FALSE(ov::guitweaking::parse_float_text(bad, v)) << bad;
    EXPECT_EQ(v, 9.0f);
  }
  ASSERT_TRUE(ov::guitweaking::parse_float_text("-2.25", v));
  EXPECT_EQ(v, -2.25f);
}

class TestHost : public ov::gui::IGuiHost {
 public:
  ov::gui::GuiSystem* get_gui_system() override { return &vtest::gui_system(); }
  const ov::LocalisationManager* get_localisation() const override { return &texts; }
  qInput::InputManager* get_input_manager() override { return nullptr; }
  ov::tActionEvent get_actions(const ov::tDeviceEvent& event) const override {
    return ov::unmapped(event);
  }
  bool is_message_box_open() const override { return false; }
  void close_message_box() override {}
  ov::LocalisationManager texts;
};

// A state with two floats of its own, bound as a sandbox would bind them.
class TunedState : public ov::TweakableAppstate {
 public:
  TunedState() : TweakableAppstate("TunedState", "") {}
  void on_activate() override {
    TweakableAppstate::on_activate();
    add_float_tweakable(
        "angle", [this] { return angle; }, [this](float v) { angle = v; });
    add_float_tweakable(
        "speed", [this] { return speed; }, [this](float v) { speed = v; });
  }
  void on_tweak_ui_toggled(bool visible) override { toggles.push_back(visible); }
  float angle = 0.25f;
  float speed = 4.0f;
  std::vector<bool> toggles;
};

std::string user_tweak_file(const std::string& state) {
  return qapf::user_file_path(ov::TweakableAppstate::tweak_file_name(state));
}

std::string read_text(const std::string& path) {
  std::ifstream in(path);
  return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

class TweakPanel : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { vtest::gui_system(); }
  void SetUp() override {
    fs::remove(user_tweak_file("TunedState"));
    fs::remove(user_tweak_file("LitState"));
  }
  void TearDown() override {
    app_.pop_all_states();
    vtest::render_gui_frame();
  }
  TunedState& start_tuned() {
    app_.register_state<TunedState>();
    TunedState* state = app_.get_state<TunedState>();
    state->set_gui_host(&host_);
    app_.do_push_state("TunedState");
    return *state;
  }
  void press(ov::TweakableAppstate& state, int key) { state.key_pressed({&keyboard_, key}); }
  void release(ov::TweakableAppstate& state, int key) { state.key_released({&keyboard_, key}); }
  static std::string caption(MyGUI::Widget* w) {
    return w ? w->castType<MyGUI::TextBox>()->getCaption().asUTF8() : "<none>";
  }

  TestHost host_;
  vtest::TestKeyboard keyboard_;
  qapf::BasicApplication app_;
};

TEST_F(TweakPanel, ControlTTogglesAHiddenPanelAndLeavingWritesTheFile) {
  TunedState& state = start_tuned();
  ASSERT_NE(state.get_tweak_ui(), nullptr);
  ov::guitweaking::TweakUI& ui = *state.get_tweak_ui();
  EXPECT_EQ(ui.get_root()->getName(), "Superpane");
  EXPECT_EQ(ui.get_root()->getLayer()->getName(), "Main");
  EXPECT_FALSE(ui.is_visible());
  EXPECT_EQ(caption(ui.get_hint()), "Press CTRL+T to toggle TweakUI");

  // T alone does nothing; Control held, then T, toggles, and again.
  press(state, KEY_T);
  release(state, KEY_T);
  EXPECT_FALSE(ui.is_visible());
  press(state, KEY_CONTROL);
  press(state, KEY_T);
  EXPECT_TRUE(ui.is_visible());
  release(state, KEY_T);
  press(state, KEY_T);
  EXPECT_FALSE(ui.is_visible());
  release(state, KEY_CONTROL);
  press(state, KEY_T);
  EXPECT_FALSE(ui.is_visible());
  EXPECT_EQ(state.toggles, (std::vector<bool>{true, false}));

  // The hint keeps to a 20-pixel strip along the bottom of the screen.
  press(state, KEY_CONTROL);
  press(state, KEY_T);
  release(state, KEY_T);
  release(state, KEY_CONTROL);  // MyGUI, too, hears Control let go
  vtest::render_gui_frame();
  const MyGUI::IntCoord hint = ui.get_hint()->getAbsoluteCoord();
  EXPECT_EQ(hint.height, 20);
  EXPECT_EQ(hint.bottom(), ui.get_root()->getAbsoluteCoord().bottom());
  EXPECT_EQ(hint.width, ui.get_root()->getWidth());
  // Values bound without rows are listed when the panel opens.
  ASSERT_TRUE(ui.has_group("Values"));
  EXPECT_EQ(ui.get_group("Values").get_rows().size(), 2u);

  // Leaving writes one element per value; the file did not exist.
  state.speed = 7.5f;
  app_.pop_all_states();
  EXPECT_EQ(state.get_tweak_ui(), nullptr);
  EXPECT_TRUE(state.get_tweakables().empty());
  const std::string file = read_text(user_tweak_file("TunedState"));
  EXPECT_NE(file.find("<tweakable name=\"angle\" value=\"0.25\" />"), std::string::npos) << file;
  EXPECT_NE(file.find("<tweakable name=\"speed\" value=\"7.5\" />"), std::string::npos) << file;
  EXPECT_FALSE(fs::exists(user_tweak_file("TunedState") + ".tmp"));

  // Entering again: the stored values reach the variables, the panel is
  // hidden and its rows show the stored values.
  state.speed = 1.0f;
  app_.do_push_state("TunedState");
  EXPECT_EQ(state.speed, 7.5f);
  ASSERT_NE(state.get_tweak_ui(), nullptr);
  EXPECT_FALSE(state.get_tweak_ui()->is_visible());
  state.toggle_tweak_ui();
  TweakableGroup& values = state.get_tweak_ui()->get_group("Values");
  ASSERT_EQ(values.get_rows().size(), 2u);
  EXPECT_EQ(caption(values.get_rows()[1]->get_description()), "speed: 7.5");
}

TEST_F(TweakPanel, AStoredFileReachesTheVariablesWhenTheStateIsBuilt) {
  std::ofstream(user_tweak_file("TunedState"))
      << "<tweaking>\n<tweakable name=\"angle\" value=\"1.75\" />\n"
         "<tweakable name=\"other\" value=\"kept\" />\n</tweaking>\n";
  TunedState& state = start_tuned();
  EXPECT_EQ(state.angle, 1.75f);
  EXPECT_EQ(state.speed, 4.0f);
  app_.pop_all_states();
  const std::string file = read_text(user_tweak_file("TunedState"));
  EXPECT_NE(file.find("name=\"angle\" value=\"1.75\""), std::string::npos) << file;
  EXPECT_NE(file.find("name=\"other\" value=\"kept\""), std::string::npos) << file;
  EXPECT_NE(file.find("name=\"speed\" value=\"4\""), std::string::npos) << file;
}

TEST_F(TweakPanel, ASliderRowStoresWhatTheSliderAndTheEditBoxSay) {
  TunedState& state = start_tuned();
  TweakableGroup& group = state.get_tweak_ui()->get_group("Motion");
  BasicTweakable& row = group.add_tweakable("angle");
  EXPECT_EQ(row.label, "angle");
  EXPECT_EQ(row.get_control(), nullptr);
  row.range_max = TWO_PI;
  row.label = "Angle";
  row.finish().update_layout();
  auto* slider = dynamic_cast<ov::guitweaking::TweakableImplementationSlider*>(row.get_control());
  ASSERT_NE(slider, nullptr);
  EXPECT_EQ(slider->get_slider()->getScrollRange(), 1000001u);
  EXPECT_EQ(slider->get_slider()->getName(), "Slider");
  EXPECT_EQ(slider->get_edit()->getName(), "Editbox");
  EXPECT_EQ(caption(row.get_description()), "Angle: 0.25");
  EXPECT_EQ(slider->get_edit()->getOnlyText(), "0.25000");

  // The slider at its middle: about pi, in the variable too.
  slider->on_scroll(slider->get_slider(), 500000);
  EXPECT_NEAR(state.angle, 3.14159f, 1e-5f);
  EXPECT_EQ(row.get_value_text(), "3.141593");
  EXPECT_EQ(slider->get_edit()->getOnlyText(), "3.14159");

  // Typing 1.5 stores 1.50000 and moves the slider; 7 (out of range) and
  // text that is no number change nothing.
  slider->get_edit()->setOnlyText("1.5");
  slider->on_edit_changed(slider->get_edit());
  EXPECT_EQ(row.get_value_text(), "1.50000");
  EXPECT_EQ(state.angle, 1.5f);
  EXPECT_EQ(slider->get_slider()->getScrollPosition(), size_t(1.5 / TWO_PI * 1000000));
  EXPECT_EQ(slider->get_edit()->getOnlyText(), "1.5");  // what was typed stays
  for (const char* ignored : {"7", "1.5.", "x"}) {
    slider->get_edit()->setOnlyText(ignored);
    slider->on_edit_changed(slider->get_edit());
    EXPECT_EQ(row.get_value_text(), "1.50000") << ignored;
    EXPECT_EQ(state.angle, 1.5f) << ignored;
  }

  // The top of the range is a position of its own.
  slider->on_scroll(slider->get_slider(), 1000000);
  EXPECT_NEAR(state.angle, TWO_PI, 1e-5f);
  EXPECT_GE(slider->get_slider()->getScrollPosition(), 999999u);  // not wrapped to 0

  // A second row on the same value shares it.
  BasicTweakable& twin = group.add_tweakable("angle");
  twin.range_max = TWO_PI;
  twin.finish();
  EXPECT_EQ(twin.get_value(), row.get_value());
  EXPECT_EQ(caption(twin.get_description()), "angle: 6.283185");
  slider->on_scroll(slider->get_slider(), 0);
  twin.refresh();
  EXPECT_EQ(caption(twin.get_description()), "angle: 0.000000");
}

TEST_F(TweakPanel, GroupWindowsArrangeTheirRowsAndCollapse) {
  TunedState& state = start_tuned();
  ov::guitweaking::TweakUI& ui = *state.get_tweak_ui();
  const size_t mark = vtest::gui_log_mark();
  TweakableGroup& group = ui.get_group("Ball");
  EXPECT_EQ(&ui.get_group("Ball"), &group);
  MyGUI::Window* window = group.get_window();
  EXPECT_EQ(window->getName(), "Group Window");
  EXPECT_EQ(caption(window->getCaptionWidget()), "Ball");
  EXPECT_EQ(window->getCoord(), MyGUI::IntCoord(0, 0, 150, 300));

  BasicTweakable& speed = group.add_tweakable("speed");
  speed.range_max = 10.0f;
  speed.finish();
  BasicTweakable& free = group.add_tweakable("note");
  free.control_type = ov::guitweaking::TCT_FREE_EDIT;
  free.finish();
  BasicTweakable& pick = group.add_tweakable("mode");
  pick.control_type = ov::guitweaking::TCT_DROP_DOWN;
  pick.choices = {"calm", "wild", "odd"};
  pick.finish();
  int clicks = 0;
  ov::guitweaking::ButtonTweak& reset = group.add_button();
  EXPECT_EQ(reset.label, "???");
  reset.label = "Reset";
  reset.set_callback([&clicks] { ++clicks; }).create_button();
  EXPECT_EQ(caption(reset.get_button()), "Reset");
  group.update_layout();

  // Rows one under the other: 12 high for a slider, 20 for the others.
  const int w = window->getClientCoord().width;
  const int heights[] = {12, 20, 20, 20};
  int y = 0;
  for (std::size_t i = 0; i < group.get_rows().size(); ++i) {
    const BasicTweakable& row = *group.get_rows()[i];
    EXPECT_EQ(row.get_description()->getCoord(), MyGUI::IntCoord(5, y + 4, w - 10, 15)) << i;
    EXPECT_EQ(row.get_client_area()->getCoord(), MyGUI::IntCoord(5, y + 23, w - 10, heights[i]))
        << i;
    y += heights[i] + 27;
  }
  EXPECT_EQ(group.get_scroll_view()->getCanvasSize().height, y - 4);

  // Free edit: Enter stores the whole text unchecked.
  auto* edit = dynamic_cast<ov::guitweaking::TweakableImplementationFreeEdit*>(free.get_control());
  ASSERT_NE(edit, nullptr);
  edit->get_edit()->setOnlyText("any text 1");
  edit->on_accept(edit->get_edit());
  EXPECT_EQ(free.get_value_text(), "any text 1");
  // Drop-down: item 0 shows first, whatever the value; a choice is stored.
  auto* drop = dynamic_cast<ov::guitweaking::TweakableImplementationDropDown*>(pick.get_control());
  ASSERT_NE(drop, nullptr);
  EXPECT_EQ(drop->get_combo()->getItemCount(), 3u);
  EXPECT_EQ(drop->get_combo()->getIndexSelected(), 0u);
  drop->on_accept(drop->get_combo(), 2);
  EXPECT_EQ(pick.get_value_text(), "odd");
  EXPECT_EQ(caption(pick.get_description()), "mode: odd");
  // The button row calls back on a click.
  auto& button = static_cast<ov::guitweaking::ButtonTweak&>(*group.get_rows()[3]);
  EXPECT_EQ(button.get_value(), nullptr);
  button.on_click(button.get_button());
  EXPECT_EQ(clicks, 1);

  // A double-click folds the window to its caption bar, the next opens it
  // to 200, not to its earlier height.
  group.toggle_collapsed();
  EXPECT_EQ(window->getSize(), MyGUI::IntSize(150, 25));
  group.toggle_collapsed();
  EXPECT_EQ(window->getSize(), MyGUI::IntSize(150, 200));

  if (const char* dir = std::getenv("VELMORA_GUI_SHOTS")) {
    for (const auto& [sw, sh] : {std::pair{1024u, 768u}, std::pair{1280u, 720u}}) {
      vtest::resize_gui_window(sw, sh);
      group.get_window()->setCoord(20, 20, 220, 300);
      group.update_layout();
      state.toggle_tweak_ui();
      ui.get_group("Values").get_window()->setPosition(260, 20);
      vtest::render_gui_frame();
      vtest::save_gui_screenshot(std::string(dir) + "/tweak_panel_" + std::to_string(sw) + "x" +
                                 std::to_string(sh) + ".png");
      state.toggle_tweak_ui();
    }
    vtest::resize_gui_window(1024, 768);
  }

  BasicTweakable& bad = group.add_tweakable("speed");
  bad.control_type = 3;
  try {
    bad.create_control();
    ADD_FAILURE() << "no throw";
  } catch (const ov::UnimplementedException& e) {
    EXPECT_STREQ(e.what(), "Tweak control is not implemented!");
  }

  EXPECT_EQ(vtest::gui_log_problems(mark), "");

  // Removing a group destroys its window and everything in it.
  const size_t before = ui.get_root()->getChildCount();
  ui.remove_group("Ball");
  EXPECT_FALSE(ui.has_group("Ball"));
  EXPECT_EQ(ui.get_root()->getChildCount(), before - 1);
}

// The panel through MyGUI's own input: a button clicked, a number typed,
// a window dragged by its caption, with the window of the state's other values open
// (it used to lie over the corner where new windows open).
TEST_F(TweakPanel, TheMouseWorksThePanel) {
  TunedState& state = start_tuned();
  ov::guitweaking::TweakUI& ui = *state.get_tweak_ui();
  TweakableGroup& group = ui.get_group("Mouse");
  int clicks = 0;
  BasicTweakable& free = group.add_tweakable("note");
  free.control_type = ov::guitweaking::TCT_FREE_EDIT;
  free.finish();
  group.add_button().set_callback([&clicks] { ++clicks; }).create_button();
  BasicTweakable& angle = group.add_tweakable("angle");
  angle.range_max = TWO_PI;
  angle.finish().update_layout();
  state.toggle_tweak_ui();
  // The window listing the state's other values keeps clear of the corner
  // where new windows open.
  ASSERT_TRUE(ui.has_group("Values"));
  EXPECT_GE(ui.get_group("Values").get_window()->getLeft(), 300);
  MyGUI::Window* window = group.get_window();
  EXPECT_EQ(window->getPosition(), MyGUI::IntPoint(0, 0));
  ov::gui::GuiSystem& gui = vtest::gui_system();
  vtest::render_gui_frame();

  const auto click = [&gui](MyGUI::Widget* w) {
    const MyGUI::IntCoord c = w->getAbsoluteCoord();
    const int x = c.left + c.width / 2, y = c.top + c.height / 2;
    gui.inject_mouse_move(x, y);
    gui.inject_mouse_button(x, y, 0, true);
    gui.inject_mouse_button(x, y, 0, false);
  };
  click(static_cast<ov::guitweaking::ButtonTweak&>(*group.get_rows()[1]).get_button());
  EXPECT_EQ(clicks, 1);

  // A number typed into the free-edit row is stored on Enter.
  auto* edit = dynamic_cast<ov::guitweaking::TweakableImplementationFreeEdit*>(free.get_control());
  ASSERT_NE(edit, nullptr);
  click(edit->get_edit());
  gui.inject_key_pressed(8, '7');
  gui.inject_key_released(8);
  EXPECT_EQ(free.get_value_text(), "");  // not before Enter
  gui.inject_key_pressed(28);
  gui.inject_key_released(28);
  EXPECT_EQ(free.get_value_text(), "7");
  EXPECT_EQ(caption(free.get_description()), "note: 7");

  // "1.5" typed key by key into a slider's box: each number is taken at
  // once and the box keeps what was typed.
  auto* slider = dynamic_cast<ov::guitweaking::TweakableImplementationSlider*>(angle.get_control());
  ASSERT_NE(slider, nullptr);
  slider->get_edit()->setOnlyText("");
  click(slider->get_edit());
  const std::pair<int, char> keys[] = {{2, '1'}, {52, '.'}, {6, '5'}};
  for (const auto& [key, character] : keys) {
    gui.inject_key_pressed(key, static_cast<unsigned char>(character));
    gui.inject_key_released(key);
  }
  EXPECT_EQ(slider->get_edit()->getOnlyText(), "1.5");
  EXPECT_EQ(state.angle, 1.5f);
  EXPECT_EQ(angle.get_value_text(), "1.50000");

  const MyGUI::IntCoord bar = window->getCaptionWidget()->getAbsoluteCoord();
  const int x = bar.left + bar.width / 2, y = bar.top + bar.height / 2;
  gui.inject_mouse_move(x, y);
  gui.inject_mouse_button(x, y, 0, true);
  gui.inject_mouse_move(x + 200, y + 100);
  gui.inject_mouse_button(x + 200, y + 100, 0, false);
  EXPECT_EQ(window->getPosition(), MyGUI::IntPoint(200, 100));
  EXPECT_EQ(window->getSize(), MyGUI::IntSize(150, 300));
  gui.inject_mouse_move(2, 700);
}

// A state with a scene whose two lights the set-up tweaks.
class LitState : public ov::TweakableAppstate {
 public:
  LitState() : TweakableAppstate("LitState", "") {}
  void on_activate() override {
    TweakableAppstate::on_activate();
    lights = std::make_unique<ov::tweaking::LightSetupTweaking>(*this, *scene);
  }
  void on_deactivate() override {
    TweakableAppstate::on_deactivate();
    lights.reset();
  }
  Ogre::SceneManager* scene = nullptr;
  std::unique_ptr<ov::tweaking::LightSetupTweaking> lights;
};

TEST_F(TweakPanel, TheLightSetUpPutsBothLightsColoursInTheStatesFile) {
  vtest::gui_renderer();
  Ogre::SceneManager* scene = Ogre::Root::getSingleton().createSceneManager();
  Ogre::Light* sun = scene->createLight("sun_light");
  Ogre::Light* camera = scene->createLight("camera_light");
  sun->setDiffuseColour(Ogre::ColourValue(0.9f, 0.8f, 0.7f, 0.5f));
  camera->setDiffuseColour(Ogre::ColourValue(0.2f, 0.3f, 0.4f, 0.25f));
  app_.register_state<LitState>();
  LitState& state = *app_.get_state<LitState>();
  state.set_gui_host(&host_);
  state.scene = scene;

  // First run: six values from the lights' colours, six rows in
  // "Rendering", the sun's first.
  app_.do_push_state("LitState");
  TweakableGroup& group = state.get_tweak_ui()->get_group("Rendering");
  EXPECT_EQ(group.get_window()->getSize(), MyGUI::IntSize(200, 300));
  const char* labels[] = {"Sun Color Red:",    "Sun Color Green:",    "Sun Color Blue:",
                          "Camera Color Red:", "Camera Color Green:", "Camera Color Blue:"};
  ASSERT_EQ(group.get_rows().size(), 6u);
  for (int i = 0; i < 6; ++i) EXPECT_EQ(group.get_rows()[i]->label, labels[i]);
  EXPECT_EQ(caption(group.get_rows()[1]->get_description()).rfind("Sun Color Green:: 0.8", 0), 0u);

  // A slider move reaches the light at once; alpha stays.
  auto* red = dynamic_cast<ov::guitweaking::TweakableImplementationSlider*>(
      group.get_rows()[3]->get_control());
  ASSERT_NE(red, nullptr);
  red->on_scroll(red->get_slider(), 750000);
  EXPECT_FLOAT_EQ(camera->getDiffuseColour().r, 0.75f);
  EXPECT_FLOAT_EQ(camera->getDiffuseColour().a, 0.25f);
  app_.pop_all_states();
  {
    qapf::tweaking::TweakGroup written(user_tweak_file("LitState"), false);
    const std::pair<const char*, float> stored[] = {
        {"Sun Colorr", 0.9f},     {"Sun Colorg", 0.8f},    {"Sun Colorb", 0.7f},
        {"Camera Colorr", 0.75f}, {"Camera Colorg", 0.3f}, {"Camera Colorb", 0.4f}};
    EXPECT_EQ(written.get_values().size(), 6u);
    for (const auto& [name, expected] : stored) {
      float v = -1.0f;
      EXPECT_TRUE(ov::guitweaking::parse_float_text(written.get_value(name, "")->get_value(), v))
          << name;
      EXPECT_FLOAT_EQ(v, expected) << name;
    }
  }

  // A file holding 0 for the sun's green: the light is green-less from the
  // moment the state is entered, before the panel is ever shown.
  std::ofstream(user_tweak_file("LitState"))
      << "<tweaking><tweakable name=\"Sun Colorg\" value=\"0\" /></tweaking>\n";
  state.get_tweak_group().load();
  app_.do_push_state("LitState");
  EXPECT_EQ(sun->getDiffuseColour().g, 0.0f);
  EXPECT_FLOAT_EQ(sun->getDiffuseColour().r, 0.9f);
  EXPECT_FLOAT_EQ(sun->getDiffuseColour().a, 0.5f);
  EXPECT_FALSE(state.get_tweak_ui()->is_visible());
  app_.pop_all_states();
  Ogre::Root::getSingleton().destroySceneManager(scene);
}

}  // namespace
