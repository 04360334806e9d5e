// One tick of a game with the court, both goals and a flying ball: shots at
// a goal (the ball flies, meets the net and drops in the goal) and passes
// across the open court. The argument is the ball's speed in m/s.

#include "BallScene.h"

#include <benchmark/benchmark.h>

#include <unistd.h>

using namespace scene;

namespace {

// Ticks the ball game, throwing from `from` at `to` every half second. The
// throw stays inside the timing: pausing the clock costs more than the
// throw itself.
void tick_with_throws(benchmark::State& state, const Ogre::Vector3& from, const Ogre::Vector3& to) {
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
  const float speed = static_cast<float>(state.range(0));
  int ticks = 0;
  for (auto _ : state) {
    if (ticks++ % 15 == 0) throw_ball(ball, from, to, speed);
    game->update(dt);
  }
  benchmark::DoNotOptimize(ball.get_position());
}

// A shot at the goal every half second: the ball is in flight or in the net.
void BM_TickWithFlyingBall(benchmark::State& state) {
  tick_with_throws(state, {4.0f, 1.8f, 8.0f}, {-0.5f, 1.2f, 21.0f});
}

// A long pass across the court every half second: the ball is always in
// flight and never near a goal or a wall.
void BM_TickWithBallInOpenCourt(benchmark::State& state) {
  tick_with_throws(state, {-6.0f, 1.5f, -10.0f}, {6.0f, 1.5f, 10.0f});
}

}  // namespace

BENCHMARK(BM_TickWithFlyingBall)->Arg(20)->Arg(40);
BENCHMARK(BM_TickWithBallInOpenCourt)->Arg(20)->Arg(40);
