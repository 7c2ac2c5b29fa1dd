// The hand-written pixel routines: per-pixel balls at 16 bits by screen radius (pixels per second), and the
// table area of a 1024 x 768 frame filled with shaded cloth spans.
#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

#include "physics/balls.h"
#include "render/ball_pixels.h"
#include "render/disc.h"
#include "render/frame_prims.h"
#include "render/shaded_spans.h"
#include "render/view.h"

namespace {

constexpr int32_t kW = 1024, kH = 768;
std::vector<uint16_t> frame(static_cast<size_t>(kW) * kH);

PixelFormatRecord Format565() {
  PixelFormatRecord f;
  f.redBits = f.blueBits = 5;
  f.greenBits = 6;
  f.redShift = 11;
  f.greenShift = 5;
  return f;
}

// The whole frame as the view, the camera at the origin looking along +z.
void UseFrame(double focal) {
  ViewState = ViewStateRecord{};
  ViewState.width = kW;
  ViewState.height = kH;
  ViewState.focal = focal;
  ViewState.projCentreX = kW / 2;
  ViewState.projCentreY = kH / 2;
  DrawSetPixelFormat(2, 0, 0, 0);
  DrawSetRowTable(kW * 2, kH, reinterpret_cast<uint8_t*>(frame.data()));
}

void BM_BallPerPixel(benchmark::State& state) {
  const double radius = static_cast<double>(state.range(0));
  UseFrame(1536);  // long enough that a ball of radius 64 is beyond the nearest drawn depth
  DrawBallLoadTextures(ZANDREL_DATA_DIR "/backroom_16.dig");
  DrawBallSetLighting(DrawBallLightingForStyle(2));
  DrawBallSetPixelFormat(Format565());
  DrawBallSetCamera();
  // R = focal / sqrt(d^2 - 1) + 0.5, so d from R.
  const double d = std::sqrt(std::pow(ViewState.focal / (radius - 0.5), 2) + 1);
  TableBalls[11].pos = {0, 0, d};
  TableBalls[11].orient = {0.8, 0.3, -0.3, 0.4123106};
  for (auto _ : state) {
    DrawBallPerPixel(11);
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(static_cast<int64_t>(state.iterations() * 3.14159 * radius * radius));
  state.SetLabel("items = pixels");
  DrawBallFreeTextures();
}
BENCHMARK(BM_BallPerPixel)->Arg(8)->Arg(16)->Arg(32)->Arg(64);

void BM_ClothSpans(benchmark::State& state) {
  UseFrame(768);
  ViewStateRecord& c = ViewState;
  c.position = {0, -60, -80};
  const double len = std::hypot(61.0, 80.0);
  c.view = {0, 61 / len, 80 / len};
  c.up = {0, 80 / len, -61 / len};
  const uint8_t cloth[3] = {30, 130, 70};
  DrawShadedSpanSetup(Format565(), cloth, 437);
  // The bed's pixels: rows and columns whose centre ray meets x within 22.2 and z within 44.4.
  std::vector<ShadedSpan> spans(kH, ShadedSpan{0, -1});
  int64_t pixels = 0;
  for (int32_t y = 0; y < kH; ++y)
    for (int32_t x = 0; x < kW; ++x) {
      const double sx = x - c.projCentreX + 0.5, sy = y - c.projCentreY + 0.5;
      const double dy = sy * c.up.y + c.focal * c.view.y, dz = sy * c.up.z + c.focal * c.view.z;
      if (dy <= 0) continue;
      const double t = (1 - c.position.y) / dy;
      if (std::fabs(t * sx) > 22.2 || std::fabs(c.position.z + t * dz) > 44.4) continue;
      if (spans[y].xEnd < spans[y].xStart) spans[y].xStart = x;
      spans[y].xEnd = x;
      ++pixels;
    }
  for (auto _ : state) {
    DrawShadedSpans(spans.data(), 0, kH - 1);
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(state.iterations() * pixels);
  state.SetLabel("items = pixels");
}
BENCHMARK(BM_ClothSpans);

void BM_Disc(benchmark::State& state) {
  UseFrame(768);
  const int32_t r = static_cast<int32_t>(state.range(0) * 256);
  for (auto _ : state) {
    DrawDisc(r, 512 * 256 + 77, 384 * 256 + 130, 96);
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(static_cast<int64_t>(state.iterations() * 3.14159 * state.range(0) * state.range(0)));
}
BENCHMARK(BM_Disc)->Arg(16)->Arg(64);

}  // namespace
