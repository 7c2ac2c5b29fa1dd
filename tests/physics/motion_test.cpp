/*
 * Checks the laws that give a ball's position, speed, spin and orientation from the motion it
 * started with and the time since then. BallApplyLaw is tested directly first, then through
 * PhysAdvanceAll, which writes simulation keyframes, and TableBallsInterpolate, which moves the
 * live balls. The fixture restores only the table values, so tests that touch PhysSim, TableBalls
 * or PhysShotBusy set those globals themselves.
 */
#include "physics/motion.h"

#include "fresh_table.h"
#include "physics/scheduler.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

namespace {
// Lengths are in ball radii and y points down, so a ball going along +z rolls about -x, and equal
// speed and spinRate mean no slipping.
BallMotion Rolling(double speed, double spinRate) {
  BallMotion m;
  m.state = kBallRolling;
  m.dir = {0, 0, 1};
  m.speed = speed;
  m.spinAxis = {-1, 0, 0};
  m.spinRate = spinRate;
  return m;
}

// q v q*, for a pure vector v.
Vec3 Rotate(const Quat& q, const Vec3& v) {
  const Quat p{0, v.x, v.y, v.z};
  auto mul = [](const Quat& a, const Quat& b) {
    return Quat{a.w * b.w - a.x * b.x - a.y * b.y - a.z * b.z, a.w * b.x + a.x * b.w + a.y * b.z - a.z * b.y,
                a.w * b.y - a.x * b.z + a.y * b.w + a.z * b.x, a.w * b.z + a.x * b.y - a.y * b.x + a.z * b.w};
  };
  const Quat r = mul(mul(q, p), Quat{q.w, -q.x, -q.y, -q.z});
  return {r.x, r.y, r.z};
}
}  // namespace

using MotionTest = FreshTableTest;

TEST_F(MotionTest, RollingSlowsAtTheRollingDeceleration) {
  BallFrame out;
  // The speed is 10 - 3.75 * 2 = 2.5 and the distance 10 * 2 - 1.875 * 4 = 12.5.
  BallApplyLaw(Rolling(10, 10), 2.0, out, false);
  EXPECT_DOUBLE_EQ(out.speed, 2.5);
  EXPECT_DOUBLE_EQ(out.pos.z, 12.5);
  EXPECT_DOUBLE_EQ(out.spinRate, 2.5);
  // Far more spin than speed: the spin falls at 30 rad/s^2 instead.
  BallApplyLaw(Rolling(10, 100), 0.5, out, false);
  EXPECT_DOUBLE_EQ(out.spinRate, 85.0);
  // On a fast table that spin runs out before the ball stops (at 4 s); it does not turn negative.
  PhysParamsChampionship();
  // Unclamped, the spin would be 100 - 30 * 3.5 = -5.
  BallApplyLaw(Rolling(10, 100), 3.5, out, false);
  EXPECT_EQ(out.spinRate, 0.0);
  EXPECT_GT(out.speed, 0.0);
}

TEST_F(MotionTest, ARollingBallTurnsByTheDistanceItRolls) {
  // A quarter turn: the top of the ball (y is down) comes round to the front.
  const double u = 10.0, t = 0.2;
  BallFrame out;
  BallApplyLaw(Rolling(u, u), t, out, false);
  const double s = out.pos.z;
  const Vec3 top = Rotate(out.orient, {0, -1, 0});
  EXPECT_NEAR(top.y, -std::cos(s), 1e-12);
  EXPECT_NEAR(top.z, std::sin(s), 1e-12);
  // The turn is about the x axis, so w and x alone must make up the unit length.
  EXPECT_NEAR(out.orient.w * out.orient.w + out.orient.x * out.orient.x, 1.0, 1e-12);
  BallFrame skipped;
  // A zero quaternion is no rotation, so finding it afterwards shows that the last argument left
  // orient alone.
  skipped.orient = Quat{0, 0, 0, 0};
  BallApplyLaw(Rolling(u, u), t, skipped, true);
  EXPECT_EQ(skipped.orient, (Quat{0, 0, 0, 0}));
}

TEST_F(MotionTest, SpinningAndAirborneEdges) {
  BallMotion spin;
  spin.state = kBallSpinning;
  spin.spinAxis = {0, -1, 0};
  spin.spinRate = 3.0;
  BallFrame out;
  BallApplyLaw(spin, 0.2, out, false);
  EXPECT_EQ(out.spinRate, 0.0);

  BallMotion flight;
  flight.state = kBallAirborne;
  // Just above the cloth, as up is negative. The step is too short to fall that far, so the exact
  // 0 shows that a tiny height is snapped to the cloth.
  flight.pos = {0, -0.00005, 0};
  flight.dir = {0, 1, 0};
  BallApplyLaw(flight, 1e-9, out, false);
  EXPECT_EQ(out.pos.y, 0.0);
  flight.pos.y = -1.0;
  flight.speed = 0.1;
  BallApplyLaw(flight, 0.01, out, false);
  EXPECT_NEAR(out.pos.y, -1.0 + 0.001 + 342.9571 / 2 * 1e-4, 1e-12);
  EXPECT_EQ(out.state, kBallAirborne);
}

TEST_F(MotionTest, StepAdvanceWritesTheNextKeyframeAtTheNewTime) {
  PhysSim = PhysSimState{};
  PhysSim.simTime = 1.0;
  PhysSim.counter = 5;
  PhysSim.currentSlot = 64;
  PhysSim.nextSlot = 80;
  PhysSim.motion[3] = Rolling(10, 10);
  // The law runs from the start of the state, not from the last step: 1.5 - 0.5 gives 1 s of
  // rolling.
  PhysSim.motion[3].tState = 0.5;
  PhysAdvanceAll(0.5);
  EXPECT_EQ(PhysSim.simTime, 1.5);
  EXPECT_EQ(PhysSim.times[5], 1.5);
  EXPECT_DOUBLE_EQ(PhysKeyframe(80)[3].pos.z, (10 - 3.75 / 2) * 1.0);
  // No time passed: the current keyframe is repeated.
  PhysKeyframe(64)[2].pos = {4, 0, 4};
  PhysAdvanceAll(0.0);
  EXPECT_EQ(PhysKeyframe(80)[2].pos, (Vec3{4, 0, 4}));
}

TEST_F(MotionTest, PlaybackMovesTheLiveBallsAndReportsMotion) {
  TableBalls = {};
  BallFrame frame[kBallCount];
  for (BallFrame& f : frame) f.state = kBallOffTable;
  frame[0].state = kBallStopped;
  TableBalls[0].state = kBallStopped;
  TableBalls[0].changed = 1;
  TableBallsInterpolate(frame, 0.1);
  EXPECT_EQ(TableBalls[0].changed, 0);
  EXPECT_FALSE(PhysShotBusy);

  frame[1].state = kBallRolling;
  frame[1].dir = {0, 0, 1};
  frame[1].speed = 10;
  frame[1].spinAxis = {-1, 0, 0};
  frame[1].spinRate = 10;
  // A decoy: the result must come from the frame's position, not from the live ball's old one.
  TableBalls[1].pos = {9, 9, 9};
  TableBallsInterpolate(frame, 2.0);
  EXPECT_DOUBLE_EQ(TableBalls[1].pos.z, 12.5);
  EXPECT_EQ(TableBalls[1].changed, 1);
  EXPECT_EQ(TableBalls[2].pos, Vec3{});
  EXPECT_TRUE(PhysShotBusy);
  // The fixture does not reset this flag, so it is cleared here for later tests.
  PhysShotBusy = false;
}
