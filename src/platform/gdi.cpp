/*
 * Turns text, rectangles and polylines into pixel writes on a surface whose DC is held. Each
 * drawing call opens a Canvas over the surface, converts its colours to raw values with
 * GdiPixelValue and draws through Canvas::Put, which drops whatever falls outside the clip. Text
 * also needs the font module, for the extent that aligns it and for the glyphs themselves.
 */
#include "platform/gdi.h"

#include <algorithm>
#include <bit>
#include <cstdlib>
#include <cstring>

namespace {
// The pixels of a held DC, clipped to the surface (and to an optional rectangle).
struct Canvas {
  DxDCPixels surface;
  DDRect clip;

  // The clip must lie within the surface, since it is the only bounds check before the write. Any
  // depth other than 8 is written as two bytes, by memcpy because the row is a byte pointer with
  // no promised alignment.
  void Put(int32_t x, int32_t y, uint32_t value) {
    if (x < clip.left || x >= clip.right || y < clip.top || y >= clip.bottom) return;
    uint8_t* row = surface.pixels + static_cast<size_t>(y) * surface.pitch;
    if (surface.format.rgbBitCount == 8) {
      row[x] = static_cast<uint8_t>(value);
    } else {
      const auto v = static_cast<uint16_t>(value);
      std::memcpy(row + 2 * static_cast<size_t>(x), &v, 2);
    }
  }
  // Right and bottom are exclusive. Trimming first keeps the loops short for huge rectangles, and
  // one wholly outside the clip ends up empty and draws nothing.
  void Fill(DDRect r, uint32_t value) {
    r.left = std::max(r.left, clip.left);
    r.top = std::max(r.top, clip.top);
    r.right = std::min(r.right, clip.right);
    r.bottom = std::min(r.bottom, clip.bottom);
    for (int32_t y = r.top; y < r.bottom; ++y)
      for (int32_t x = r.left; x < r.right; ++x) Put(x, y, value);
  }
};

bool Open(const GdiContext& c, Canvas& canvas) {
  if (!DxDCGetPixels(c.dc, canvas.surface)) return false;
  canvas.clip = {0, 0, static_cast<int32_t>(canvas.surface.width), static_cast<int32_t>(canvas.surface.height)};
  return true;
}

// Keeps the top bits of an 8-bit component and moves them under the mask, which must be one run of
// at most 8 bits. With component 255 and mask 0x07E0 the shift is 5 and the width 6, so 255 >> 2 =
// 63 and 63 << 5 = 0x07E0.
uint32_t Pack(uint32_t component, uint32_t mask) {
  if (!mask) return 0;
  const int shift = std::countr_zero(mask);
  const int bits = std::popcount(mask);
  return ((component >> (8 - bits)) << shift) & mask;
}

int DrawText(GdiContext& c, int32_t x, int32_t y, uint32_t options, const DDRect* rect, std::string_view text) {
  Canvas canvas;
  if (!Open(c, canvas)) return 0;
  int32_t width = 0, height = 0;
  // A null font measures zero and yields no glyphs, so the call still fills an opaque rectangle
  // and returns 1.
  GdiFontExtent(c.font, text, width, height);
  const GdiFontMetrics m = GdiFontGetMetrics(c.font);
  // The centre and baseline values contain all the bits of their group, so they double as masks: 6
  // isolates left, right or centre, and 24 isolates top, bottom or baseline.
  const uint32_t horizontal = c.textAlign & kGdiAlignCenter;
  const uint32_t vertical = c.textAlign & kGdiAlignBaseline;
  const int32_t left = horizontal == kGdiAlignCenter ? x - width / 2 : horizontal == kGdiAlignRight ? x - width : x;
  const int32_t baseline = vertical == kGdiAlignBaseline ? y
                           : vertical == kGdiAlignBottom ? y - m.descent
                                                         : y + m.ascent;
  const uint32_t back = GdiPixelValue(canvas.surface, c.backColor);
  if (rect && (options & kGdiTextOpaque)) canvas.Fill(*rect, back);
  // Narrowing the clip here limits both the text background and the glyphs below.
  if (rect && (options & kGdiTextClipped)) {
    canvas.clip.left = std::max(canvas.clip.left, rect->left);
    canvas.clip.top = std::max(canvas.clip.top, rect->top);
    canvas.clip.right = std::min(canvas.clip.right, rect->right);
    canvas.clip.bottom = std::min(canvas.clip.bottom, rect->bottom);
  }
  if (c.backMode == kGdiOpaque) canvas.Fill({left, baseline - m.ascent, left + width, baseline + m.descent}, back);
  const uint32_t ink = GdiPixelValue(canvas.surface, c.textColor);
  int32_t pen = left;
  for (const GdiGlyph& g : GdiFontGlyphs(c.font, text)) {
    for (int32_t gy = 0; gy < g.rows; ++gy)
      for (int32_t gx = 0; gx < g.width; ++gx)
        if (g.ink[static_cast<size_t>(gy) * static_cast<size_t>(g.width) + static_cast<size_t>(gx)])
          canvas.Put(pen + g.left + gx, baseline - g.top + gy, ink);
    // The pen moves by the advance, not the bitmap width, so a glyph without ink, such as a space,
    // still takes its room.
    pen += g.advance;
  }
  return 1;
}
}  // namespace

