// The computer opponent's thinking, on a racked table and on a mid-game one:
// - one candidate evaluated through a silent simulation to rest and the rule tests, the cue ball sent around the
//   compass (trials per second);
// - one whole turn's search over a pot of every ball into every pocket it can reach, each aimed by its solver and
//   tried over its speed variations (turns, candidates and trials per second).
#include "../tests/physics/shot_runner.h"
#include "opponent/aim_path.h"
#include "opponent/candidates.h"
#include "opponent/save_stack.h"
#include "opponent/shot_search.h"
#include "physics/impact_sounds.h"
#include "physics/table_geometry.h"
#include "referee/match_state.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

namespace {
void FreshTable(const std::vector<COVec>& balls) {
  ShotSetUp({});
  TablePocketTermsReset();
  RefMatch = RefereeMatch{};
  COSearch = COSearchState{};
  COStack = COStackState{};
  COBallTable.fill({kCOOffTable, kCOOffTable});
  for (size_t b = 0; b < balls.size(); ++b) COBallTable[b] = balls[b];
}

void Run(benchmark::State& state, const std::vector<COVec>& balls, double speed) {
  FreshTable(balls);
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

std::vector<COVec> MidGame() {
  return {{3.0, -20.0}, {-8.0, 10.0}, {12.0, 25.0}, {-15.0, -30.0}, {5.0, 35.0}, {18.0, -5.0}, {-2.0, 2.0}};
}

void BM_TrialRackedTable(benchmark::State& state) { Run(state, Racked(), 300.0); }

void BM_TrialMidGameTable(benchmark::State& state) { Run(state, MidGame(), 150.0); }

constexpr int kVariations = 4;
size_t candidatesAdded = 0;

// One pass: a plain pot of every ball on the table into every pocket its window leaves open, aimed at the ghost
// ball from the cue ball.
uint32_t PotEveryBall(int32_t& pass) {
  const COVec cue = COBallTable[0];
  for (int b = 1; b < kBallCount; ++b) {
    const COVec o = COBallTable[b];
    if (o[0] == kCOOffTable) continue;
    for (int p = 0; p < 6; ++p) {
      if (COPocketWindows.closed[b] & (1u << p)) continue;
      const COVec d = COVecUnit(COVecSub(TablePocketCentresXZ[static_cast<size_t>(p)], o));
      const COVec aim = COVecUnit(COVecSub({o[0] - 2.0 * d[0], o[1] - 2.0 * d[1]}, cue));
      COShotCandidate c;
      c.kind = 7;
      c.objectBall = static_cast<int8_t>(b);
      c.pocket = static_cast<int8_t>(p);
      c.variations = kVariations;
      c.targetX = d[0];
      c.targetZ = d[1];
      c.aimX = aim[0];
      c.aimZ = aim[1];
      c.pointX = cue[0];
      c.pointZ = cue[1];
      c.cutFactor = COVecDot(aim, d);
      if (COAddCandidate(c)) ++candidatesAdded;
    }
  }
  pass = kCONoFurtherPass;
  return 0;
}

void Search(benchmark::State& state, const std::vector<COVec>& balls) {
  FreshTable(balls);
  RefMatch.gameType = kRefNineBall;
  const COGenerator generator = COGenerators[kRefNineBall];
  COGenerators[kRefNineBall] = PotEveryBall;
  candidatesAdded = 0;
  for (auto _ : state) {
    uint32_t step = kCOSearchInit;
    while (!COSearchStep(step)) {
    }
    benchmark::DoNotOptimize(COSearch.kept);
  }
  const double turns = static_cast<double>(state.iterations());
  const double candidates = static_cast<double>(candidatesAdded);
  state.counters["turns/s"] = benchmark::Counter(turns, benchmark::Counter::kIsRate);
  state.counters["candidates/s"] = benchmark::Counter(candidates, benchmark::Counter::kIsRate);
  // Each candidate's variations are each aimed and, when the aim stands, tried.
  state.counters["strokes/s"] = benchmark::Counter(candidates * kVariations, benchmark::Counter::kIsRate);
  state.counters["candidates/turn"] = candidates / turns;
  COGenerators[kRefNineBall] = generator;
  PhysSound.mute = false;
}

void BM_TurnSearchRackedTable(benchmark::State& state) { Search(state, Racked()); }

void BM_TurnSearchMidGameTable(benchmark::State& state) { Search(state, MidGame()); }
}  // namespace

BENCHMARK(BM_TrialRackedTable);
BENCHMARK(BM_TrialMidGameTable);
BENCHMARK(BM_TurnSearchRackedTable)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TurnSearchMidGameTable)->Unit(benchmark::kMillisecond);
