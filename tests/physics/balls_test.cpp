/*
 * Checks how balls move between the table and the physics keyframes, and how the ring of keyframes
 * advances. A test writes its starting state straight into the globals PhysSim, TableBalls and
 * PhysShot, makes one or a few calls, and reads the same globals back. Ball frames are classified
 * by motion first; later tests step, end, load and reset the ring, then copy a frame back to the
 * table.
 */
#include "physics/balls.h"

#include "physics/shot_control.h"

#include <gtest/gtest.h>

class BallsTest : public ::testing::Test {
 protected:
  // Resetting on both sides keeps a test from starting on state left by another suite and from
  // leaving its own behind.
  void SetUp() override { Fresh(); }
  void TearDown() override { Fresh(); }
  static void Fresh() {
    PhysSim = PhysSimState{};
    TableBalls = {};
    PhysShot = PhysShotState{};
  }
};

TEST_F(BallsTest, ClassifyMotion) {
  struct Case {
    const char* name;
    Vec3 dir;
    double speed;
    Vec3 spinAxis;
    double spinRate;
    uint8_t state;
  };
  // A rolling ball along +z turns about -x: contact velocity v.z + w.x = 0.
  const Case cases[] = {
      {"both at the thresholds stop", {0, 0, 1}, 0.125, {1, 0, 0}, 0.125, kBallStopped},
      {"slow ball spinning about the vertical", {0, 0, 1}, 0.125, {0.14106736, -0.99, 0}, 0.2, kBallSpinning},
      {"axis exactly at the limit keeps sliding", {0, 0, 1}, 0.1, {0.17609018, -0.984375, 0}, 0.2, kBallSliding},
      {"any vertical direction flies", {0, 1e-12, 1}, 0.0, {1, 0, 0}, 0.0, kBallAirborne},
      {"rolling", {0, 0, 1}, 10.0, {-1, 0, 0}, 10.0, kBallRolling},
      {"contact slip just below the limit rolls", {0, 0, 1}, 10.0, {-1, 0, 0}, 10.0 - 0.9e-7, kBallRolling},
      {"contact slip just above the limit slides", {0, 0, 1}, 10.0, {-1, 0, 0}, 10.0 - 1.1e-7, kBallSliding},
      {"stun ball slides", {0, 0, 1}, 10.0, {1, 0, 0}, 0.0, kBallSliding},
  };
  // The limits are tested from both sides. A speed and spin rate of exactly 0.125 still count as
  // stopped, while an axis height of exactly 0.984375 is not yet vertical enough to spin in place.
  // With speed 10 and spin 10 - 0.9e-7 the slip is 0.9e-7 and the ball rolls; at 1.1e-7 it slides.
  // The flying case has speed 0, so the vertical direction must win over the stop test.
  for (const Case& c : cases) {
    BallFrame f;
    f.dir = c.dir;
    f.speed = c.speed;
    f.spinAxis = c.spinAxis;
    f.spinRate = c.spinRate;
    BallClassifyMotion(f);
    EXPECT_EQ(f.state, c.state) << c.name;
  }
}

TEST_F(BallsTest, SpinInPlaceKeepsOnlyTheVerticalSpin) {
  BallFrame f;
  f.speed = 0.125;
  f.spinAxis = {0.14106736, -0.99, 0};
  f.spinRate = 0.2;
  BallClassifyMotion(f);
  EXPECT_EQ(f.state, kBallSpinning);
  EXPECT_EQ(f.speed, 0.0);
  EXPECT_EQ(f.spinAxis, (Vec3{0, -1, 0}));
  // The rate shrinks to the vertical share, 0.99 * 0.2 = 0.198, while the turning sense stays in
  // the sign of the axis.
  EXPECT_DOUBLE_EQ(f.spinRate, 0.99 * 0.2);
}

