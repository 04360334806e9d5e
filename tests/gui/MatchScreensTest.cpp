// The screens around a running match: the head-up display's texts and the
// presenter that touches a widget only when what it shows changes, the
// controller assignment's rows and markers, and the pause menu, the HUD
// and the controller assignment over the staged layouts.
#include "FakeMenuDevices.h"
#include "GuiTestSupport.h"
#include "LogCapture.h"
#include "gui/ControllerRows.h"
#include "gui/GuiHost.h"
#include "gui/HudRecord.h"
#include "gui/Localisation.h"
#include "gui/MatchScreens.h"
#include "gui/MenuScreens.h"
#include "gui/Music.h"
#include "gui/ShootoutScreens.h"

#include <MyGUI.h>
#include <OgreException.h>
#include <OgreTextureManager.h>
#include <gtest/gtest.h>
#include <qapf/BasicApplication.h>

#include <algorithm>
#include <cstdlib>
#include <map>
#include <string>
#include <utility>
#include <vector>

namespace {

using namespace ov::gui;

TEST(HudText, PenaltyClockPeriodAndRate) {
  const std::pair<float, const char*> clocks[] = {
      {65.7f, "1:05"}, {120.0f, "2:00"}, {9.99f, "0:09"},  {10.0f, "0:10"},
      {0.4f, "0:00"},  {-0.5f, "0:00"},  {600.0f, "10:00"}};
  for (const auto& [seconds, text] : clocks) EXPECT_EQ(penalty_time_text(seconds), text) << seconds;
  const char* const periods[] = {"", "1.", "2.", "OT", "OT", "OT", "OT", "7M", ""};
  for (int phase = 0; phase <= 8; ++phase) EXPECT_EQ(period_label(phase), periods[phase]) << phase;
  EXPECT_EQ(goal_ratio_text(3, 3), "3/3");
  EXPECT_EQ(success_rate_text(3, 3), "100%");
  EXPECT_EQ(success_rate_text(2, 3), "66%");
  EXPECT_EQ(success_rate_text(1, 8), "12%");
  // A seven-metre goal counts without a throw of the open play: never above 100.
  EXPECT_EQ(success_rate_text(4, 3), "100%");
  EXPECT_EQ(success_rate_text(0, 0), "100%");
  EXPECT_EQ(success_rate_text(0, 5), "0%");
}

// Records every call the presenter makes.
class RecordingHud : public IHudWidgets {
 public:
  void set_text(eHudText text, const std::string& utf8) override {
    texts[text] = utf8;
    ++calls;
  }
  void set_text_red(bool r) override {
    red = r;
    ++calls;
  }
  void set_visible(eHudPanel panel, bool v) override {
    visible[panel] = v;
    ++calls;
  }
  void set_flag(eHudFlag flag, int tile) override {
    flags[flag] = tile;
    ++calls;
  }
  void set_referee_picture(const std::string& texture) override {
    picture = texture;
    ++calls;
  }
  std::map<int, std::string> texts;
  std::map<int, bool> visible;
  std::map<int, int> flags;
  bool red = false;
  std::string picture;
  int calls = 0;
};

tHudRecord running_match() {
  tHudRecord r;
  r.home_goals = "12";
  r.visitor_goals = "9";
  r.clock = "23 : 41";
  r.period = "2.";
  r.home_code = "GER";
  r.visitor_code = "FRA";
  r.home_flag = 11;
  r.visitor_flag = 12;
  r.home_penalties = {"1:05", "0:12"};
  return r;
}

TEST(HudPresenter, SetsEverythingOnceThenOnlyWhatChanged) {
  RecordingHud hud;
  HudPresenter presenter;
  tHudRecord r = running_match();
  presenter.show(r, hud);
  EXPECT_EQ(static_cast<int>(hud.texts.size()), HT_COUNT);
  EXPECT_EQ(hud.texts[HT_RESULT_HOME], "12");
  EXPECT_EQ(hud.texts[HT_PENALTY_HOME_1 + 1], "0:12");
  EXPECT_EQ(hud.texts[HT_PENALTY_HOME_1 + 2], "");
  EXPECT_TRUE(hud.visible[HP_PENALTY_HOME_1]);
  EXPECT_TRUE(hud.visible[HP_PENALTY_HOME_1 + 1]);
  EXPECT_FALSE(hud.visible[HP_PENALTY_HOME_1 + 2]);
  EXPECT_FALSE(hud.visible[HP_PENALTY_VISITOR_1]);
  EXPECT_FALSE(hud.visible[HP_SCORER]);
  EXPECT_EQ(hud.flags[HF_HOME], 11);
  EXPECT_EQ(hud.flags[HF_SCORER], -1);

  // The same record again: no widget is touched.
  hud.calls = 0;
  presenter.show(r, hud);
  EXPECT_EQ(hud.calls, 0);

  // One second later: only the clock's caption.
  r.clock = "23 : 40";
  presenter.show(r, hud);
  EXPECT_EQ(hud.calls, 1);
  EXPECT_EQ(hud.texts[HT_TIME_LEFT], "23 : 40");

  // A penalty ends: its text empties and its background goes.
  hud.calls = 0;
  r.home_penalties = {"1:04"};
  presenter.show(r, hud);
  EXPECT_EQ(hud.calls, 3);
  EXPECT_EQ(hud.texts[HT_PENALTY_HOME_1 + 1], "");
  EXPECT_FALSE(hud.visible[HP_PENALTY_HOME_1 + 1]);

  // A scorer: his panel and flag; the referee's sign with its picture.
  r.scorer_shown = true;
  r.scorer_flag = 11;
  r.scorer_name = "Brakel";
  r.referee_shown = true;
  r.referee_picture = "referee_goalthrow.png";
  presenter.show(r, hud);
  EXPECT_TRUE(hud.visible[HP_SCORER]);
  EXPECT_EQ(hud.flags[HF_SCORER], 11);
  EXPECT_TRUE(hud.visible[HP_REFEREE_IMAGE]);
  EXPECT_EQ(hud.picture, "referee_goalthrow.png");
  // A panel without a picture hides the sign but keeps the last texture.
  r.referee_picture.clear();
  hud.calls = 0;
  presenter.show(r, hud);
  EXPECT_EQ(hud.calls, 1);
  EXPECT_FALSE(hud.visible[HP_REFEREE_IMAGE]);

  // After forget every widget is set again (a new layout).
  hud.calls = 0;
  presenter.forget();
  presenter.show(r, hud);
  EXPECT_EQ(hud.calls, HT_COUNT + HP_COUNT + HF_COUNT + 1);
}

// Distinct device identities.
int identities[5];
int& pad_a = identities[0];
int& pad_b = identities[1];
int& pad_c = identities[2];
int& pad_d = identities[3];
int& keyboard = identities[4];

TEST(ControllerRows, TwoPadsAndTheKeyboardGetMarkersOneTwoAndFour) {
  ControllerRows rows;
  EXPECT_EQ(rows.place(&pad_a, RK_GAMEPAD), 0);
  EXPECT_EQ(rows.place(&pad_b, RK_GAMEPAD), 1);
  EXPECT_EQ(rows.place(&keyboard, RK_KEYBOARD), 2);
  EXPECT_EQ(rows.place(&keyboard, RK_KEYBOARD), -1);  // placed once only
  EXPECT_EQ(ControllerRows::picture(0, RK_GAMEPAD), "controller_green.png");
  EXPECT_EQ(ControllerRows::picture(1, RK_GAMEPAD), "controller_red.png");
  EXPECT_EQ(ControllerRows::picture(3, RK_GAMEPAD), "controller_blue.png");
  EXPECT_EQ(ControllerRows::picture(2, RK_KEYBOARD), "keyboard.png");
  EXPECT_TRUE(rows.move(0, RM_LEFT));
  EXPECT_TRUE(rows.move(1, RM_RIGHT));
  EXPECT_TRUE(rows.move(2, RM_LEFT));
  std::vector<tSideEntry> home, visitor;
  rows.side_entries(home, visitor);
  ASSERT_EQ(home.size(), 2u);
  ASSERT_EQ(visitor.size(), 1u);
  EXPECT_EQ(home[0].device, &pad_a);
  EXPECT_EQ(home[0].marker, 1);
  EXPECT_EQ(home[1].device, &keyboard);
  EXPECT_EQ(home[1].marker, 4);
  EXPECT_EQ(visitor[0].marker, 2);

  // A pad connected now takes the free row below the keyboard's: its
  // marker counts the keyboard's row as passed.
  EXPECT_EQ(rows.place(&pad_c, RK_GAMEPAD), 3);
  EXPECT_TRUE(rows.move(3, RM_RIGHT));
  rows.side_entries(home, visitor);
  ASSERT_EQ(visitor.size(), 2u);
  EXPECT_EQ(visitor[1].device, &pad_c);
  EXPECT_EQ(visitor[1].marker, 5);
  EXPECT_EQ(rows.free_rows(), 0);
  EXPECT_EQ(rows.place(&pad_d, RK_GAMEPAD), -1);
}

TEST(ControllerRows, MovesStopAtTheSidesAndUnpluggingFreesTheRow) {
  ControllerRows rows;
  for (const int* pad : {&pad_a, &pad_b, &pad_c, &pad_d}) rows.place(pad, RK_GAMEPAD);
  // Four pads: no row is left for the keyboard.
  EXPECT_EQ(rows.place(&keyboard, RK_KEYBOARD), -1);
  EXPECT_TRUE(rows.move(2, RM_RIGHT));
  EXPECT_EQ(rows.row(2).side, RS_VISITOR);
  EXPECT_FALSE(rows.move(2, RM_RIGHT));
  EXPECT_TRUE(rows.move(2, RM_LEFT));
  EXPECT_EQ(rows.row(2).side, RS_MIDDLE);
  EXPECT_TRUE(rows.move(2, RM_LEFT));
  EXPECT_EQ(rows.row(2).side, RS_HOME);
  EXPECT_FALSE(rows.move(2, RM_LEFT));
  EXPECT_EQ(rows.row(2).side, RS_HOME);
  // Unplugged on a side: the row is empty and free again.
  EXPECT_EQ(rows.remove(&pad_c), 2);
  EXPECT_FALSE(rows.row(2).in_use);
  EXPECT_EQ(rows.row(2).side, RS_MIDDLE);
  EXPECT_EQ(rows.free_rows(), 1);
  EXPECT_FALSE(rows.move(2, RM_LEFT));
  EXPECT_EQ(rows.remove(&pad_c), -1);
  EXPECT_EQ(rows.place(&keyboard, RK_KEYBOARD), 2);
  // Everybody in the middle: both lists empty.
  std::vector<tSideEntry> home{{&pad_a, 1}}, visitor{{&pad_b, 2}};
  rows.side_entries(home, visitor);
  EXPECT_TRUE(home.empty());
  EXPECT_TRUE(visitor.empty());
}

// ---------------------------------------------------------------- over the layouts

class MatchHost : public IGuiHost, public IPauseMenuHost, public IControllerMappingHost {
 public:
  GuiSystem* get_gui_system() override { return &vtest::gui_system(); }
  const ov::LocalisationManager* get_localisation() const override { return &texts; }
  qInput::InputManager* get_input_manager() override { return nullptr; }
  ov::tActionEvent get_actions(const ov::tDeviceEvent& event) const override {
    if (event.device != &keys) return ov::unmapped(event);
    return vtest::menu_keys(event);
  }
  bool is_message_box_open() const override { return false; }
  void close_message_box() override {}

