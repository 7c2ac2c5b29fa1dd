#include "physics/predict.h"

#include "shot_runner.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>

namespace {
const Vec3 kNoSpin{};
// Spin of a ball rolling with velocity v: its contact point v + w x (0, 1, 0) is still.
Vec3 RollingSpin(const Vec3& v) { return {-v.z, 0.0, v.x}; }
}  // namespace

TEST(Predict, RollTime) {
  ShotSetUp({});
  EXPECT_EQ(PhysRollTime(10, 1), kPhysNoContact);  // stops after 0.1333
  EXPECT_EQ(PhysRollTime(-1, 10), kPhysNoContact);
  EXPECT_EQ(PhysRollTime(0, 10), 0.0);
  EXPECT_DOUBLE_EQ(PhysRollTime(12.5, 10), 2.0);
}

TEST(Predict, RollingBallTowardASidePocketPassesTheCushionGap) {
  const Vec3 v{20, 0, 0};
  ShotSetUp({{0, 24.46875 - 10, 0, v, RollingSpin(v)}});
  ASSERT_EQ(PhysKeyframe(0)[0].state, kBallRolling);
  BallPredictAll();
  EXPECT_EQ(PhysSim.nextEvent[0].code, 27u);
  EXPECT_DOUBLE_EQ(PhysSim.nextEvent[0].time, PhysRollTime(7.75, 20));
}

TEST(Predict, RollingBallInsideTheCaptureCircleDropsAtOnce) {
  const Vec3 v{0, 0, 5};
  ShotSetUp({{0, 23.09375 - 1, 45.3125 - 1, v, RollingSpin(v)}});
  BallPredictAll();
  EXPECT_EQ(PhysSim.nextEvent[0].code, 25u);
  EXPECT_EQ(PhysSim.nextEvent[0].time, 0.0);
}

TEST(Predict, CushionLinesAndTheirMouths) {
  struct Case {
    const char* name;
    double x, z;
    Vec3 v;
    uint32_t code;
  };
  const Case cases[] = {
      {"side cushion", 0, 10, {-30, 0, 0}, 16},
      {"end cushion", 5, 0, {0, 0, 30}, 21},
      // Toward the -x side pocket's gap at a slant: the x line is not hit there, the ball goes on to the pocket.
      {"side gap", -10, 10, {-11.2, 0, -10}, 26},
      // A hair beyond the line on the cushion (as after a jaw contact at the mouth), heading on into it: now.
      {"side cushion, a hair beyond", -(kTableSideLimit + 0.0004), -4.43, {-2.95, 0, -29.3}, 16},
      {"end cushion, a hair beyond", 5, kTableEndLimit + 0.0004, {3, 0, 30}, 21},
  };
  for (const Case& c : cases) {
    ShotSetUp({{0, c.x, c.z, c.v, RollingSpin(c.v)}});
    BallPredictAll();
    EXPECT_EQ(PhysSim.nextEvent[0].code, c.code) << c.name;
    if (std::fabs(c.x) > kTableSideLimit || std::fabs(c.z) > kTableEndLimit) {
      EXPECT_EQ(PhysSim.nextEvent[0].time, 0.0) << c.name;
    }
  }
}

// A sliding ball a hair beyond the side cushion's line (as a jaw contact at a mouth can leave it), heading back
// into the table, whose spin bends it back out: it meets the cushion where it crosses the line again, not
// further out where it started.
TEST(Predict, SlidingBallAHairBeyondALineMeetsItWhereItCrossesAgain) {
  ShotSetUp({{0, -(kTableSideLimit + 0.0007), -10, {3, 0, -30}, {30, 0, -40}}});
  ASSERT_EQ(PhysKeyframe(0)[0].state, kBallSliding);
  ShotRun(1, [](const BallFrame* before, const BallFrame*) {
    EXPECT_EQ(PhysEvents.entries[1], 16u);
    EXPECT_NEAR(before[0].pos.x, -kTableSideLimit, 1e-9);
  });
}

// Two rolling balls, the faster one behind, whose paths bend together (a case from the random-shot soak, on a
// slow custom table, that Newton from now steps over): they meet instead of passing into one another.
TEST(Predict, RollingBallsThatConvergeLaterMeet) {
  const Vec3 v1{12.209856776792899, 0, -4.9521985490228495}, v2{10.832628596520108, 0, -6.3840483230298837};
  ShotSetUp({});
  TableConditions.choice = kTableCustom;
  TableConditions.speed = 5232;
  TableConditions.railSpeed = 24603;
  TableConditions.pocketSize = 19398;
  TableConditions.cushionCut = 22530;
  TableApplyConditions();
  TableGeometryBuild();
  ShotPlace({{0, 1.3680217396380248, 42.954305075223118, v1, RollingSpin(v1)},
             {1, 4.8956928213727355, 43.087960499779157, v2, RollingSpin(v2)}});
  double nearest = 1e9;
  bool met = false;

  const ShotResult r = ShotRun(1000, [&](const BallFrame*, const BallFrame* after) {
    nearest = std::min(nearest, VecLength(VecSub(after[0].pos, after[1].pos)));
    met |= PhysEvents.entries[1] == 1 || (PhysEvents.entries[0] == 1 && PhysEvents.entries[1] == 0);
  });
  EXPECT_TRUE(r.ended);
  EXPECT_TRUE(met);
  EXPECT_GT(nearest, 2.0 - 0.01);
}

