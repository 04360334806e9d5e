#pragma once
// The seven-metre shoot-out's screens: its display over the court (the
// score, both flags and one mark per attempt, "ingame7meter.layout") and
// its pause menu ("pausemenu7m.layout", the state "7mPauseMenu"), which
// also comes up when the shoot-out is over. Both show plain records; the
// seven-metre mode fills them.
#include "gui/SimpleMenuControl.h"

#include <array>
#include <string>
#include <vector>

namespace MyGUI {
class ImageBox;
class TextBox;
class Widget;
}  // namespace MyGUI

namespace ov {

class LocalisationManager;

namespace gui {

// A mark of one attempt.
enum eShootoutMark { SM_NONE = 0, SM_GOAL = 1, SM_MISS = 2 };

// What the display shows.
struct tShootoutBoard {
  int home_goals = 0;
  int visitor_goals = 0;
  // Per side: the five regular attempts and the current sudden-death one.
  std::array<int, 6> home{};
  std::array<int, 6> visitor{};
};

// The picture of a mark; "" for none (the mark is hidden).
const char* shootout_mark_texture(int mark);

}  // namespace gui

class SevenMeterLayout {
 public:
  // The texts translate the layout's captions (null: left as they are).
  explicit SevenMeterLayout(const LocalisationManager* texts) : texts_(texts) {}
  ~SevenMeterLayout();
  SevenMeterLayout(const SevenMeterLayout&) = delete;
  SevenMeterLayout& operator=(const SevenMeterLayout&) = delete;

  // Loads the layout afresh with the name prefix "7m_" and shows the two
  // flags (tiles of the match screens' flag picture; -1 leaves a flag as
  // the layout has it); the final look is off. Without a running GUI
  // nothing is loaded.
  void load(int home_flag, int visitor_flag);
  // The score and the marks.
  void update(const gui::tShootoutBoard& board);
  // The backdrop of the sudden-death marks when set; the sudden-death
  // caption goes in any case.
  void show_final_result(bool show);
  void destroy_widgets();

  bool is_loaded() const { return !widgets_.empty(); }
  MyGUI::TextBox* get_result(bool home) const { return home ? result_home_ : result_visitor_; }
  MyGUI::ImageBox* get_flag(bool home) const { return home ? flag_home_ : flag_visitor_; }
  // Attempt i (0 to 4, 5 the sudden-death mark) of a side.
  MyGUI::ImageBox* get_mark(bool home, int i) const;
  MyGUI::Widget* get_final_backdrop() const { return over_back_; }
  MyGUI::Widget* get_sudden_death_caption() const { return golden_goal_; }

 private:
  const LocalisationManager* texts_;
  std::vector<MyGUI::Widget*> widgets_;
  MyGUI::TextBox* result_home_ = nullptr;
  MyGUI::TextBox* result_visitor_ = nullptr;
  MyGUI::ImageBox* flag_home_ = nullptr;
  MyGUI::ImageBox* flag_visitor_ = nullptr;
  std::array<MyGUI::ImageBox*, 6> home_marks_{};
  std::array<MyGUI::ImageBox*, 6> visitor_marks_{};
  MyGUI::Widget* over_back_ = nullptr;
  MyGUI::Widget* golden_goal_ = nullptr;
  gui::tShootoutBoard shown_;
  bool shown_once_ = false;
};

namespace gui {

// What the shoot-out's pause menu asks of the application.
class IShootoutPauseHost {
 public:
  virtual ~IShootoutPauseHost() = default;
  // 0 menu music, 1 match, 2 silence (cues faded, sounds stopped), 3 none.
  virtual void set_music_mode(int mode) = 0;
  virtual void pause_all_sounds(bool paused) = 0;
  virtual void stop_all_sounds() = 0;
  // A new shoot-out with the current set-up (changes state).
  virtual void restart_shootout() = 0;
  // Pushes the controller assignment over the menu, to come back to it.
  virtual void open_controller_mapping() = 0;
};

}  // namespace gui

// Back to the shoot-out, restart, controller assignment, controls, quit.
// With `finished` set (the shoot-out is over) "backtogame" is hidden and
// never selected, and the selection starts on "restart".
class App7mPause : public SimpleMenuControl {
  QAPF_TYPE_RECORD(App7mPause, SimpleMenuControl)
 public:
  static constexpr int ROWS = 5;
  App7mPause();

  void set_pause_host(gui::IShootoutPauseHost* host) { pause_host_ = host; }
  void set_finished(bool finished) { finished_ = finished; }
  bool is_finished() const { return finished_; }

  void on_activate() override;
  void on_deactivate() override;
  void on_pause() override;
  void on_resume() override;
  void on_up(const qInput::InputDevice* device) override;
  void on_down(const qInput::InputDevice* device) override;
  // Pops back to the shoot-out; nothing once it is over.
  void on_cancel(const qInput::InputDevice* device) override;
  void click_selected(MyGUI::Widget* widget) override;

  // The row above or below (wrapping, the hidden row left out when over).
  static int row_above(int row, bool finished);
  static int row_below(int row, bool finished);

 private:
  void select_row(int row);
  gui::IShootoutPauseHost* pause_host_ = nullptr;
  bool finished_ = false;
};

}  // namespace ov
