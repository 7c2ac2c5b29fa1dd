// Shots simulated to rest: a full 15-ball rack broken from the head spot at speed 400, and a few ordinary shots;
// then shots from the cue strike: the break, and a jump over a ball. Prints the time per shot and the event steps
// per second.
#include "../tests/physics/shot_runner.h"
#include "physics/impact_sounds.h"

#include <benchmark/benchmark.h>

#include <vector>

namespace {
// Event steps to rest; returns their number.
int SimulateToRest() {
  for (int steps = 0;; ++steps) {
    PhysFindNextEvent();
    if (PhysEvents.count == 0) {
      PhysShotFinalFrame();
      return steps;
    }
    PhysResolveEvents();
  }
}

void Run(benchmark::State& state, const std::vector<ShotBall>& balls) {
  TablePocketTermsReset();
  PhysSound.mute = true;
  PhysMotion.skipOrientation = false;
  int64_t events = 0;
  for (auto _ : state) {
    ShotPlace(balls);
    events += SimulateToRest();
  }
  state.counters["events/shot"] = static_cast<double>(events) / static_cast<double>(state.iterations());
  state.counters["events/s"] = benchmark::Counter(static_cast<double>(events), benchmark::Counter::kIsRate);
}

void BM_Break(benchmark::State& state) { Run(state, ShotRack({0, 0, 400}, {})); }

// From the strike of the stroke on the cue ball to rest.
void RunStroke(benchmark::State& state, const std::vector<ShotBall>& balls, const CueState& cue) {
  TablePocketTermsReset();
  PhysSound.mute = true;
  PhysMotion.skipOrientation = false;
  int64_t events = 0;
  for (auto _ : state) {
    ShotStrike(balls, cue);
    events += SimulateToRest();
  }
  state.counters["events/shot"] = static_cast<double>(events) / static_cast<double>(state.iterations());
  state.counters["events/s"] = benchmark::Counter(static_cast<double>(events), benchmark::Counter::kIsRate);
}

void BM_BreakFromTheStrike(benchmark::State& state) {
  RunStroke(state, ShotRack({}, {}), ShotStroke(0.0, 1.0, 400.0, 0.0, -0.2));
}

void BM_JumpShot(benchmark::State& state) {
  RunStroke(state, {{0, 0.0, -20.0, {}, {}}, {1, 0.0, -14.0, {}, {}}, {2, 0.5, 5.0, {}, {}}},
            ShotStroke(0.0, 1.0, 350.0, 0.0, -0.1, 0.5));
}

void BM_StunCut(benchmark::State& state) {
  Run(state, {{0, 3.0, -20.0, {-15.5, 0, 78.5}, {}}, {1, -2.3, 5.7, {}, {}}, {2, 7.9, 17.2, {}, {}}});
}

void BM_RollingBankShot(benchmark::State& state) {
  Run(state, {{0, -10.0, -30.0, {40, 0, 35}, {-35, 0, 40}}, {1, 12.0, 25.0, {}, {}}});
}

void BM_DrawShotWithEnglish(benchmark::State& state) {
  Run(state, {{0, 0.0, -10.0, {0, 0, 120}, {150, -40, 0}}, {1, 0.0, 10.0, {}, {}}, {2, 15.0, 30.0, {}, {}}});
}
}  // namespace

BENCHMARK(BM_Break)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_BreakFromTheStrike)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_JumpShot)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_StunCut)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_RollingBankShot)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_DrawShotWithEnglish)->Unit(benchmark::kMicrosecond);
