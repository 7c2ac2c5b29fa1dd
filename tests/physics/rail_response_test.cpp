/*
 * Puts single events to the cushion, jaw, pocket and own-state responses and checks the ball that
 * comes out. Some tests call BallCushionImpulse on a free-standing frame; the others write ball 0
 * into the next keyframe, list one (ball, code) entry in PhysEvents and run the responder. The
 * answer is then read from that same keyframe, from PhysSim.motion and from the sound requests.
 */
#include "physics/rail_response.h"

#include "physics/scheduler.h"
#include "shot_runner.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

namespace {
BallFrame Ball(Vec3 v, Vec3 w = {}) {
  BallFrame f;
  // VecNormalize scales its argument to unit length and returns the old length, so the speed must
  // be taken before the direction is copied: {3, 0, 4} gives speed 5 and direction {0.6, 0, 0.8}.
  f.speed = VecNormalize(v);
  f.dir = v;
  f.spinRate = VecNormalize(w);
  f.spinAxis = w;
  return f;
}

// One table event for ball 0 in the next keyframe, answered.
BallFrame& Respond(uint32_t code, const BallFrame& frame) {
  BallFrame& f = PhysKeyframe(PhysSim.nextSlot)[0];
  f = frame;
  PhysEvents.entries = {0, code};
  PhysEvents.count = 2;
  PhysTableResponses();
  return f;
}

class RailTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ShotSetUp({{0, 0, 0, {}, {}}});
    TableConditions.params.railRestitutionBase = 0.77;
  }
};
}  // namespace

TEST_F(RailTest, AStraightHitComesBackAtTheRestitution) {
  BallFrame f = Ball({10, 0, 0});
  const double j = BallCushionImpulse(f, {-1, 0, 0});
  // The hardness term adds about 0.00735 to the base of 0.77 set in the fixture, so a speed of 10
  // comes back as 7.773 and the impulse is 17.773, the sum of both speeds.
  const double e = 0.008 * PhysCushionHardness(10) + 0.77;
  EXPECT_NEAR(e, 0.7773486, 1e-7);
  EXPECT_DOUBLE_EQ(j, (e + 1) * 10);
  EXPECT_DOUBLE_EQ(f.speed, e * 10);
  EXPECT_DOUBLE_EQ(f.dir.x, -1.0);
  EXPECT_EQ(f.spinRate, 0.0);
}

TEST_F(RailTest, AGrazingHitStillLeavesTheRail) {
  BallFrame f = Ball({0.05, 0, 0});
  BallCushionImpulse(f, {-1, 0, 0});
  // Restitution alone would return about 0.04 here, so this holds only through a minimum rebound
  // speed.
  EXPECT_GE(f.speed, 0.1);
  EXPECT_LT(f.dir.x, 0.0);
}

// Rolling into the rail at 45 degrees: running English widens the rebound, reverse English narrows it, step by
// step. With y down, running English for this approach (toward +x and +z) is a positive spin about y.
TEST_F(RailTest, EnglishWidensOrNarrowsTheRebound) {
  const double v = 50 / std::numbers::sqrt2;
  double last = -1.0;
  for (double wy : {-60.0, -30.0, 0.0, 30.0, 60.0}) {
    BallFrame f = Ball({v, 0, v}, {-v, wy, v});
    BallCushionImpulse(f, {-1, 0, 0});
    const double angle = std::atan2(f.dir.z, -f.dir.x);  // from the normal, toward +z
    EXPECT_GT(angle, last) << wy;
    if (wy == 0.0) {
      EXPECT_NEAR(angle * 180 / std::numbers::pi, 42.6, 0.05);
    }
    last = angle;
  }
}

TEST_F(RailTest, CushionResponseClampsTheBallOntoTheTable) {
  BallFrame frame = Ball({10, 0, 0});
  frame.pos = {21.5, 0, 3};
  frame.state = kBallSliding;
  const BallFrame& f = Respond(17, frame);
  EXPECT_EQ(f.pos.x, kTableSideLimit);
  EXPECT_EQ(SoundEvents.requests[0].slot, 6);
}

TEST_F(RailTest, AJawPushesInTheTablePlaneOnly) {
  const Vec3 jaw = TableGeometry.jawPoints[5];
  BallFrame frame = Ball({-3, 0, -4});
  // The ball's centre stands exactly 1 from the jaw along (0.6, 0.8) and heads straight at it, so
  // a positive dot product with that direction means it has turned away.
  frame.pos = {jaw.x + 0.6, 0, jaw.z + 0.8};
  frame.state = kBallSliding;
  const BallFrame& f = Respond(45, frame);
  EXPECT_EQ(f.dir.y, 0.0);
  EXPECT_GT(f.dir.x * 0.6 + f.dir.z * 0.8, 0.0);
}

TEST_F(RailTest, APocketedBallKeepsItsPositionAndSpeed) {
  BallFrame frame = Ball({3, 0, 4});
  frame.pos = {23, 0, 45};
  frame.state = kBallRolling;
  const BallFrame& f = Respond(25, frame);
  EXPECT_EQ(f.state, kBallOffTable);
  EXPECT_EQ(f.pos, (Vec3{23, 0, 45}));
  EXPECT_EQ(f.speed, 5.0);
  EXPECT_EQ(PhysSim.motion[0].state, kBallOffTable);
  // The rail responses leave it alone from now on.
  SoundEvents.requestCount = 0;
  // The reference f already is ball 0 of the next keyframe, so the cushion event meets a ball
  // marked off the table and must not ask for a sound.
  Respond(16, f);
  EXPECT_EQ(SoundEvents.requestCount, 0u);
}

TEST_F(RailTest, OwnStateChanges) {
  struct Case {
    uint8_t state;
    double speed, spinRate;
    Vec3 axis;
    uint8_t after;
  };
  const Case cases[] = {
      {kBallSpinning, 0, 5, {0, 1, 0}, kBallStopped},
      {kBallRolling, 0, 0, {1, 0, 0}, kBallStopped},
      {kBallRolling, 0, 2, {0, -1, 0}, kBallSpinning},
      {kBallSliding, 3, 3, {-1, 0, 0}, kBallRolling},
      {kBallSliding, 0.1, 0.1, {1, 0, 0}, kBallStopped},
  };
  for (const Case& c : cases) {
    BallFrame& f = PhysKeyframe(PhysSim.nextSlot)[0];
    f = BallFrame{};
    f.state = c.state;
    f.dir = {0, 0, 1};
    f.speed = c.speed;
    f.spinRate = c.spinRate;
    f.spinAxis = c.axis;
    // An entry whose code is the ball's own number stands for a change of its own state.
    PhysEvents.entries = {0, 0};
    PhysEvents.count = 2;
    PhysStateChanges();
    EXPECT_EQ(f.state, c.after) << int(c.state) << " " << c.speed;
    EXPECT_EQ(PhysSim.motion[0].state, c.after);
  }
}