  void set_music_mode(int mode) override { music.push_back(mode); }
  void pause_sounds(bool paused) override { sounds_paused = paused; }
  void stop_all_sounds() override { ++stops; }
  void prepare_restart() override { ++restarts; }

  std::vector<tDevice> list_devices() override { return devices; }
  void current_sides(std::vector<const void*>& h, std::vector<const void*>& v) override {
    h = home_before;
    v = visitor_before;
  }
  void apply_sides(const std::vector<tSideEntry>& h, const std::vector<tSideEntry>& v) override {
    home_after = h;
    visitor_after = v;
    ++applied;
  }
  std::string team_code(bool home) const override { return home ? "GER" : "FRA"; }
  int flag_index(const std::string& code) const override { return code == "GER" ? 11 : 12; }
  const void* pad_device(const qInput::GamepadProxy&) override { return nullptr; }

  ov::LocalisationManager texts;
  vtest::TestKeyboard keys;
  std::vector<int> music;
  bool sounds_paused = false;
  int stops = 0, restarts = 0, applied = 0;
  std::vector<tDevice> devices;
  std::vector<const void*> home_before, visitor_before;
  std::vector<tSideEntry> home_after, visitor_after;
};

class Stand : public qapf::BasicApplicationState {
 public:
  explicit Stand(const std::string& name) : BasicApplicationState(name) {}
};

// A GUI state with a layout and nothing else (the match's HUD).
class LayoutState : public ov::AppGuiBaseState {
 public:
  LayoutState() : AppGuiBaseState("AppMatchState", "ingame.layout", false) {}
};

class MatchScreens : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { vtest::gui_system(); }
  void SetUp() override {
    mark_ = vtest::gui_log_mark();
    host_.texts.load_language_file(vtest::stage_dir() + "/data/lang/en.xml");
    for (const char* name : {"MainMenu", "AppLoading", "AppMatchReplay", "AppStatistic"})
      app_.register_state<Stand>(name);
    app_.register_state<ov::AppControllerScreen>();
    app_.get_state<ov::AppControllerScreen>()->set_gui_host(&host_);
    app_.register_state<LayoutState>();
    app_.get_state<LayoutState>()->set_gui_host(&host_);
    app_.register_state<AppMatchPause>();
    pause_ = app_.get_state<AppMatchPause>();
    pause_->set_gui_host(&host_);
    pause_->set_pause_host(&host_);
    app_.register_state<AppControllerMapping>();
    mapping_ = app_.get_state<AppControllerMapping>();
    mapping_->set_gui_host(&host_);
    mapping_->set_mapping_host(&host_);
  }
  void TearDown() override {
    app_.pop_all_states();
    vtest::render_gui_frame();
    EXPECT_EQ(vtest::gui_log_problems(mark_), "");
  }
  void step() { app_.update(0.0f); }
  std::string top() const {
    return app_.get_current_state() ? app_.get_current_state()->get_name() : "";
  }
  void shot(const std::string& name) {
    const char* dir = std::getenv("VELMORA_GUI_SHOTS");
    if (!dir) return;
    for (const auto& [w, h] : {std::pair{1024u, 768u}, std::pair{1280u, 720u}}) {
      vtest::resize_gui_window(w, h);
      vtest::render_gui_frame();
      vtest::save_gui_screenshot(std::string(dir) + "/" + name + "_" + std::to_string(w) + "x" +
                                 std::to_string(h) + ".png");
    }
    vtest::resize_gui_window(1024, 768);
  }

