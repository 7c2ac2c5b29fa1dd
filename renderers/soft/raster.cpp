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

uint16_t* Pixel16(int32_t x, int32_t y) { return reinterpret_cast<uint16_t*>(Pixel(x, y)); }

void Fill(int32_t y, int32_t x0, int32_t x1, uint32_t pixel) {
  const auto count = static_cast<size_t>(x1 - x0 + 1);
  if (Wide()) {
    // Four pixels a store.
    uint8_t* at = Pixel(x0, y);
    const uint64_t four = (pixel & 0xFFFFu) * 0x0001000100010001ull;
    size_t i = 0;
    for (; i + 4 <= count; i += 4, at += 8) std::memcpy(at, &four, 8);
    for (; i < count; ++i, at += 2) std::memcpy(at, &four, 2);
  } else
    std::memset(Pixel(x0, y), static_cast<int>(pixel & 0xFF), count);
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
  n = std::min<int32_t>(n, 64);
  float xs[64], ys[64], at[64][kMaxAttributes];
  float top = 1e30f, bottom = -1e30f;
  for (int32_t i = 0; i < n; ++i) {
    xs[i] = static_cast<float>(list[i]->sx) * kFix;
    ys[i] = static_cast<float>(list[i]->sy) * kFix;
    attributeOf(*list[i], at[i]);
    top = std::min(top, ys[i]);
    bottom = std::max(bottom, ys[i]);
  }
  // The edges that are not horizontal, each from its upper end, with x and the attributes per unit of y.
  struct Edge {
    float yTop, yBottom, x, dx, a[kMaxAttributes], da[kMaxAttributes];
  } edges[64];
  int count = 0;
  for (int32_t i = 0, j = n - 1; i < n; j = i++) {
    if (ys[i] == ys[j]) continue;
    const int32_t u = ys[i] < ys[j] ? i : j, d = u == i ? j : i;
    Edge& e = edges[count++];
    const float dy = ys[d] - ys[u];
    e.yTop = ys[u];
    e.yBottom = ys[d];
    e.x = xs[u];
    e.dx = (xs[d] - xs[u]) / dy;
    for (int k = 0; k < Attributes; ++k) {
      e.a[k] = at[u][k];
      e.da[k] = (at[d][k] - at[u][k]) / dy;
    }
  }
  const auto first = std::max<int32_t>(0, static_cast<int32_t>(std::ceil(top - 0.5f)));
  const auto last =
      std::min<int32_t>(static_cast<int32_t>(Soft.height) - 1, static_cast<int32_t>(std::ceil(bottom - 0.5f)) - 1);
  for (int32_t y = first; y <= last; ++y) {
    const float yc = static_cast<float>(y) + 0.5f;
    Crossing left{1e30f, {}}, right{-1e30f, {}};
    for (int k = 0; k < count; ++k) {
      const Edge& e = edges[k];
      if (yc < e.yTop || yc >= e.yBottom) continue;
      const float along = yc - e.yTop;
      const float x = e.x + along * e.dx;
      Crossing* side = x < left.x ? &left : nullptr;
      if (x > right.x) {
        if (side) {  // the first crossing of the row is both
          left.x = x;
          for (int a = 0; a < Attributes; ++a) left.a[a] = e.a[a] + along * e.da[a];
          right = left;
          continue;
        }
        side = &right;
      }
      if (!side) continue;
      side->x = x;
      for (int a = 0; a < Attributes; ++a) side->a[a] = e.a[a] + along * e.da[a];
    }
    if (left.x > right.x) continue;
    const auto x0 = std::max<int32_t>(0, static_cast<int32_t>(std::ceil(left.x - 0.5f)));
    const auto x1 =
        std::min<int32_t>(static_cast<int32_t>(Soft.width) - 1, static_cast<int32_t>(std::ceil(right.x - 0.5f)) - 1);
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
  const int32_t greenMax = Soft.bitsPerPixel == 16 ? 63 : 31;
  const int greenShift = 5, redShift = Soft.bitsPerPixel == 16 ? 11 : 10;
  Scan<3>(list, n, colours, [&](int32_t y, int32_t x0, int32_t x1, const Crossing& l, const Crossing& r) {
    Along along(l, r, x0, 3);
    // Channels stepped in 16.16 along the row.
    int32_t c[3], step[3];
    for (int k = 0; k < 3; ++k) {
      c[k] = static_cast<int32_t>(std::lrint(along.start[k] * 65536.0f));
      step[k] = static_cast<int32_t>(std::lrint(along.step[k] * 65536.0f));
    }
    if (!Wide()) {  // the first channel carries a palette index
      uint8_t* at = Pixel(x0, y);
      for (int32_t x = x0; x <= x1; ++x, c[0] += step[0]) *at++ = static_cast<uint8_t>(std::max(0, c[0]) >> 16);
      return;
    }
    // A dither of up to one step of the channel, or a half step to round.
    int32_t bias[4];
    for (int k = 0; k < 4; ++k) bias[k] = dither ? (kDither[y & 3][(x0 + k) & 3] * 2 + 1) * 4096 : 32768;
    uint16_t* at = Pixel16(x0, y);
    for (int32_t x = x0, i = 0; x <= x1; ++x, ++i) {
      const int32_t d = bias[i & 3];
      const int32_t red = std::clamp((c[0] + d) >> 16, 0, 31);
      const int32_t green = std::clamp((c[1] + d) >> 16, 0, greenMax);
      const int32_t blue = std::clamp((c[2] + d) >> 16, 0, 31);
      *at++ = static_cast<uint16_t>(red << redShift | green << greenShift | blue);
      c[0] += step[0];
      c[1] += step[1];
      c[2] += step[2];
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
  constexpr int32_t kRun = 16;  // exact at every 16th pixel, straight in between
  Scan<3>(list, n, coordinates, [&](int32_t y, int32_t x0, int32_t x1, const Crossing& l, const Crossing& r) {
    Along along(l, r, x0, 3);
    const auto texelAt = [&](float offset, int32_t& u, int32_t& v) {
      const float q = std::max(along.start[2] + offset * along.step[2], 1e-6f);
      u = static_cast<int32_t>((along.start[0] + offset * along.step[0]) / q * w * 65536.0f);
      v = static_cast<int32_t>((along.start[1] + offset * along.step[1]) / q * h * 65536.0f);
    };
    uint16_t* at = Pixel16(x0, y);
    int32_t u0, v0;
    texelAt(0.0f, u0, v0);
    for (int32_t x = x0; x <= x1;) {
      const int32_t run = std::min(kRun, x1 - x + 1);
      int32_t u1, v1;
      texelAt(static_cast<float>(x - x0 + run), u1, v1);
      const int32_t du = (u1 - u0) / run, dv = (v1 - v0) / run;
      for (int32_t i = 0; i < run; ++i, ++at, u0 += du, v0 += dv) {
        const size_t texel =
            static_cast<size_t>(std::clamp(v0 >> 16, 0, maxV)) * t->width + static_cast<size_t>(std::clamp(u0 >> 16, 0, maxU));
        if (transparent && t->rgba[4 * texel + 3] == 0) continue;
        *at = t->packed[texel];
      }
      x += run;
      u0 = u1;
      v0 = v1;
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
