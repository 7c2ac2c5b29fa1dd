/*
 * Drives the frame clock from a fake millisecond source and checks how milliseconds become ticks.
 * SetUp clears the global clock and the recorded calls, sets the time to 1000 and only then resets
 * the clock, so elapsed time counts from 1000.
 */
#include "physics/clock.h"

#include "platform/headless/fake_time.h"

#include <gtest/gtest.h>

#include <vector>

namespace {
struct Call {
  uint32_t isNewMaximum, elapsed;
};
std::vector<Call> calls;
void Record(uint32_t isNewMaximum, uint32_t elapsed) { calls.push_back({isNewMaximum, elapsed}); }
}  // namespace

class ClockTest : public ::testing::Test {
 protected:
  void SetUp() override {
    FrameClock = FrameClockState{};
    calls.clear();
    FakeTimeSetMs(1000);
    ClockReset();
  }
  void TearDown() override { FrameClock = FrameClockState{}; }
};

TEST_F(ClockTest, ShiftCarriesMillisecondsUntilATickPasses) {
  ClockSetShift(2);
  FakeTimeSetMs(1003);
  EXPECT_EQ(ClockUpdate(), 1003u);
  EXPECT_EQ(ClockTicks(), 0u);
  EXPECT_EQ(FrameClock.base, 1000u);

  // With shift 2 a tick is 4 ms. The update at 1003 gave 3 >> 2 = 0 and left base at 1000, so this
  // one measures 6 ms and 6 >> 2 gives 1.
  FakeTimeSetMs(1006);
  ClockUpdate();
  EXPECT_EQ(ClockTicks(), 1u);
  EXPECT_EQ(FrameClock.base, 1006u);  // the 2 ms below one tick are dropped
  EXPECT_EQ(ClockNowMs(), 1006u);
}

TEST_F(ClockTest, CallbackSeesElapsedTicksAndNewMaximum) {
  ClockSetCallback(Record);
  FakeTimeSetMs(1010);
  ClockUpdate();
  ClockUpdate();
  ClockResetTicks();
  FakeTimeSetMs(1011);
  ClockUpdate();
  ASSERT_EQ(calls.size(), 3u);
  EXPECT_EQ(calls[0].isNewMaximum, 1u);
  EXPECT_EQ(calls[0].elapsed, 10u);
  EXPECT_EQ(calls[1].isNewMaximum, 0u);
  EXPECT_EQ(calls[1].elapsed, 0u);
  EXPECT_EQ(calls[2].isNewMaximum, 1u);  // first tick after the reset is a new maximum
  EXPECT_EQ(calls[2].elapsed, 1u);
}

TEST_F(ClockTest, MillisecondWrapIsHandled) {
  FakeTimeSetMs(0xFFFFFFF0u);
  ClockReset();
  // Unsigned subtraction wraps: 0x10 - 0xFFFFFFF0 is 0x20.
  FakeTimeSetMs(0x10u);
  ClockUpdate();
  EXPECT_EQ(ClockTicks(), 0x20u);
}
