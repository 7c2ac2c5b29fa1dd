// The sound slots on the real SDL audio device, with SDL's dummy driver so that it runs anywhere.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <thread>

#include "display/sound.h"
#include "platform/audio.h"

namespace {

bool Playing(AudioBuffer* b) {
  uint32_t status = 0;
  EXPECT_EQ(AudioBufferGetStatus(b, &status), kAudioOk);
  return status & kAudioStatusPlaying;
}

// Waits on the wall clock for the device's own thread to mix the buffer to its end.
bool PlaysToItsEnd(AudioBuffer* b) {
  for (int i = 0; i < 300 && Playing(b); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(10));
  return !Playing(b);
}

TEST(SoundDevice, SlotsPlayOnTheRealDevice) {
  setenv("SDL_AUDIODRIVER", "dummy", 1);
  ASSERT_EQ(SndLoadSounds(), 1);
  for (const auto& slot : Sound.SoundSlot) ASSERT_NE(slot, nullptr);
  AudioFormat format;
  ASSERT_EQ(AudioBufferGetFormat(Sound.primary, &format), kAudioOk);
  EXPECT_EQ(format.channels, 2);
  EXPECT_EQ(format.bitsPerSample, 16);

  AudioBuffer* tip = Sound.SoundSlot[5]->buffers[0];
  SndPlay(5, -600);
  EXPECT_TRUE(Playing(tip));
  EXPECT_TRUE(PlaysToItsEnd(tip));

  // The output follows a change of the primary format.
  ASSERT_EQ(AudioBufferSetFormat(Sound.primary, AudioPcmFormat(1, 8)), kAudioOk);
  SndPlay(5, 0);
  EXPECT_TRUE(PlaysToItsEnd(tip));
  SndTerm();
  EXPECT_EQ(Sound.device, nullptr);
}

}  // namespace
