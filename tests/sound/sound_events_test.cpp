// Delayed sound events: the request list, the pool, delays on the shot clock, flushing.
#include <set>
#include <thread>

#include "physics/rand.h"
#include "sound_fixture.h"

namespace {

bool Playing(int slot, size_t buffer = 0) {
  uint32_t status = 0;
  AudioBufferGetStatus(Sound.SoundSlot[static_cast<size_t>(slot)]->buffers[buffer], &status);
  return status & kAudioStatusPlaying;
}

void Request(int slot, uint32_t delay, int volume = 0) {
  const int8_t channel = 3;
  SndRequest(128, &channel, volume, delay, 128, slot);
}

// Checks both lists: every entry on exactly one, links consistent both ways, counts right.
void ExpectPoolIntact() {
  std::set<uint16_t> seen;
  uint16_t previous = kSndEventNone;
  uint16_t active = 0;
  for (uint16_t i = SoundEvents.activeHead; i != kSndEventNone; i = SoundEvents.pool[i].next) {
    ASSERT_TRUE(seen.insert(i).second);
    EXPECT_EQ(SoundEvents.pool[i].previous, previous);
    EXPECT_EQ(SoundEvents.pool[i].state, kSndEventInUse);
    previous = i;
    ++active;
  }
  EXPECT_EQ(SoundEvents.activeTail, previous);
  EXPECT_EQ(SoundEvents.activeCount, active);
  previous = kSndEventNone;
  for (uint16_t i = SoundEvents.freeHead; i != kSndEventNone; i = SoundEvents.pool[i].next) {
    ASSERT_TRUE(seen.insert(i).second);
    EXPECT_EQ(SoundEvents.pool[i].previous, previous);
    previous = i;
  }
  EXPECT_EQ(seen.size(), kSndEventCount);
}

class SoundEventsTest : public SoundTest {
 protected:
  void SetUp() override {
    SoundTest::SetUp();
    ASSERT_EQ(SndLoadSounds(), 1);
  }
};

TEST_F(SoundEventsTest, InitLinksTheFreeListInIndexOrderAndTakesTheClock) {
  EXPECT_EQ(SoundEvents.freeHead, 0);
  EXPECT_EQ(SoundEvents.pool[0].previous, kSndEventNone);
  EXPECT_EQ(SoundEvents.pool[7].next, 8);
  EXPECT_EQ(SoundEvents.pool[7].previous, 6);
  EXPECT_EQ(SoundEvents.pool[255].next, kSndEventNone);
  EXPECT_EQ(SoundEvents.activeHead, kSndEventNone);
  EXPECT_EQ(FrameClock.callback, &SndEventsTick);
  ExpectPoolIntact();
}

TEST_F(SoundEventsTest, RequestListHolds254AndThePoolHolds256) {
  for (int i = 0; i < 300; ++i) Request(1, 1000);
  EXPECT_EQ(SoundEvents.requestCount, 254u);
  SndEventsTick(0, 0);
  EXPECT_EQ(SoundEvents.activeCount, 254);
  EXPECT_EQ(SoundEvents.requestCount, 0u);
  for (int i = 0; i < 6; ++i) Request(1, 1000);
  SndEventsTick(0, 0);
  EXPECT_EQ(SoundEvents.activeCount, 256);  // the last four found the pool full
  ExpectPoolIntact();
}

TEST_F(SoundEventsTest, RequestKeepsItsFields) {
  const int8_t channel = -5;
  SndRequest(128, &channel, -1234, 77, 256, 9);
  const SndRequestRec& r = SoundEvents.requests[0];
  EXPECT_EQ(r.slot, 9);
  EXPECT_EQ(r.volume, -1234);
  EXPECT_EQ(r.delay, 77u);
  EXPECT_EQ(r.channel, -5);
  SndEventsTick(0, 0);
  const SndEvent& e = SoundEvents.pool[SoundEvents.activeHead];
  EXPECT_EQ(e.kind, kSndEventKindSound);
  EXPECT_EQ(e.slot, 9);
  EXPECT_EQ(e.volume, -1234);
  EXPECT_EQ(e.delay, 77);
  EXPECT_EQ(e.channel, -5);
}

TEST_F(SoundEventsTest, DelaysCountDownOnlyWhileTheClockAdvances) {
  struct Case {
    uint32_t delay;
    uint32_t advanced;
    int ticksToPlay;  // ticks of 10 until it sounds; 0 = never within 20 ticks
  } cases[] = {{0, 0, 1}, {0, 1, 1}, {1, 1, 1}, {10, 1, 1}, {11, 1, 2}, {100, 1, 10}, {100, 0, 0}};
  for (const Case& c : cases) {
    SndEventsInit();
    FakeAudioAdvanceMs(2000);  // everything from the case before has finished
    Request(5, c.delay);
    int playedOn = 0;
    for (int tick = 1; tick <= 20 && playedOn == 0; ++tick) {
      SndEventsTick(c.advanced, 10);
      if (Playing(5)) playedOn = tick;
    }
    EXPECT_EQ(playedOn, c.ticksToPlay) << "delay " << c.delay << " advanced " << c.advanced;
  }
}

TEST_F(SoundEventsTest, DueTogetherPlayInRequestOrder) {
  Request(6, 20, -100);
  Request(6, 20, -200);
  SndEventsTick(1, 20);
  // The first went on the slot's current buffer, the second rotated to the next one.
  int32_t first = 0, second = 0;
  AudioBufferGetVolume(Sound.SoundSlot[6]->buffers[0], &first);
  AudioBufferGetVolume(Sound.SoundSlot[6]->buffers[1], &second);
  EXPECT_EQ(first, -100);
  EXPECT_EQ(second, -200);
  EXPECT_EQ(SoundEvents.activeCount, 0);
}

TEST_F(SoundEventsTest, FlushDropsPendingAndSamePassRequests) {
  Request(6, 50);
  SndEventsTick(1, 10);
  Request(7, 0);  // made in the pass that flushes
  SndEventsFlush();
  SndEventsTick(1, 100);
  EXPECT_FALSE(Playing(6));
  EXPECT_FALSE(Playing(7));
  EXPECT_EQ(SoundEvents.activeCount, 0);
  EXPECT_EQ(SoundEvents.flush, 0u);
  Request(8, 0);  // the flag does not outlive its tick
  SndEventsTick(1, 1);
  EXPECT_TRUE(Playing(8));
  SndEventsFlush();
  SndEventsTick(0, 0);  // an empty pool clears the flag too
  EXPECT_EQ(SoundEvents.flush, 0u);
  ExpectPoolIntact();
}

TEST_F(SoundEventsTest, FlushFromAnotherThread) {
  // The exit confirmation flushes from the UI thread while the game thread ticks.
  std::thread ui([] {
    for (int i = 0; i < 200; ++i) SndEventsFlush();
  });
  for (int i = 0; i < 200; ++i) {
    Request(1, 1000);
    SndEventsTick(1, 1);
  }
  ui.join();
  SndEventsFlush();
  SndEventsTick(1, 1);
  EXPECT_EQ(SoundEvents.activeCount, 0);
  ExpectPoolIntact();
}

TEST_F(SoundEventsTest, GateOffQueuesNothing) {
  SoundEvents.gate = false;
  Request(1, 0);
  EXPECT_EQ(SoundEvents.requestCount, 0u);
  SndEventsTick(1, 10);
  EXPECT_FALSE(Playing(1));
}

TEST_F(SoundEventsTest, PoolStaysIntactUnderRandomUse) {
  Random.state = 12345;
  for (int step = 0; step < 3000; ++step) {
    const int action = RandInt() % 10;
    if (action < 6)
      Request(RandInt() % kSoundSlotCount, static_cast<uint32_t>(RandInt() % 200));
    else if (action < 9)
      SndEventsTick(RandInt() % 2, static_cast<uint32_t>(RandInt() % 30));
    else
      SndEventsFlush();
    if (step % 100 == 0) {
      ExpectPoolIntact();
      FakeAudioAdvanceMs(50);
    }
  }
  SndEventsTick(1, 0);
  ExpectPoolIntact();
}

TEST_F(SoundEventsTest, ShotClockDrivesTheDelay) {
  // A delay of 100 at half speed (replay shift 1) sounds after about 200 ms of wall time.
  for (uint32_t shift : {0u, 1u}) {
    SndEventsInit();
    FakeAudioAdvanceMs(2000);
    ClockSetShift(shift);
    ClockReset();
    ClockResetTicks();
    Request(5, 100);
    uint32_t wall = 0;
    while (!Playing(5) && wall < 1000) {
      FakeTimeAdvanceMs(1);
      ++wall;
      ClockUpdate();
    }
    EXPECT_NEAR(wall, 100u << shift, 2u) << "shift " << shift;
  }
  ClockSetShift(0);
}

TEST_F(SoundEventsTest, RewindingTheShotClockHoldsDelays) {
  ClockReset();
  ClockResetTicks();
  for (int i = 0; i < 50; ++i) {
    FakeTimeAdvanceMs(1);
    ClockUpdate();
  }
  // Back to an earlier point of the shot: the ticks run below their maximum, so nothing counts down.
  FrameClock.ticks = 10;
  Request(5, 5);
  for (int i = 0; i < 30; ++i) {
    FakeTimeAdvanceMs(1);
    ClockUpdate();
  }
  EXPECT_FALSE(Playing(5));
  for (int i = 0; i < 20; ++i) {
    FakeTimeAdvanceMs(1);
    ClockUpdate();
  }
  EXPECT_TRUE(Playing(5));
}

}  // namespace
