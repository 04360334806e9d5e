/*
 * Shows the score of a seven-metre shoot-out and its pause menu. The score display loads a layout,
 * keeps pointers to the widgets it needs and redraws them only when the board passed in differs
 * from the last one shown; those pointers are valid only while the layout is loaded, so unloading
 * clears them too. The pause menu moves a selected row with wrap-around and leaves out the first
 * row once the shoot-out is finished. Clicks are told apart by widget name and go to the pause
 * host or to the application's state stack.
 */
#include "gui/ShootoutScreens.h"

#include "gui/GuiWidgets.h"
#include "gui/Localisation.h"
#include "gui/MenuScreens.h"
#include "gui/Music.h"

#include <MyGUI.h>
#include <qapf/BasicApplication.h>
#include <qapf/LogStream.h>

#include <string>

namespace ov {

namespace {

constexpr const char* LAYOUT = "ingame7meter.layout";
// Put before every widget name when the layout is loaded, so each lookup has to include it.
constexpr const char* PREFIX = "7m_";

// Does nothing while MyGUI's pointer manager does not exist, for instance when the GUI was never
// started.
void show_pointer(bool on) {
  if (MyGUI::PointerManager::getInstancePtr()) MyGUI::PointerManager::getInstance().setVisible(on);
}

// The first widget with the name ends the search; if it has another type the result is null, and
// later roots are not tried.
template <class T>
T* find_in(const std::vector<MyGUI::Widget*>& roots, const std::string& name) {
  for (MyGUI::Widget* root : roots) {
    MyGUI::Widget* found = root->getName() == name ? root : root->findWidget(name);
    if (found) return found->castType<T>(false);
  }
  return nullptr;
}

// A negative index means no flag and leaves the picture the layout came with.
void set_flag(MyGUI::ImageBox* flag, int index) {
  if (flag && index >= 0) flag->setImageIndex(static_cast<size_t>(index));
}

void show_mark(MyGUI::ImageBox* image, int mark) {
  if (!image) return;
  const char* texture = gui::shootout_mark_texture(mark);
  if (!*texture) {
    image->setVisible(false);
    return;
  }
  image->setImageTexture(texture);
  image->setVisible(true);
}

}  // namespace

// Any mark other than SM_NONE and SM_GOAL gets the picture of a failed throw.
const char* gui::shootout_mark_texture(int mark) {
  if (mark == SM_NONE) return "";
  return mark == SM_GOAL ? "try_success.png" : "try_false.png";
}

// ---------------------------------------------------------------- display

SevenMeterLayout::~SevenMeterLayout() {
  destroy_widgets();
}

// Can be called repeatedly and after the GUI has gone: the layout is unloaded only if the GUI
// still exists, but the pointers are cleared in either case. Resetting shown_once_ makes the first
// update after a reload draw everything, even if the board has not changed.
void SevenMeterLayout::destroy_widgets() {
  if (!widgets_.empty() && MyGUI::Gui::getInstancePtr())
    MyGUI::LayoutManager::getInstance().unloadLayout(widgets_);
  widgets_.clear();
  result_home_ = result_visitor_ = nullptr;
  flag_home_ = flag_visitor_ = nullptr;
  home_marks_.fill(nullptr);
  visitor_marks_.fill(nullptr);
  over_back_ = golden_goal_ = nullptr;
  shown_once_ = false;
}

// Removes an earlier layout first, so loading twice leaves one set of widgets. Without a GUI or
// with an empty layout widgets_ stays empty, which turns update into a no-op.
void SevenMeterLayout::load(int home_flag, int visitor_flag) {
  destroy_widgets();
  if (!MyGUI::Gui::getInstancePtr()) return;
  widgets_ = MyGUI::LayoutManager::getInstance().loadLayout(LAYOUT, PREFIX, nullptr);
  if (widgets_.empty()) {
    g_log << "The shoot-out's layout " << LAYOUT << " has no widgets" << qapf::logging::error;
    return;
  }
  if (texts_) gui::translate_widgets(*texts_, widgets_);
  const std::string p = PREFIX;
  result_home_ = find_in<MyGUI::TextBox>(widgets_, p + "result_home");
  result_visitor_ = find_in<MyGUI::TextBox>(widgets_, p + "result_visitor");
  flag_home_ = find_in<MyGUI::ImageBox>(widgets_, p + "flag_home_team");
  flag_visitor_ = find_in<MyGUI::ImageBox>(widgets_, p + "flag_visitor_team");
  for (int i = 0; i < 6; ++i) {
    // Cells 0 to 4 are named "7m_home_1" to "7m_home_5"; cell 5 is "7m_home_over". The visitor's
    // names follow the same pattern.
    const std::string cell = i < 5 ? std::to_string(i + 1) : "over";
    home_marks_[i] = find_in<MyGUI::ImageBox>(widgets_, p + "home_" + cell);
    visitor_marks_[i] = find_in<MyGUI::ImageBox>(widgets_, p + "visitor_" + cell);
  }
  over_back_ = find_in<MyGUI::Widget>(widgets_, p + "result_over_back");
  golden_goal_ = find_in<MyGUI::Widget>(widgets_, p + "golden_goal_widget");
  set_flag(flag_home_, home_flag);
  set_flag(flag_visitor_, visitor_flag);
  show_final_result(false);
}

MyGUI::ImageBox* SevenMeterLayout::get_mark(bool home, int i) const {
  if (i < 0 || i >= 6) return nullptr;
  return home ? home_marks_[i] : visitor_marks_[i];
}

// shown_once_ is needed because the first board may equal the default one in shown_, and would
// otherwise never be drawn.
void SevenMeterLayout::update(const gui::tShootoutBoard& board) {
  if (widgets_.empty()) return;
  // Captions and pictures change only with the score.
  if (shown_once_ && board.home_goals == shown_.home_goals &&
      board.visitor_goals == shown_.visitor_goals && board.home == shown_.home &&
      board.visitor == shown_.visitor)
    return;
  if (result_home_) result_home_->setCaption(std::to_string(board.home_goals));
  if (result_visitor_) result_visitor_->setCaption(std::to_string(board.visitor_goals));
  for (int i = 0; i < 6; ++i) {
    show_mark(home_marks_[i], board.home[i]);
    show_mark(visitor_marks_[i], board.visitor[i]);
  }
  shown_ = board;
  shown_once_ = true;
}

// The golden goal widget is hidden whatever `show` says; only the background of the final result
// follows it.
void SevenMeterLayout::show_final_result(bool show) {
  if (golden_goal_) golden_goal_->setVisible(false);
  if (over_back_) over_back_->setVisible(show);
}

// ---------------------------------------------------------------- pause menu

namespace {

// Rows of the menu, top to bottom.
constexpr const char* PAUSE_BUTTONS[App7mPause::ROWS] = {"backtogame", "restart",
                                                         "controlleroptions", "controlls",
                                                         "cancel"};
// These must match the positions of "backtogame" and "restart" in PAUSE_BUTTONS.
constexpr int ROW_BACK = 0;
constexpr int ROW_RESTART = 1;

}  // namespace

App7mPause::App7mPause() : SimpleMenuControl("pausemenu7m.layout", "7mPauseMenu", false) {}

// Wraps from the first usable row to the last. Row 0 goes to 4 while paused; once finished, row 1
// is the first and goes to 4, while row 3 still goes to 2.
int App7mPause::row_above(int row, bool finished) {
  const int first = finished ? ROW_RESTART : ROW_BACK;
  return row <= first ? ROWS - 1 : row - 1;
}

// The counterpart of row_above: row 4 goes to 0 while paused and to 1 once finished.
int App7mPause::row_below(int row, bool finished) {
  const int first = finished ? ROW_RESTART : ROW_BACK;
  return row + 1 >= ROWS ? first : row + 1;
}

void App7mPause::select_row(int row) {
  current_row_ = row;
  update_selection();
}

// Reads finished_, so that must be set before the state is activated. It decides which rows exist,
// the title and the row selected at the start.
void App7mPause::on_activate() {
  SimpleMenuControl::on_activate();
  if (pause_host_) {
    pause_host_->pause_all_sounds(true);
    pause_host_->set_music_mode(gui::MM_MATCH);
  }
  // Stays at the full count even when finished, so a row number is still its index in
  // PAUSE_BUTTONS.
  set_row_count(ROWS);
  for (int row = 0; row < ROWS; ++row) {
    MyGUI::Widget* w = find_widget(PAUSE_BUTTONS[row]);
    MyGUI::Button* button = w ? w->castType<MyGUI::Button>(false) : nullptr;
    // There is no game to return to, so the button is hidden and not added; row_above and
    // row_below skip this row to match.
    if (row == ROW_BACK && finished_) {
      if (button) button->setVisible(false);
      continue;
    }
    add_button(row, 0, button);
  }
  // The title says whether the shoot-out is only paused or over.
  if (MyGUI::TextBox* title = find_widget("pause_title")
                                  ? find_widget("pause_title")->castType<MyGUI::TextBox>(false)
                                  : nullptr) {
    const LocalisationManager* texts = get_gui_host() ? get_gui_host()->get_localisation() : nullptr;
    const std::string key = finished_ ? "pause7m_over" : "pause7m_title";
    title->setCaption(texts ? MyGUI::UString(texts->get_text(key)) : MyGUI::UString(key));
  }
  show_pointer(true);
  select_row(finished_ ? ROW_RESTART : ROW_BACK);
}

// Undoes the activation's sound pause and visible pointer. Clearing finished_ makes the next
// activation an ordinary pause unless it is set again.
void App7mPause::on_deactivate() {
  SimpleMenuControl::on_deactivate();
  if (pause_host_) pause_host_->pause_all_sounds(false);
  finished_ = false;
  show_pointer(false);
}

// Touches neither the paused sounds nor finished_, so the menu comes back in the same form when it
// resumes.
void App7mPause::on_pause() {
  SimpleMenuControl::on_pause();
  update_selection();
  show_pointer(false);
}

void App7mPause::on_resume() {
  SimpleMenuControl::on_resume();
  if (pause_host_) pause_host_->set_music_mode(gui::MM_MATCH);
  show_pointer(true);
  update_selection();
}

// Calls AppGuiBaseState's handler, not SimpleMenuControl's, so that the row changes only through
// row_above with its finished_ rule.
void App7mPause::on_up(const qInput::InputDevice* device) {
  AppGuiBaseState::on_up(device);
  select_row(row_above(current_row_, finished_));
}

void App7mPause::on_down(const qInput::InputDevice* device) {
  AppGuiBaseState::on_down(device);
  select_row(row_below(current_row_, finished_));
}

void App7mPause::on_cancel(const qInput::InputDevice* /*device*/) {
  // Over, there is no shoot-out to go back to.
  if (finished_) return;
  if (qapf::BasicApplication* app = get_application()) app->pop_state();
  if (pause_host_) pause_host_->set_music_mode(gui::MM_NONE);
}

// The base class sees the click first, even a null widget; after that the name alone decides, and
// an unknown name does nothing.
void App7mPause::click_selected(MyGUI::Widget* widget) {
  SimpleMenuControl::click_selected(widget);
  if (!widget) return;
  const std::string name = widget->getName();
  qapf::BasicApplication* app = get_application();
  if (name == "backtogame") {
    if (finished_) return;
    if (pause_host_) pause_host_->set_music_mode(gui::MM_NONE);
    if (app) app->pop_state();
  } else if (name == "restart") {
    // No state is popped or changed here; whatever a restart needs is left to the host's
    // restart_shootout.
    if (pause_host_) {
      pause_host_->set_music_mode(gui::MM_NONE);
      pause_host_->stop_all_sounds();
      pause_host_->restart_shootout();
    }
  } else if (name == "controlleroptions") {
    if (pause_host_) pause_host_->open_controller_mapping();
  } else if (name == "controlls") {
    if (!app) return;
    // Set before the push, so that the controller screen already knows it is opened from the
    // shoot-out. If the application does not have that state, nothing is pushed.
    if (auto* controls = dynamic_cast<AppControllerScreen*>(app->find_state("AppControllerScreen")))
      controls->set_seven_meter(true);
    if (app->has_state("AppControllerScreen")) app->push_state("AppControllerScreen");
  } else if (name == "cancel") {
    if (pause_host_) {
      pause_host_->set_music_mode(gui::MM_SILENCE);
      pause_host_->stop_all_sounds();
      pause_host_->set_music_mode(gui::MM_NONE);
    }
    // Replaces the state instead of popping it, so the player goes to the main menu and not back
    // to the shoot-out.
    if (app) app->change_state("MainMenu");
  }
}

}  // namespace ov
