// The seven-metre shoot-out's screens over the staged layouts: the board's
// score, flags and marks, its look from the tenth attempt on, and the pause
// menu's rows, buttons and actions while the shoot-out runs and once it is
// over.
#include "FakeMenuDevices.h"
#include "GuiTestSupport.h"
#include "gui/GuiHost.h"
#include "gui/Localisation.h"
#include "gui/MenuScreens.h"
#include "gui/Music.h"
#include "gui/ShootoutScreens.h"

#include <MyGUI.h>
#include <gtest/gtest.h>
#include <qapf/BasicApplication.h>

#include <cstdlib>
#include <string>
#include <vector>

namespace {

using namespace vtest::keys;

using ov::gui::SM_GOAL;
using ov::gui::SM_MISS;
using ov::gui::SM_NONE;

// Writes each call that matters as a text into one list. Tests compare the whole list, so a call
// that is missing, extra or out of order fails.
class ShootoutHost : public ov::gui::IGuiHost, public ov::gui::IShootoutPauseHost {
 public:
  ov::gui::GuiSystem* get_gui_system() override { return &vtest::gui_system(); }
  const ov::LocalisationManager* get_localisation() const override { return &texts; }
  qInput::InputManager* get_input_manager() override { return nullptr; }
  ov::tActionEvent get_actions(const ov::tDeviceEvent& event) const override {
    // Events from any other device than this keyboard map to no action.
    if (event.device != &keyboard) return ov::unmapped(event);
    return ov::translate(event, {{ov::IA_UP, KEY_UP},
                                 {ov::IA_DOWN, KEY_DOWN},
                                 {ov::IA_CONTINUE, KEY_RETURN},
                                 {ov::IA_CANCEL, KEY_ESCAPE}});
  }
  bool is_message_box_open() const override { return false; }
  void close_message_box() override {}

  void set_music_mode(int mode) override { calls.push_back("music " + std::to_string(mode)); }
  void pause_all_sounds(bool paused) override {
    calls.push_back(paused ? "pause sounds" : "resume sounds");
  }
  void stop_all_sounds() override { calls.push_back("stop sounds"); }
  void restart_shootout() override { calls.push_back("restart"); }
  void open_controller_mapping() override { calls.push_back("controllers"); }

  ov::LocalisationManager texts;
  vtest::TestKeyboard keyboard;
  std::vector<std::string> calls;
};

// The name comes with the registration, so this one class can stand under both "SevenMeterState"
// and "MainMenu", the two states the menu leads to.
class ShootoutPlaceholder : public qapf::BasicApplicationState {
 public:
  explicit ShootoutPlaceholder(const std::string& name) : BasicApplicationState(name) {}
};

// Sets up the pause menu over a state named "SevenMeterState", as in a running shoot-out. The menu
// itself is not pushed, so a test can still call set_finished() before it opens.
class ShootoutScreens : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { vtest::gui_system(); }
  void SetUp() override {
    log_mark_ = vtest::gui_log_mark();
    host_.texts.load_language_file(vtest::stage_dir() + "/data/lang/en.xml");
    for (const char* name : {"SevenMeterState", "MainMenu"})
      app_.register_state<ShootoutPlaceholder>(name);
    // The controls screen is the program's own, because a test reads from it whether the menu
    // asked for the seven-metre controls.
    app_.register_state<ov::AppControllerScreen>();
    app_.register_state<ov::App7mPause>();
    menu_ = app_.get_state<ov::App7mPause>();
    // Both hosts are set before any push, since the menu calls the pause host for sounds and music
    // as soon as it opens.
    menu_->set_gui_host(&host_);
    menu_->set_pause_host(&host_);
    app_.get_state<ov::AppControllerScreen>()->set_gui_host(&host_);
    app_.do_push_state("SevenMeterState");
  }
  void TearDown() override {
    app_.pop_all_states();
    vtest::render_gui_frame();
    EXPECT_EQ(vtest::gui_log_problems(log_mark_), "");
  }
  // Keys go straight to the menu, whichever state is on top. A test that has opened another screen
  // has to close it by other means.
  void key(int code) {
    menu_->key_pressed({&host_.keyboard, code});
    menu_->key_released({&host_.keyboard, code});
  }
  void step() { app_.update(0.0f); }
  std::string top() const {
    return app_.get_current_state() ? app_.get_current_state()->get_name() : "";
  }
  std::string title() const {
    MyGUI::Widget* w = menu_->find_widget("pause_title");
    return w ? w->castType<MyGUI::TextBox>()->getCaption().asUTF8() : "<none>";
  }
  std::string selected() const { return menu_->get_selected_button_name(); }

