/*
 * Drives a game in fixed time steps while rendering as often as passes allow. Each pass runs the
 * steps that are due by a scalable game clock, renders with the fraction of the next step already
 * elapsed, and reports the real frame time. Game time and real time come from the same counter,
 * but only the former follows the speed factor.
 */
#include "qapf/GameLoop.h"

#include <chrono>
#include <string>

namespace qapf {

namespace {
std::int64_t steady_now() {
  return std::chrono::duration_cast<std::chrono::nanoseconds>(
             std::chrono::steady_clock::now().time_since_epoch())
      .count();
}
}  // namespace

// Both marks start from a single reading, so game time runs on from the raw counter without a
// jump.
GameClock::GameClock(CounterSource counter)
    : counter_(counter ? std::move(counter) : CounterSource(&steady_now)),
      scaled_ticks_(counter_()),
      last_raw_(scaled_ticks_) {}

std::int64_t GameClock::now() {
  const std::int64_t raw = counter_();
  const std::int64_t elapsed = raw - last_raw_;
  last_raw_ = raw;
  // Only the time since the last reading is scaled: 1000 ticks at scale 0.5 add 500. A new scale
  // therefore never shifts time already counted, though it also covers the span since that
  // reading.
  scaled_ticks_ += static_cast<std::int64_t>(static_cast<double>(elapsed) * scale);
  return scaled_ticks_;
}

// Without a counter of its own the loop uses the steady clock, which counts nanoseconds, so the
// frequency becomes 1000000000 and the argument is ignored.
ConstantUpdateVariableFPSGameLoop::ConstantUpdateVariableFPSGameLoop(int updates_per_second,
                                                                     int max_updates_per_pass,
                                                                     CounterSource counter,
                                                                     std::int64_t counter_frequency)
    : updates_per_second_(updates_per_second),
      max_updates_per_pass_(max_updates_per_pass),
      counter_frequency_(counter ? counter_frequency : 1000000000),
      clock_(std::move(counter)) {
  if (counter_frequency_ <= 0)
    throw std::runtime_error(
        "Could not find a PerformanceCounter in your system! This Application requires\na PC to "
        "run.");
  set_update_rate(updates_per_second, max_updates_per_pass);
  next_update_ = clock_.now();
}

void ConstantUpdateVariableFPSGameLoop::set_update_rate(int updates_per_second,
                                                        int max_updates_per_pass) {
  if (updates_per_second < 1 || max_updates_per_pass < 1)
    throw std::invalid_argument(
        "Update rate and maximum updates per pass must be at least 1 (got " +
        std::to_string(updates_per_second) + ", " + std::to_string(max_updates_per_pass) + ")");
  updates_per_second_ = updates_per_second;
  max_updates_per_pass_ = max_updates_per_pass;
  // Whole ticks, rounded down: 1000000000 at 60 updates gives 16666666. A rate above the frequency
  // would give 0, with which the schedule would never advance and the render factor would divide
  // by zero.
  ticks_per_update_ = counter_frequency_ / updates_per_second;
  if (ticks_per_update_ < 1) ticks_per_update_ = 1;
  update_interval_ = 1.0f / static_cast<float>(updates_per_second);
}

// Drops the backlog, so a long pause such as loading is not caught up with a burst of steps.
void ConstantUpdateVariableFPSGameLoop::reset_timer() {
  next_update_ = clock_.now();
}

bool ConstantUpdateVariableFPSGameLoop::run(bool single_pass) {
  running_ = true;
  std::int64_t frame_mark = clock_.read_raw();
  while (running_) {
    // Fixed steps that are due by the game clock.
    // The clock is read before the count is tested, also on the last round.
    for (int passes = 0;; ++passes) {
      // The limit keeps slow updates from holding up rendering for good. Steps left over are not
      // dropped: the schedule moves only with steps really run, so later passes catch up.
      if (clock_.now() <= next_update_ || passes >= max_updates_per_pass_) break;
      // Ends the run at once, without rendering this pass.
      if (!update(update_interval_)) return false;
      next_update_ += ticks_per_update_;
    }
    // How far the game clock is into the next step, at most 1.
    const std::int64_t now = clock_.now();
    // With 100 ticks per step, the next step due at 1000 and the clock at 940, the factor is 40 /
    // 100 = 0.4. It exceeds 1 when the limit left steps undone.
    double factor = static_cast<double>(now + ticks_per_update_ - next_update_) /
                    static_cast<double>(ticks_per_update_);
    if (factor > 1.0) factor = 1.0;
    render(static_cast<float>(factor));
    // Real frame time, independent of the speed factor.
    const std::int64_t raw = clock_.read_raw();
    on_frame_end(static_cast<float>(static_cast<double>(raw - frame_mark) /
                                    static_cast<double>(counter_frequency_)));
    frame_mark = raw;
    if (single_pass) running_ = false;
  }
  return true;
}

}  // namespace qapf
