#include "render/ball_pixels.h"

BallPixelsState BallPixels;

void DrawBallSetPixelFormat(const PixelFormatRecord& format) { BallPixels.format = format; }
