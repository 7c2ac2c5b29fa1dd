#include "movie/rvf_clock.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "movie/rvf_player.h"
#include "platform/headless/fake_audio.h"
#include "platform/headless/fake_time.h"
#include "platform/time.h"

namespace {

class RvfClockTest : public testing::Test {
 protected:
  void SetUp() override {
    FakeTimeSetMs(5000);
    FakeAudioReset();
    RvfClock = RvfClockState{};
  }
  void TearDown() override {
    RvfAudioRelease();
    if (device) AudioRelease(device);
    RvfClock = RvfClockState{};
  }
  // The device with its primary buffer playing, so that the movie's buffer is mixed as time goes on.
  void OpenDevice() {
    ASSERT_EQ(AudioCreate(&device), kAudioOk);
    AudioBufferDesc desc;
    desc.flags = kAudioBufferPrimary;
    ASSERT_EQ(AudioCreateBuffer(device, desc, &primary), kAudioOk);
    ASSERT_EQ(AudioBufferSetFormat(primary, AudioPcmFormat(2, 16)), kAudioOk);
    ASSERT_EQ(AudioBufferPlay(primary, kAudioPlayLooping), kAudioOk);
    RvfSetSound(device);
    RvfClock.pump = [] { FakeAudioAdvanceMs(1); };
  }
  std::vector<uint8_t> BufferBytes(uint32_t offset, uint32_t n) {
    AudioLock lock;
    EXPECT_EQ(AudioBufferLock(RvfClock.buffer, offset, n, &lock), kAudioOk);
    std::vector<uint8_t> out(lock.part1, lock.part1 + lock.bytes1);
    if (lock.part2) out.insert(out.end(), lock.part2, lock.part2 + lock.bytes2);
    AudioBufferUnlock(RvfClock.buffer, lock);
    return out;
  }
  static int16_t Sample(const std::vector<uint8_t>& b, size_t i) {
    int16_t s;
    std::memcpy(&s, b.data() + 2 * i, 2);
    return s;
  }

  AudioDevice* device = nullptr;
  AudioBuffer* primary = nullptr;
};

}  // namespace

TEST(RvfDelta, Table) {
  const struct {
    int index, value;
  } cases[] = {{0, 0},   {43, 43},   {44, 47},   {127, -1},    {128, 1},
               {129, 1}, {0xFF, -1}, {212, -47}, {119, 32589}, {120, -29973}};
  for (const auto& c : cases) EXPECT_EQ(RvfDeltaTable[c.index], c.value) << c.index;
}

TEST_F(RvfClockTest, TimerPeriodsAndWaits) {
  ASSERT_EQ(RvfTimerCreate(66, 500), 1);  // 66 x 500 + 250 us
  EXPECT_EQ(RvfClock.period, 33250);
  const uint32_t t0 = PlatformTimeMs();
  ASSERT_EQ(RvfTimerCreate(66, 500), 1);  // the same period running: nothing, no wait
  EXPECT_EQ(PlatformTimeMs(), t0);
  EXPECT_EQ(RvfTimerWait(), 1);  // waits out the deadline in short sleeps
  EXPECT_GE(PlatformTimeMs(), t0 + 33);
  EXPECT_LE(PlatformTimeMs(), t0 + 35);
  EXPECT_EQ(RvfTimerCreate(3600000, 1000), 0);  // an hour a frame is refused
  RvfTimerOff();
  EXPECT_EQ(RvfTimerWait(), 0);
}

TEST_F(RvfClockTest, WaitAcrossTheMicrosecondWrap) {
  FakeTimeSetMs(4294967 - 5);  // 5 ms before the microsecond clock wraps
  RvfTimerStart(20000);
  const uint32_t t0 = PlatformTimeMs();
  EXPECT_EQ(RvfTimerWait(), 1);
  EXPECT_GE(PlatformTimeMs() - t0, 20u);
  EXPECT_LE(PlatformTimeMs() - t0, 21u);
}

TEST_F(RvfClockTest, LateFramesUnlessTheLastWasDropped) {
  RvfClock.period = 40000;
  RvfTimerStart(0);
  FakeTimeAdvanceMs(10 + 20 + 1);  // past the quarter-period point by more than half a period
  RvfAudioSync();
  EXPECT_EQ(RvfClock.late, 1u);
  RvfTimerStart(0);
  FakeTimeAdvanceMs(31);
  RvfClock.skippedLast = 1;
  RvfAudioSync();
  EXPECT_EQ(RvfClock.late, 0u);
  EXPECT_EQ(RvfClock.skippedLast, 0u);
  RvfTimerStart(0);
  FakeTimeAdvanceMs(29);  // within half a period
  RvfAudioSync();
  EXPECT_EQ(RvfClock.late, 0u);
}

