/*
 * Keeps a fixed table of controller rows and turns it into the two sides' device lists. Devices
 * are placed in a row, moved between the sides and then listed by side_entries. A row's index
 * decides both its pad's marker and its picture, so rows keep their place when another one is
 * emptied.
 */
#include "gui/ControllerRows.h"

#include "common/Exceptions.h"

namespace ov {
namespace gui {

void ControllerRows::clear() {
  for (tControllerRow& r : rows_) r = tControllerRow();
}

int ControllerRows::place(const void* device, int kind) {
  if (!device || find(device) >= 0) return -1;
  for (int i = 0; i < ROW_COUNT; ++i) {
    if (rows_[i].in_use) continue;
    // A new device starts in the middle and is on neither side's list until it is moved.
    rows_[i] = tControllerRow{RS_MIDDLE, kind, device, true};
    return i;
  }
  return -1;
}

int ControllerRows::remove(const void* device) {
  const int i = find(device);
  if (i >= 0) rows_[i] = tControllerRow();
  return i;
}

int ControllerRows::find(const void* device) const {
  for (int i = 0; i < ROW_COUNT; ++i)
    if (rows_[i].in_use && rows_[i].device == device) return i;
  return -1;
}

bool ControllerRows::move(int row, int direction) {
  if (row < 0 || row >= ROW_COUNT || !rows_[row].in_use) return false;
  int& side = rows_[row].side;
  if (direction == RM_LEFT) {
    if (side == RS_HOME) return false;
    // The enum values do not run from left to right, so each step is chosen by case: from
    // RS_VISITOR one RM_LEFT gives RS_MIDDLE, a second gives RS_HOME, a third returns false.
    side = side == RS_MIDDLE ? RS_HOME : RS_MIDDLE;
    return true;
  }
  if (direction == RM_RIGHT) {
    if (side == RS_VISITOR) return false;
    side = side == RS_MIDDLE ? RS_VISITOR : RS_MIDDLE;
    return true;
  }
  return false;
}

void ControllerRows::set_side(int row, int side) {
  if (row >= 0 && row < ROW_COUNT && rows_[row].in_use) rows_[row].side = side;
}

void ControllerRows::side_entries(std::vector<tSideEntry>& home,
                                  std::vector<tSideEntry>& visitor) const {
  home.clear();
  visitor.clear();
  bool keyboard_passed = false;
  for (int i = 0; i < ROW_COUNT; ++i) {
    const tControllerRow& r = rows_[i];
    const bool keyboard = r.in_use && r.kind == RK_KEYBOARD;
    if (r.in_use && r.side != RS_MIDDLE) {
      if (r.kind != RK_KEYBOARD && r.kind != RK_GAMEPAD)
        raise_invalid_state(
            __LINE__, __FILE__,
            "Typ of the controller wasnt keyboard or gamepad but no other type is supported.",
            "TeamSelection");
      const int marker = keyboard ? KEYBOARD_MARKER : i + (keyboard_passed ? 2 : 1);
      (r.side == RS_HOME ? home : visitor).push_back({r.device, marker});
    }
    // Set even when the keyboard sits in the middle, so it shifts the later pads all the same:
    // with the keyboard in row 0, a pad in row 1 gets 1 + 2 = 3.
    if (keyboard) keyboard_passed = true;
  }
}

int ControllerRows::free_rows() const {
  int n = 0;
  for (const tControllerRow& r : rows_) n += r.in_use ? 0 : 1;
  return n;
}

std::string ControllerRows::picture(int row, int kind) {
  static const char* const colours[ROW_COUNT] = {"green", "red", "yellow", "blue"};
  if (kind == RK_KEYBOARD) return "keyboard.png";
  // The range check guards the colour index; row 2 gives "controller_yellow.png".
  if (kind == RK_GAMEPAD && row >= 0 && row < ROW_COUNT)
    return std::string("controller_") + colours[row] + ".png";
  return "";
}

}  // namespace gui
}  // namespace ov
