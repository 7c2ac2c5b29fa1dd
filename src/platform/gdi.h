// Drawing through a surface's device context: text (monochrome glyphs placed by the text alignment, with an
// opaque or transparent background), rectangles and polylines. Colours are 0x00BBGGRR; at 8 bits they take
// the nearest entry of the surface's palette, or a palette index given as 0x01000000 | index.
#pragma once

#include <cstdint>
#include <string_view>

#include "platform/ddraw.h"
#include "platform/gdi_font.h"

using GdiColor = uint32_t;
constexpr GdiColor GdiRgb(uint8_t r, uint8_t g, uint8_t b) { return r | (g << 8) | (static_cast<uint32_t>(b) << 16); }
constexpr GdiColor GdiPaletteIndex(uint8_t index) { return 0x01000000u | index; }

inline constexpr int kGdiTransparent = 1;
inline constexpr int kGdiOpaque = 2;

inline constexpr uint32_t kGdiAlignLeft = 0;
inline constexpr uint32_t kGdiAlignRight = 2;
inline constexpr uint32_t kGdiAlignCenter = 6;
inline constexpr uint32_t kGdiAlignTop = 0;
inline constexpr uint32_t kGdiAlignBottom = 8;
inline constexpr uint32_t kGdiAlignBaseline = 24;

inline constexpr uint32_t kGdiTextOpaque = 2;   // fill the rectangle with the background colour first
inline constexpr uint32_t kGdiTextClipped = 4;  // clip the glyphs to the rectangle

// A device context's drawing state; a new one per DC taken, so nothing carries over from an earlier hold.
struct GdiContext {
  DxDC* dc = nullptr;
  GdiFont font;
  GdiColor textColor = 0, backColor = 0xFFFFFF;
  int backMode = kGdiOpaque;
  uint32_t textAlign = kGdiAlignLeft | kGdiAlignTop;
  GdiColor penColor = 0;
  GdiColor brushColor = 0xFFFFFF;
};

// The raw pixel value of a colour on a surface.
uint32_t GdiPixelValue(const DxDCPixels& surface, GdiColor colour);
// 1 drawn, 0 when the DC is not held.
int GdiTextOut(GdiContext& c, int32_t x, int32_t y, std::string_view text);
int GdiExtTextOut(GdiContext& c, int32_t x, int32_t y, uint32_t options, const DDRect* rect, std::string_view text);
// Interior (columns left..right-1, rows top..bottom-1) in the brush colour, outline in the pen colour.
int GdiRectangle(GdiContext& c, int32_t left, int32_t top, int32_t right, int32_t bottom);
// One-pixel segments through the points; the last point itself is not drawn.
int GdiPolyline(GdiContext& c, const DDPoint* points, int count);
