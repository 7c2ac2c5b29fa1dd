/*
 * Builds each ball's shadow as a centre and a ring of rim vertices in a shared pool, then draws it
 * as triangles cut against the nearest cushion. ShadowBuild has to come first in a frame, because
 * it resets the pool and gives every ball a fixed block. ShadowDrawBall appends crossing vertices
 * behind those blocks, draws what lies on the cloth and stores the pieces on the cushion top as
 * pool indices. ShadowDrawFlying reads those pieces, so it must follow ShadowDrawBall before the
 * pool is rebuilt. The y axis points down: a ball rests at y = 0, the cloth is y = 1, and height
 * is negative.
 */
#include "render/shadows.h"

#include "display/dd_setup.h"
#include "display/palette.h"
#include "physics/balls.h"
#include "physics/table_geometry.h"
#include "render/clipper.h"
#include "render/scene_file.h"
#include "render/scene_options.h"
#include "render/view.h"

#include <algorithm>
#include <cmath>

ShadowState Shadows;

namespace {

constexpr uint32_t kShadowRamp = 96;
constexpr int kMaxClipped = 8;  // a triangle cut by four lines keeps at most seven

struct Poly {
  std::array<uint32_t, kMaxClipped> v{};
  uint32_t count = 0;
  void Add(uint32_t i) {
    if (count < kMaxClipped) v[count++] = i;
  }
};

// sign and axis turn a position into a distance that grows towards the cushion, so one pair of
// limits, line and edge, serves both directions of an axis.
struct Clip {
  int32_t zone = -1;
  int axis = 0;
  double sign = 1.0, line = 0.0, edge = 0.0;
  const TableCushion* cushion = nullptr;
};

// Drops the bits the format cannot show and puts the rest above the 16 fraction bits: 200 in a
// 5-bit channel becomes 25 << 16.
uint32_t Channel(uint8_t c, uint32_t bits) { return bits >= 8 ? uint32_t{c} << 16 : (uint32_t{c} >> (8 - bits)) << 16; }

std::array<uint32_t, 3> RampColour(uint32_t shade) {
  const RgbTriplet& c = GamePalette[(kShadowRamp + shade) & 255];
  return {Channel(c.red, PixelFormat.redBits), Channel(c.green, PixelFormat.greenBits),
          Channel(c.blue, PixelFormat.blueBits)};
}

// Splits `in` at d <= L into inside and beyond; false when the pool could not take a crossing vertex.
template <typename D>
bool Split(const Poly& in, D d, double L, Poly& inside, Poly& beyond) {
  inside.count = beyond.count = 0;
  if (in.count == 0) return true;
  // Starting from the last vertex makes the closing edge the first one examined.
  uint32_t p = in.v[in.count - 1];
  for (uint32_t k = 0; k < in.count; ++k) {
    const uint32_t q = in.v[k];
    const double dp = d(Shadows.pool[p]), dq = d(Shadows.pool[q]);
    const bool pIn = dp <= L, qIn = dq <= L;
    if (pIn != qIn) {
      // Both results are emptied, so a caller that goes on drawing gets nothing instead of half a
      // polygon.
      if (Shadows.count >= kShadowPoolSize) {
        Shadows.overflow = true;
        inside.count = beyond.count = 0;
        return false;
      }
      // t is the weight of p. With dp = 20, dq = 24 and L = 22.21875 it is 0.4453125. The divisor
      // cannot be zero, since the ends lie on different sides of L.
      const double t = (L - dq) / (dp - dq);
      const ShadowVertex &a = Shadows.pool[p], &b = Shadows.pool[q];
      ShadowVertex n;
      n.x = t * a.x + (1 - t) * b.x;
      n.z = t * a.z + (1 - t) * b.z;
      for (int c = 0; c < 3; ++c) n.colour[c] = static_cast<uint32_t>(t * a.colour[c] + (1 - t) * b.colour[c]);
      const uint32_t ni = Shadows.count++;
      Shadows.pool[ni] = n;
      // The crossing vertex goes to both sides, and ahead of q on q's side, which keeps the vertex
      // order of the input polygon in both results.
      if (qIn) {
        inside.Add(ni);
        inside.Add(q);
        beyond.Add(ni);
      } else {
        beyond.Add(ni);
        beyond.Add(q);
        inside.Add(ni);
      }
    } else {
      (qIn ? inside : beyond).Add(q);
    }
    p = q;
  }
  return true;
}

// A polygon of pool vertices at the heights `y` gives, in the ball's shade at 8 bits, Gouraud otherwise.
template <typename Y>
void DrawPart(const uint32_t* v, uint32_t count, int ball, Y y, bool gouraud) {
  if (count <= 2) return;
  std::array<DrawVertex, kMaxClipped> work;
  for (uint32_t i = 0; i < count; ++i) {
    ShadowVertex& s = Shadows.pool[v[i]];
    ViewState.relPoint = {s.x - ViewState.position.x, y(s) - ViewState.position.y, s.z - ViewState.position.z};
    Vec3 c;
    ViewTransformPoint(c);
    work[i] = {static_cast<float>(c.x), static_cast<float>(c.y), static_cast<float>(c.z), 0, 0, 0, 0, s.colour.data()};
    DrawClassifyVertex(work[i]);
  }
  if (gouraud)
    DrawPolyGouraudDither(work.data(), static_cast<int32_t>(count));
  else
    DrawPolyFlatIndexed(work.data(), static_cast<int32_t>(count), (kShadowRamp + Shadows.shade[ball]) & 255);
}

// Zones 1 and 5 are the ends and clip along z; the others clip along x. For zones 0 and -1 the
// cushion stays null, so callers must test the zone before using it.
Clip ClipFor(int32_t zone) {
  Clip c;
  c.zone = zone;
  if (zone <= 0) return c;
  const bool end = zone == 1 || zone == 5;
  c.axis = end ? 2 : 0;
  c.sign = (zone == 2 || zone == 4 || zone == 1) ? -1.0 : 1.0;
  c.line = end ? 44.4375 : 22.21875;
  c.edge = end ? 46.10546875 : 23.88671875;
  c.cushion = &TableGeometry.cushions[static_cast<size_t>(zone - 1)];
  return c;
}

}  // namespace

