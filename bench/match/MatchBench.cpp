// One tick of a game with the court, both goals and a flying ball.

#include "BallScene.h"

#include <benchmark/benchmark.h>

#include <unistd.h>

using namespace scene;

namespace {

void BM_TickWithFlyingBall(benchmark::State& state) {
  // The court layout lives in the staged game folder.
  if (chdir(VELMORA_STAGE_DIR) != 0) {
    state.SkipWithError("no staged game folder");
    return;
  }
  FakeMatch match;
  match.state = ov::MS_NONE;
  qapf::SmartPtr<BallGame> game(new BallGame(&match));
  ov::BallModel& ball = *game->ball;
  const float dt = game->get_seconds_per_tick();
  int ticks = 0;
  for (auto _ : state) {
    // A new shot every half second: the ball is always in flight, 20 m/s.
    // The throw stays inside the timing: pausing the clock costs more
    // than the throw itself.
    if (ticks++ % 15 == 0) throw_ball(ball, {4.0f, 1.8f, 8.0f}, {-0.5f, 1.2f, 21.0f}, 20.0f);
    game->update(dt);
  }
  benchmark::DoNotOptimize(ball.get_position());
}

}  // namespace

BENCHMARK(BM_TickWithFlyingBall);
