#include "raster.h"

#include "textures.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

SoftTarget Soft;

namespace {

constexpr float kFix = 1.0f / 65536.0f;
constexpr int kMaxAttributes = 3;

// One sixteenth of a channel step per table unit; the same 4 x 4 order as the program's cloth spans.
constexpr uint8_t kDither[4][4] = {{0, 4, 1, 5}, {6, 2, 7, 3}, {1, 5, 0, 4}, {7, 3, 6, 2}};

bool Wide() { return Soft.bitsPerPixel > 8; }

uint8_t* Pixel(int32_t x, int32_t y) {
  return Soft.origin + static_cast<size_t>(y) * Soft.pitch + static_cast<size_t>(x) * (Wide() ? 2 : 1);
}

void Put(uint8_t* at, uint32_t pixel) {
  if (Wide()) {
    const auto p = static_cast<uint16_t>(pixel);
    std::memcpy(at, &p, 2);
  } else {
    *at = static_cast<uint8_t>(pixel);
  }
}

void Fill(int32_t y, int32_t x0, int32_t x1, uint32_t pixel) {
  uint8_t* at = Pixel(x0, y);
  if (Wide()) {
    const auto p = static_cast<uint16_t>(pixel);
    for (int32_t x = x0; x <= x1; ++x, at += 2) std::memcpy(at, &p, 2);
  } else {
    std::memset(at, static_cast<int>(pixel & 0xFF), static_cast<size_t>(x1 - x0 + 1));
  }
}

// A crossing of one row's centre line with the polygon's outline, with the attributes there.
struct Crossing {
  float x;
  float a[kMaxAttributes];
};

// Walks the rows the polygon covers; for each, the pixels x0..x1 (inclusive, inside the viewport) and the
// attributes at the row's left and right crossings, which the shader interpolates along the row.
template <int Attributes, typename AttributeOf, typename Row>
void Scan(DrawVertex** list, int32_t n, AttributeOf attributeOf, Row row) {
  if (n < 3 || !Soft.origin) return;
  float ys[64 + 1], xs[64 + 1], at[64 + 1][kMaxAttributes > 0 ? kMaxAttributes : 1];
  n = std::min<int32_t>(n, 64);
  float top = 1e30f, bottom = -1e30f;
  for (int32_t i = 0; i < n; ++i) {
    xs[i] = static_cast<float>(list[i]->sx) * kFix;
    ys[i] = static_cast<float>(list[i]->sy) * kFix;
    attributeOf(*list[i], at[i]);
    top = std::min(top, ys[i]);
    bottom = std::max(bottom, ys[i]);
  }
  const auto first = std::max<int32_t>(0, static_cast<int32_t>(std::ceil(top - 0.5f)));
  const auto last = std::min<int32_t>(static_cast<int32_t>(Soft.height) - 1, static_cast<int32_t>(std::ceil(bottom - 0.5f)) - 1);
  for (int32_t y = first; y <= last; ++y) {
    const float yc = static_cast<float>(y) + 0.5f;
    Crossing left{1e30f, {}}, right{-1e30f, {}};
    for (int32_t i = 0, j = n - 1; i < n; j = i++) {
      const float ya = ys[j], yb = ys[i];
      if (ya == yb || yc < std::min(ya, yb) || yc >= std::max(ya, yb)) continue;
      const float t = (yc - ya) / (yb - ya);
      Crossing c;
      c.x = xs[j] + t * (xs[i] - xs[j]);
      for (int k = 0; k < Attributes; ++k) c.a[k] = at[j][k] + t * (at[i][k] - at[j][k]);
      if (c.x < left.x) left = c;
      if (c.x > right.x) right = c;
    }
    if (left.x > right.x) continue;
    const auto x0 = std::max<int32_t>(0, static_cast<int32_t>(std::ceil(left.x - 0.5f)));
    const auto x1 = std::min<int32_t>(static_cast<int32_t>(Soft.width) - 1, static_cast<int32_t>(std::ceil(right.x - 0.5f)) - 1);
    if (x0 > x1) continue;
    row(y, x0, x1, left, right);
  }
}

void NoAttributes(const DrawVertex&, float*) {}

// Attribute k at pixel centre x of a row between its crossings.
struct Along {
  float start[kMaxAttributes], step[kMaxAttributes];
  Along(const Crossing& l, const Crossing& r, int32_t x0, int count) {
    const float width = r.x - l.x;
    for (int k = 0; k < count; ++k) {
      step[k] = width > 0 ? (r.a[k] - l.a[k]) / width : 0.0f;
      start[k] = l.a[k] + (static_cast<float>(x0) + 0.5f - l.x) * step[k];
    }
  }
};

uint32_t ChannelMax(int channel) { return channel == 1 && Soft.bitsPerPixel == 16 ? 63 : 31; }

uint32_t PackChannels(const uint32_t c[3]) {
  return Soft.bitsPerPixel == 16 ? c[0] << 11 | c[1] << 5 | c[2] : c[0] << 10 | c[1] << 5 | c[2];
}

}  // namespace

