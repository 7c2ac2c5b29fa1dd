// Per-pixel ball renderer. Only the pixel-format hand-over of the display mode set-up exists so far.
#pragma once

#include "display/dd_setup.h"

struct BallPixelsState {
  PixelFormatRecord format;  // the display's pixel format, as last handed over
};
extern BallPixelsState BallPixels;

void DrawBallSetPixelFormat(const PixelFormatRecord& format);
