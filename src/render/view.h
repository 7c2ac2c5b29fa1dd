// View state: the viewport on the locked frame buffer and the projection. Only the colour depth and the
// full-rectangle viewport set-up that the display layer calls exist so far.
#pragma once

#include <cstdint>

struct ViewRect {
  int32_t x = 0, y = 0, width = 0, height = 0;
};

struct ViewStateRecord {
  uint32_t bitDepth = 8;  // display colour depth in bits (8, 15 or 16), written by the display mode set-up
};
extern ViewStateRecord ViewState;

// Sets the viewport up for a rectangle of the surface already stored; does nothing until the view is built.
void ViewSetupViewportFull(const ViewRect& rect);