void ShadowBuild() {
  Shadows.count = 0;
  Shadows.overflow = false;
  for (int b = 0; b < kBallCount; ++b) {
    if (TableBalls[b].state == kBallOffTable) {
      // The block is skipped but still counted, because ShadowDrawBall finds a ball's vertices at
      // ball * 21.
      Shadows.count += kShadowRimPoints + 1;
      continue;
    }
    ShadowBuildBall(b, Shadows.count);
  }
}

// Sets the pool count to the end of this block, which gives up anything stored behind it. Blocks
// therefore have to be built in ascending order and before any clipping.
void ShadowBuildBall(int ball, uint32_t index) {
  if (ball < 0 || ball >= kBallCount || index + kShadowRimPoints + 1 > kShadowPoolSize) return;
  const Vec3& p = TableBalls[ball].pos;
  // The radius is 1 at rest and 75 / 60 = 1.25 at y = -15. From y = -30 upwards it is 0, and the
  // fan shrinks to a point.
  const double r = p.y > -30.0 ? 75.0 / (p.y + 75.0) : 0.0;
  // A ball below its resting height (dropping into a pocket) keeps the ramp's last shade.
  const int32_t s = std::clamp(static_cast<int32_t>(-13.0 * p.y / 30.0), 0, 15);
  uint32_t shade = static_cast<uint32_t>(15 - s), rim = 0;
  if (SceneOptions.shadedTable && PixelFormat.bitsPerPixel > 8) {
    const int style = SceneFile.shadingStyle;
    // A floor for the ramp that depends on the scene's shading style. Centre and rim both respect
    // it, so the fan fades to m instead of 0.
    const uint32_t m = style == 1 ? 6 : style == 2 ? 10 : style == 3 ? 13 : 0;
    shade = std::max(shade, m);
    rim = m;
  }
  Shadows.shade[ball] = shade;
  Shadows.pool[index] = {p.x, p.z, RampColour(shade)};
  const auto rimColour = RampColour(rim);
  for (int k = 0; k < kShadowRimPoints; ++k) {
    const auto& c = TableGeometry.circle20[k];
    Shadows.pool[index + 1 + k] = {p.x + r * c[0], p.z + r * c[1], rimColour};
  }
  Shadows.count = index + kShadowRimPoints + 1;
}

