// The computer opponent's thinking, on a racked table and on a mid-game one:
// - one candidate evaluated through a silent simulation to rest and the rule tests, the cue ball sent around the
//   compass (trials per second);
// - one whole 9-Ball turn of the computer, from its begin through the search to its kept shot (turns, candidates
//   and strokes per second, a stroke being one speed variation aimed and tried).
#include "../tests/physics/shot_runner.h"
#include "opponent/roster.h"
#include "opponent/save_stack.h"
#include "opponent/shot_search.h"
#include "opponent/turn.h"
#include "physics/impact_sounds.h"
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

// A strong profile with no spreads.
COProfile Player() {
  COProfile p;
  p.name = "Vera";
  p.skillCode = kCOSkillChampion;
  p.elevationWeight = 1.0;
  p.shortWeight = p.mediumWeight = p.longWeight = 1.0;
  p.englishWeight = p.drawWeight = p.followWeight = p.reverseEnglish = p.highVelocity = 1.0;
  p.combo = p.bank = p.kick = 1.0;
  p.state = 0.5;
  return p;
}

// One 9-Ball turn of the computer from its begin to its kept shot: the generator's passes, each idea set up,
// aimed by its solver and tried over its variations until a pass's best is good enough.
void Turn(benchmark::State& state, const std::vector<COVec>& balls) {
  FreshTable(balls);
  RefMatch.gameType = kRefNineBall;
  RefSetPlayMode(kRefVsComputer);
  RefMatch.computerPlayers = {1, 0};
  COProfile profile = Player();
  CORoster.profiles = &profile;
  CORoster.count = 1;
  RefMatch.game.flags = 0;  // not the break
  TableBalls = {};
  for (size_t b = 0; b < balls.size(); ++b) {
    TableBalls[b].pos = Vec3{balls[b][0], 0.0, balls[b][1]};
    TableBalls[b].state = kBallStopped;
  }
  double candidates = 0.0, strokes = 0.0;
  for (auto _ : state) {
    COThink(kCOThinkBegin);
    int result = 0;
    while (!result) {
      const bool trying = COSearch.next < COSearch.candidates.size();
      result = COThink(kCOThinkStep);
      // Such a step tries one candidate over its variations: each an aim and, when the aim stands, a trial.
      if (trying) {
        candidates += 1.0;
        strokes += COSearch.current.variations;
      }
    }
    COThink(kCOThinkFinish);
    benchmark::DoNotOptimize(COSearch.kept);
  }
  state.counters["turns/s"] = benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
  state.counters["candidates/s"] = benchmark::Counter(candidates, benchmark::Counter::kIsRate);
  state.counters["strokes/s"] = benchmark::Counter(strokes, benchmark::Counter::kIsRate);
  state.counters["candidates/turn"] = candidates / static_cast<double>(state.iterations());
  CORoster = CORosterState{};
  RefMatch = RefereeMatch{};
  COStack = COStackState{};
  PhysSound.mute = false;
}

void BM_TurnRackedTable(benchmark::State& state) { Turn(state, Racked()); }

void BM_TurnMidGameTable(benchmark::State& state) { Turn(state, MidGame()); }
}  // namespace

BENCHMARK(BM_TrialRackedTable);
BENCHMARK(BM_TrialMidGameTable);
BENCHMARK(BM_TurnRackedTable)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TurnMidGameTable)->Unit(benchmark::kMillisecond);