  MatchHost host_;
  size_t mark_ = 0;
  qapf::BasicApplication app_;
  AppMatchPause* pause_ = nullptr;
  AppControllerMapping* mapping_ = nullptr;
};

TEST_F(MatchScreens, TheHudShowsTheRecordInTheLayoutsWidgets) {
  app_.do_push_state("AppMatchState");
  LayoutState* state = app_.get_state<LayoutState>();
  for (const std::string& name : hud_widget_names())
    EXPECT_NE(state->find_widget(name), nullptr) << name;
  MyGuiHudWidgets widgets(*state);
  HudPresenter presenter;
  tHudRecord r = running_match();
  r.referee_shown = true;
  r.referee_caption = "Current";
  r.referee_text = "Throw-in";
  r.referee_picture = "referee_throwin_left.png";
  r.scorer_shown = true;
  r.scorer_flag = 11;
  r.scorer_name = "Brakel";
  r.scorer_goals = "3";
  r.scorer_ratio = "3/4";
  r.scorer_rate = "75%";
  r.visitor_penalties = {"1:59"};
  presenter.show(r, widgets);
  const auto caption = [state](const char* name) {
    return state->find_widget(name)->castType<MyGUI::TextBox>()->getCaption().asUTF8();
  };
  EXPECT_EQ(caption("result_home"), "12");
  EXPECT_EQ(caption("time_left"), "23 : 41");
  EXPECT_EQ(caption("time_pen_text_visitor_1"), "1:59");
  EXPECT_TRUE(state->find_widget("time_penalities_home_back_2")->getVisible());
  EXPECT_FALSE(state->find_widget("time_penalities_home_back_3")->getVisible());
  EXPECT_TRUE(state->find_widget("goal_succes")->getVisible());
  EXPECT_EQ(state->find_widget("flag_home_team")->castType<MyGUI::ImageBox>()->getImageIndex(),
            11u);
  const int set = widgets.get_captions_set();
  EXPECT_EQ(set, HT_COUNT);
  presenter.show(r, widgets);
  EXPECT_EQ(widgets.get_captions_set(), set);
  shot("hud");
}

