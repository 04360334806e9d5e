#pragma once
// The fixed-step loop: updates follow a scalable game clock (30 per second
// in the game, at most max_updates_per_pass per pass; a backlog stays due),
// every pass renders once with the interpolation factor and reports its
// real frame time. Time comes from a monotonic counter (steady clock,
// nanosecond ticks) unless a counter source is given.
#include <cstdint>
#include <functional>
#include <stdexcept>

#include "qapf/TypeRecord.h"

namespace qapf {

// Raw counter reading in ticks; frequency = ticks per second.
using CounterSource = std::function<std::int64_t()>;

class GameClock {
 public:
  explicit GameClock(CounterSource counter);
  // Reads the counter, adds elapsed x scale (truncated) to the game time and
  // returns the game time in ticks.
  std::int64_t now();
  std::int64_t read_raw() const { return counter_(); }
  float scale = 1.0f;

 private:
  CounterSource counter_;
  std::int64_t scaled_ticks_;
  std::int64_t last_raw_;
};

class GameLoop {
  QAPF_ROOT_TYPE_RECORD(GameLoop)
 public:
  virtual ~GameLoop() = default;
  virtual bool run(bool single_pass) = 0;
  virtual bool update(float dt) = 0;
  virtual void render(float interpolation) = 0;
  virtual float get_update_interval() const = 0;
  virtual void start() = 0;
  virtual void reset_timer() = 0;
  virtual void stop() = 0;
};

class ConstantUpdateVariableFPSGameLoop : public GameLoop {
  QAPF_TYPE_RECORD(ConstantUpdateVariableFPSGameLoop, GameLoop)
 public:
  // counter/frequency: an injected time source (tests); by default the
  // steady clock in nanoseconds. A frequency <= 0 raises std::runtime_error.
  ConstantUpdateVariableFPSGameLoop(int updates_per_second, int max_updates_per_pass,
                                    CounterSource counter = nullptr,
                                    std::int64_t counter_frequency = 0);

  // Runs passes until stopped (or one pass); false when an update said so.
  bool run(bool single_pass) override;
  float get_update_interval() const override { return update_interval_; }
  void start() override {}
  // The next step is due now; any backlog is dropped.
  void reset_timer() override;
  // Ends the loop after the current pass.
  void stop() override { running_ = false; }
  virtual void on_frame_end(float /*seconds*/) {}

  // updates_per_second >= 1 and max_updates_per_pass >= 1, else
  // std::invalid_argument.
  void set_update_rate(int updates_per_second, int max_updates_per_pass);
  void set_time_scale(float scale) { clock_.scale = scale; }
  float get_time_scale() const { return clock_.scale; }

  int get_updates_per_second() const { return updates_per_second_; }
  int get_max_updates_per_pass() const { return max_updates_per_pass_; }
  std::int64_t get_ticks_per_update() const { return ticks_per_update_; }
  std::int64_t get_counter_frequency() const { return counter_frequency_; }
  bool is_running() const { return running_; }

 private:
  int updates_per_second_;
  int max_updates_per_pass_;
  std::int64_t ticks_per_update_ = 0;
  float update_interval_ = 0.0f;
  std::int64_t next_update_ = 0;
  bool running_ = true;
  std::int64_t counter_frequency_;
  GameClock clock_;
};

}  // namespace qapf
