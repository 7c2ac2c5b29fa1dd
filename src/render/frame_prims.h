// Frame-buffer primitives and processor set-up. Only the set-up calls of the display start and the viewport
// exist so far.
#pragma once

#include <cstdint>

struct FramePrimsState {
  uint32_t clearMethod = 0;  // handed to the renderer library; 0 until measured
};
extern FramePrimsState FramePrims;

// Floating-point set-up for drawing; nothing to do, since no global rounding mode is ever changed here.
void DrawInitTables();
// Picks the clear method by timing stores into scratch (at least 256 bytes); not measured yet, so it stays 0.
void DrawSelectClearMethod(void* scratch);
// The primitives for 1 or 2 bytes per pixel; other sizes keep the previous ones. Nothing to choose yet.
void DrawSetPixelFormat(uint32_t bytesPerPixel, uint32_t redMask, uint32_t greenMask, uint32_t blueMask);
// The row table of the viewport: row i starts at first + i pitch. Nothing to build yet.
void DrawSetRowTable(uint32_t pitch, uint32_t rows, uint8_t* first);
