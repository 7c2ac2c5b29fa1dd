// Tracking lines: the shot played ahead silently at the stored force, each moving ball's path handed to the line
// sink as 3D lines in the ball's colours, given up as soon as the mouse moves.
#pragma once

#include "physics/balls.h"

#include <array>
#include <cstdint>

// Draws one 3D line in a pair of palette colours (first in the low byte).
using PlayLineSink = void (*)(const Vec3& from, const Vec3& to, uint32_t colourPair);

struct TrackingLinesState {
  PlayLineSink sink = nullptr;            // nullptr: the renderer's world lines
  std::array<BallFrame, kBallCount> starts{};  // each ball's segment start
  std::array<double, kBallCount> startTimes{};
  double time = 0.0;  // preview time since the strike
  uint32_t steps = 0;
};
extern TrackingLinesState TrackingLines;

// Called by the frame after the scene while the camera is above the cloth.
void PlayTrackingLinesDraw();
