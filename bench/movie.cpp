// Movie playback: a generated 640 x 480 movie decoded frame by frame and presented into a 16-bit frame through
// the colour lookup, as fast as it goes (no frame clock). Reports frames per second.
#include <benchmark/benchmark.h>

#include <cstring>
#include <vector>

#include "../tools/rvf_encoder/rvf_writer.h"
#include "movie/rvf_player.h"
#include "render/frame_prims.h"

namespace {

constexpr uint16_t kWidthBlocks = 80, kHeightBlocks = 60;
constexpr int kFrames = 50;

// Each frame codes every block with one of four methods (fill, two colours, four colours, checkerboard) that
// move along the frame from one frame to the next.
RvfWriter::Bytes Movie() {
  RvfWriter w;
  w.InitVideo(kWidthBlocks, kHeightBlocks).EndChunk();
  constexpr uint8_t kMethods[4] = {14, 7, 9, 15};
  for (int f = 0; f < kFrames; ++f) {
    RvfWriter::Bytes map, data;
    const int blocks = kWidthBlocks * kHeightBlocks;
    uint8_t pair = 0;
    for (int i = 0; i < blocks; ++i) {
      const uint8_t m = kMethods[(i / 3 + f) % 4];
      const auto c = static_cast<uint8_t>(i * 7 + f);
      pair = i % 2 ? static_cast<uint8_t>(pair | m << 4) : m;
      if (i % 2) map.push_back(pair);
      switch (m) {
        case 14:
          data.push_back(c);
          break;
        case 7:
          data.insert(data.end(), {c, static_cast<uint8_t>(c + 1)});
          for (int r = 0; r < 8; ++r) data.push_back(static_cast<uint8_t>(0x55 << (r & 1)));
          break;
        case 9:
          data.insert(data.end(),
                      {c, static_cast<uint8_t>(c + 1), static_cast<uint8_t>(c + 2), static_cast<uint8_t>(c + 3)});
          for (int b = 0; b < 16; ++b) data.push_back(static_cast<uint8_t>(b * 37 + f));
          break;
        default:
          data.insert(data.end(), {c, static_cast<uint8_t>(c + 9)});
      }
    }
    w.Op(kRvfCodeMap, 0, map).Video(kRvfVideoForm3, 0, 0, kWidthBlocks, kHeightBlocks, f % 2 == 1, data).Show();
    if (f + 1 < kFrames) w.EndChunk();
  }
  return w.Finish();
}

void BM_MoviePlayback(benchmark::State& state) {
  const RvfWriter::Bytes movie = Movie();
  std::vector<uint16_t> screen(640 * 480);
  std::vector<uint32_t> lookup(256);
  for (uint32_t i = 0; i < 256; ++i) lookup[i] = (i * 0x0841u) & 0xFFFF;
  DrawSetPixelFormat(2, 0, 0, 0);
  DrawSetRowTable(640 * 2, 480, reinterpret_cast<uint8_t*>(screen.data()));
  size_t pos = 0;
  RvfSetReadCallback([&](uint8_t* out, size_t n) {
    if (n > movie.size() - pos) return false;
    std::memcpy(out, movie.data() + pos, n);
    pos += n;
    return true;
  });
  RvfSetShowFrameCallback([&](const RvfShownFrame& f) {
    DrawBlit(f.pixels, {static_cast<uint32_t>(f.x), static_cast<uint32_t>(f.y), f.frameWidth, f.frameHeight}, f.pitch,
             lookup.data());
  });
  RvfSetScreen(640, 480, false);
  int64_t frames = 0;
  for (auto _ : state) {
    pos = 0;
    if (RvfOpen(0, 0, 0) != kRvfFrameDone) state.SkipWithError("the movie does not open");
    while (RvfStep() == kRvfFrameDone) ++frames;
    benchmark::ClobberMemory();
  }
  RvfShutdown();
  state.counters["frames_per_second"] = benchmark::Counter(static_cast<double>(frames), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_MoviePlayback)->Unit(benchmark::kMillisecond);

}  // namespace
