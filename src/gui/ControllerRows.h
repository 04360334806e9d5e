#pragma once
// The rows of the controller assignment: every connected device sits in a
// row and is moved by its user to the home side (left), the visitor side
// (right) or left in the middle. Accepting lists each side's devices with
// their player markers. Headless; the screen draws the rows.

#include <string>
#include <vector>

namespace ov {
namespace gui {

enum eRowSide { RS_MIDDLE = 0, RS_HOME = 1, RS_VISITOR = 2 };
enum eRowKind { RK_NONE = 0, RK_KEYBOARD = 1, RK_GAMEPAD = 2 };
enum eRowMove { RM_LEFT = 1, RM_RIGHT = 2 };

struct tControllerRow {
  int side = RS_MIDDLE;
  int kind = RK_NONE;
  const void* device = nullptr;
  bool in_use = false;
};

// A device of one side with its player marker.
struct tSideEntry {
  const void* device = nullptr;
  int marker = 0;
};

class ControllerRows {
 public:
  static constexpr int ROW_COUNT = 4;
  // The marker of the keyboard's row.
  static constexpr int KEYBOARD_MARKER = 4;

  // Every row empty.
  void clear();
  // Puts the device into the first row not in use; the row, or -1 when the
  // device has a row already or every row is used.
  int place(const void* device, int kind);
  // Empties the first row in use holding the device; the row, or -1.
  int remove(const void* device);
  // The first row in use holding the device, or -1.
  int find(const void* device) const;
  // One step left or right; false when the row is not in use or is at that
  // side already.
  bool move(int row, int direction);
  void set_side(int row, int side);

  // The devices of both sides in row order. The marker is the row + 1 until
  // the keyboard's row has been passed, the row + 2 after it; the keyboard
  // gets KEYBOARD_MARKER. A row on a side that holds another kind of device
  // raises the invalid-state exception (place "TeamSelection").
  void side_entries(std::vector<tSideEntry>& home, std::vector<tSideEntry>& visitor) const;

  const tControllerRow& row(int i) const { return rows_[i]; }
  int free_rows() const;
  // "controller_<colour>.png" of the row for a pad, "keyboard.png" for the
  // keyboard, "" for none.
  static std::string picture(int row, int kind);

 private:
  tControllerRow rows_[ROW_COUNT];
};

}  // namespace gui
}  // namespace ov