TEST(Predict, TouchingBallsMeetNow) {
  const Vec3 v{0, 0, 10};
  ShotSetUp({{0, 0, 0, v, RollingSpin(v)}, {1, 0, 2, kNoSpin, kNoSpin}});
  PhysSim.simTime = 0.0;
  BallPredictAll();
  PhysPairTimesUpdate();
  EXPECT_EQ(PhysSim.pairTimes[0][1], PhysSim.simTime);
  // A stun ball meeting a still one before it starts to roll: the quartic, within the bisection's tolerance.
  ShotSetUp({{0, 0, 0, v, kNoSpin}, {1, 0, 2.2, kNoSpin, kNoSpin}});
  BallPredictAll();
  PhysPairTimesUpdate();
  const double a = 400.0 * 2 / 7;
  EXPECT_NEAR(PhysSim.pairTimes[0][1], (10 - std::sqrt(100 - 2 * a * 0.2)) / a, 2.5e-4);
  // Beyond its end of sliding, the pair waits for the ball's next phase.
  ShotSetUp({{0, 0, 0, v, kNoSpin}, {1, 0, 2.5, kNoSpin, kNoSpin}});
  BallPredictAll();
  PhysPairTimesUpdate();
  EXPECT_EQ(PhysSim.pairTimes[0][1], kPhysNoContact);
}

// The root finder against a dense search on the quartics of random sliding and rolling pairs.
TEST(Predict, QuarticFirstRootFindsTheFirstContact) {
  ShotSetUp({});
  std::mt19937_64 rng(12345);
  std::uniform_real_distribution<double> pos(-8, 8), vel(-60, 60), acc(-120, 120);
  int found = 0, missed = 0, agreed = 0;
  for (int n = 0; n < 4000; ++n) {
    const double wx = pos(rng), wz = pos(rng), vx = vel(rng), vz = vel(rng), ax = acc(rng), az = acc(rng);
    if (wx * wx + wz * wz <= 4.0) continue;
    auto& c = PhysPredict.quartic;
    c = {wx * wx + wz * wz - 4.0, 2 * (wx * vx + wz * vz), vx * vx + vz * vz + wx * ax + wz * az, vx * ax + vz * az,
         (ax * ax + az * az) / 4};
    const double horizon = 0.5;
    PhysPredict.horizon = horizon;
    auto f = [&](double t) { return (((c[4] * t + c[3]) * t + c[2]) * t + c[1]) * t + c[0]; };
    double reference = -1.0;
    for (double t = 0.0; t < horizon; t += 1e-4) {
      if (f(t) <= 0.0) {
        double lo = t - 1e-4, hi = t;
        for (int k = 0; k < 60; ++k) ((f((lo + hi) / 2) > 0) ? lo : hi) = (lo + hi) / 2;
        reference = hi;
        break;
      }
    }
    const double t = PhysQuarticFirstRoot();
    if (t != kPhysNoContact) {
      ++found;
      ASSERT_GE(reference, 0.0) << "contact where there is none, case " << n;
      EXPECT_NEAR(t, reference, 3e-4) << "case " << n;
      agreed += std::fabs(t - reference) < 3e-4;
    } else if (reference >= 0.0) {
      ++missed;
    }
  }
  EXPECT_GT(found, 500);
  // Only grazing contacts that Newton steps over may be missed.
  EXPECT_LT(missed, found / 100 + 1) << "missed " << missed << " of " << found + missed;
}

TEST(Predict, AHandPlacedBallMovesUpToTheNextBallOrRail) {
  ShotSetUp({{0, 0, 0, {}, {}}, {1, 0, 10, {}, {}}});
  PhysShot.rewindBlocked = false;
  EXPECT_NEAR(BallMoveClearance(0, 0, 1, false), 8.0, 1e-9);
  EXPECT_TRUE(PhysShot.rewindBlocked);
  EXPECT_NEAR(BallMoveClearance(0, 0, 1, true), kTableEndLimit, 1e-9);
  // Across the table at the side pockets: up to the pocket's capture circle.
  EXPECT_NEAR(BallMoveClearance(0, -1, 0, false), 24.46875 - 2.25, 1e-9);
}
