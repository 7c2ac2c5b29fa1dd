// Frame-buffer primitives: the program's own blits and plots into the locked frame, addressed through the
// row table of the current viewport, and the processor set-up of a display start. Game thread only.
#pragma once

#include <cstdint>
#include <vector>

// In pixels relative to the row table's origin; width and height at least 1.
struct DrawRect {
  uint32_t x = 0, y = 0, width = 0, height = 0;
};

struct DrawPoint {
  uint32_t x = 0, y = 0;
};

// source: one byte per pixel (a palette index at 16 bits, looked up); lookup: the 256 pixel values.
using DrawBlitFn = void (*)(const uint8_t* source, const DrawRect& rect, uint32_t sourcePitch,
                            const uint32_t* lookup);
using DrawPlotFn = void (*)(const DrawPoint& point, uint32_t colour);
// A time-stamp reading; only differences of the low 32 bits count.
using DrawCounterFn = uint64_t (*)();

struct FramePrimsState {
  std::vector<uint8_t*> rows;  // row i of the viewport; grows with the viewport, so any height fits
  DrawBlitFn blit = nullptr;
  DrawPlotFn plot = nullptr;
  uint32_t clearMethod = 0;  // handed to the renderer library
  DrawCounterFn counter;     // the processor's time-stamp counter where there is one, else nullptr
};
extern FramePrimsState FramePrims;

// Floating-point set-up for drawing; nothing to do, since no global rounding mode is ever changed here.
void DrawInitTables();
// 1 byte per pixel: the 8-bit primitives; 2: the 16-bit ones; other sizes keep the slots. Masks unused.
void DrawSetPixelFormat(uint32_t bytesPerPixel, uint32_t redMask, uint32_t greenMask, uint32_t blueMask);
// Row i starts at first + i pitch, for i below rows.
void DrawSetRowTable(uint32_t pitch, uint32_t rows, uint8_t* first);

// Through the slots; rows outside the table are left alone.
void DrawBlit(const uint8_t* source, const DrawRect& rect, uint32_t sourcePitch, const uint32_t* lookup);
void DrawPlot(const DrawPoint& point, uint32_t colour);

void DrawBlit8(const uint8_t* source, const DrawRect& rect, uint32_t sourcePitch, const uint32_t* lookup);
void DrawBlitPal16(const uint8_t* source, const DrawRect& rect, uint32_t sourcePitch, const uint32_t* lookup);
void DrawPlot8(const DrawPoint& point, uint32_t colour);
void DrawPlot16(const DrawPoint& point, uint32_t colour);

// Times integer against 8-byte floating-point stores into scratch (at least 256 bytes) and sets clearMethod;
// 0 without a counter.
void DrawSelectClearMethod(void* scratch);
// The flag from four runs of each store kind (run 0 a warm-up): 1 when the 8-byte stores won often enough.
uint32_t DrawClearMethodScore(const uint32_t integerTimes[4], const uint32_t fpuTimes[4]);
