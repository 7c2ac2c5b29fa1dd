// A shot end to end on the virtual device: impact sounds requested the way the physics requests them (ahead of the
// picture, delay = event time minus the shot clock) sound when the shot clock reaches their events.
#include <algorithm>

#include "sound_fixture.h"

namespace {

struct Impact {
  uint32_t eventMs;  // simulated time of the event since the strike
  int slot;
  int volume;
  uint32_t extraDelay;  // the pocket drop's lag behind its event
};

// Strike with its low layer, two clicks, a cushion, a landing and a pocket drop (bucket 2, so 3 x 40 ms later).
const Impact kShot[] = {
    {0, 5, -600, 0}, {0, 16, -1500, 0}, {200, 2, -1200, 0}, {420, 6, -900, 0},
    {650, 4, -300, 0}, {880, 19, -800, 0}, {1100, 9, 0, 120},
};

constexpr uint32_t kLookAheadMs = 300;  // how far the budgeted simulation runs ahead of playback
constexpr uint32_t kFrameMs = 16;

// Plays the shot through the frame loop: every frame the clock updates (which ticks the sound events) and the
// simulation requests the impacts it reaches; the device mixes in step with the wall clock.
void PlayShot(uint32_t shift, uint32_t wallMs) {
  ClockSetShift(shift);
  ClockReset();
  ClockResetTicks();
  size_t next = 0;
  for (uint32_t t = 0; t < wallMs; ++t) {
    if (t % kFrameMs == 0) {
      ClockUpdate();
      while (next < std::size(kShot) && kShot[next].eventMs <= ClockTicks() + kLookAheadMs) {
        const Impact& e = kShot[next++];
        const uint32_t delay = std::max<int64_t>(1, int64_t{e.eventMs} - ClockTicks()) + e.extraDelay;
        const int8_t channel = 0;
        SndRequest(128, &channel, e.volume, delay, 128, e.slot);
      }
    }
    FakeTimeAdvanceMs(1);
    FakeAudioAdvanceMs(1);
  }
  ClockSetShift(0);
}

size_t FrameAt(double ms) { return static_cast<size_t>(ms * 22.05) * 2; }  // stereo samples

TEST_F(SoundTest, ImpactsSoundWhenTheShotClockReachesThem) {
  for (uint32_t shift : {0u, 1u}) {
    SndEventsInit();
    ASSERT_EQ(SndLoadSounds(), 1);
    FakeAudioClearOutput();
    PlayShot(shift, 1700u << shift);
    const std::vector<int16_t> out = OutputSamples();
    for (const Impact& e : kShot) {
      const double due = static_cast<double>((e.eventMs + e.extraDelay) << shift);
      // Silent up to the frame before it is due (the previous impact has died away), sounding within a frame after.
      if (e.eventMs > 0) {
        EXPECT_LT(PeakOf(out, FrameAt(due - 40), FrameAt(due - 1)), 300) << e.slot << " " << shift;
      }
      EXPECT_GT(PeakOf(out, FrameAt(due), FrameAt(due + kFrameMs + 4)), 2000) << e.slot << " " << shift;
    }
    SndTerm();
  }
}

TEST_F(SoundTest, SkippingTheShotSilencesWhatIsStillToCome) {
  ASSERT_EQ(SndLoadSounds(), 1);
  ClockReset();
  ClockResetTicks();
  for (const Impact& e : kShot) {
    const int8_t channel = 0;
    SndRequest(128, &channel, e.volume, std::max<uint32_t>(1, e.eventMs) + e.extraDelay, 128, e.slot);
  }
  for (uint32_t t = 0; t < 1500; ++t) {
    if (t == 300) SndEventsFlush();
    FakeTimeAdvanceMs(1);
    FakeAudioAdvanceMs(1);
    ClockUpdate();
  }
  const std::vector<int16_t> out = OutputSamples();
  EXPECT_GT(PeakOf(out, FrameAt(200), FrameAt(220)), 2000);
  EXPECT_EQ(PeakOf(out, FrameAt(400), FrameAt(1500)), 0);
}

}  // namespace
