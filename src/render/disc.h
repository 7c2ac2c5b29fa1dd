// Anti-aliased disc: a ball body filled with whole spans and its rim smoothed with 16 shades of a palette ramp
// running from the cloth colour to the ball colour. Integer arithmetic only. Game thread only.
#pragma once

#include <cstdint>

struct DiscState {
  // The renderer's span fill (x0 <= x1, inside the view); until a library is bound, plots through DrawPlot.
  int32_t (*span)(int32_t x0, int32_t x1, int32_t y, uint32_t pixel);
};
extern DiscState Disc;

// r, cx and cy carry 8 fraction bits; integer values are pixel sample points. base is the palette index of the
// ramp's first shade (shade 15 is the full ball colour). Edge pixels go through DrawPlot; clipped to the view
// of ViewState; nothing for r <= 0.
void DrawDisc(int32_t r, int32_t cx, int32_t cy, uint32_t base);

// The edge measure of a sample point dx, dy (8 fraction bits) from the centre, with 16 fraction bits:
// (d^2 - r^2) / (2 * 0.59375 * r). -1 and below is inside, 1 and above outside.
int64_t DiscEdgeMeasure(int32_t r, int64_t dx, int64_t dy);
// Shade 1..15 of an edge pixel (-1 < f < 1).
inline uint32_t DiscEdgeShade(int64_t f) { return static_cast<uint32_t>(8 - (8 * f) / 65536); }