uint32_t SoftPackRGB(uint8_t red, uint8_t green, uint8_t blue) {
  if (Soft.bitsPerPixel == 16) return (red >> 3) << 11 | (green >> 2) << 5 | blue >> 3;
  if (Soft.bitsPerPixel == 15) return (red >> 3) << 10 | (green >> 3) << 5 | blue >> 3;
  return 0;  // the program asks for RGB colours only above 8 bits
}

void SoftPolyFlat(DrawVertex** list, int32_t n, uint32_t colour) {
  Scan<0>(list, n, NoAttributes, [&](int32_t y, int32_t x0, int32_t x1, const Crossing&, const Crossing&) {
    Fill(y, x0, x1, colour);
  });
}

void SoftPolyShaded(DrawVertex** list, int32_t n, RndSpanRoutine spans) {
  if (!spans || n < 3 || !Soft.origin) return;
  static std::vector<RndSpan> rows;
  rows.assign(Soft.height, RndSpan{0, -1});
  int32_t y0 = -1, y1 = -1;
  Scan<0>(list, n, NoAttributes, [&](int32_t y, int32_t x0, int32_t x1, const Crossing&, const Crossing&) {
    rows[static_cast<size_t>(y)] = {x0, x1};
    if (y0 < 0) y0 = y;
    y1 = y;
  });
  if (y0 >= 0) spans(rows.data() + y0, y0, y1);
}

void SoftPolyGouraud(DrawVertex** list, int32_t n, bool dither) {
  const auto colours = [](const DrawVertex& v, float* a) {
    const auto* c = static_cast<const int32_t*>(v.attributes);
    for (int k = 0; k < 3; ++k) a[k] = c ? static_cast<float>(c[k]) * kFix : 0.0f;
  };
  Scan<3>(list, n, colours, [&](int32_t y, int32_t x0, int32_t x1, const Crossing& l, const Crossing& r) {
    Along along(l, r, x0, 3);
    uint8_t* at = Pixel(x0, y);
    for (int32_t x = x0; x <= x1; ++x, at += Wide() ? 2 : 1) {
      const float offset = static_cast<float>(x - x0);
      if (!Wide()) {  // the first channel carries a palette index
        Put(at, static_cast<uint32_t>(std::max(0.0f, along.start[0] + offset * along.step[0])));
        continue;
      }
      const float d = dither ? (static_cast<float>(kDither[y & 3][x & 3]) + 0.5f) / 8.0f : 0.5f;
      uint32_t c[3];
      for (int k = 0; k < 3; ++k) {
        const float v = along.start[k] + offset * along.step[k] + d;
        c[k] = std::min(ChannelMax(k), static_cast<uint32_t>(std::max(0.0f, v)));
      }
      Put(at, PackChannels(c));
    }
  });
}