TEST_F(BallsTest, RingWrapsAtTheLastSlotAndTheCounterAt255) {
  // Slots count single ball frames, so neighbouring keyframes lie kBallCount apart.
  PhysSim.currentSlot = kFrameRingLastSlot - kBallCount;
  PhysSim.nextSlot = kFrameRingLastSlot;
  PhysSim.counter = 255;
  PhysSim.pending = 7;
  PhysRingAdvance(0.01);
  EXPECT_EQ(PhysSim.currentSlot, kFrameRingLastSlot);
  EXPECT_EQ(PhysSim.nextSlot, 0u);
  // The time slot just written is the counter's value before it wraps; pending has no such wrap
  // and goes from 7 to 8.
  EXPECT_EQ(PhysSim.lastTimeSlot, 255u);
  EXPECT_EQ(PhysSim.counter, 0u);
  EXPECT_EQ(PhysSim.pending, 8u);
}

TEST_F(BallsTest, StepWithoutTimeCopiesTheNewKeyframeOverTheCurrentOne) {
  PhysSim.currentSlot = 32;
  PhysSim.nextSlot = 48;
  PhysSim.counter = 3;
  PhysSim.pending = 3;
  PhysKeyframe(48)[5].pos = {1, 0, 2};
  // A step of zero length must not use up a keyframe: slot 48 is copied onto 32 and the indices
  // stay put.
  PhysRingAdvance(0.0);
  EXPECT_EQ(PhysSim.currentSlot, 32u);
  EXPECT_EQ(PhysSim.nextSlot, 48u);
  EXPECT_EQ(PhysSim.counter, 3u);
  EXPECT_EQ(PhysSim.pending, 3u);
  EXPECT_EQ(PhysKeyframe(32)[5].pos, (Vec3{1, 0, 2}));
}

TEST_F(BallsTest, FinalFrameMarksTheEndAndRepeatsTheLastKeyframe) {
  PhysSim.currentSlot = 16;
  PhysSim.nextSlot = 32;
  PhysSim.counter = 2;
  PhysSim.times[1] = 1.5;
  PhysKeyframe(16)[0].pos = {3, 0, 4};
  PhysShotFinalFrame();
  // The end marker goes in the time entry the counter pointed at, after the 1.5 already stored.
  EXPECT_EQ(PhysSim.times[2], kPhysNoEvent);
  EXPECT_EQ(PhysSim.lastTimeSlot, 2u);
  EXPECT_EQ(PhysSim.counter, 3u);
  EXPECT_EQ(PhysSim.currentSlot, 32u);
  EXPECT_EQ(PhysSim.nextSlot, 48u);
  EXPECT_EQ(PhysKeyframe(32)[0].pos, (Vec3{3, 0, 4}));
}

TEST_F(BallsTest, LoadingKeepsAPocketedBallsKeyframePositionButResetsItsMotion) {
  PhysKeyframe(0)[3].pos = {7, 0, 8};
  PhysKeyframe(0)[3].speed = 5.0;
  PhysSim.simTime = 3.0;
  PhysSim.justResolved.count = 2;
  TableBalls[0].state = kBallStopped;
  TableBalls[0].pos = {1, 0, 2};
  TableBalls[3].pos = {9, 0, 9};
  TableBalls[3].state = kBallOffTable;
  PhysLoadBalls(100.0);
  const BallFrame* f = PhysKeyframe(0);
  EXPECT_EQ(f[0].state, kBallStopped);
  EXPECT_EQ(f[0].pos, (Vec3{1, 0, 2}));
  EXPECT_EQ(f[3].state, kBallOffTable);
  // The table's 9, 0, 9 is ignored for a ball off the table; only its motion returns to defaults.
  EXPECT_EQ(f[3].pos, (Vec3{7, 0, 8}));
  EXPECT_EQ(f[3].speed, 0.0);
  EXPECT_EQ(f[3].dir, (Vec3{0, 0, 1}));
  EXPECT_EQ(f[3].spinAxis, (Vec3{1, 0, 0}));
  EXPECT_EQ(PhysSim.simTime, 0.0);
  EXPECT_EQ(PhysSim.justResolved.count, 0u);
  EXPECT_TRUE(PhysShot.rewindBlocked);
}

