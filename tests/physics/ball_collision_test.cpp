#include "physics/ball_collision.h"

#include "fresh_table.h"
#include "physics/scheduler.h"
#include "shot_runner.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

namespace {
BallFrame Ball(double x, double z, Vec3 v, Vec3 w = {}) {
  BallFrame f;
  f.pos = {x, 0, z};
  f.speed = VecNormalize(v);
  f.dir = f.speed == 0 ? Vec3{0, 0, 1} : v;
  f.spinRate = VecNormalize(w);
  f.spinAxis = w;
  BallClassifyMotion(f);
  return f;
}

Vec3 Velocity(const BallFrame& f) { return {f.dir.x * f.speed, 0, f.dir.z * f.speed}; }
Vec3 Spin(const BallFrame& f) { return {f.spinAxis.x * f.spinRate, f.spinAxis.y * f.spinRate, f.spinAxis.z * f.spinRate}; }

// A stun ball at speed v hitting a still ball on a cut of the given angle (degrees); b sits on +z of a.
void Cut(double v, double degrees, BallFrame& a, BallFrame& b) {
  const double r = degrees * std::numbers::pi / 180;
  a = Ball(0, 0, {v * std::sin(r), 0, v * std::cos(r)});
  b = Ball(0, 2, {});
}
}  // namespace

using BallCollisionTest = FreshTableTest;

TEST_F(BallCollisionTest, AFullStunHitStopsTheCueBallDead) {
  BallFrame a = Ball(0, 0, {0, 0, 10}), b = Ball(0, 2, {});
  const PhysImpulseResult r = PhysBallImpulse(a, b);
  EXPECT_EQ(r.approach, 10.0);
  EXPECT_EQ(a.state, kBallStopped);
  EXPECT_EQ(a.speed, 0.0);
  EXPECT_EQ(b.state, kBallSliding);
  EXPECT_NEAR(b.speed, 10.0, 1e-12);
  EXPECT_NEAR(b.dir.z, 1.0, 1e-12);
}

TEST_F(BallCollisionTest, SeparatingBallsAreStillPushedApart) {
  BallFrame a = Ball(0, 0, {0, 0, -1}), b = Ball(0, 2, {});
  const PhysImpulseResult r = PhysBallImpulse(a, b);
  EXPECT_EQ(r.approach, 0.0);
  EXPECT_NEAR(b.speed, 0.2, 1e-12);
  EXPECT_TRUE(r.keepResolved);
}

TEST_F(BallCollisionTest, AStunCutLeavesTheCueBallAlongTheTangentLine) {
  for (double degrees : {10.0, 30.0, 45.0, 70.0}) {
    BallFrame a, b;
    Cut(50, degrees, a, b);
    PhysBallImpulse(a, b);
    EXPECT_NEAR(a.dir.z, 0.0, 1e-12) << degrees;
  }
}

TEST_F(BallCollisionTest, APairImpulseConservesMomentumAndSpinAboutTheVertical) {
  // Touching: centres 2 apart.
  const double nx = -0.8 / std::hypot(0.8, 1.9), nz = 1.9 / std::hypot(0.8, 1.9);
  BallFrame a = Ball(0.3, 0, {4, 0, 30}, {5, 12, -3}), b = Ball(0.3 + 2 * nx, 2 * nz, {-2, 0, -1}, {1, -4, 2});
  const Vec3 p0{Velocity(a).x + Velocity(b).x, 0, Velocity(a).z + Velocity(b).z};
  // Angular momentum about the vertical through the contact: 0.4 w.y of each ball plus r x v of its centre.
  auto lz = [](const BallFrame& f) {
    const Vec3 v = Velocity(f);
    return 0.4 * Spin(f).y + (f.pos.z * v.x - f.pos.x * v.z);
  };
  const double l0 = lz(a) + lz(b);
  PhysBallImpulse(a, b);
  EXPECT_NEAR(Velocity(a).x + Velocity(b).x, p0.x, 1e-12);
  EXPECT_NEAR(Velocity(a).z + Velocity(b).z, p0.z, 1e-12);
  EXPECT_NEAR(lz(a) + lz(b), l0, 1e-12);
}

