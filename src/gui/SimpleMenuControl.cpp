/*
 * Keeps a menu's buttons in a grid map and moves one selection through it. Directions and mouse
 * focus change current_row_ or that row's selected column and end in update_selection, which moves
 * the highlight and tells the subclass through on_selected. Mouse clicks and "continue" meet in
 * click_selected. Rows must be set up with set_row_count before columns can be widened or sideways
 * moves do anything, and the grid lasts until on_deactivate.
 */
#include "gui/SimpleMenuControl.h"

#include <MyGUI.h>
#include <qInput/Gamepad.h>
#include <qapf/BasicApplication.h>

namespace ov {

SimpleMenuControl::SimpleMenuControl(const std::string& layout_file, const std::string& state_name,
                                     bool info_text)
    : AppGuiBaseState(state_name, layout_file, info_text) {}

// A second call appends again instead of resizing, so rows that already exist keep their column
// count and selected column.
void SimpleMenuControl::set_row_count(int n) {
  row_count_ = n < 0 ? 0 : n;
  for (int i = 0; i < row_count_; ++i) {
    column_count_.push_back(1);
    selected_column_.push_back(0);
  }
}

void SimpleMenuControl::set_column_count(int row, int columns) {
  if (row >= 0 && row < int(column_count_.size()) && columns > 0) column_count_[row] = columns;
}

void SimpleMenuControl::add_button(int row, int column, MyGUI::Button* button) {
  if (!button) return;
  // Row and column share one key: row 3 of column 2 is 203, and on_button_focus takes it apart
  // with % 100 and / 100. Rows must therefore stay below 100. A second button for the same cell
  // replaces the first one in the grid.
  grid_[column * 100 + row] = button;
  button->eventMouseSetFocus += MyGUI::newDelegate(this, &SimpleMenuControl::on_button_focus);
  button->eventMouseLostFocus += MyGUI::newDelegate(this, &SimpleMenuControl::on_button_focus);
  button->eventMouseButtonClick += MyGUI::newDelegate(this, &SimpleMenuControl::on_button_click);
}

int SimpleMenuControl::get_selected_column(int row) const {
  return row >= 0 && row < int(selected_column_.size()) ? selected_column_[row] : 0;
}

MyGUI::Button* SimpleMenuControl::button_at(int row, int column) const {
  const auto it = grid_.find(column * 100 + row);
  return it == grid_.end() ? nullptr : it->second;
}

std::string SimpleMenuControl::get_selected_button_name() const {
  const MyGUI::Button* button = get_selected_button();
  return button ? button->getName() : std::string();
}

MyGUI::Button* SimpleMenuControl::get_selected_button() const {
  return button_at(current_row_, get_selected_column(current_row_));
}

void SimpleMenuControl::update_selection() {
  MyGUI::Button* selected = nullptr;
  for (int r = 0; r < row_count_ && r < int(column_count_.size()); ++r)
    for (int c = 0; c < column_count_[r]; ++c)
      if (MyGUI::Button* b = button_at(r, c)) {
        const bool on = r == current_row_ && c == get_selected_column(r);
        // The mouse-focus look doubles as the selection highlight, so it is set on the selected
        // button and taken from the others, wherever the pointer is.
        b->_setMouseFocus(on);
        if (on) selected = b;
      }
  on_selected(selected);
  // Ends the pressed look that click_selected gave, as soon as the selection is refreshed.
  for (const auto& entry : grid_) entry.second->setStateSelected(false);
}

void SimpleMenuControl::click_selected(MyGUI::Widget* widget) {
  if (MyGUI::Button* b = widget ? widget->castType<MyGUI::Button>(false) : nullptr) {
    b->setStateSelected(true);
    press_counter_ = 5;
  }
}

void SimpleMenuControl::on_up(const qInput::InputDevice* device) {
  AppGuiBaseState::on_up(device);
  if (row_count_ <= 0) return;
  current_row_ = current_row_ == 0 ? row_count_ - 1 : current_row_ - 1;
  update_selection();
}

void SimpleMenuControl::on_down(const qInput::InputDevice* device) {
  AppGuiBaseState::on_down(device);
  if (row_count_ <= 0) return;
  current_row_ = current_row_ + 1 >= row_count_ ? 0 : current_row_ + 1;
  update_selection();
}

void SimpleMenuControl::on_left(const qInput::InputDevice* device) {
  AppGuiBaseState::on_left(device);
  if (current_row_ >= int(column_count_.size())) return;
  int& column = selected_column_[current_row_];
  // With 3 columns, left from column 0 gives 2. Each row remembers its own column while other rows
  // are current.
  column = column == 0 ? column_count_[current_row_] - 1 : column - 1;
  update_selection();
}

void SimpleMenuControl::on_right(const qInput::InputDevice* device) {
  AppGuiBaseState::on_right(device);
  if (current_row_ >= int(column_count_.size())) return;
  int& column = selected_column_[current_row_];
  column = column + 1 >= column_count_[current_row_] ? 0 : column + 1;
  update_selection();
}

void SimpleMenuControl::on_continue(const qInput::InputDevice* /*device*/) {
  click_selected(get_selected_button());
}

void SimpleMenuControl::on_cancel(const qInput::InputDevice* /*device*/) {
  if (qapf::BasicApplication* app = get_application()) app->pop_state();
}

void SimpleMenuControl::gamepad_button_released(const qInput::tGamepadButtonEvent& event) {
  AppGuiBaseState::gamepad_button_released(event);
  const tActionEvent button = filter(device_event(event, false));
  if (!button.mapped) return;
  if (button.actions[IA_R_ZOOM_IN])
    next_page();
  else if (button.actions[IA_R_ZOOM_OUT])
    previous_page();
}

void SimpleMenuControl::on_deactivate() {
  // The buttons go with the layout.
  grid_.clear();
  AppGuiBaseState::on_deactivate();
}

// Handles gaining and losing the focus alike: a button the pointer leaves stays selected, and
// update_selection gives it the highlight back.
void SimpleMenuControl::on_button_focus(MyGUI::Widget* sender, MyGUI::Widget* /*other*/) {
  for (const auto& [key, button] : grid_)
    if (button == sender) {
      current_row_ = key % 100;
      if (current_row_ < int(selected_column_.size())) selected_column_[current_row_] = key / 100;
      update_selection();
      return;
    }
}

void SimpleMenuControl::on_button_click(MyGUI::Widget* sender) {
  click_selected(sender);
}

}  // namespace ov
