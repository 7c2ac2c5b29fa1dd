// Straight lines in 3D: the overlay lines on the table, whose points the view has turned into camera space
// ahead of time, and world-space lines such as the shot tracking lines. Each is clipped at the near plane,
// projected to pixels and clipped to the viewport. Game thread only.
#pragma once

#include "physics/vec.h"

#include <cstdint>

struct WorldLinesState {
  Vec3 origin;   // camera-space translation added to both ends of a camera line
  Vec3 a, b;     // the ends of the line being drawn, camera space
  Vec3 nearPoint;
};
extern WorldLinesState WorldLines;

// point: a world position.
void DrawSetLineOrigin(const Vec3& point);
// a, b: camera-space offsets from the line origin; colour: two palette indices, low byte first.
// 1 when the line lies wholly behind the near plane, else the clipped 2D line's result.
int32_t DrawCameraLine(const Vec3& a, const Vec3& b, uint32_t colour);
int32_t DrawWorldLine(const Vec3& p0, const Vec3& p1, uint32_t colour);
// Cuts the ends in place at the near plane; 1 when both lie behind it.
uint32_t DrawClipLineNear(Vec3& a, Vec3& b);
// The point of the segment from q to p at the near depth.
Vec3 DrawLineNearPoint(const Vec3& p, const Vec3& q);
