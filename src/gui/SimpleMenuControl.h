#pragma once
// The base of the button menus (main menu, pause menus, replay screen): a
// grid of MyGUI buttons, one selected button per row and a current row.
// Directions move the selection with wrap-around (and key repeat), the
// mouse selects what it touches, "continue" clicks the selected button and
// "cancel" pops the menu. Subclasses register their buttons and react in
// on_selected and click_selected.
#include "gui/AppGuiBaseState.h"

#include <map>
#include <vector>

namespace MyGUI {
class Button;
}

namespace ov {

class SimpleMenuControl : public AppGuiBaseState {
  QAPF_TYPE_RECORD(SimpleMenuControl, AppGuiBaseState)

 public:
  SimpleMenuControl(const std::string& layout_file, const std::string& state_name, bool info_text);

  // Appends n rows of one column, nothing selected but column 0; rows
  // appended by a later call beyond the count change nothing.
  void set_row_count(int n);
  // grid[column * 100 + row] := button; its focus and click events select
  // and click it.
  void add_button(int row, int column, MyGUI::Button* button);
  // Gives row more columns (the row's column count).
  void set_column_count(int row, int columns);

  virtual void update_selection();
  // The button (or null) gets the pressed look for 5 updates.
  virtual void click_selected(MyGUI::Widget* widget);
  // Pages are not used by any screen: these only refresh the selection.
  virtual void previous_page() { update_selection(); }
  virtual void next_page() { update_selection(); }
  virtual void on_selected(MyGUI::Button* /*button*/) {}

  void on_left(const qInput::InputDevice* device) override;
  void on_right(const qInput::InputDevice* device) override;
  void on_up(const qInput::InputDevice* device) override;
  void on_down(const qInput::InputDevice* device) override;
  void on_continue(const qInput::InputDevice* device) override;
  // Pops the menu.
  void on_cancel(const qInput::InputDevice* device) override;
  void gamepad_button_released(const qInput::tGamepadButtonEvent& event) override;
  void on_deactivate() override;

  int get_row_count() const { return row_count_; }
  int get_current_row() const { return current_row_; }
  int get_selected_column(int row) const;
  MyGUI::Button* get_selected_button() const;
  // Its widget name, "" for none (the GUI dump).
  std::string get_selected_button_name() const;
  int get_press_counter() const { return press_counter_; }

 protected:
  MyGUI::Button* button_at(int row, int column) const;
  void on_button_focus(MyGUI::Widget* sender, MyGUI::Widget* other);
  void on_button_click(MyGUI::Widget* sender);

  std::map<int, MyGUI::Button*> grid_;
  int row_count_ = 0;
  int current_row_ = 0;
  std::vector<int> column_count_;
  std::vector<int> selected_column_;
  int press_counter_ = 0;
};

}  // namespace ov
