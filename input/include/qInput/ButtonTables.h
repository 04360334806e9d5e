#pragma once
#include <cstddef>
#include <cstdint>
#include <vector>

namespace qInput {
// The three per-frame tables every device keeps, one byte (0 or 1) per key
// or button. After a device's update they describe that frame.
struct ButtonTables {
  std::vector<std::uint8_t> pressed;   // set in the one frame the button went down
  std::vector<std::uint8_t> held;      // set while the button is down
  std::vector<std::uint8_t> released;  // set in the one frame the button went up

  explicit ButtonTables(std::size_t count = 0) { resize(count); }

  std::size_t size() const { return held.size(); }

  // Resizes all three and clears every entry.
  void resize(std::size_t count) {
    pressed.assign(count, 0);
    held.assign(count, 0);
    released.assign(count, 0);
  }

  void clear() { resize(size()); }

  // The shared update of a polled button from its current down state.
  void set_state(std::size_t button, bool down) {
    if (button >= size()) return;
    if (down) {
      pressed[button] = held[button] ? 0 : 1;
      held[button] = 1;
      released[button] = 0;
    } else {
      released[button] = held[button];
      held[button] = 0;
      pressed[button] = 0;
    }
  }

  bool is_pressed(int b) const { return in_range(b) && pressed[b]; }
  bool is_held(int b) const { return in_range(b) && held[b]; }
  bool is_released(int b) const { return in_range(b) && released[b]; }

 private:
  bool in_range(int b) const { return b >= 0 && static_cast<std::size_t>(b) < size(); }
};

}  // namespace qInput
