#include "render/disc.h"

#include <algorithm>

#include "display/palette.h"
#include "render/frame_prims.h"
#include "render/view.h"

namespace {

constexpr int64_t kOne = 65536;  // f = 1 with 16 fraction bits

int32_t PlotSpan(int32_t x0, int32_t x1, int32_t y, uint32_t pixel) {
  for (int32_t x = x0; x <= x1; ++x) DrawPlot({static_cast<uint32_t>(x), static_cast<uint32_t>(y)}, pixel);
  return 1;
}

struct DiscWalk {
  int32_t r, cx, cy;
  uint32_t base;
  int32_t width;
  int64_t k;  // 2^25 / W, W = 2 * 0.59375 * r with 8 fraction bits

  uint32_t Pixel(uint32_t shade) const { return ColorLookup[(base + shade) & 255]; }

  void PlotEdge(int32_t x, int32_t y, int64_t f) const {
    if (static_cast<uint32_t>(x) < static_cast<uint32_t>(width))
      DrawPlot({static_cast<uint32_t>(x), static_cast<uint32_t>(y)}, Pixel(DiscEdgeShade(f)));
  }

  // One row; false when it had no interior, which ends its half of the disc. left and right are the
  // starting columns, moved to one outside this row's interior.
  bool Row(int32_t y, int32_t& left, int32_t& right) const {
    const int64_t dy = static_cast<int64_t>(y) * 256 - cy;
    const int64_t dyTerm = dy * dy - static_cast<int64_t>(r) * r;  // 16 fraction bits
    // F = ((d^2 - r^2) >> 8) * k, stepped by (2dx + 1) * k per pixel; f = F >> 9.
    int64_t dx = static_cast<int64_t>(left) * 256 - cx;
    int64_t F = ((dx * dx + dyTerm) >> 8) * k;
    int32_t x = left;
    int32_t first = 0;
    bool interior = false;
    while (dx <= 128) {
      const int64_t f = F >> 9;
      if (f <= -kOne) {
        interior = true;
        first = x;
        break;
      }
      if (f < kOne) PlotEdge(x, y, f);
      F += (2 * dx + 256) * k;
      dx += 256;
      ++x;
    }
    dx = static_cast<int64_t>(right) * 256 - cx;
    F = ((dx * dx + dyTerm) >> 8) * k;
    x = right;
    if (!interior) {
      for (; dx >= -128; dx -= 256, --x) {
        const int64_t f = F >> 9;
        if (f < kOne) PlotEdge(x, y, f);
        F += (256 - 2 * dx) * k;
      }
      return false;
    }
    while (x > first) {
      const int64_t f = F >> 9;
      if (f <= -kOne) break;
      if (f < kOne) PlotEdge(x, y, f);
      F += (256 - 2 * dx) * k;
      dx -= 256;
      --x;
    }
    const int32_t last = x;
    const int32_t x0 = std::max(first, 0), x1 = std::min(last, width - 1);
    if (x0 <= x1) Disc.span(x0, x1, y, Pixel(15));
    left = first - 1;
    right = last + 1;
    return true;
  }
};

}  // namespace

DiscState Disc{PlotSpan};

int64_t DiscEdgeMeasure(int32_t r, int64_t dx, int64_t dy) {
  const int64_t w = (2 * static_cast<int64_t>(r) * 152) >> 8;
  const int64_t k = (int64_t{1} << 25) / w;
  return (((dx * dx + dy * dy - static_cast<int64_t>(r) * r) >> 8) * k) >> 9;
}

void DrawDisc(int32_t r, int32_t cx, int32_t cy, uint32_t base) {
  const int64_t w = (2 * static_cast<int64_t>(r) * 152) >> 8;
  if (w <= 0) return;  // no radius: nothing to draw, and no division by zero
  const auto width = static_cast<int32_t>(ViewState.width), height = static_cast<int32_t>(ViewState.height);
  const DiscWalk walk{r, cx, cy, base, width, (int64_t{1} << 25) / w};
  const int32_t startLeft = (cx - r + 128) >> 8, startRight = (cx + r + 128) >> 8;
  const int32_t centreRow = cy >> 8;

  // Upper half, upward from the centre row.
  int32_t left = startLeft, right = startRight;
  for (int32_t y = std::min(centreRow, height - 1); y >= 0; --y) {
    const int64_t dy = static_cast<int64_t>(y) * 256 - cy;
    if (2 * dy + 256 < -2 * static_cast<int64_t>(r)) break;
    if (!walk.Row(y, left, right)) break;
  }
  // Lower half, downward from the row below.
  left = startLeft;
  right = startRight;
  for (int32_t y = std::max(centreRow + 1, 0); y < height; ++y) {
    const int64_t dy = static_cast<int64_t>(y) * 256 - cy;
    if (2 * dy + 256 > 2 * static_cast<int64_t>(r) + 512) break;
    if (!walk.Row(y, left, right)) break;
  }
}
