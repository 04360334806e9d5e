// The snapshot of a whole match, which a recording writes once a second of
// game time on the tick: GER against FRA (seed 424242, difficulty 2) half a
// minute after the kick-off, 28 players on the benches and the court.
// Writing it (the tick's share) and packing it (the packing thread's share)
// are timed apart; the tick of a recording is the sum when both share a core.

#include "MatchSim.h"

#include "engine/StoredReplay.h"
#include "game/SandboxGame.h"

#include <benchmark/benchmark.h>

#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <string>

namespace {

constexpr int WARM_UP_TICKS = 900;

qapf::SmartPtr<ov::sb::SandboxGame>& match_game() {
  static qapf::SmartPtr<ov::sb::SandboxGame> game;
  if (!game) {
    // Teams, court and motion data come from the staged game folder.
    if (chdir(VELMORA_STAGE_DIR) != 0) std::abort();
    matchsim::tMatchOptions options;
    options.seed = 424242;
    options.home = "GER";
    options.visitor = "FRA";
    options.difficulty = 2;
    options.half_time_length = 300;
    game = matchsim::build_game(options);
    const float dt = game->get_seconds_per_tick();
    for (int i = 0; i < WARM_UP_TICKS; ++i) game->update(dt);
  }
  return game;
}

void BM_MatchSnapshotWrite(benchmark::State& state) {
  ov::sb::SandboxGame& game = *match_game();
  std::string out;
  for (auto _ : state) {
    game.write_state(out);
    benchmark::DoNotOptimize(out.data());
  }
  state.counters["bytes"] = static_cast<double>(out.size());
}
BENCHMARK(BM_MatchSnapshotWrite);

// Packing by the caller: each snapshot a delta of the one before, every
// 16th a key, as a recording packs them.
void BM_MatchSnapshotPack(benchmark::State& state) {
  ov::sb::SandboxGame& game = *match_game();
  const std::string snapshot = game.write_state();
  qapf::SmartPtr<ov::StoredReplay> replay(new ov::StoredReplay());
  std::uint32_t tick = 0;
  for (auto _ : state) {
    state.PauseTiming();
    std::string copy = replay->take_spare();
    copy.assign(snapshot);
    state.ResumeTiming();
    replay->add_snapshot(std::move(copy), tick);
    tick += 30;
  }
  state.counters["packed_bytes"] =
      static_cast<double>(replay->get_packed_bytes()) / static_cast<double>(state.iterations());
}
BENCHMARK(BM_MatchSnapshotPack);

}  // namespace