// A drawn match's shoot-out puts its board over the court at the top; the
// match's score box makes way for it (and the penalty lines with it), so
// that at 1024x768 and at 1280x720 no visible box of the match's display
// overlaps the board. The scorer's and the referee's panels below stay.
TEST_F(MatchScreens, TheShootoutBoardTakesTheScoreBoxsPlace) {
  app_.do_push_state("AppMatchState");
  LayoutState* state = app_.get_state<LayoutState>();
  MyGuiHudWidgets widgets(*state);
  HudPresenter presenter;
  tHudRecord r = running_match();
  r.visitor_penalties = {"1:59"};
  r.referee_shown = true;
  r.referee_caption = "Seven-metre throw";
  r.scorer_shown = true;
  r.shootout_shown = true;
  presenter.show(r, widgets);
  ov::SevenMeterLayout board(&host_.texts);
  board.load(11, 12);
  MyGUI::Widget* board_box = MyGUI::Gui::getInstance().findWidgetT("7m_board", false);
  ASSERT_NE(board_box, nullptr);
  MyGUI::Widget* root = state->find_widget("ingame_root");
  ASSERT_NE(root, nullptr);
  for (const auto& [w, h] : {std::pair{1024u, 768u}, std::pair{1280u, 720u}}) {
    SCOPED_TRACE(std::to_string(w) + "x" + std::to_string(h));
    vtest::resize_gui_window(w, h);
    vtest::render_gui_frame();
    ASSERT_TRUE(board_box->getInheritedVisible());
    const MyGUI::IntCoord b = board_box->getAbsoluteCoord();
    int shown = 0;
    for (size_t i = 0; i < root->getChildCount(); ++i) {
      MyGUI::Widget* box = root->getChildAt(i);
      if (!box->getInheritedVisible()) continue;
      ++shown;
      const MyGUI::IntCoord c = box->getAbsoluteCoord();
      const bool apart =
          c.right() <= b.left || b.right() <= c.left || c.bottom() <= b.top || b.bottom() <= c.top;
      EXPECT_TRUE(apart) << box->getName() << " " << c.print() << " under the board " << b.print();
    }
    EXPECT_GE(shown, 2);  // the scorer's and the referee's panels
  }
  EXPECT_FALSE(state->find_widget("scoreboard")->getInheritedVisible());
  EXPECT_FALSE(state->find_widget("time_penalities_visitor_back_1")->getInheritedVisible());
  shot("shootout_hud");
  // After the shoot-out the score box is back.
  board.destroy_widgets();
  r.shootout_shown = false;
  presenter.show(r, widgets);
  EXPECT_TRUE(state->find_widget("scoreboard")->getInheritedVisible());
  EXPECT_TRUE(state->find_widget("time_penalities_visitor_back_1")->getInheritedVisible());
  vtest::resize_gui_window(1024, 768);
}

