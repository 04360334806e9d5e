/*
 * Keeps the replay position as seconds back from the end, so a positive speed lowers it and
 * rewinding raises it. Buttons, slider and stick set a speed or a position; the per-frame step
 * applies the speed and clamps the result to the span.
 */
#include "gui/ReplayControl.h"

#include <algorithm>
#include <cmath>

namespace ov {
namespace gui {

float ReplayControl::stick_speed(float x) {
  const float speed = std::copysign(std::pow(1.5f * std::fabs(x), 2.5f), x);
  return std::fabs(speed) <= STICK_THRESHOLD ? 0.0f : speed;
}

void ReplayControl::open(float span) {
  span_ = std::max(0.0f, span);
  go_to_beginning();
  // Must follow go_to_beginning, which has just set t_ to the span.
  t_ = 0.0f;
  // Paused at the latest moment, whatever speed the last closing left.
  button_speed_ = 0.0f;
  stick_speed_ = 0.0f;
}

int ReplayControl::hundredths(float seconds) {
  // Whole hundredths; a hair below one (4.2 s is 419.99998) counts as one.
  return static_cast<int>(seconds * 100.0f + 1e-3f);
}

void ReplayControl::play_from_start() {
  if (t_ == 0.0f) t_ = span_;
  toggle_play();
}

void ReplayControl::toggle_play() {
  playing_ = !playing_;
  button_speed_ = playing_ ? 1.0f : 0.0f;
  shows_pause_ = playing_;
}

void ReplayControl::go_to_beginning() {
  t_ = span_;
  shows_pause_ = false;
  if (playing_) toggle_play();
}

void ReplayControl::fast_forward() {
  playing_ = true;
  button_speed_ = 2.0f;
  shows_pause_ = true;
}

void ReplayControl::slider_moved(int position) {
  button_speed_ = 0.0f;
  t_ = static_cast<float>(position) / 100.0f;
  clamp();
}

void ReplayControl::frame(float seconds) {
  t_ -= get_speed() * seconds;
  clamp();
}

int ReplayControl::progress_position() const {
  return hundredths(span_ - t_);
}

void ReplayControl::clamp() {
  t_ = std::min(span_, std::max(0.0f, t_));
}

}  // namespace gui
}  // namespace ov
