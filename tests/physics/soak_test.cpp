// Seeded random shots: on random tables, balls scattered over the table and either set moving with random velocities
// and spins on the cloth, or struck by random strokes with English and elevation (jumps included). Every shot must
// end, and every keyframe must be sound. Each shot draws from its own seed, so a long run can be split:
// ZANDREL_SOAK_SHOTS sets how many shots, ZANDREL_SOAK_FIRST the number of the first one.
#include "physics/impact_sounds.h"
#include "shot_runner.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdlib>
#include <random>
#include <string>

namespace {
int EnvCount(const char* name, int unset) {
  const char* text = std::getenv(name);
  return text ? std::max(0, std::atoi(text)) : unset;
}

std::mt19937_64 ShotRandom(uint64_t seed, int shot) {
  std::seed_seq seq{seed, static_cast<uint64_t>(shot)};
  return std::mt19937_64(seq);
}

// Twice the energy per unit mass; a ball in flight also has its height.
double Energy(const BallFrame& f) {
  return f.speed * f.speed + 0.4 * f.spinRate * f.spinRate - 2.0 * TableConditions.params.gravity * f.pos.y;
}

bool Finite(const BallFrame& f) {
  return std::isfinite(f.pos.x) && std::isfinite(f.pos.y) && std::isfinite(f.pos.z) && std::isfinite(f.speed) &&
         std::isfinite(f.spinRate) && std::isfinite(f.dir.x) && std::isfinite(f.dir.z) &&
         std::isfinite(f.spinAxis.x) && std::isfinite(f.spinAxis.y) && std::isfinite(f.spinAxis.z);
}

// On the playing surface, or in a pocket's mouth on the way in (a ball touching a corner jaw point is up to about
// 5.1 from the pocket centre).
// slack: how far a ball may lie beyond the ball-centre limits (a landing against a cushion touches its nose only
// to within the flight search's tolerances).
bool OnTheCloth(const BallFrame& f, double slack) {
  if (std::fabs(f.pos.x) <= kTableSideLimit + slack && std::fabs(f.pos.z) <= kTableEndLimit + slack) return true;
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

std::vector<ShotBall> RandomShot(std::mt19937_64& rng, bool still = false) {
  std::uniform_real_distribution<double> x(-kTableSideLimit, kTableSideLimit), z(-kTableEndLimit, kTableEndLimit);
  std::uniform_real_distribution<double> unit(-1.0, 1.0), speed(0.0, 300.0);
  std::uniform_int_distribution<int> count(2, kBallCount), movers(still ? 0 : 1, still ? 0 : 3);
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

// Any stroke a player can give: aim, English within the ball's face, elevation up to steep, speed up to the limit.
CueState RandomStroke(std::mt19937_64& rng) {
  std::uniform_real_distribution<double> unit(-1.0, 1.0), elevation(0.0, 1.3), speed(0.0, 550.0);
  const double a = unit(rng) * 3.14159265358979;
  // Half the strokes level, the others raised.
  const double e = unit(rng) < 0.0 ? 0.0 : elevation(rng);
  return ShotStroke(std::sin(a), std::cos(a), speed(rng), 0.7 * unit(rng), 0.7 * unit(rng), e);
}

struct SoakFigures {
  double worstOverlap = 0.0, longest = 0.0;
  int mostSteps = 0, flights = 0;
};

// Runs the shot set up in keyframe 0 to its end and checks every keyframe; empty when all was sound.
std::string RunChecked(SoakFigures& figures, double slack) {
  double lastTime = 0.0;
  std::vector<BallFrame> previous(PhysKeyframe(0), PhysKeyframe(0) + kBallCount);
  std::string fault;
  bool flew = false;
  auto check = [&](bool ok, const char* what, int ball) {
    if (!ok && fault.empty()) {
      const BallFrame& f = PhysKeyframe(PhysSim.currentSlot)[std::max(ball, 0)];
      fault = std::string(what) + ", ball " + std::to_string(ball) + " at " + std::to_string(f.pos.x) + ", " +
              std::to_string(f.pos.y) + ", " + std::to_string(f.pos.z) + " state " + std::to_string(f.state) +
              ", time " + std::to_string(PhysSim.simTime) + ", event code " + std::to_string(PhysEvents.entries[1]);
    }
  };
  const ShotResult r = ShotRun(20000, [&](const BallFrame* before, const BallFrame* after) {
    check(PhysSim.simTime >= lastTime, "time went back", -1);
    lastTime = PhysSim.simTime;
    for (int b = 0; b < kBallCount; ++b) {
      const BallFrame& f = after[b];
      if (f.state == kBallOffTable) continue;
      check(Finite(f), "not finite", b);
      if (f.state == kBallAirborne) {
        flew = true;
        check(f.pos.y <= 0.0, "flying below the cloth", b);
      } else {
        check(f.pos.y == 0.0, "off the cloth's height", b);
        check(OnTheCloth(f, slack), "off the cloth", b);
      }
      // Between events a ball only loses energy; a keyframe puts a ball in flight within 0.0001 of the cloth on
      // it, which the next keyframe gives back.
      if (previous[b].state != kBallOffTable) {
        const double snap = 2.0 * TableConditions.params.gravity * 0.0001;
        check(Energy(before[b]) <= Energy(previous[b]) * (1 + 1e-9) + 1e-6 + snap, "energy rose between events", b);
      }
      for (int o = b + 1; o < kBallCount; ++o) {
        if (after[o].state == kBallOffTable) continue;
        const Vec3 d = VecSub(f.pos, after[o].pos);
        figures.worstOverlap = std::max(figures.worstOverlap, 2.0 - VecLength(d));
      }
    }
    previous.assign(after, after + kBallCount);
  });
  if (fault.empty() && !r.ended) fault = "no end after " + std::to_string(r.steps) + " steps";
  figures.mostSteps = std::max(figures.mostSteps, r.steps);
  figures.longest = std::max(figures.longest, PhysSim.simTime);
  if (flew) ++figures.flights;
  return fault;
}
// FNV-1a over the exact bits of every keyframe of a shot and of the balls it leaves on the table.
class ShotDigest {
 public:
  void Add(uint64_t word) {
    for (int k = 0; k < 8; ++k) {
      hash_ = (hash_ ^ ((word >> (8 * k)) & 0xff)) * 0x100000001b3ull;
    }
  }
  void Add(double x) { Add(std::bit_cast<uint64_t>(x)); }
  void Add(const Vec3& v) {
    Add(v.x);
    Add(v.y);
    Add(v.z);
  }
  void Add(const Quat& q) {
    Add(q.w);
    Add(q.x);
    Add(q.y);
    Add(q.z);
  }
  void Add(const BallFrame& f) {
    Add(static_cast<uint64_t>(f.state));
    Add(f.pos);
    Add(f.dir);
    Add(f.speed);
    Add(f.spinAxis);
    Add(f.spinRate);
    Add(f.orient);
  }
  // Runs the shot set up to its end.
  void AddShot() {
    const ShotResult r = ShotRun(20000, [&](const BallFrame* before, const BallFrame* after) {
      Add(PhysSim.simTime);
      for (uint32_t e = 0; e < PhysEvents.count; ++e) Add(static_cast<uint64_t>(PhysEvents.entries[e]));
      for (int b = 0; b < kBallCount; ++b) {
        Add(before[b]);
        Add(after[b]);
      }
    });
    Add(static_cast<uint64_t>(r.steps));
    for (const TableBall& b : TableBalls) {
      Add(static_cast<uint64_t>(b.state));
      Add(b.pos);
      Add(b.orient);
    }
  }
  uint64_t hash() const { return hash_; }

 private:
  uint64_t hash_ = 0xcbf29ce484222325ull;
};
}  // namespace

// Optimising the physics must not change a single bit of any result: the digests were recorded before.
TEST(ShotDigest, KeyframesAreBitForBitAsRecorded) {
  PhysSound.mute = true;
  PhysMotion.skipOrientation = false;
  ShotDigest fixed;
  ShotSetUp(ShotRack({0, 0, 400}));
  fixed.AddShot();
  ShotSetUp({});
  ShotStrike(ShotRack(), ShotStroke(0.0, 1.0, 400.0, 0.0, -0.2));
  fixed.AddShot();
  ShotSetUp({});
  ShotStrike({{0, 0.0, -20.0, {}, {}}, {1, 0.0, -14.0, {}, {}}, {2, 0.5, 5.0, {}, {}}},
             ShotStroke(0.0, 1.0, 350.0, 0.0, -0.1, 0.5));
  fixed.AddShot();
  ShotSetUp({{0, 3.0, -20.0, {-15.5, 0, 78.5}, {}}, {1, -2.3, 5.7, {}, {}}, {2, 7.9, 17.2, {}, {}}});
  fixed.AddShot();
  ShotDigest shots, strokes;
  for (int shot = 0; shot < 300; ++shot) {
    std::mt19937_64 rng = ShotRandom(20261220, shot);
    ShotSetUp({});
    RandomTable(rng);
    ShotPlace(RandomShot(rng));
    shots.AddShot();
    rng = ShotRandom(20261221, shot);
    ShotSetUp({});
    RandomTable(rng);
    const std::vector<ShotBall> balls = RandomShot(rng, true);
    ShotStrike(balls, RandomStroke(rng));
    strokes.AddShot();
  }
  PhysSound.mute = false;
  EXPECT_EQ(fixed.hash(), 0xdf22ffeed940957cull);
  EXPECT_EQ(shots.hash(), 0xe59d05343b615723ull);
  EXPECT_EQ(strokes.hash(), 0xcaf333791c59d2cbull);
}

TEST(Soak, RandomShotsEndSoundly) {
  const int first = EnvCount("ZANDREL_SOAK_FIRST", 0), shots = std::max(1, EnvCount("ZANDREL_SOAK_SHOTS", 2000));
  SoakFigures figures;
  for (int shot = first; shot < first + shots; ++shot) {
    SCOPED_TRACE("shot " + std::to_string(shot));
    std::mt19937_64 rng = ShotRandom(20261218, shot);
    ShotSetUp({});
    RandomTable(rng);
    ShotPlace(RandomShot(rng));
    ASSERT_EQ(RunChecked(figures, 1e-9), "");
  }
  std::printf("%d shots: at most %d steps, longest %.2f s, largest overlap %.6f radii\n", shots, figures.mostSteps,
              figures.longest, figures.worstOverlap);
  EXPECT_EQ(figures.flights, 0);
  EXPECT_LT(figures.longest, 100.0);
  EXPECT_LT(figures.worstOverlap, 0.1);
}

TEST(Soak, RandomStrokesEndSoundly) {
  const int first = EnvCount("ZANDREL_SOAK_FIRST", 0), shots = std::max(1, EnvCount("ZANDREL_SOAK_SHOTS", 2000));
  SoakFigures figures;
  PhysSound.mute = true;
  for (int shot = first; shot < first + shots; ++shot) {
    SCOPED_TRACE("stroke " + std::to_string(shot));
    std::mt19937_64 rng = ShotRandom(20261219, shot);
    ShotSetUp({});
    RandomTable(rng);
    const std::vector<ShotBall> balls = RandomShot(rng, true);
    ShotStrike(balls, RandomStroke(rng));
    ASSERT_EQ(RunChecked(figures, 0.01), "");
  }
  PhysSound.mute = false;
  std::printf("%d strokes, %d with flights: at most %d steps, longest %.2f s, largest overlap %.6f radii\n", shots,
              figures.flights, figures.mostSteps, figures.longest, figures.worstOverlap);
  EXPECT_GT(figures.flights, shots / 10);
  EXPECT_LT(figures.longest, 100.0);
  EXPECT_LT(figures.worstOverlap, 0.1);
}
