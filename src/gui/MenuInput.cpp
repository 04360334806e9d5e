/*
 * Turns held menu directions into repeated steps, and picks the background picture and mouse
 * button for the GUI. Arming a direction sets its timer to zero, each update advances the armed
 * timers by a limited time and calls back for those that are due, and a negative timer means not
 * held. The two lookup functions keep no state.
 */
#include "gui/MenuInput.h"

#include <algorithm>
#include <cmath>

namespace ov {
namespace gui {

namespace {

eDirection opposite(eDirection d) {
  switch (d) {
    case DIR_LEFT:
      return DIR_RIGHT;
    case DIR_RIGHT:
      return DIR_LEFT;
    case DIR_UP:
      return DIR_DOWN;
    default:
      return DIR_UP;
  }
}

}  // namespace

void KeyRepeat::start(eDirection direction, const qInput::InputDevice* device) {
  timers_[direction] = 0.0f;
  timers_[opposite(direction)] = -1.0f;
  device_ = device;
}

void KeyRepeat::stop_all() {
  for (float& t : timers_) t = -1.0f;
}

void KeyRepeat::update(float dt, std::uint64_t input_frame,
                       const std::function<void(eDirection, const qInput::InputDevice*)>& repeat) {
  if (input_frame != input_frame_) {
    input_frame_ = input_frame;
    frame_left_ = MAX_FRAME_SECONDS;
  }
  // With 0.1 s left, a stalled update of 0.5 s counts 0.1 and later ones with the same input_frame
  // count 0. A negative dt counts as 0.
  const float counted = std::clamp(dt, 0.0f, frame_left_);
  frame_left_ -= counted;
  for (int i = 0; i < DIR_COUNT; ++i) {
    if (timers_[i] < 0.0f) continue;
    timers_[i] += counted;
    if (timers_[i] >= INTERVAL) {
      // Keeps the excess so the rate does not drift, and comes before the callback so that repeat
      // may stop or restart this timer.
      timers_[i] -= INTERVAL;
      repeat(eDirection(i), device_);
    }
  }
}

std::string background_for_window(int width, int height) {
  if (width <= 0 || height <= 0) return "m_back_0403.png";
  const double r = double(width) / double(height);
  struct tChoice {
    double ratio;
    const char* picture;
  };
  const tChoice choices[] = {
      {4.0 / 3.0, "m_back_0403.png"}, {16.0 / 9.0, "m_back_1609.png"}, {1.6, "m_back_1610.png"}};
  // A window of 1280 by 1024 has ratio 1.25, nearest to 4:3; on a tie the earlier entry stays.
  const tChoice* best = &choices[0];
  for (const tChoice& c : choices)
    if (std::fabs(r - c.ratio) < std::fabs(r - best->ratio)) best = &c;
  return best->picture;
}

int gui_mouse_button(int device_button) {
  switch (device_button) {
    case 0:
    case 3:
      return 0;
    case 1:
    case 4:
      return 1;
    case 2:
    case 5:
      return 2;
    case 6:
      return 3;
    case 7:
      return 4;
    default:
      return -1;
  }
}

}  // namespace gui
}  // namespace ov
