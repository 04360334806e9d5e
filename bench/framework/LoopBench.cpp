#include <benchmark/benchmark.h>

#include <cstdint>

#include "qapf/BasicApplication.h"
#include "qapf/Game.h"

namespace {

// Counter of 30,000 ticks per second: exactly 1000 ticks per step.
constexpr std::int64_t kFrequency = 30000;

class EmptyApp : public qapf::BasicApplication {
 public:
  explicit EmptyApp(std::int64_t* counter)
      : BasicApplication(
            30, 30, [counter] { return *counter; }, kFrequency) {}
};

class EmptyState : public qapf::BasicApplicationState {
 public:
  using BasicApplicationState::BasicApplicationState;
};

// One loop pass with exactly one empty fixed update, its render and frame end.
void BM_LoopPassOneEmptyUpdate(benchmark::State& state) {
  std::int64_t counter = 0;
  EmptyApp app(&counter);
  app.register_state<EmptyState>("Idle");
  app.do_push_state("Idle");
  for (auto _ : state) {
    counter += 1000;
    app.run(true);
  }
}
BENCHMARK(BM_LoopPassOneEmptyUpdate);

// One empty fixed update of the application (no pending request).
void BM_ApplicationEmptyUpdate(benchmark::State& state) {
  std::int64_t counter = 0;
  EmptyApp app(&counter);
  app.register_state<EmptyState>("Idle");
  app.do_push_state("Idle");
  for (auto _ : state) benchmark::DoNotOptimize(app.update(1.0f / 30));
}
BENCHMARK(BM_ApplicationEmptyUpdate);

// One state switch: a change request applied by the next update.
void BM_StateSwitch(benchmark::State& state) {
  std::int64_t counter = 0;
  EmptyApp app(&counter);
  app.register_state<EmptyState>("Menu");
  app.register_state<EmptyState>("Match");
  app.do_push_state("Menu");
  bool to_match = true;
  for (auto _ : state) {
    app.change_state(to_match ? "Match" : "Menu");
    app.update(1.0f / 30);
    to_match = !to_match;
  }
}
BENCHMARK(BM_StateSwitch);

// One step of a game with 30 empty models.
void BM_GameUpdate30Models(benchmark::State& state) {
  qapf::SmartPtr<qapf::Game> game(new qapf::Game());
  for (int k = 0; k < 30; ++k) game->create_model<qapf::GameModel>();
  for (auto _ : state) game->update(1.0f / 30);
}
BENCHMARK(BM_GameUpdate30Models);

}  // namespace
