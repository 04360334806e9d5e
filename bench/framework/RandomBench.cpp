/*
 * Times single draws from one generator built before the loop.
 */
#include <benchmark/benchmark.h>

#include "qapf/RandomNumberGenerator.h"

static void BM_RandomDraw(benchmark::State& state) {
  qapf::RandomNumberGenerator rng;
  // Without DoNotOptimize the unused result could be optimised away.
  for (auto _ : state) benchmark::DoNotOptimize(rng.draw());
}
BENCHMARK(BM_RandomDraw);