uint32_t GdiPixelValue(const DxDCPixels& surface, GdiColor colour) {
  const uint32_t r = colour & 0xFF, g = (colour >> 8) & 0xFF, b = (colour >> 16) & 0xFF;
  if (surface.format.rgbBitCount == 8) {
    // A palette index skips the colour search and is used as it stands.
    if ((colour >> 24) == 0x01) return colour & 0xFF;
    uint32_t best = 0;
    int64_t bestDistance = INT64_MAX;
    for (uint32_t i = 0; i < 256; ++i) {
      const DDPaletteEntry& e = surface.palette[i];
      const int64_t dr = e.red - static_cast<int64_t>(r), dg = e.green - static_cast<int64_t>(g),
                    db = e.blue - static_cast<int64_t>(b);
      const int64_t distance = dr * dr + dg * dg + db * db;
      // The strict comparison keeps the lowest index when several entries are equally near.
      if (distance < bestDistance) {
        bestDistance = distance;
        best = i;
      }
    }
    return best;
  }
  return Pack(r, surface.format.redMask) | Pack(g, surface.format.greenMask) | Pack(b, surface.format.blueMask);
}

int GdiTextOut(GdiContext& c, int32_t x, int32_t y, std::string_view text) {
  return DrawText(c, x, y, 0, nullptr, text);
}

int GdiExtTextOut(GdiContext& c, int32_t x, int32_t y, uint32_t options, const DDRect* rect, std::string_view text) {
  return DrawText(c, x, y, options, rect, text);
}

int GdiRectangle(GdiContext& c, int32_t left, int32_t top, int32_t right, int32_t bottom) {
  Canvas canvas;
  if (!Open(c, canvas)) return 0;
  if (right <= left || bottom <= top) return 1;
  canvas.Fill({left, top, right, bottom}, GdiPixelValue(canvas.surface, c.brushColor));
  const uint32_t pen = GdiPixelValue(canvas.surface, c.penColor);
  // The edges overlap at the corners, which all take the same pen value. A rectangle one pixel
  // wide or high is all outline.
  canvas.Fill({left, top, right, top + 1}, pen);
  canvas.Fill({left, bottom - 1, right, bottom}, pen);
  canvas.Fill({left, top, left + 1, bottom}, pen);
  canvas.Fill({right - 1, top, right, bottom}, pen);
  return 1;
}

int GdiPolyline(GdiContext& c, const DDPoint* points, int count) {
  Canvas canvas;
  if (!Open(c, canvas)) return 0;
  const uint32_t pen = GdiPixelValue(canvas.surface, c.penColor);
  for (int i = 0; i + 1 < count; ++i) {
    // Bresenham from one point towards the next, the end point left for the next segment.
    int32_t x = points[i].x, y = points[i].y;
    const int32_t x1 = points[i + 1].x, y1 = points[i + 1].y;
    const int32_t dx = std::abs(x1 - x), dy = -std::abs(y1 - y);
    const int32_t sx = x < x1 ? 1 : -1, sy = y < y1 ? 1 : -1;
    // dy is kept negative, so error balances both axes. From (0,0) to (3,1), dx = 3, dy = -1 and
    // error starts at 2; the pixels drawn are (0,0), (1,0) and (2,1).
    int32_t error = dx + dy;
    while (x != x1 || y != y1) {
      canvas.Put(x, y, pen);
      const int32_t e2 = 2 * error;
      if (e2 >= dy) {
        error += dy;
        x += sx;
      }
      if (e2 <= dx) {
        error += dx;
        y += sy;
      }
    }
  }
  return 1;
}
