// Movie files are outside input: any bytes must play to their end or stop the movie with an error, through every
// opcode, palette and picture decoder, never reading or writing outside a buffer.
#include "movie/rvf_player.h"

#include <cstddef>
#include <cstdint>
#include <cstring>

#include "display/sound.h"
#include "movie/rvf_clock.h"
#include "platform/headless/fake_audio.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  size_t pos = 0;
  RvfPlayer = RvfPlayerState{};
  RvfClock = RvfClockState{};
  RvfSetReadCallback([&](uint8_t* out, size_t n) {
    if (n > size - pos) return false;
    std::memcpy(out, data + pos, n);
    pos += n;
    return true;
  });
  static volatile uint64_t sum = 0;
  RvfSetShowFrameCallback([&](const RvfShownFrame& f) {
    for (uint32_t y = 0; f.regionWidth > 0 && y < f.regionHeight; ++y)
      sum = sum + f.pixels[(f.regionY + y) * f.pitch + f.regionX];
  });
  RvfSetPaletteCallback([](const RvfPalette& table, uint32_t first, uint32_t count) {
    if (first > 256 || count > 256 - first) __builtin_trap();
    sum = sum + table[3 * first];
  });
  // The movie's sound streams into the mixer, which runs a little with every frame.
  FakeAudioReset();
  DSEnable(nullptr);
  RvfSetSound(Sound.device);
  RvfSetScreen(640, 480, false);
  if (RvfOpen(-1, -1, 0) == kRvfFrameDone)
    for (int frame = 0; frame < 64 && RvfStep() == kRvfFrameDone; ++frame) FakeAudioAdvanceMs(5);
  RvfShutdown();
  SndTerm();
  return 0;
}