// m becomes the largest overshoot past the four nose lines, and a margin of one unit is allowed on
// either side. At x = 20, z = 0 it is -2.21875, so no clipping is needed; at x = 23 it is 0.78125,
// which gives zone 3.
int32_t ShadowZone(double x, double z) {
  double m = x - 22.21875;
  int32_t zone = 3;
  if (-x - 22.21875 > m) m = -x - 22.21875, zone = 2;
  if (z - 44.4375 > m) m = z - 44.4375, zone = 5;
  if (-z - 44.4375 > m) m = -z - 44.4375, zone = 1;
  if (m + 1 < 0) return -1;
  if (m - 1 > 1.66796875) return 0;
  // The long sides have two cushions each, divided at z = 0.
  if (zone == 3 && z > 0) zone = 6;
  if (zone == 2 && z > 0) zone = 4;
  return zone;
}

void ShadowDrawBall(int ball) {
  if (ball < 0 || ball >= kBallCount || TableBalls[ball].state == kBallOffTable) return;
  const Vec3& p = TableBalls[ball].pos;
  const Clip clip = ClipFor(ShadowZone(p.x, p.z));
  if (clip.zone == 0) return;
  const bool gouraud = PixelFormat.bitsPerPixel > 8;
  const uint32_t base = static_cast<uint32_t>(ball) * (kShadowRimPoints + 1);
  const auto onAxis = [&](const ShadowVertex& v) { return clip.sign * (clip.axis == 0 ? v.x : v.z); };
  const auto cloth = [](const ShadowVertex&) { return 1.0; };
  for (int k = 0; k < kShadowRimPoints; ++k) {
    Poly tri, inside, band, kept, dropped, mouthA, mouthB, rail;
    tri.Add(base);
    tri.Add(base + 1 + static_cast<uint32_t>(k));
    tri.Add(base + 1 + static_cast<uint32_t>((k + 1) % kShadowRimPoints));
    ShadowPart& part = Shadows.railParts[static_cast<size_t>(ball)][static_cast<size_t>(k)];
    // Cleared before any clipping, so a triangle that yields no rail piece does not keep the one
    // from an earlier frame.
    part.count = 0;
    if (clip.zone == -1) {
      // First cut at the nose line, then at the back edge; what lies beyond the edge is discarded.
      // If the first cut leaves no band, inside already holds the whole triangle.
      inside = tri;
    } else if (Split(tri, onAxis, clip.line, inside, band) && band.count &&
               Split(band, onAxis, clip.edge, kept, dropped) && kept.count) {
      const TableCushion& c = *clip.cushion;
      const auto jawA = [&](const ShadowVertex& v) { return c.jawNormalA[0] * v.x + c.jawNormalA[1] * v.z; };
      const auto jawB = [&](const ShadowVertex& v) { return c.jawNormalB[0] * v.x + c.jawNormalB[1] * v.z; };
      Poly between;
      // The band is cut by the two jaw lines. What falls beyond either one is drawn at cloth
      // height with the inside part; only the piece between them is kept for the cushion top.
      if (Split(kept, jawA, c.offsetA, between, mouthA) && between.count && Split(between, jawB, c.offsetB, rail, mouthB)) {
        part.count = std::min<uint32_t>(rail.count, kShadowPartCapacity);
        std::copy_n(rail.v.begin(), part.count, part.v.begin());
      }
    }
    DrawPart(inside.v.data(), inside.count, ball, cloth, gouraud);
    DrawPart(mouthA.v.data(), mouthA.count, ball, cloth, gouraud);
    DrawPart(mouthB.v.data(), mouthB.count, ball, cloth, gouraud);
  }
}

void ShadowDrawFlying(int ball) {
  if (ball < 0 || ball >= kBallCount) return;
  const Vec3& p = TableBalls[ball].pos;
  const Clip clip = ClipFor(ShadowZone(p.x, p.z));
  if (clip.zone <= 0) return;
  const auto& [a, b, c] = clip.cushion->topPlane;
  const Vec3& cam = ViewState.position;
  // Skipped when the camera is on the far side of the cushion's top plane.
  if (a * (clip.axis == 2 ? cam.z : cam.x) + b * cam.y < c) return;
  const bool gouraud = SceneOptions.perPixelBalls && PixelFormat.bitsPerPixel > 8;
  // Copies of the plane's terms: structured bindings cannot be captured by every compiler we build with.
  const auto top = [&clip, a = a, b = b, c = c](const ShadowVertex& v) {
    // Solves a * h + b * y = c for y, with h the coordinate across the cushion, so b must not be
    // zero.
    return (c - a * (clip.axis == 2 ? v.z : v.x)) / b;
  };
  for (const ShadowPart& part : Shadows.railParts[static_cast<size_t>(ball)])
    DrawPart(part.v.data(), part.count, ball, top, gouraud);
}
