// The computer opponent's trials: one candidate evaluated through a silent simulation to rest and the rule tests,
// on a racked table and on a mid-game one, the cue ball sent around the compass. Prints trials per second.
#include "../tests/physics/shot_runner.h"
#include "opponent/shot_search.h"
#include "physics/impact_sounds.h"
#include "referee/match_state.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

namespace {
void Run(benchmark::State& state, const std::vector<COVec>& balls, double speed) {
  ShotSetUp({});
  TablePocketTermsReset();
  RefMatch = RefereeMatch{};
  COSearch = COSearchState{};
  COBallTable.fill({kCOOffTable, kCOOffTable});
  for (size_t b = 0; b < balls.size(); ++b) COBallTable[b] = balls[b];
  COSearch.current.kind = 19;
  COShotParams& p = COSearch.params;
  p.cueBallX = balls[0][0];
  p.cueBallZ = balls[0][1];
  p.speed = speed;
  int n = 0;
  for (auto _ : state) {
    const double angle = 0.0174533 * (n++ % 360);
    p.aimX = std::sin(angle);
    p.aimZ = std::cos(angle);
    COEvaluateCandidate();
    benchmark::DoNotOptimize(COSearch.score);
  }
  state.counters["trials/s"] =
      benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
  PhysSound.mute = false;
}

std::vector<COVec> Racked() {
  std::vector<COVec> balls = {{0.0, -22.21875}};
  const double gap = 2.0005, row = gap * std::sqrt(3.0) / 2.0;
  for (int r = 0; r < 5; ++r) {
    for (int k = 0; k <= r; ++k) balls.push_back({(k - r * 0.5) * gap, 22.21875 + r * row});
  }
  return balls;
}

void BM_TrialRackedTable(benchmark::State& state) { Run(state, Racked(), 300.0); }

void BM_TrialMidGameTable(benchmark::State& state) {
  Run(state, {{3.0, -20.0}, {-8.0, 10.0}, {12.0, 25.0}, {-15.0, -30.0}, {5.0, 35.0}, {18.0, -5.0}, {-2.0, 2.0}},
      150.0);
}
}  // namespace

BENCHMARK(BM_TrialRackedTable);
BENCHMARK(BM_TrialMidGameTable);
