#pragma once
// The MyGUI-free parts of the GUI states: the key repeat of held directions,
// the background picture for an aspect ratio, the mouse button mapping.
#include <cstdint>
#include <functional>
#include <string>

namespace qInput {
class InputDevice;
}

namespace ov {
namespace gui {

enum eDirection { DIR_LEFT = 0, DIR_RIGHT = 1, DIR_UP = 2, DIR_DOWN = 3, DIR_COUNT = 4 };

// Held directions repeat every 0.3 s after the first 0.3 s. The updates
// between two input frames count at most 0.1 s together, so neither a
// stalled frame nor the catch-up updates after it turn a tap (pressed in
// one input frame, released in the next) into two steps. Starting one
// direction stops its opposite; timers survive pause and resume.
class KeyRepeat {
 public:
  static constexpr float INTERVAL = 0.3f;
  static constexpr float MAX_FRAME_SECONDS = 0.1f;

  void start(eDirection direction, const qInput::InputDevice* device);
  void stop(eDirection direction) { timers_[direction] = -1.0f; }
  void stop_all();
  bool is_running(eDirection direction) const { return timers_[direction] >= 0.0f; }
  const qInput::InputDevice* get_device() const { return device_; }
  // Advances the timers (left, right, up, down in this order) and calls
  // repeat for each that reached the interval. input_frame numbers the
  // input manager's frames; updates with the same number share one
  // frame's 0.1 s.
  void update(float dt, std::uint64_t input_frame,
              const std::function<void(eDirection, const qInput::InputDevice*)>& repeat);

 private:
  float timers_[DIR_COUNT] = {-1.0f, -1.0f, -1.0f, -1.0f};
  const qInput::InputDevice* device_ = nullptr;
  std::uint64_t input_frame_ = 0;
  float frame_left_ = MAX_FRAME_SECONDS;
};

// The menu background for a window: "m_back_0403.png", "m_back_1609.png"
// or "m_back_1610.png", whichever aspect ratio is nearest (any size gets
// one; a size of 0 gets the 4:3 picture).
std::string background_for_window(int width, int height);

// A device's mouse button as MyGUI's: 0 or 3 left (0), 1 or 4 right (1),
// 2 or 5 middle (2), 6 -> 3, 7 -> 4, anything else -1.
int gui_mouse_button(int device_button);

}  // namespace gui
}  // namespace ov
