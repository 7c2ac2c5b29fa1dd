// Whole shots checked against what the model promises a player: the closed-form stun-to-roll and roll-to-stop,
// replays that repeat bit for bit, and mirror symmetry.
#include "shot_runner.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace {
// Ball positions, speeds and times of every keyframe of a shot.
std::vector<double> Record(const std::vector<ShotBall>& balls) {
  ShotSetUp(balls);
  std::vector<double> trace;
  const ShotResult r = ShotRun(20000, [&](const BallFrame*, const BallFrame* after) {
    trace.push_back(PhysSim.simTime);
    for (int b = 0; b < kBallCount; ++b) {
      trace.push_back(after[b].state);
      trace.push_back(after[b].pos.x);
      trace.push_back(after[b].pos.z);
      trace.push_back(after[b].speed);
      trace.push_back(after[b].orient.w);
    }
  });
  EXPECT_TRUE(r.ended);
  return trace;
}

std::vector<ShotBall> Mirrored(std::vector<ShotBall> balls) {
  for (ShotBall& b : balls) {
    b.x = -b.x;
    b.velocity.x = -b.velocity.x;
    b.spin = {b.spin.x, -b.spin.y, -b.spin.z};
  }
  return balls;
}

// The cue ball with top, side and a little draw on a few object balls: a generic shot, clear of exact ties.
const std::vector<ShotBall> kGenericShot = {
    {0, 3.1, -20.3, {-15.5, 0, 78.5}, {-60, 7, -3}},
    {1, -2.3, 5.7, {}, {}},
    {2, 7.9, 17.2, {}, {}},
    {3, -12.4, 30.1, {}, {}},
};
}  // namespace

TEST(ShotProperties, AStunBallRollsAtFiveSeventhsOfItsSpeed) {
  const double v = 100, sd = 400;
  ShotSetUp({{0, 0, -40, {0, 0, v}, {}}});
  bool first = true;
  ShotRun(1, [&](const BallFrame*, const BallFrame* after) {
    EXPECT_TRUE(first);
    first = false;
    EXPECT_DOUBLE_EQ(PhysSim.simTime, v / sd);
    EXPECT_EQ(after[0].state, kBallRolling);
    EXPECT_NEAR(after[0].speed, v * 5 / 7, 1e-9);
    EXPECT_NEAR(after[0].pos.z + 40, 6.0 / 7 * v * v / sd, 1e-9);
  });
}

TEST(ShotProperties, ARollingBallStopsAfterUSquaredOverTwoR) {
  const double u = 10, r = 3.75;
  ShotSetUp({{0, 0, -20, {0, 0, u}, {-u, 0, 0}}});
  const ShotResult result = ShotRun(100);
  ASSERT_TRUE(result.ended);
  const BallFrame& f = PhysKeyframe(PhysSim.currentSlot)[0];
  EXPECT_EQ(f.state, kBallStopped);
  EXPECT_NEAR(f.pos.z + 20, u * u / (2 * r), 1e-9);
  EXPECT_NEAR(f.pos.x, 0.0, 1e-12);
  EXPECT_NEAR(PhysSim.simTime, u / r, 1e-9);
  EXPECT_EQ(PhysSim.times[PhysSim.lastTimeSlot], kPhysNoEvent);
}

TEST(ShotProperties, TheSameShotGivesTheSameKeyframes) {
  EXPECT_EQ(Record(kGenericShot), Record(kGenericShot));
}

TEST(ShotProperties, AMirroredShotMirrorsEveryBall) {
  const std::vector<double> a = Record(kGenericShot);
  const std::vector<double> b = Record(Mirrored(kGenericShot));
  ASSERT_EQ(a.size(), b.size());
  for (size_t k = 0; k < a.size(); k += 1 + 5 * kBallCount) {
    EXPECT_NEAR(a[k], b[k], 1e-9) << "time of keyframe " << k;
    for (int ball = 0; ball < kBallCount; ++ball) {
      const size_t at = k + 1 + 5 * ball;
      EXPECT_EQ(a[at], b[at]);
      if (a[at] == kBallOffTable) continue;
      EXPECT_NEAR(a[at + 1], -b[at + 1], 1e-6);
      EXPECT_NEAR(a[at + 2], b[at + 2], 1e-6);
      EXPECT_NEAR(a[at + 3], b[at + 3], 1e-6);
    }
  }
}
