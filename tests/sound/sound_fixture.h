// Shared set-up of the sound tests: a fresh virtual device and module state, and readers of the mixed output.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "display/sound.h"
#include "display/sound_events.h"
#include "physics/clock.h"
#include "platform/audio.h"
#include "platform/headless/fake_audio.h"
#include "platform/headless/fake_time.h"

class SoundTest : public ::testing::Test {
 protected:
  void SetUp() override {
    FakeAudioReset();
    FakeTimeSetMs(1000);
    SoundEvents.gate = true;
    SndEventsInit();
  }
  void TearDown() override {
    SndTerm();
    ClockSetCallback(nullptr);
    FakeAudioReset();
  }
};

// The 16-bit samples mixed so far (interleaved left, right when the output is stereo).
inline std::vector<int16_t> OutputSamples() {
  const std::vector<uint8_t>& bytes = FakeAudioOutput();
  std::vector<int16_t> samples(bytes.size() / 2);
  for (size_t i = 0; i < samples.size(); ++i)
    samples[i] = static_cast<int16_t>(static_cast<uint16_t>(bytes[2 * i] | (bytes[2 * i + 1] << 8)));
  return samples;
}

inline int PeakOf(const std::vector<int16_t>& samples, size_t from = 0, size_t to = SIZE_MAX) {
  int peak = 0;
  for (size_t i = from; i < std::min(to, samples.size()); ++i) peak = std::max(peak, std::abs(int{samples[i]}));
  return peak;
}

// A mono 16-bit 22050 Hz RIFF WAVE whose "fmt " chunk is fmtBytes long and whose samples are all `value`.
inline std::vector<uint8_t> MakeWave(uint32_t frames, int16_t value, uint32_t fmtBytes = 16) {
  std::vector<uint8_t> w;
  auto u32 = [&w](uint32_t v) {
    for (int i = 0; i < 4; ++i) w.push_back(static_cast<uint8_t>(v >> (8 * i)));
  };
  auto u16 = [&w](uint16_t v) {
    w.push_back(static_cast<uint8_t>(v));
    w.push_back(static_cast<uint8_t>(v >> 8));
  };
  auto tag = [&w](const char* t) {
    for (int i = 0; i < 4; ++i) w.push_back(static_cast<uint8_t>(t[i]));
  };
  tag("RIFF");
  u32(4 + 8 + fmtBytes + 8 + frames * 2);
  tag("WAVE");
  tag("fmt ");
  u32(fmtBytes);
  const std::vector<uint16_t> fmt = {1, 1, 22050, 0, 44100, 0, 2, 16};  // tag, channels, rate (2 words), ...
  for (size_t i = 0; i < fmtBytes / 2; ++i) u16(i < fmt.size() ? fmt[i] : 0);
  tag("data");
  u32(frames * 2);
  for (uint32_t i = 0; i < frames; ++i) u16(static_cast<uint16_t>(value));
  return w;
}
