// Throughput of the game's random generator, which the computer opponent's search calls per candidate.
#include "physics/rand.h"

#include <benchmark/benchmark.h>

static void BM_RandFloat(benchmark::State& state) {
  for (auto _ : state) benchmark::DoNotOptimize(RandFloat());
}
BENCHMARK(BM_RandFloat);
