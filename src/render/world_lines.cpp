/*
 * Both kinds of line end up as camera-space ends in WorldLines.a and b and then share one path:
 * cut at the near plane, project to pixels, clip to the viewport, draw.
 */
#include "render/world_lines.h"

#include "render/view.h"

WorldLinesState WorldLines;

namespace {

Vec3 CameraSpace(const Vec3& world) {
  // relPoint is the shared input of ViewTransformPoint, so each call overwrites what ViewOrbit
  // reads as its pivot.
  ViewState.relPoint = VecSub(world, ViewState.position);
  Vec3 out;
  ViewTransformPoint(out);
  return out;
}

double Near() { return ViewState.nearZ; }

int32_t ProjectAndDraw(uint32_t colour) {
  if (DrawClipLineNear(WorldLines.a, WorldLines.b)) return 1;
  const ViewPixel p0 = ViewProjectToPixel(WorldLines.a), p1 = ViewProjectToPixel(WorldLines.b);
  ViewLine line{p0.x, p0.y, p1.x, p1.y};
  return ViewDrawClippedLine(line, colour);
}

}  // namespace

void DrawSetLineOrigin(const Vec3& point) { WorldLines.origin = CameraSpace(point); }

int32_t DrawCameraLine(const Vec3& a, const Vec3& b, uint32_t colour) {
  WorldLines.a = VecAdd(WorldLines.origin, a);
  WorldLines.b = VecAdd(WorldLines.origin, b);
  return ProjectAndDraw(colour);
}

int32_t DrawWorldLine(const Vec3& p0, const Vec3& p1, uint32_t colour) {
  WorldLines.a = CameraSpace(p0);
  WorldLines.b = CameraSpace(p1);
  return ProjectAndDraw(colour);
}

uint32_t DrawClipLineNear(Vec3& a, Vec3& b) {
  const bool aFront = a.z >= Near(), bFront = b.z >= Near();
  if (!aFront && !bFront) return 1;
  if (!bFront) b = DrawLineNearPoint(b, a);
  if (!aFront) a = DrawLineNearPoint(a, b);
  return 0;
}

// Needs p behind the near plane and q on or before it, which keeps the divisor positive: q.z 6,
// p.z 1 and n 2 give t = 4/5.
Vec3 DrawLineNearPoint(const Vec3& p, const Vec3& q) {
  const double n = Near();
  const double t = (q.z - n) / (q.z - p.z);
  WorldLines.nearPoint = {(p.x - q.x) * t + q.x, (p.y - q.y) * t + q.y, n};
  return WorldLines.nearPoint;
}