// The friction impulse is capped where it stops the surfaces' slip: a cut throws the object ball off the line of
// centres the way the cue ball's surface moves (+x here), never across it, and adds no energy.
TEST_F(BallCollisionTest, ThrowNeverCrossesTheLineOfCentres) {
  for (double v : {20.0, 50.0, 100.0, 200.0}) {
    for (double degrees : {0.5, 1.0, 2.0, 3.0, 5.0, 8.0, 15.0, 30.0}) {
      BallFrame a, b;
      Cut(v, degrees, a, b);
      const double before = a.speed * a.speed + 0.4 * a.spinRate * a.spinRate;
      PhysBallImpulse(a, b);
      EXPECT_GT(b.dir.x, 0.0) << v << " " << degrees;
      const double after = a.speed * a.speed + 0.4 * a.spinRate * a.spinRate + b.speed * b.speed +
                           0.4 * b.spinRate * b.spinRate;
      EXPECT_LE(after, before * (1 + 1e-12)) << v << " " << degrees;
    }
  }
}

TEST_F(BallCollisionTest, ThrowFallsWithSpeed) {
  double last = 1e9;
  for (double v : {20.0, 50.0, 100.0, 200.0}) {
    BallFrame a, b;
    Cut(v, 30, a, b);
    PhysBallImpulse(a, b);
    const double throwAngle = std::atan2(b.dir.x, b.dir.z);
    EXPECT_GT(throwAngle, 0.0);
    EXPECT_LT(throwAngle, last) << v;
    last = throwAngle;
  }
}

TEST(BallCollision, TwoFrozenBallsShareTheHit) {
  // The cue ball rolling at 10 meets two balls set at +-30 degrees about its path at the same moment.
  const double c30 = std::cos(std::numbers::pi / 6), s30 = 0.5;
  ShotSetUp({{0, 0, -0.5, {0, 0, 10}, {-10, 0, 0}}, {1, -2 * s30, 2 * c30 + 0.05, {}, {}}, {2, 2 * s30, 2 * c30 + 0.05, {}, {}}});
  PhysFindNextEvent();
  ASSERT_EQ(PhysEvents.count, 4u);
  const double v = 10 - 3.75 * PhysEvents.dt;  // at the contact
  PhysResolveEvents();
  const BallFrame* f = PhysKeyframe(PhysSim.currentSlot);
  // Share factor 0.8; the cue ball recoils at 0.2 v; every changed ball keeps 7/8 of its speed.
  EXPECT_NEAR(f[1].speed, 0.8 * c30 * v * 0.875, 1e-9);
  EXPECT_NEAR(f[2].speed, f[1].speed, 1e-12);
  EXPECT_NEAR(f[0].speed, 0.2 * v * 0.875, 1e-9);
  EXPECT_LT(f[0].dir.z, 0.0);
  EXPECT_EQ(SoundEvents.requestCount, 1u);
}

TEST(BallCollision, APocketedBallTakesNoHit) {
  ShotSetUp({{0, 0, 0, {0, 0, 10}, {}}, {1, 0, 2, {}, {}}});
  PhysKeyframe(PhysSim.nextSlot)[1].state = kBallOffTable;
  EXPECT_EQ(PhysBallPairResolve(0, 1), -1.0);
}

// Side spin on a full hit throws the object ball the way the cue ball's front surface moves.
TEST_F(BallCollisionTest, EnglishThrowsTheObjectBallAwayFromItsSide) {
  for (double wy : {-40.0, 40.0}) {
    BallFrame a = Ball(0, 0, {0, 0, 30}, {-30, wy, 0}), b = Ball(0, 2, {});
    PhysBallImpulse(a, b);
    EXPECT_GT(b.dir.x * wy, 0.0) << wy;
    EXPECT_LT(std::fabs(b.dir.x), 0.2);
  }
}
