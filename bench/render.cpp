// The software renderer filling a 1024x768 16-bit frame with the triangles of a table view: a few thousand
// flat, dithered Gouraud and textured triangles of 2 to 60 pixels a side, in a fixed pseudo-random layout.
// Prints triangles and pixels per second.
#include "render/rnd_abi.h"
#include "rendsoft.h"

#include <benchmark/benchmark.h>

#include <array>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <cstdint>
#include <random>
#include <vector>

namespace {

constexpr uint32_t kWidth = 1024, kHeight = 768, kTriangles = 4000;

template <typename Fn>
Fn Entry(const char* name) {
  return reinterpret_cast<Fn>(RndSoftSymbol(name));
}

struct Scene {
  std::vector<std::array<DrawVertex, 3>> triangles;
  std::vector<std::array<std::array<uint32_t, 3>, 3>> attributes;
  std::vector<uint16_t> frame = std::vector<uint16_t>(kWidth * kHeight);
  uint32_t texture = 0;
  double pixels = 0;  // covered per pass, by area

  Scene() {
    Entry<DrvInitFn>("DrvInit")(nullptr, 0, nullptr, nullptr, 16);
    Entry<RndBufferSetupFn>("RndBufferSetup")(frame.data(), frame.data(), kWidth * 2, kWidth, kHeight, 0);
    std::mt19937 random(3);
    std::uniform_real_distribution<float> x(0, kWidth), y(0, kHeight), size(2, 60), unit(0, 1);
    triangles.resize(kTriangles);
    attributes.resize(kTriangles);
    for (uint32_t t = 0; t < kTriangles; ++t) {
      const float cx = x(random), cy = y(random), s = size(random);
      const float px[3] = {cx, cx + s, cx + unit(random) * s}, py[3] = {cy, cy + unit(random) * s, cy + s};
      pixels += 0.5 * std::abs((px[1] - px[0]) * (py[2] - py[0]) - (px[2] - px[0]) * (py[1] - py[0]));
      for (int i = 0; i < 3; ++i) {
        auto& a = attributes[t][i];
        a = {static_cast<uint32_t>(unit(random) * 31) << 16, static_cast<uint32_t>(unit(random) * 63) << 16,
             static_cast<uint32_t>(unit(random) * 31) << 16};
        triangles[t][i] = {0, 0, 1, 1.0f / (1 + unit(random)), static_cast<int32_t>(px[i] * 65536),
                           static_cast<int32_t>(py[i] * 65536), 0, a.data()};
      }
    }
  }
};

Scene& TheScene() {
  static Scene scene;
  return scene;
}

template <typename Draw>
void Run(benchmark::State& state, Draw draw) {
  Scene& scene = TheScene();
  for (auto _ : state) {
    for (auto& t : scene.triangles) {
      DrawVertex* list[3] = {&t[0], &t[1], &t[2]};
      draw(list);
    }
    benchmark::ClobberMemory();
  }
  const double passes = static_cast<double>(state.iterations());
  state.counters["triangles/s"] = benchmark::Counter(passes * kTriangles, benchmark::Counter::kIsRate);
  state.counters["pixels/s"] = benchmark::Counter(passes * scene.pixels, benchmark::Counter::kIsRate);
}

void Flat(benchmark::State& state) {
  const auto flat = Entry<RndPolyFlatFn>("RndPolyFlat");
  Run(state, [&](DrawVertex** list) { flat(list, 3, 0x7BEF); });
}

void GouraudDither(benchmark::State& state) {
  const auto gouraud = Entry<RndPolyGouraudDitherFn>("RndPolyGouraudDither");
  Run(state, [&](DrawVertex** list) { gouraud(list, 3); });
}

void Textured(benchmark::State& state) {
  // A 64 x 64 texture; the attribute words are read as u, v in 0..1 after the first two are rewritten.
  static bool made = false;
  Scene& scene = TheScene();
  if (!made) {
    for (auto& tri : scene.attributes)
      for (size_t i = 0; i < 3; ++i) {
        const float u = i == 1 ? 1.0f : 0.0f, v = i == 2 ? 1.0f : 0.0f;
        std::memcpy(&tri[i][0], &u, 4);
        std::memcpy(&tri[i][1], &v, 4);
      }
    // A 64 x 64 checker of two colours, written as a texture set and loaded.
    std::vector<uint8_t> file = {'Z', 'T', 'X', '1', 1, 0, 1, 0, 64, 0, 64, 0};
    for (int i = 0; i < 64 * 64; ++i) {
      const bool on = ((i & 7) ^ (i >> 9)) & 1;
      file.insert(file.end(), {static_cast<uint8_t>(on ? 200 : 40), 120, static_cast<uint8_t>(on ? 40 : 200), 255});
    }
    const auto path = std::filesystem::temp_directory_path() / "zandrel_bench_texture.raw";
    std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(file.data()), static_cast<std::streamsize>(file.size()));
    uint32_t set = 0;
    Entry<RndLoadTexturesFn>("RndLoadTextures")(&set, path.c_str());
    std::filesystem::remove(path);
    scene.texture = Entry<RndGetTextureHandleFn>("RndGetTextureHandle")(set, 0, 0);
    made = true;
  }
  const auto texture = Entry<RndPolyTextureFn>("RndPolyTexture");
  Run(state, [&](DrawVertex** list) { texture(list, 3, scene.texture); });
}

}  // namespace

BENCHMARK(Flat)->Unit(benchmark::kMillisecond);
BENCHMARK(GouraudDither)->Unit(benchmark::kMillisecond);
BENCHMARK(Textured)->Unit(benchmark::kMillisecond);