  // Declared before app_, so it is destroyed after the states that hold a pointer to it.
  ShootoutHost host_;
  size_t log_mark_ = 0;
  qapf::BasicApplication app_;
  // Points to the state that app_ hands out. The same object is pushed again and again, so what is
  // set on it between openings counts for the next one.
  ov::App7mPause* menu_ = nullptr;
};

TEST(ShootoutBoard, EachMarkHasItsPicture) {
  EXPECT_STREQ(ov::gui::shootout_mark_texture(SM_NONE), "");
  EXPECT_STREQ(ov::gui::shootout_mark_texture(SM_GOAL), "try_success.png");
  EXPECT_STREQ(ov::gui::shootout_mark_texture(SM_MISS), "try_false.png");
}

TEST(ShootoutPauseRows, UpAndDownWrapAndLeaveOutTheHiddenRowOnceOver) {
  struct tCase {
    int row;
    bool finished;
    int above, below;
  };
  // The rows are numbered 0 to 4, and row 0 is the hidden one once the shoot-out is over. Up from
  // row 1 then gives 4 instead of 0, and down from row 4 gives 1.
  const tCase cases[] = {
      {0, false, 4, 1}, {1, false, 0, 2}, {4, false, 3, 0},
      {1, true, 4, 2},  {2, true, 1, 3},  {4, true, 3, 1},
  };
  for (const tCase& c : cases) {
    // A failure prints the row and the flag side by side: "41" means row 4 with the shoot-out
    // over.
    EXPECT_EQ(ov::App7mPause::row_above(c.row, c.finished), c.above) << c.row << c.finished;
    EXPECT_EQ(ov::App7mPause::row_below(c.row, c.finished), c.below) << c.row << c.finished;
  }
}

