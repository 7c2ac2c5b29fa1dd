// Seeded random shots on the cloth: on random tables, balls scattered over the table and set moving with random
// velocities and spins. Every shot must end, and every keyframe must be sound. ZANDREL_SOAK_SHOTS sets a larger count.
#include "shot_runner.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <random>
#include <string>

namespace {
int ShotCount() {
  const char* text = std::getenv("ZANDREL_SOAK_SHOTS");
  return text ? std::max(1, std::atoi(text)) : 2000;
}

double Energy(const BallFrame& f) { return f.speed * f.speed + 0.4 * f.spinRate * f.spinRate; }

bool Finite(const BallFrame& f) {
  return std::isfinite(f.pos.x) && std::isfinite(f.pos.y) && std::isfinite(f.pos.z) && std::isfinite(f.speed) &&
         std::isfinite(f.spinRate) && std::isfinite(f.dir.x) && std::isfinite(f.dir.z) &&
         std::isfinite(f.spinAxis.x) && std::isfinite(f.spinAxis.y) && std::isfinite(f.spinAxis.z);
}

// On the playing surface, or in a pocket's mouth on the way in (a ball touching a corner jaw point is up to about
// 5.1 from the pocket centre).
bool OnTheCloth(const BallFrame& f) {
  if (std::fabs(f.pos.x) <= kTableSideLimit + 1e-9 && std::fabs(f.pos.z) <= kTableEndLimit + 1e-9) return true;
  for (const Vec3& c : TablePocketCentres) {
    if (std::hypot(f.pos.x - c.x, f.pos.z - c.z) < 5.2) return true;
  }
  return false;
}

// Any table a player can set up: a preset or custom sliders anywhere in their range.
void RandomTable(std::mt19937_64& rng) {
  std::uniform_int_distribution<int32_t> choice(kTableStandard, kTableCustom), slider(0, kTableSliderMax);
  TableConditions.choice = choice(rng);
  if (TableConditions.choice >= kTableAmateur && TableConditions.choice <= kTableChampionship) {
    TableSetPreset(TableConditions.choice);
  } else {
    TableConditions.speed = slider(rng);
    TableConditions.railSpeed = slider(rng);
    TableConditions.pocketSize = slider(rng);
    TableConditions.cushionCut = slider(rng);
  }
  TableApplyConditions();
  TableGeometryBuild();
}

std::vector<ShotBall> RandomShot(std::mt19937_64& rng) {
  std::uniform_real_distribution<double> x(-kTableSideLimit, kTableSideLimit), z(-kTableEndLimit, kTableEndLimit);
  std::uniform_real_distribution<double> unit(-1.0, 1.0), speed(0.0, 300.0);
  std::uniform_int_distribution<int> count(2, kBallCount), movers(1, 3);
  std::vector<ShotBall> balls;
  const int n = count(rng), moving = movers(rng);
  while (static_cast<int>(balls.size()) < n) {
    ShotBall b{static_cast<int>(balls.size()), x(rng), z(rng), {}, {}};
    const bool clear = std::all_of(balls.begin(), balls.end(),
                                   [&](const ShotBall& o) { return std::hypot(o.x - b.x, o.z - b.z) > 2.01; });
    if (!clear) continue;
    if (b.ball < moving) {
      const double s = speed(rng), a = unit(rng) * 3.14159265358979;
      b.velocity = {s * std::sin(a), 0, s * std::cos(a)};
      b.spin = {unit(rng) * s, unit(rng) * 40, unit(rng) * s};
    }
    balls.push_back(b);
  }
  return balls;
}
}  // namespace

TEST(Soak, RandomShotsEndSoundly) {
  std::mt19937_64 rng(20261218);
  const int shots = ShotCount();
  double worstOverlap = 0.0, longest = 0.0;
  int mostSteps = 0;
  for (int shot = 0; shot < shots; ++shot) {
    SCOPED_TRACE("shot " + std::to_string(shot));
    ShotSetUp({});
    RandomTable(rng);
    ShotPlace(RandomShot(rng));
    double lastTime = 0.0;
    std::vector<BallFrame> previous(PhysKeyframe(0), PhysKeyframe(0) + kBallCount);
    std::string fault;
    auto check = [&](bool ok, const char* what, int ball) {
      if (!ok && fault.empty()) {
        const BallFrame& f = PhysKeyframe(PhysSim.currentSlot)[std::max(ball, 0)];
        fault = std::string(what) + ", ball " + std::to_string(ball) + " at " + std::to_string(f.pos.x) + ", " +
                std::to_string(f.pos.z) + " state " + std::to_string(f.state) + ", time " +
                std::to_string(PhysSim.simTime) + ", event code " + std::to_string(PhysEvents.entries[1]);
      }
    };
    const ShotResult r = ShotRun(20000, [&](const BallFrame* before, const BallFrame* after) {
      check(PhysSim.simTime >= lastTime, "time went back", -1);
      lastTime = PhysSim.simTime;
      for (int b = 0; b < kBallCount; ++b) {
        const BallFrame& f = after[b];
        if (f.state == kBallOffTable) continue;
        check(Finite(f), "not finite", b);
        check(f.state != kBallAirborne, "airborne", b);
        check(OnTheCloth(f), "off the cloth", b);
        // Between events a ball only loses energy.
        if (previous[b].state != kBallOffTable) {
          check(Energy(before[b]) <= Energy(previous[b]) * (1 + 1e-9) + 1e-9, "energy rose between events", b);
        }
        for (int o = b + 1; o < kBallCount; ++o) {
          if (after[o].state == kBallOffTable) continue;
          worstOverlap = std::max(worstOverlap, 2.0 - std::hypot(f.pos.x - after[o].pos.x, f.pos.z - after[o].pos.z));
        }
      }
      previous.assign(after, after + kBallCount);
    });
    ASSERT_EQ(fault, "");
    ASSERT_TRUE(r.ended) << "no end after " << r.steps << " steps";
    mostSteps = std::max(mostSteps, r.steps);
    longest = std::max(longest, PhysSim.simTime);
  }
  std::printf("%d shots: at most %d steps, longest %.2f s, largest overlap %.6f radii\n", shots, mostSteps, longest,
              worstOverlap);
  EXPECT_LT(longest, 100.0);
  EXPECT_LT(worstOverlap, 0.1);
}