// The HUD loads every referee's sign when it is built, so a card first shown
// in a later match adds no texture to the game.
TEST_F(MatchScreens, TheHudLoadsEveryRefereeSignWhenBuilt) {
  app_.do_push_state("AppMatchState");
  LayoutState* state = app_.get_state<LayoutState>();
  MyGuiHudWidgets widgets(*state);
  for (const char* sign : REFEREE_SIGNS)
    EXPECT_TRUE(Ogre::TextureManager::getSingleton().resourceExists(sign)) << sign;
  const std::string shown =
      state->find_widget("referee_image")->castType<MyGUI::ImageBox>()->_getTextureName();
  EXPECT_EQ(shown, "referee_passiv.png");
}

// The passive-play warning and longer texts of other languages break into
// lines inside the referee's panel instead of running past its edge.
TEST_F(MatchScreens, TheRefereesLongTextBreaksIntoLinesInsideItsBox) {
  app_.do_push_state("AppMatchState");
  LayoutState* state = app_.get_state<LayoutState>();
  MyGuiHudWidgets widgets(*state);
  auto* box = state->find_widget("referee_text")->castType<MyGUI::TextBox>();
  for (const std::string text :
       {"Throw-in", "Warning for passive play: 00 : 02 left to shoot.",
        "Verwarnung wegen passiven Spiels: noch 00 : 02 zum Werfen, bitte abschlie\xc3\x9f"
        "en."}) {
    SCOPED_TRACE(text);
    widgets.set_text(HT_REFEREE_TEXT, text);
    const std::string shown = box->getCaption().asUTF8();
    EXPECT_LE(box->getTextSize().width, box->getWidth()) << shown;
    EXPECT_LE(box->getTextSize().height, box->getHeight()) << shown;
    std::string joined = shown;
    std::replace(joined.begin(), joined.end(), '\n', ' ');
    EXPECT_EQ(joined, text);
    EXPECT_EQ(shown.find("00\n:"), std::string::npos) << "a clock broken in two";
    EXPECT_EQ(shown.find(":\n02"), std::string::npos) << "a clock broken in two";
  }
  EXPECT_NE(box->getCaption().asUTF8().find('\n'), std::string::npos)
      << "the last text fits no line";
  shot("hud_passive");
}

