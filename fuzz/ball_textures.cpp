// Ball textures (".dig" beside the scene file) are outside input: a file of any length must load or be refused,
// and any texels must draw, on every ball, at every mip level, turned every way.
#include "render/ball_pixels.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

#include "physics/balls.h"
#include "render/frame_prims.h"
#include "render/view.h"

#include "fuzz_files.h"

namespace {

constexpr int32_t kWidth = 160, kHeight = 120;

void DrawEveryBall(const uint8_t* data, size_t size) {
  static std::vector<uint16_t> frame(static_cast<size_t>(kWidth) * kHeight);
  PixelFormatRecord format;
  format.bitsPerPixel = 16;
  format.redBits = format.blueBits = 5;
  format.greenBits = 6;
  format.redShift = 11;
  format.greenShift = 5;
  DrawBallSetLighting(DrawBallLightingForStyle(size % 3 + 1));
  DrawBallSetPixelFormat(format);
  ViewState = ViewStateRecord{};
  ViewState.width = kWidth;
  ViewState.height = kHeight;
  ViewState.projCentreX = kWidth / 2;
  ViewState.projCentreY = kHeight / 2;
  DrawSetPixelFormat(2, 0, 0, 0);
  DrawSetRowTable(kWidth * 2, kHeight, reinterpret_cast<uint8_t*>(frame.data()));
  DrawBallSetCamera();
  // Orientations from the input's first bytes; distances from near (level 0) to far (level 7).
  for (int ball = 1; ball < 16; ++ball) {
    const auto at = [&](size_t i) { return size ? data[(ball * 4 + i) % size] / 127.5 - 1.0 : 0.0; };
    Quat q{at(0), at(1), at(2), at(3)};
    const double length = std::sqrt(q.w * q.w + q.x * q.x + q.y * q.y + q.z * q.z);
    q = length > 1e-3 ? Quat{q.w / length, q.x / length, q.y / length, q.z / length} : Quat{};
    TableBalls[ball].pos = {0.0, 0.0, 4.0 + ball * ball * 6.0};
    TableBalls[ball].orient = q;
    DrawBallPerPixel(ball);
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const int asIs = DrawBallLoadTextures(FuzzWriteFile("balls.dig", data, size));
  if (asIs != (size >= kBallDigBytes ? 1 : 0)) __builtin_trap();
  DrawEveryBall(data, size);
  if (size > 0 && size < kBallDigBytes) {
    // The input repeated to a whole file, so every texel value reaches the drawing.
    std::vector<uint8_t> whole(kBallDigBytes);
    for (size_t i = 0; i < whole.size(); i += size) std::memcpy(whole.data() + i, data, std::min(size, whole.size() - i));
    if (DrawBallLoadTextures(FuzzWriteFile("balls.dig", whole.data(), whole.size())) != 1) __builtin_trap();
    DrawEveryBall(data, size);
  }
  DrawBallFreeTextures();
  return 0;
}
