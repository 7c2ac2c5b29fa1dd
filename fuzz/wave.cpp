// The sounds are WAVE files: any bytes must make a sound or none, and a sound that is made must play through the
// mixer, twice at once, without reading outside its samples.
#include "display/sound.h"

#include <cstddef>
#include <cstdint>

#include "platform/headless/fake_audio.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::span<const uint8_t> wave(data, size);
  AudioFormat format;
  std::span<const uint8_t> samples;
  if (SndParseWave(wave, &format, &samples) &&
      (samples.data() < wave.data() || samples.data() + samples.size() > wave.data() + wave.size()))
    __builtin_trap();

  FakeAudioReset();
  if (DSEnable(nullptr) != 1) __builtin_trap();
  Sound.SoundSlot[0] = SndMakeSound(wave, 2);
  if (Sound.SoundSlot[0]) {
    SndPlay(0, 0);
    FakeAudioAdvanceMs(7);
    SndPlay(0, -600);
    FakeAudioAdvanceMs(40);
  }
  SndTerm();
  return 0;
}
