// AI against AI: a whole tick of a running match with the computer on both
// sides, the AI's share of it (the agents' and team AIs' updates) and the
// share of its script calls, each without and with the game's scripts
// (argument 1). The match runs on from where the last scenario left it and
// starts again when it ends.

#include "AiTiming.h"
#include "MatchSim.h"

#include "game/SandboxGame.h"
#include "match/MatchModel.h"
#include "match/MatchStatus.h"
#include "scripting/PythonScriptHost.h"

#include <qapf/Paths.h>

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <memory>

#include <unistd.h>

namespace {

// The ticks a match runs before it is measured: the kick-off is taken and
// every goal has been set up once.
constexpr int WARM_UP_TICKS = 600;

// The timed script calls of every game of the process.
matchsim::tScriptCallTimes& script_times() {
  static matchsim::tScriptCallTimes times;
  return times;
}

class AiMatch {
 public:
  explicit AiMatch(bool scripts) : agents_(matchsim::make_timed_agent_factory(ai_)) {
    options_.half_time_length = 1800;
    options_.difficulty = 2;
    if (scripts) options_.scripts = matchsim::timed_script_host_factory(script_times());
    restart();
  }
  ~AiMatch() { game_ = nullptr; }

  void tick() {
    if (game_->get_match_model()->get_status().phase == ov::MP_OVER) restart();
    game_->update(dt_);
  }
  const matchsim::tAiTime& ai_time() const { return ai_; }

 private:
  void restart() {
    game_ = nullptr;
    ++options_.seed;
    game_ = matchsim::build_game(options_, agents_.get());
    dt_ = game_->get_seconds_per_tick();
    for (int i = 0; i < WARM_UP_TICKS; ++i) game_->update(dt_);
  }

  matchsim::tMatchOptions options_;
  matchsim::tAiTime ai_;
  std::unique_ptr<ov::IAgentFactory> agents_;
  qapf::SmartPtr<ov::sb::SandboxGame> game_;
  float dt_ = 0.0f;
};

// One match without and one with scripts, made on first use and kept.
AiMatch& match(bool scripts) {
  static bool prepared = false;
  if (!prepared) {
    prepared = true;
    // python.log goes to a throwaway per-user folder; teams, court, motion
    // data and scripts come from the staged game folder.
    char folder[] = "/tmp/velmora-bench-XXXXXX";
    if (mkdtemp(folder)) setenv("XDG_DATA_HOME", folder, 1);
    qapf::set_app_folder_name("Quarnel/Velmora");
    if (chdir(VELMORA_STAGE_DIR) != 0) std::abort();
  }
  static AiMatch* made[2] = {nullptr, nullptr};
  AiMatch*& m = made[scripts ? 1 : 0];
  if (!m) m = new AiMatch(scripts);
  return *m;
}

void BM_AiMatchTick(benchmark::State& state) {
  AiMatch& m = match(state.range(0) != 0);
  for (auto _ : state) m.tick();
}
BENCHMARK(BM_AiMatchTick)->Arg(0)->Arg(1);

// Only the time in the agents' and team AIs' updates counts.
void BM_AiShareOfTick(benchmark::State& state) {
  AiMatch& m = match(state.range(0) != 0);
  std::uint64_t updates = 0;
  for (auto _ : state) {
    const std::uint64_t before = m.ai_time().nanoseconds;
    const std::uint64_t counted = m.ai_time().updates;
    m.tick();
    state.SetIterationTime(static_cast<double>(m.ai_time().nanoseconds - before) * 1e-9);
    updates += m.ai_time().updates - counted;
  }
  state.counters["updates_per_tick"] =
      benchmark::Counter(static_cast<double>(updates), benchmark::Counter::kAvgIterations);
}
// A fixed count: the manual time of a tick is a fraction of its wall time.
constexpr int MEASURED_TICKS = 20000;

BENCHMARK(BM_AiShareOfTick)->Arg(0)->Arg(1)->UseManualTime()->Iterations(MEASURED_TICKS);

// Only the time in the AI's script calls counts.
void BM_AiScriptCallsOfTick(benchmark::State& state) {
  AiMatch& m = match(true);
  const matchsim::tScriptCallTimes& times = script_times();
  std::uint64_t calls = 0;
  for (auto _ : state) {
    const std::uint64_t before = times.total_nanoseconds();
    std::uint64_t counted = 0;
    for (std::uint64_t c : times.calls) counted += c;
    m.tick();
    state.SetIterationTime(static_cast<double>(times.total_nanoseconds() - before) * 1e-9);
    for (std::uint64_t c : times.calls) calls += c;
    calls -= counted;
  }
  state.counters["calls_per_tick"] =
      benchmark::Counter(static_cast<double>(calls), benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_AiScriptCallsOfTick)->UseManualTime()->Iterations(MEASURED_TICKS);

}  // namespace