TEST_F(ShootoutScreens, TheBoardShowsScoreFlagsAndEachAttemptsMark) {
  // The board needs only the texts, so it is tried here without a state or a host.
  ov::SevenMeterLayout board(&host_.texts);
  board.load(11, 12);
  ASSERT_TRUE(board.is_loaded());
  ASSERT_NE(board.get_flag(true), nullptr);
  EXPECT_EQ(board.get_flag(true)->getName(), "7m_flag_home_team");
  EXPECT_EQ(board.get_flag(true)->getImageIndex(), 11u);
  EXPECT_EQ(board.get_flag(false)->getImageIndex(), 12u);
  for (bool home : {true, false})
    for (int i = 0; i < 6; ++i) {
      // Each side has six cells. They exist from the loading on but stay hidden until an update
      // gives them a result.
      ASSERT_NE(board.get_mark(home, i), nullptr) << home << i;
      EXPECT_FALSE(board.get_mark(home, i)->getVisible());
    }
  ASSERT_NE(board.get_final_backdrop(), nullptr);
  EXPECT_FALSE(board.get_final_backdrop()->getVisible());

  // Home scored and missed, the visitor scored once; a sudden-death goal.
  ov::gui::tShootoutBoard score;
  score.home_goals = 2;
  score.visitor_goals = 1;
  score.home = {SM_GOAL, SM_MISS, SM_NONE, SM_NONE, SM_NONE, SM_GOAL};
  score.visitor = {SM_GOAL, SM_NONE, SM_NONE, SM_NONE, SM_NONE, SM_NONE};
  board.update(score);
  EXPECT_EQ(board.get_result(true)->getCaption().asUTF8(), "2");
  EXPECT_EQ(board.get_result(false)->getCaption().asUTF8(), "1");
  // Joins visibility and picture in one text. A hidden mark gives "hidden" whatever texture it may
  // still have from before.
  const auto texture = [&](bool home, int i) {
    MyGUI::ImageBox* mark = board.get_mark(home, i);
    return mark->getVisible() ? mark->_getTextureName() : std::string("hidden");
  };
  EXPECT_EQ(texture(true, 0), "try_success.png");
  EXPECT_EQ(texture(true, 1), "try_false.png");
  EXPECT_EQ(texture(true, 2), "hidden");
  EXPECT_EQ(texture(true, 5), "try_success.png");
  EXPECT_EQ(texture(false, 0), "try_success.png");
  EXPECT_EQ(texture(false, 5), "hidden");

  // A cleared cell hides its mark again.
  score.home[5] = SM_NONE;
  // An update carries the whole board, not just what is new, so a cell that went back to SM_NONE
  // has to lose its mark.
  board.update(score);
  EXPECT_EQ(texture(true, 5), "hidden");

  board.show_final_result(true);
  EXPECT_TRUE(board.get_final_backdrop()->getVisible());
  // The closing backdrop is shown without the caption for sudden death.
  EXPECT_FALSE(board.get_sudden_death_caption()->getVisible());
  if (const char* dir = std::getenv("VELMORA_GUI_SHOTS")) {
    vtest::render_gui_frame();
    vtest::save_gui_screenshot(std::string(dir) + "/shootout_board.png");
  }
  board.show_final_result(false);
  EXPECT_FALSE(board.get_final_backdrop()->getVisible());

  // Loading again starts clean; the widgets go with destroy_widgets.
  board.load(-1, 3);
  EXPECT_EQ(board.get_flag(true)->getImageIndex(), 11u);  // as the layout has it
  EXPECT_EQ(board.get_flag(false)->getImageIndex(), 3u);
  // This cell showed a goal before the second load, so it is hidden only if loading resets the
  // marks.
  EXPECT_FALSE(board.get_mark(true, 0)->getVisible());
  board.destroy_widgets();
  EXPECT_FALSE(board.is_loaded());
  // Passing false makes the search return nullptr for an unknown name instead of throwing. A
  // widget left behind would be found here.
  EXPECT_EQ(MyGUI::Gui::getInstance().findWidgetT("7m_result_home", false), nullptr);
}

