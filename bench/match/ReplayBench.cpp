// Recording and playback: a directed scene's tick live and while recording,
// the same five minutes each time (recording changes nothing in the game,
// so the difference is recording's share of a tick, a snapshot each second
// included), a snapshot alone, and seeks in a recorded ten-minute match.

#include "ReplayScene.h"

#include <benchmark/benchmark.h>

#include <unistd.h>

#include <cstdint>

using namespace scene;

namespace {

bool to_stage(benchmark::State& state) {
  // The court layout lives in the staged game folder.
  if (chdir(VELMORA_STAGE_DIR) == 0) return true;
  state.SkipWithError("no staged game folder");
  return false;
}

void scene_tick(benchmark::State& state, bool recording) {
  if (!to_stage(state)) return;
  qapf::SmartPtr<ReplayGame> game(new ReplayGame(17, 7));
  game->direct(23);
  qapf::SmartPtr<ov::StoredReplay> replay(new ov::StoredReplay());
  if (recording) game->set_recording(replay);
  game->run(60);  // the walk buffers and the recording's maps grow
  for (auto _ : state) game->step();
  state.counters["commands"] = static_cast<double>(replay->get_command_count());
  state.counters["snapshots"] = static_cast<double>(replay->get_snapshot_count());
}

void BM_SceneTickLive(benchmark::State& state) {
  scene_tick(state, false);
}

void BM_SceneTickRecording(benchmark::State& state) {
  scene_tick(state, true);
}

void BM_WriteSnapshot(benchmark::State& state) {
  if (!to_stage(state)) return;
  qapf::SmartPtr<ReplayGame> game(new ReplayGame(17, 7));
  game->direct(23);
  game->run(90);
  std::size_t bytes = 0;
  for (auto _ : state) bytes = game->write_state().size();
  state.counters["bytes"] = static_cast<double>(bytes);
}

// Ten minutes of a directed match, recorded once for the seek benchmark.
struct tTenMinutes {
  qapf::SmartPtr<ov::StoredReplay> replay{new ov::StoredReplay()};
  std::size_t stream_bytes = 0;
  tTenMinutes() {
    qapf::SmartPtr<ReplayGame> game(new ReplayGame(17, 7));
    game->direct(23);
    game->set_recording(replay);
    game->run(10 * 60 * 30);
    stream_bytes = replay->write_bytes().size();
  }
};

void BM_SeekInTenMinuteMatch(benchmark::State& state) {
  if (!to_stage(state)) return;
  static tTenMinutes match;
  qapf::SmartPtr<ReplayGame> game(new ReplayGame(17, 7));
  // Seconds in a scattered order, each at its last tick before the next
  // snapshot: the most ticks to run forward.
  std::uint32_t second = 0;
  for (auto _ : state) {
    second = (second + 257) % 600;
    const std::uint32_t target = second * 30 + 29;
    game->start_playback(match.replay, target, target + 30);
  }
  state.counters["bytes_per_minute"] = static_cast<double>(match.stream_bytes) / 10.0;
}

}  // namespace

constexpr int FIVE_MINUTES = 5 * 60 * 30;
BENCHMARK(BM_SceneTickLive)->Iterations(FIVE_MINUTES);
BENCHMARK(BM_SceneTickRecording)->Iterations(FIVE_MINUTES);
BENCHMARK(BM_WriteSnapshot);
BENCHMARK(BM_SeekInTenMinuteMatch)->Unit(benchmark::kMillisecond);