void SoftPolyTexture(DrawVertex** list, int32_t n, uint32_t texture, bool transparent) {
  SoftTexture* t = SoftTextureFromHandle(texture);
  if (!t || !Wide()) return;  // textures are drawn only above 8 bits
  if (t->packedDepth != Soft.bitsPerPixel) {
    t->packed.resize(size_t{t->width} * t->height);
    for (size_t i = 0; i < t->packed.size(); ++i)
      t->packed[i] = static_cast<uint16_t>(SoftPackRGB(t->rgba[4 * i], t->rgba[4 * i + 1], t->rgba[4 * i + 2]));
    t->packedDepth = Soft.bitsPerPixel;
  }
  // u w, v w and w are linear on the screen; dividing back per pixel keeps the texture in perspective.
  const auto coordinates = [](const DrawVertex& v, float* a) {
    const auto* uv = static_cast<const float*>(v.attributes);
    a[0] = uv ? uv[0] * v.w : 0.0f;
    a[1] = uv ? uv[1] * v.w : 0.0f;
    a[2] = v.w;
  };
  const auto w = static_cast<float>(t->width), h = static_cast<float>(t->height);
  const auto maxU = static_cast<int32_t>(t->width) - 1, maxV = static_cast<int32_t>(t->height) - 1;
  Scan<3>(list, n, coordinates, [&](int32_t y, int32_t x0, int32_t x1, const Crossing& l, const Crossing& r) {
    Along along(l, r, x0, 3);
    auto* at = Pixel(x0, y);
    for (int32_t x = x0; x <= x1; ++x, at += 2) {
      const float offset = static_cast<float>(x - x0);
      const float q = along.start[2] + offset * along.step[2];
      if (q <= 0.0f) continue;
      const float u = (along.start[0] + offset * along.step[0]) / q, v = (along.start[1] + offset * along.step[1]) / q;
      const int32_t tu = std::clamp(static_cast<int32_t>(u * w), 0, maxU);
      const int32_t tv = std::clamp(static_cast<int32_t>(v * h), 0, maxV);
      const size_t texel = static_cast<size_t>(tv) * t->width + static_cast<size_t>(tu);
      if (transparent && t->rgba[4 * texel + 3] == 0) continue;
      std::memcpy(at, &t->packed[texel], 2);
    }
  });
}

void SoftPlotSpan(int32_t x0, int32_t x1, int32_t y, uint32_t pixel) {
  if (!Soft.origin || y < 0 || y >= static_cast<int32_t>(Soft.height)) return;
  x0 = std::max(x0, 0);
  x1 = std::min(x1, static_cast<int32_t>(Soft.width) - 1);
  if (x0 <= x1) Fill(y, x0, x1, pixel);
}

// Steps one pixel at a time along the longer axis; the two colours of the pair alternate, so equal halves
// give a solid line.
void SoftLine(const int32_t* end0, const int32_t* end1, uint32_t colourPair) {
  if (!Soft.origin) return;
  const uint32_t colours[2] = {Wide() ? colourPair & 0xFFFF : colourPair & 0xFF,
                               Wide() ? colourPair >> 16 : colourPair >> 8 & 0xFF};
  const int64_t dx = int64_t{end1[0]} - end0[0], dy = int64_t{end1[1]} - end0[1];
  const int64_t steps = std::max(std::llabs(dx), std::llabs(dy)) >> 16;
  int64_t x = end0[0], y = end0[1];
  const int64_t sx = steps ? dx / steps : 0, sy = steps ? dy / steps : 0;
  for (int64_t i = 0; i <= steps; ++i, x += sx, y += sy) {
    const auto px = static_cast<int32_t>(x >> 16), py = static_cast<int32_t>(y >> 16);
    if (px < 0 || py < 0 || px >= static_cast<int32_t>(Soft.width) || py >= static_cast<int32_t>(Soft.height))
      continue;
    Put(Pixel(px, py), colours[i & 1]);
  }
}
