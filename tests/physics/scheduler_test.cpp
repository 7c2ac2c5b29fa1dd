/*
 * Checks which events are picked next and how they are answered, using times set by hand. The
 * fixture's tests fill PhysSim.nextEvent and the pair times, call PhysFindEarliest and read the
 * chosen pairs from PhysEvents; the last test writes the event list itself and runs
 * PhysResolveEvents. Cached times are absolute, while PhysEvents.dt counts from simTime.
 */
#include "physics/scheduler.h"

#include "shot_runner.h"

#include <gtest/gtest.h>

#include <utility>
#include <vector>

namespace {
using Pairs = std::vector<std::pair<uint32_t, uint32_t>>;

Pairs ListPairs() {
  Pairs pairs;
  // The count is of numbers, not pairs, so a count of 4 holds two events.
  for (uint32_t e = 0; e < PhysEvents.count; e += 2) pairs.emplace_back(PhysEvents.entries[e], PhysEvents.entries[e + 1]);
  return pairs;
}

// Hand-filled caches at PhysSimTime 1.0: balls 0..2 roll, 3..7 stand still, the rest are off the table.
class SchedulerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ShotSetUp({});
    PhysSim.simTime = 1.0;
    BallFrame* f = PhysKeyframe(PhysSim.currentSlot);
    for (int b = 0; b < kBallCount; ++b) f[b].state = b < 3 ? kBallRolling : b < 8 ? kBallStopped : kBallOffTable;
    for (int i = 0; i < kBallCount; ++i) {
      for (int j = 0; j < kBallCount; ++j) PhysPairSet(i, j, kPhysNoContact);
    }
  }
  static void OwnEvent(int ball, uint32_t code, double time) { PhysSim.nextEvent[ball] = {time, code, 1}; }
};
}  // namespace

TEST_F(SchedulerTest, AStateChangeHidesATableEventAtTheSameTime) {
  OwnEvent(1, 1, 1.5);
  OwnEvent(2, 16, 1.5);
  PhysPairSet(0, 3, 1.5);
  PhysFindEarliest();
  EXPECT_EQ(ListPairs(), (Pairs{{1, 1}}));
  EXPECT_EQ(PhysEvents.dt, 0.5);
  EXPECT_EQ(PhysScheduler.preClusterCount, -1);
}

TEST_F(SchedulerTest, APairAtTheTimeOfATableEventWaits) {
  OwnEvent(2, 16, 1.5);
  OwnEvent(1, 22, 1.5);
  PhysPairSet(0, 3, 1.5);
  PhysFindEarliest();
  // The list runs in ball order, although ball 2's event was set first.
  EXPECT_EQ(ListPairs(), (Pairs{{1, 22}, {2, 16}}));
}

TEST_F(SchedulerTest, OnlyTheLowerMoverOfTwoSimultaneousPairsIsTaken) {
  PhysPairSet(0, 3, 1.5);
  PhysPairSet(1, 4, 1.5);
  PhysFindEarliest();
  EXPECT_EQ(ListPairs(), (Pairs{{0, 3}}));
}

TEST_F(SchedulerTest, AMovingPartnerReplacesTheListAndStopsTheGathering) {
  PhysPairSet(0, 3, 1.5);
  PhysPairSet(0, 2, 1.5);
  PhysPairSet(0, 5, 1.52);
  PhysFindEarliest();
  // Ball 2 rolls, so its pair drops the one with still ball 3, and ball 5 at 1.52 is no longer
  // gathered.
  EXPECT_EQ(ListPairs(), (Pairs{{0, 2}}));
  EXPECT_TRUE(PhysScheduler.partnerMoving);
}

TEST_F(SchedulerTest, StillBallsTheMoverMeetsWithinASixteenthOfASecondJoinTheCluster) {
  PhysPairSet(0, 3, 1.5);
  PhysPairSet(0, 4, 1.55);
  PhysPairSet(0, 5, 1.57);
  PhysPairSet(0, 6, 1.5);
  PhysFindEarliest();
  // The window ends at 1.5 + 0.0625 = 1.5625, which takes in ball 4 at 1.55 and leaves out ball 5
  // at 1.57. The count of 4 below covers only the two pairs at 1.5, two numbers each.
  EXPECT_EQ(ListPairs(), (Pairs{{0, 3}, {0, 6}, {0, 4}}));
  EXPECT_EQ(PhysScheduler.preClusterCount, 4);
}

TEST_F(SchedulerTest, APairJustPushedApartIsNotFoundTouchingAgainAtOnce) {
  PhysSim.justResolved.count = 0;
  // The key packs the higher ball above the lower one, here for pair 0-3. Its contact 5e-7 ahead
  // is discarded, and the 8e-7 step to ball 4 is still too short to clear the list.
  PhysJustResolvedAdd(PhysSim.justResolved, 3 * 256 + 0);
  PhysPairSet(0, 3, 1.0 + 5e-7);
  PhysPairSet(0, 4, 1.0 + 8e-7);
  PhysFindEarliest();
  EXPECT_EQ(ListPairs(), (Pairs{{0, 4}}));
  EXPECT_EQ(PhysSim.pairTimes[0][3], kPhysNoEvent);
  EXPECT_EQ(PhysSim.justResolved.count, 1u);
  // A step longer than a microsecond forgets the resolved pairs.
  PhysPairSet(0, 4, 1.1);
  PhysFindEarliest();
  EXPECT_EQ(PhysSim.justResolved.count, 0u);
}

TEST_F(SchedulerTest, NothingLeftMeansAnEmptyList) {
  for (int b = 0; b < 3; ++b) OwnEvent(b, 0, kPhysNoEvent);
  PhysFindEarliest();
  EXPECT_EQ(PhysEvents.count, 0u);
  EXPECT_EQ(PhysEvents.dt, kPhysNoEvent);
}

TEST(Scheduler, TableResponsesRunPocketsFirstAndInvalidateTheirBalls) {
  const Vec3 v{0, 0, 20}, w{-20, 0, 0};
  ShotSetUp({{1, 5, 0, v, w}, {2, -5, 0, v, w}, {3, 0, 0, {}, {}}});
  PhysPairSet(1, 3, 7.0);
  PhysPairSet(3, 2, 7.0);
  PhysEvents.dt = 0.1;
  PhysEvents.entries = {1, 16, 2, 22};
  PhysEvents.count = 4;
  PhysResolveEvents();
  // The cushion event is listed first, yet the pocket's sound must come first; slot 6 is the
  // cushion's.
  ASSERT_EQ(SoundEvents.requestCount, 2u);
  EXPECT_GE(SoundEvents.requests[0].slot, 7);
  EXPECT_EQ(SoundEvents.requests[1].slot, 6);
  EXPECT_EQ(PhysKeyframe(PhysSim.currentSlot)[2].state, kBallOffTable);
  EXPECT_EQ(PhysSim.pairTimes[1][3], kPhysNoEvent);
  EXPECT_EQ(PhysSim.pairTimes[3][2], kPhysNoEvent);
  EXPECT_EQ(PhysSim.nextEvent[1].valid, 0u);
  // Slots count ball frames, so one keyframe of 16 balls further on is 16.
  EXPECT_EQ(PhysSim.currentSlot, 16u);
  EXPECT_EQ(PhysSim.simTime, 0.1);
}
