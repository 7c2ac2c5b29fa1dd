// Gfx layer: the requested mode, the window's client area and the draw rectangle.
// Only the state that the DirectDraw layer reads exists so far; the layer's operations come later.
#pragma once

#include <cstdint>

#include "platform/ddraw.h"

// A screen rectangle, in this field order.
struct GfxRect {
  int16_t x = 0, y = 0, height = 0, width = 0;
};

struct GfxMode {
  uint32_t width = 640, height = 480, bitsPerPixel = 8, refreshHz = 0;
};

struct GfxState {
  GfxMode mode;          // the mode asked for
  DDRect clientRect;     // the main window's client area
  DDPoint clientOrigin;  // its top-left corner in screen coordinates
  GfxRect drawRect;      // the whole mode full screen, else the client area
};
extern GfxState Gfx;

// The chat console and the status panel drawn again over the game view, before the UI takes the screen. Nothing
// to draw yet.
void GfxRedrawOverlays();
// The window's client rectangle read again. Nothing to read yet.
void GfxUpdateClientRect();