TEST_F(BallsTest, ResetPredictionsStartsEveryPhaseAtKeyframeZero) {
  PhysSim.currentSlot = 64;
  PhysSim.counter = 9;
  // Stale predictions, which would otherwise name contacts from the earlier phase.
  PhysPairSet(2, 5, 1.0);
  PhysSim.nextEvent[2] = {1.0, 17, 1};
  BallFrame& f = PhysKeyframe(0)[2];
  f.state = kBallSliding;
  f.dir = {0, 0, 1};
  f.speed = 3.0;
  f.spinAxis = {1, 0, 0};
  f.spinRate = 1.0;
  PhysResetPredictions();
  EXPECT_EQ(PhysSim.currentSlot, 0u);
  EXPECT_EQ(PhysSim.counter, 1u);
  EXPECT_EQ(PhysSim.nextSlot, 16u);
  EXPECT_EQ(PhysSim.pending, 1u);
  EXPECT_EQ(PhysSim.pairTimes[2][5], kPhysNoEvent);
  EXPECT_EQ(PhysSim.nextEvent[2].time, kPhysNoEvent);
  EXPECT_EQ(PhysSim.nextEvent[2].valid, 0u);
  const BallMotion& m = PhysSim.motion[2];
  EXPECT_EQ(m.tState, 0.0);
  // Contact point slips forward at v + w = 4; friction acts backward.
  EXPECT_DOUBLE_EQ(m.contactSpeed, 4.0);
  EXPECT_EQ(m.frictionDir.z, -1.0);
}

TEST_F(BallsTest, CopyToTheLiveBallsMarksOnlyWhatMoved) {
  BallFrame frame[kBallCount];
  for (int b = 0; b < kBallCount; ++b) {
    frame[b].state = kBallStopped;
    // Set beforehand, so that ball 0 shows the flag being cleared and not merely left alone.
    TableBalls[b].changed = 1;
  }
  frame[1].pos = {0, -0.5, 0};  // only the height differs: a ball that came straight down has moved
  frame[2].pos = {1, 0, 0};
  frame[3].state = kBallOffTable;
  frame[3].pos = {5, 5, 5};
  TableBallsFromFrame(frame);
  EXPECT_EQ(TableBalls[0].changed, 0);
  EXPECT_EQ(TableBalls[1].changed, 1);
  EXPECT_EQ(TableBalls[1].pos.y, -0.5);
  EXPECT_EQ(TableBalls[2].changed, 1);
  EXPECT_EQ(TableBalls[2].pos.x, 1.0);
  EXPECT_EQ(TableBalls[3].state, kBallOffTable);
  EXPECT_EQ(TableBalls[3].changed, 1);
  // The frame's 5, 5, 5 must not reach the table for a ball that is off it.
  EXPECT_EQ(TableBalls[3].pos, Vec3{});
}

TEST_F(BallsTest, JustResolvedSkipsDuplicatesAndStopsWhenFull) {
  PhysJustResolvedList list;
  PhysJustResolvedAdd(list, 0x0102);
  PhysJustResolvedAdd(list, 0x0102);
  EXPECT_EQ(list.count, 1u);
  // The loop passes 0x0102 (258) again, which is skipped. Once the list is full new keys are
  // dropped and old ones stay, so 258 is still found and 399, the last offered, is not.
  for (uint16_t k = 0; k < 400; ++k) PhysJustResolvedAdd(list, k);
  EXPECT_EQ(list.count, kJustResolvedCapacity);
  EXPECT_TRUE(PhysJustResolvedHas(list, 0x0102));
  EXPECT_FALSE(PhysJustResolvedHas(list, 399));
}
