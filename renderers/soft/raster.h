// The software rasterisers: convex polygons filled row by row with pixel centres at (x + 0.5, y + 0.5),
// spans, lines; pixels of 8 bits (palette indices) or 16 bits (5-6-5 or 5-5-5).
#pragma once

#include "render/rnd_abi.h"

#include <array>
#include <cstdint>

struct SoftTarget {
  uint8_t* origin = nullptr;  // the viewport's first pixel
  uint32_t pitch = 0, width = 0, height = 0;
  uint32_t bitsPerPixel = 8;  // 8, 15 or 16
  std::array<uint32_t, 256> lookup{};
};
extern SoftTarget Soft;

uint32_t SoftPackRGB(uint8_t red, uint8_t green, uint8_t blue);

void SoftPolyFlat(DrawVertex** list, int32_t n, uint32_t colour);
void SoftPolyShaded(DrawVertex** list, int32_t n, RndSpanRoutine spans);
void SoftPolyGouraud(DrawVertex** list, int32_t n, bool dither);
void SoftPolyTexture(DrawVertex** list, int32_t n, uint32_t texture, bool transparent);
void SoftPlotSpan(int32_t x0, int32_t x1, int32_t y, uint32_t pixel);
void SoftLine(const int32_t* end0, const int32_t* end1, uint32_t colourPair);
