// Movie playback: the break filmed at 640 x 480 as movie_gen films its movies (the physics, the software renderer,
// the generated room), then decoded frame by frame and presented into a 16-bit frame through the colour lookup, as
// fast as it goes (no frame clock). Reports frames per second and that as a multiple of the movie's 15 a second.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstring>
#include <filesystem>
#include <vector>

#include "film.h"
#include "movie/rvf_player.h"
#include "movie_encode.h"
#include "render/frame_prims.h"
#include "shots.h"

namespace {

constexpr double kMovieFps = 15.0;

RvfWriter::Bytes Movie() {
  if (!FilmSetUp(std::filesystem::path(ZANDREL_DATA_DIR), 640, 480)) return {};
  RvfWriter::Bytes movie = MovieFilm(MovieShotFor("plbreaks.rvf"), MovieSoundSlots());
  FilmTearDown();
  return movie;
}

void BM_MoviePlayback(benchmark::State& state) {
  const RvfWriter::Bytes movie = Movie();
  if (movie.empty()) {
    state.SkipWithError("the display or the scene could not be set up");
    return;
  }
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
  const auto start = std::chrono::steady_clock::now();
  for (auto _ : state) {
    pos = 0;
    if (RvfOpen(0, 0, 0) != kRvfFrameDone) state.SkipWithError("the movie does not open");
    while (RvfStep() == kRvfFrameDone) ++frames;
    benchmark::ClobberMemory();
  }
  const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  RvfShutdown();
  state.counters["frames_per_second"] = static_cast<double>(frames) / seconds;
  state.counters["times_real_time"] = static_cast<double>(frames) / seconds / kMovieFps;
  state.counters["frames_per_movie"] = static_cast<double>(frames) / static_cast<double>(state.iterations());
}
BENCHMARK(BM_MoviePlayback)->Unit(benchmark::kMillisecond);

}  // namespace