TEST_F(MatchScreens, ThePauseMenuPausesSoundsAndRunsItsButtons) {
  app_.do_push_state("AppMatchState");
  app_.do_push_state("AppMatchPause");
  EXPECT_TRUE(host_.sounds_paused);
  EXPECT_EQ(host_.music, std::vector<int>{MM_MATCH});
  ASSERT_EQ(pause_->get_row_count(), 7);
  for (const std::string& name : AppMatchPause::button_names())
    EXPECT_NE(pause_->find_widget(name), nullptr) << name;
  EXPECT_EQ(pause_->get_selected_button_name(), "backtogame");
  shot("pause_menu");

  // Statistics pop back to the menu, which resumes with match music.
  EXPECT_TRUE(pause_->run_action("statistics"));
  step();
  EXPECT_EQ(top(), "AppStatistic");
  EXPECT_EQ(app_.find_state("AppStatistic")->get_request().kind, qapf::SR_POP);
  app_.do_pop_state();
  EXPECT_EQ(top(), "AppMatchPause");
  EXPECT_EQ(host_.music.back(), MM_MATCH);

  // The controller assignment opens over the match with its own layout.
  EXPECT_TRUE(pause_->run_action("controlleroptions"));
  EXPECT_EQ(mapping_->get_layout_file(), "ingameteamselection.layout");
  EXPECT_EQ(mapping_->get_request().kind, qapf::SR_POP);
  step();
  EXPECT_EQ(top(), "AppControllerMapping");
  app_.do_pop_state();

  // Back to the game: no music, sounds go on.
  EXPECT_TRUE(pause_->run_action("backtogame"));
  step();
  EXPECT_EQ(top(), "AppMatchState");
  EXPECT_FALSE(host_.sounds_paused);
  EXPECT_EQ(host_.music.back(), MM_NONE);

  // Restart: a match is loaded anew.
  app_.do_push_state("AppMatchPause");
  EXPECT_TRUE(pause_->run_action("restart"));
  step();
  EXPECT_EQ(top(), "AppLoading");
  EXPECT_EQ(host_.restarts, 1);
  EXPECT_EQ(app_.get_stack().size(), 1u);

  // Quit: silence, every sound stopped, the main menu.
  app_.do_change_state("AppMatchState");
  app_.do_push_state("AppMatchPause");
  const int stops = host_.stops;
  EXPECT_TRUE(pause_->run_action("cancel"));
  step();
  EXPECT_EQ(top(), "MainMenu");
  EXPECT_GT(host_.stops, stops);
  EXPECT_EQ(host_.music.back(), MM_NONE);
  EXPECT_FALSE(pause_->run_action("nosuchbutton"));
}

// The controls picture of the match's pause menu shows the match's controls,
// also once the shoot-out's pause menu has shown the seven-metre ones.
TEST_F(MatchScreens, ThePauseMenusControlsPictureShowsTheMatchsControls) {
  auto* controls = app_.get_state<ov::AppControllerScreen>();
  app_.do_push_state("AppMatchState");
  app_.do_push_state("AppMatchPause");
  for (const bool shown_before : {false, true}) {
    SCOPED_TRACE(shown_before ? "after the seven-metre controls" : "first");
    controls->set_seven_meter(shown_before);
    EXPECT_TRUE(pause_->run_action("controlls"));
    step();
    EXPECT_EQ(top(), "AppControllerScreen");
    EXPECT_FALSE(controls->get_seven_meter());
    EXPECT_NE(controls->find_widget("parent_widget"), nullptr);
    app_.do_pop_state();
    EXPECT_EQ(top(), "AppMatchPause");
  }
}

