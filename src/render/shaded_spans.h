// Shaded cloth spans (above 8 bits per pixel with the shaded table): each pixel of a cloth span takes a ramp of
// the cloth colour by the squared horizontal distance of the cloth point under it from the table centre,
// dithered and packed. Called back by the renderer library's shaded polygon call. Game thread only.
#pragma once

#include <array>
#include <cstdint>

#include "display/dd_setup.h"

inline constexpr int kShadeRampEntries = 90;

struct ShadedSpan {
  int32_t xStart, xEnd;  // inclusive
};

struct ShadedSpansState {
  // {0, red, green, blue} as one word: red in bits 8..15, green 16..23, blue 24..31 (red and blue exchanged in
  // blue-first order; the byte that ends in bits 10..14 halved in 5-5-5).
  std::array<uint32_t, kShadeRampEntries> ramp{};
  std::array<uint32_t, 16> dither{};  // row-major 4 x 4, the same bytes added to each channel
  bool rgb555 = false;
  // Each ramp entry with each dither added and packed: by dither row, then entry, then column.
  std::array<uint16_t, 4 * kShadeRampEntries * 4> packed{};
};
extern ShadedSpansState ShadedSpans;

// cloth holds red, green, blue; a step above 728 is taken as 437.
void DrawShadedSpanSetup(const PixelFormatRecord& format, const uint8_t cloth[3], uint32_t step);
// Fills row y0 + i from spans[i] for y0..y1 through the row table, with the camera of ViewState.
void DrawShadedSpans(const ShadedSpan* spans, int32_t y0, int32_t y1);
