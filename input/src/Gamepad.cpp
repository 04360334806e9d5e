/*
 * Holds the arithmetic and defaults that concrete pads share: raw readings become values from -1
 * to 1, small values are cut to zero, and hat angles become direction bits. A derived pad calls
 * set_layout before it fills the tables and hats sized there.
 */
#include "qInput/Gamepad.h"
#include <cmath>

namespace qInput {
float Gamepad::dead_zone = 0.2f;
float Gamepad::axis_button_threshold = 0.5f;

Gamepad::Gamepad(std::string name, InputManager* manager, GamepadId id)
    : InputDevice(std::move(name), manager), id_(std::move(id)) {}

int Gamepad::get_button_count() const {
  return button_count_;
}
int Gamepad::get_axis_count() const {
  return axis_count_;
}
int Gamepad::get_pov_count() const {
  return pov_count_;
}
int Gamepad::get_axis_negative_button(int) const {
  return -1;
}
int Gamepad::get_axis_positive_button(int) const {
  return -1;
}

// Rescales what lies beyond the dead zone so the output starts at 0 instead of jumping: with 0.2,
// an input of 0.2 gives 0, 0.6 gives 0.5 and 1 gives 1.
float Gamepad::get_axis_value_with_dead_zone(int axis) const {
  const float v = get_axis_value(axis);
  const float d = dead_zone;
  if (std::fabs(v) <= d) return 0.0f;
  if (v > 0.0f) return (v - d) / (1.0f - d);
  return (v + d) / (1.0f - d);
}

std::wstring Gamepad::get_axis_name(int axis) const {
  auto it = axis_names_.find(axis);
  return it == axis_names_.end() ? std::wstring(L"unknown axis") : it->second;
}

int Gamepad::pov_directions(int angle) {
  if (angle < 0) return 0;
  int bits = 0;
  if (angle <= 45 || angle >= 315) bits |= PD_UP;
  // Both ends of each range count, so 45 sets up and right together.
  if (angle >= 45 && angle <= 135) bits |= PD_RIGHT;
  if (angle >= 135 && angle <= 225) bits |= PD_DOWN;
  if (angle >= 225 && angle <= 315) bits |= PD_LEFT;
  return bits;
}

float Gamepad::axis_value_from_range(long raw, long min, long max) {
  // Twice the centre and the span keep odd ranges exact in integers.
  const long long span = static_cast<long long>(max) - min;
  // An empty or reversed range reads as centred, which also avoids dividing by zero.
  if (span <= 0) return 0.0f;
  const long long twice_offset = 2LL * raw - (static_cast<long long>(min) + max);
  const float v = static_cast<float>(static_cast<double>(twice_offset) / static_cast<double>(span));
  return v < -1.0f ? -1.0f : (v > 1.0f ? 1.0f : v);
}

void Gamepad::set_layout(int axes, int buttons, int povs) {
  axis_count_ = axes;
  button_count_ = buttons;
  pov_count_ = povs;
  // Two extra entries per axis hold its negative and positive direction as buttons.
  tables_.resize(static_cast<std::size_t>(buttons + 2 * axes));
  povs_.assign(static_cast<std::size_t>(povs), tPovState{});
  for (int i = 0; i < povs; ++i) povs_[i] = tPovState{this, i, 0};
}

}  // namespace qInput
