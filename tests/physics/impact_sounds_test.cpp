/*
 * Feeds impact speeds to the sound functions and checks the slot, volume and delay of the request
 * each one appends to the global SoundEvents list. Fresh sets the simulation time to 0.5 s and the
 * shown clock to 0, so an event normally lies 500 ms ahead. The volume comes from the speed scaled
 * to an integer, plus a negative offset, and is held at 0 at the top.
 */
#include "physics/impact_sounds.h"

#include "display/sound_events.h"
#include "physics/balls.h"
#include "physics/clock.h"
#include "play/play_control.h"

#include <gtest/gtest.h>

class ImpactSoundsTest : public ::testing::Test {
 protected:
  void SetUp() override { Fresh(); }
  void TearDown() override { Fresh(); }
  static void Fresh() {
    // Resetting the count is enough: Last finds the newest record through it.
    SoundEvents.requestCount = 0;
    PhysSound = PhysSoundState{};
    PlayControl.skipShot = false;
    FrameClock = FrameClockState{};
    PhysSim.simTime = 0.5;
  }
  // Valid only after at least one request, since a count of 0 would index outside the list.
  static const SndRequestRec& Last() { return SoundEvents.requests[SoundEvents.requestCount - 1]; }
};

TEST_F(ImpactSoundsTest, ClicksByIntensity) {
  struct Case {
    double speed;
    int volume, slot;
  };
  // i = trunc(speed * 6.66666667); i 199/200/399/400/699/700, then capped at 2047.
  const Case cases[] = {
      {29.9, 199 - 2100, 1}, {30.0, 200 - 2100, 2},  {59.9, (199 >> 1) + 399 - 2100, 2},
      {60.0, 100 + 400 - 2100, 3}, {104.9, 249 + 699 - 2100, 3}, {105.0, 250 + 700 - 2100, 4},
      // Loud enough to pass 0 before the clamp.
      {1000.0, 0, 4},
  };
  // From i = 200 up, half of the excess over 200 is added. Speed 104.9 gives i = 699, so (499 >>
  // 1) + 699 - 2100 = -1152. Speed 1000 is capped at 2047, giving 923 + 2047 - 2100 = 870, which
  // is clamped to 0.
  for (const Case& c : cases) {
    PhysSoundBallClick(c.speed);
    EXPECT_EQ(Last().volume, c.volume) << c.speed;
    EXPECT_EQ(Last().slot, c.slot) << c.speed;
  }
}

TEST_F(ImpactSoundsTest, DelaysCountFromTheShotClock) {
  FrameClock.ticks = 200;
  PhysSoundCushionHit(30.0);
  // The event is at 500 ms and the clock shows 200, so 300 remain.
  EXPECT_EQ(Last().delay, 300u);
  EXPECT_EQ(Last().volume, -2000 + 200);
  EXPECT_EQ(Last().slot, 6);
  // A shown time past the event still sounds on the next tick.
  FrameClock.ticks = 900;
  PhysSoundCushionHit(30.0);
  EXPECT_EQ(Last().delay, 1u);
}

TEST_F(ImpactSoundsTest, SofterPocketDropsAreDelayedMore) {
  struct Case {
    double speed;
    int slot;
    uint32_t delay;
  };
  const Case cases[] = {{10, 7, 500 + 200}, {45.0, 8, 500 + 160}, {200.0, 11, 500 + 40}, {400.0, 12, 500}};
  for (const Case& c : cases) {
    PhysSoundPocketDrop(c.speed);
    EXPECT_EQ(Last().slot, c.slot) << c.speed;
    EXPECT_EQ(Last().delay, c.delay) << c.speed;
    EXPECT_EQ(Last().volume, 0);
  }
}

TEST_F(ImpactSoundsTest, LandingsByVerticalSpeed) {
  struct Case {
    double speed;
    int volume, slot;
  };
  // i = trunc(speed * 20): buckets at 300, 600, 1000 and 1500.
  const Case cases[] = {{14.99, 299 - 2000, 17}, {15.0, 300 - 2000, 18}, {49.99, 999 - 2000, 19},
                        {50.0, 1000 - 2000, 20}, {75.0, 1500 - 2000, 21}, {500.0, 0, 21}};
  for (const Case& c : cases) {
    // Here the whole scaled speed is added to -2000: 14.99 * 20 truncates to 299, one below the
    // first bucket edge.
    PhysSoundLanding(c.speed);
    EXPECT_EQ(Last().volume, c.volume) << c.speed;
    EXPECT_EQ(Last().slot, c.slot) << c.speed;
  }
}

TEST_F(ImpactSoundsTest, StrokeSounds) {
  struct Case {
    bool miscue;
    double normalY;
    int slot;
  };
  // The miscue edges differ by sign: -0.6 still gives slot 13, while 0.6 already gives 15.
  const Case cases[] = {{false, 0.9, 5}, {true, -0.6, 13}, {true, 0.59, 13}, {true, -0.61, 14}, {true, 0.6, 15}};
  FrameClock.ticks = 400;  // the stroke sounds at once whatever the clock says
  for (const Case& c : cases) {
    PhysSoundCueStrike(150.0, c.miscue, c.normalY);
    EXPECT_EQ(Last().slot, c.slot) << c.normalY;
    EXPECT_EQ(Last().volume, -2000 + 1000);
    EXPECT_EQ(Last().delay, 1u);
  }
  const uint32_t before = SoundEvents.requestCount;
  PhysSoundHardStrike(45.0);  // -2000 + 300: not above -1700
  EXPECT_EQ(SoundEvents.requestCount, before);
  // 46 scales to 306, so the volume is -1694 and passes the threshold.
  PhysSoundHardStrike(46.0);
  EXPECT_EQ(Last().slot, 16);
  EXPECT_EQ(Last().volume, -2000 + 306);
}

TEST_F(ImpactSoundsTest, SkippedAndTrialShotsAreSilent) {
  PlayControl.skipShot = true;
  PhysSoundBallClick(50);
  // Cleared so that the calls below are silenced by mute alone.
  PlayControl.skipShot = false;
  PhysSound.mute = true;
  PhysSoundPocketDrop(50);
  PhysSoundCushionHit(50);
  PhysSoundLanding(50);
  PhysSoundCueStrike(50, false, 0.0);
  PhysSoundHardStrike(200);
  EXPECT_EQ(SoundEvents.requestCount, 0u);
}