TEST_F(ShootoutScreens, PausedTheMenuGoesBackToTheShootoutOrLeaves) {
  // The menu is pushed by the name "7mPauseMenu", which differs from that of its class.
  app_.do_push_state("7mPauseMenu");
  EXPECT_EQ(host_.calls, (std::vector<std::string>{"pause sounds", "music 1"}));
  EXPECT_EQ(title(), "Shoot-out paused");
  EXPECT_EQ(selected(), "backtogame");
  EXPECT_TRUE(menu_->find_widget("backtogame")->getVisible());
  EXPECT_TRUE(MyGUI::PointerManager::getInstance().isVisible());
  key(KEY_UP);
  EXPECT_EQ(selected(), "cancel");
  key(KEY_DOWN);
  EXPECT_EQ(selected(), "backtogame");

  // The controls picture shows the seven-metre controls and comes back.
  key(KEY_DOWN);
  key(KEY_DOWN);
  key(KEY_DOWN);
  // Three steps down from "backtogame" pass "restart" and "controlleroptions".
  EXPECT_EQ(selected(), "controlls");
  key(KEY_RETURN);
  step();
  EXPECT_EQ(top(), "AppControllerScreen");
  EXPECT_TRUE(app_.get_state<ov::AppControllerScreen>()->get_seven_meter());
  // Popped directly, because key() would send its event to the menu and not to the controls
  // screen.
  app_.do_pop_state();
  EXPECT_EQ(top(), "7mPauseMenu");
  // Coming back from a screen above keeps the selected row; a fresh opening starts at the first
  // one.
  EXPECT_EQ(selected(), "controlls");

  // Back to the shoot-out: no music, the sounds go on.
  host_.calls.clear();
  key(KEY_ESCAPE);
  step();
  EXPECT_EQ(top(), "SevenMeterState");
  EXPECT_EQ(host_.calls, (std::vector<std::string>{"music 3", "resume sounds"}));
  EXPECT_FALSE(MyGUI::PointerManager::getInstance().isVisible());

  // Quit: silence, every sound stopped, to the main menu.
  app_.do_push_state("7mPauseMenu");
  // One step up reaches "cancel" only because the newly opened menu has "backtogame" selected
  // again, not the "controlls" it was left on.
  key(KEY_UP);
  // Cleared after the opening, so the list below holds only what choosing "cancel" does.
  host_.calls.clear();
  key(KEY_RETURN);
  // All three calls are made while the key is handled, before the step in which the state changes.
  EXPECT_EQ(host_.calls, (std::vector<std::string>{"music 2", "stop sounds", "music 3"}));
  step();
  EXPECT_EQ(top(), "MainMenu");
  // The main menu replaces the whole stack; the shoot-out no longer lies beneath it.
  EXPECT_EQ(app_.get_stack().size(), 1u);
}

TEST_F(ShootoutScreens, OverTheMenuOffersOnlyWhatFollowsTheEnd) {
  // Must come before the push: the menu chooses its title, rows and first selection from this flag
  // as it opens.
  menu_->set_finished(true);
  app_.do_push_state("7mPauseMenu");
  EXPECT_EQ(title(), "Shoot-out over");
  EXPECT_FALSE(menu_->find_widget("backtogame")->getVisible());
  EXPECT_EQ(selected(), "restart");
  // The shown rows close up: "restart" stands where "backtogame" was.
  EXPECT_EQ(menu_->find_widget("restart")->getPosition(),
            menu_->find_widget("backtogame")->getPosition());
  EXPECT_LT(menu_->find_widget("controlls")->getTop(), menu_->find_widget("cancel")->getTop());
  // Round the menu both ways: the hidden row is never selected.
  std::vector<std::string> down, up;
  // Four rows are shown, so five steps make a full round and one more, which takes in the wrap
  // past the hidden row.
  for (int i = 0; i < 5; ++i) {
    key(KEY_DOWN);
    down.push_back(selected());
  }
  for (int i = 0; i < 5; ++i) {
    key(KEY_UP);
    up.push_back(selected());
  }
  EXPECT_EQ(down, (std::vector<std::string>{"controlleroptions", "controlls", "cancel", "restart",
                                            "controlleroptions"}));
  // The way up starts from "controlleroptions", where the way down ended. After "restart" it wraps
  // to "cancel".
  EXPECT_EQ(up, (std::vector<std::string>{"restart", "cancel", "controlls", "controlleroptions",
                                          "restart"}));
  // Escape has no shoot-out to return to.
  key(KEY_ESCAPE);
  step();
  EXPECT_EQ(top(), "7mPauseMenu");

  key(KEY_DOWN);
  EXPECT_EQ(selected(), "controlleroptions");
  key(KEY_RETURN);
  EXPECT_EQ(host_.calls.back(), "controllers");
  key(KEY_UP);
  host_.calls.clear();
  key(KEY_RETURN);
  // The sounds are stopped before the host is asked to restart.
  EXPECT_EQ(host_.calls, (std::vector<std::string>{"music 3", "stop sounds", "restart"}));
  // Leaving forgets that it was over.
  app_.do_pop_state();
  // The menu's state object is used again, so a flag that stayed set would make the next pause
  // look like the end.
  EXPECT_FALSE(menu_->is_finished());
}

}  // namespace