TEST_F(MatchScreens, TheControllerAssignmentRestoresMovesAndAccepts) {
  int pads[2] = {};
  const void* pad_one = &pads[0];
  host_.devices = {{pad_one, RK_GAMEPAD}, {&pads[1], RK_GAMEPAD}, {&host_.keys, RK_KEYBOARD}};
  host_.visitor_before = {&host_.keys};
  app_.do_push_state("AppMatchState");
  mapping_->set_layout_file("teamselection.layout");
  mapping_->set_request({qapf::SR_CHANGE, "AppLoading"});
  app_.do_push_state("AppControllerMapping");
  const ControllerRows& rows = mapping_->get_rows();
  EXPECT_EQ(rows.row(0).kind, RK_GAMEPAD);
  EXPECT_EQ(rows.row(2).kind, RK_KEYBOARD);
  EXPECT_EQ(rows.row(2).side, RS_VISITOR);  // as the set-up had it
  EXPECT_FALSE(rows.row(3).in_use);
  MyGUI::Widget* slot = mapping_->find_widget("slot2");
  ASSERT_NE(slot, nullptr);
  EXPECT_EQ(slot->getLeft(), 774);
  EXPECT_FALSE(mapping_->find_widget("arrow_r2")->getVisible());
  EXPECT_FALSE(mapping_->find_widget("slot3")->getVisible());
  EXPECT_EQ(mapping_->find_widget("Flag1")->castType<MyGUI::ImageBox>()->getImageIndex(), 11u);

  // The keyboard's left key brings its row to the middle, gliding.
  mapping_->on_left(&host_.keys);
  EXPECT_EQ(rows.row(2).side, RS_MIDDLE);
  mapping_->on_frame_end(0.1f);
  EXPECT_GT(slot->getLeft(), 462);
  EXPECT_LT(slot->getLeft(), 774);
  mapping_->on_frame_end(0.2f);
  EXPECT_EQ(slot->getLeft(), 462);
  EXPECT_EQ(mapping_->find_widget("arrow_l2")->getLeft(), 462 - 60);
  mapping_->move_row(0, RM_LEFT);
  mapping_->on_frame_end(1.0f);
  EXPECT_EQ(mapping_->find_widget("slot0")->getLeft(), 150);
  shot("controller_assignment");

  mapping_->accept();
  EXPECT_EQ(host_.applied, 1);
  ASSERT_EQ(host_.home_after.size(), 1u);
  EXPECT_EQ(host_.home_after[0].device, pad_one);
  EXPECT_EQ(host_.home_after[0].marker, 1);
  EXPECT_TRUE(host_.visitor_after.empty());
  step();
  EXPECT_EQ(top(), "AppLoading");
}

// A screen pushed over the assignment pauses it: logged, its widgets hidden.
// A row holding a device that is neither keyboard nor pad (a forged one:
// the screen never makes such a row) fails the accept with the
// invalid-state error and leaves the set-up as it was.
TEST_F(MatchScreens, TheControllerAssignmentPausesAndRefusesAForeignDevice) {
  int pad = 0, odd = 0;
  host_.devices = {{&pad, RK_GAMEPAD}, {&odd, 3}};
  app_.do_push_state("AppMatchState");
  mapping_->set_layout_file("ingameteamselection.layout");
  mapping_->set_request({qapf::SR_POP, ""});
  app_.do_push_state("AppControllerMapping");
  {
    vtest::LogCapture log;
    app_.do_push_state("MainMenu");
    EXPECT_TRUE(log.contains("Pause TeamSelection"));
    EXPECT_FALSE(mapping_->find_widget("slot0")->getInheritedVisible());
    app_.pop_state();
    step();
  }
  EXPECT_EQ(top(), "AppControllerMapping");
  const ControllerRows& rows = mapping_->get_rows();
  ASSERT_EQ(rows.row(1).kind, 3);
  mapping_->move_row(1, RM_RIGHT);
  try {
    mapping_->accept();
    ADD_FAILURE() << "a row of an unknown kind was accepted";
  } catch (const Ogre::InvalidStateException& e) {
    EXPECT_EQ(e.getDescription(),
              "Typ of the controller wasnt keyboard or gamepad but no other type is supported.");
    EXPECT_EQ(e.getSource(), "TeamSelection");
  }
  EXPECT_EQ(host_.applied, 0);
}

}  // namespace
