// Frame-buffer primitives and processor set-up. Only the two set-up calls of the display start exist so far.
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
