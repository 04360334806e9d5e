#include "SdlMouse.h"
#include <SDL.h>
#include <climits>
#include <cmath>

namespace qInput {
namespace {
// a + b held within the range of int.
int add_clamped(int a, long long b) {
  const long long sum = static_cast<long long>(a) + b;
  return sum > INT_MAX ? INT_MAX : (sum < INT_MIN ? INT_MIN : static_cast<int>(sum));
}
}  // namespace

bool SdlMouse::initialize() {
  tables_.resize(BUTTON_COUNT);
  return true;
}

bool SdlMouse::update() {
  queue_.apply(tables_);
  // Motion and wheel the manager has not delivered yet (no listener was
  // there to hear them) stay and the new ones add to them.
  dx_ = add_clamped(dx_, pending_dx_);
  dy_ = add_clamped(dy_, pending_dy_);
  pending_dx_ = pending_dy_ = 0;
  // Whole units go out; a remainder of a smooth wheel waits for more.
  const float whole = std::trunc(pending_wheel_);
  wheel_ = add_clamped(wheel_, static_cast<long long>(whole));
  pending_wheel_ -= whole;
  return true;
}

bool SdlMouse::release() {
  queue_.clear();
  tables_.resize(0);
  pending_dx_ = pending_dy_ = 0;
  pending_wheel_ = 0.0f;
  clear_motion();
  return true;
}

void SdlMouse::on_motion(int dx, int dy) {
  pending_dx_ += dx;
  pending_dy_ += dy;
}

void SdlMouse::on_wheel(float notches) {
  if (!std::isfinite(notches)) return;
  // Held to what an int can carry, so the whole units always convert.
  const float limit = static_cast<float>(INT_MAX / 2);
  pending_wheel_ = std::fmax(-limit, std::fmin(limit, pending_wheel_ + notches * WHEEL_STEP));
}

void SdlMouse::show_cursor(bool show) {
  SDL_ShowCursor(show ? SDL_ENABLE : SDL_DISABLE);
}

}  // namespace qInput