TEST_F(RvfClockTest, WithoutADeviceSoundIsIgnored) {
  EXPECT_EQ(RvfAudioInit(8000, false, 22050, true, false), 1);
  const uint8_t data[4] = {1, 2, 3, 4};
  RvfAudioData(data, 4);
  EXPECT_EQ(RvfClock.buffer, nullptr);
  EXPECT_EQ(RvfClock.ringWrite, 0u);
  EXPECT_EQ(RvfClock.lastLength, 4u);
}

TEST_F(RvfClockTest, CompressedStereoAndSilence) {
  OpenDevice();
  ASSERT_EQ(RvfAudioInit(4000, true, 22050, true, true), 1);
  EXPECT_EQ(RvfClock.size, 6000u);
  EXPECT_EQ(RvfAudioSourceBytes(8), 6u);                           // 4 raw bytes and 2 deltas
  const uint8_t source[6] = {0x10, 0x00, 0xFF, 0x7F, 0x80, 0xFF};  // left 16, right 32767, +1, -1
  RvfAudioData(source, 8);
  const std::vector<uint8_t> out = BufferBytes(0, 8);
  EXPECT_EQ(Sample(out, 0), 16);
  EXPECT_EQ(Sample(out, 1), 32767);
  EXPECT_EQ(Sample(out, 2), 17);
  EXPECT_EQ(Sample(out, 3), 32766);
  EXPECT_EQ(RvfClock.write, 8u);
  EXPECT_EQ(RvfClock.ring[0], 0u);

  ASSERT_EQ(RvfAudioInit(4000, false, 22050, false, false), 1);  // 8-bit: silence is 0x80
  RvfAudioData(nullptr, 100);
  for (uint8_t b : BufferBytes(0, 100)) ASSERT_EQ(b, 0x80);
  EXPECT_EQ(RvfAudioInit(4000, false, 22050, false, true), 0);  // compressed 8-bit sound is refused
}

TEST_F(RvfClockTest, CompressedDataContinuesAcrossTheBufferEnd) {
  OpenDevice();
  ASSERT_EQ(RvfAudioInit(8, false, 22050, true, true), 1);  // a 12-byte buffer
  RvfAudioData(nullptr, 8);
  const uint8_t source[4] = {0x00, 0x01, 0x81, 0x81};  // 256, then +1, +1 (0x81 is +1 too)
  RvfAudioData(source, 6);                             // 4 bytes to the end, 2 from the start
  const std::vector<uint8_t> out = BufferBytes(8, 6);
  EXPECT_EQ(Sample(out, 0), 256);
  EXPECT_EQ(Sample(out, 1), 257);
  EXPECT_EQ(Sample(out, 2), 258);
  EXPECT_EQ(RvfClock.write, 2u);
}

TEST_F(RvfClockTest, RingHoldsFiftyNinePendingEntries) {
  OpenDevice();
  ASSERT_EQ(RvfAudioInit(60000, false, 22050, false, false), 1);
  for (int i = 0; i < 70; ++i) RvfAudioData(nullptr, 100);
  EXPECT_EQ(RvfClock.ringWrite, 59u);
  EXPECT_EQ(RvfClock.write, 5900u);
}

TEST_F(RvfClockTest, SyncStartsStopsAndRestartsTheBuffer) {
  OpenDevice();
  ASSERT_EQ(RvfAudioInit(22050, false, 22050, false, false), 1);
  RvfClock.period = 40000;
  RvfTimerStart(40000);
  for (int i = 0; i < 5; ++i) RvfAudioData(nullptr, 882);  // 40 ms of 8-bit mono each
  uint32_t status = 0;
  RvfAudioSync();
  AudioBufferGetStatus(RvfClock.buffer, &status);
  EXPECT_TRUE(status & kAudioStatusPlaying);
  EXPECT_EQ(RvfClock.ringRead, 1u);

  // Paused: the buffer stops; the next synchronisation starts it at the next pending entry.
  RvfAudioStop();
  AudioBufferGetStatus(RvfClock.buffer, &status);
  EXPECT_FALSE(status & kAudioStatusPlaying);
  uint32_t play = 0, write = 0;
  AudioBufferGetPosition(RvfClock.buffer, &play, &write);
  RvfClock.ring[RvfClock.ringRead] = play;  // the pending entry is where the sound stopped
  RvfAudioSync();
  AudioBufferGetStatus(RvfClock.buffer, &status);
  EXPECT_TRUE(status & kAudioStatusPlaying);
}
