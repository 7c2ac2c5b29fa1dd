/*
 * Polygons pass through three stages: a front-end lists pointers to the caller's vertices, Entry
 * sorts the polygon into rejected, whole or cut by its outcodes, and DrawClipPolygon cuts it plane
 * by plane before the renderer call. Vertices must be classified first, because the outcodes steer
 * everything and a vertex gets its screen position only once its outcode is zero. Working lists,
 * new vertices and their attributes live in the one Clipper record, so each cut polygon overwrites
 * the last one's.
 */
#include "render/clipper.h"

#include "display/palette.h"
#include "render/renderer_calls.h"
#include "render/view.h"

#include <algorithm>
#include <bit>
#include <cmath>

ClipperState Clipper;

namespace {

struct Plane {
  uint32_t bit;
  uint32_t laterBits;  // the planes a vertex made on this one is tested against
};
// The order matters: passes run front to back through this table, so laterBits may name only
// planes further down. A bit for an earlier plane would never be clipped away, and its vertex
// would stay unprojected.
constexpr Plane kPlanes[5] = {{kOutNear, kOutLeft | kOutRight | kOutTop | kOutBottom},
                              {kOutLeft, kOutTop | kOutBottom},
                              {kOutRight, kOutTop | kOutBottom},
                              {kOutTop, 0},
                              {kOutBottom, 0}};

// The plane function: inside when not negative.
float Distance(uint32_t bit, const DrawVertex& v) {
  // Not a true distance, but linear along an edge, which is all the interpolation needs. With
  // slopeLeft 0.5 and z 4, x = -2 gives 0 and counts as inside, while x = -3 gives -1 and is
  // outside.
  const ViewStateRecord& s = ViewState;
  switch (bit) {
    case kOutNear: return v.z - s.nearZ;
    case kOutLeft: return v.x + s.slopeLeft * v.z;
    case kOutRight: return s.slopeRight * v.z - v.x;
    case kOutTop: return v.y + s.slopeTop * v.z;
    default: return s.slopeBottom * v.z - v.y;
  }
}

DrawVertex* Interpolate(const DrawVertex& a, const DrawVertex& b, const Plane& plane) {
  const float da = Distance(plane.bit, a), db = Distance(plane.bit, b);
  // One end is negative and the other is not, so the divisor cannot be zero. With da = 3 and db =
  // -1, t is 0.75. Cutting in camera space, before the divide by z, keeps the attributes linear in
  // t.
  const float t = da / (da - db);
  const int index = Clipper.createdCount++;
  DrawVertex& v = Clipper.created[index];
  v.x = a.x + t * (b.x - a.x);
  v.y = a.y + t * (b.y - a.y);
  v.z = a.z + t * (b.z - a.z);
  auto& slot = Clipper.attributes[index];
  v.attributes = slot.data();
  if (Clipper.kind == ClipAttributes::Colour) {
    const auto* ca = static_cast<const int32_t*>(a.attributes);
    const auto* cb = static_cast<const int32_t*>(b.attributes);
    for (int k = 0; k < 3; ++k) {
      const float c = static_cast<float>(ca[k]) + t * static_cast<float>(cb[k] - ca[k]);
      slot[k] = static_cast<uint32_t>(static_cast<int32_t>(std::lrint(c)));
    }
  } else if (Clipper.kind == ClipAttributes::Texture) {
    const auto* ua = static_cast<const float*>(a.attributes);
    const auto* ub = static_cast<const float*>(b.attributes);
    // Texture coordinates are floats kept as raw bits in the integer slots; converting them to
    // integers would lose the fractions.
    for (int k = 0; k < 2; ++k) slot[k] = std::bit_cast<uint32_t>(ua[k] + t * (ub[k] - ua[k]));
  } else {
    v.attributes = nullptr;
  }
  v.outcode = 0;
  for (const Plane& later : kPlanes)
    if ((plane.laterBits & later.bit) && Distance(later.bit, v) < 0) v.outcode |= later.bit;
  Clipper.planes |= v.outcode;
  // Projected here only if no later plane will cut it off; otherwise a later pass drops it. Every
  // vertex that survives all passes therefore has a screen position.
  if (v.outcode == 0) DrawProjectVertex(v);
  return &v;
}

// One Sutherland-Hodgman pass from one working list into the other.
int32_t ClipPlane(const DrawVertex* const* in, int32_t n, DrawVertex** out, const Plane& plane) {
  int32_t count = 0;
  // Starting from the last vertex covers the closing edge. If only A of triangle A, B, C is
  // outside, the output is the cut on CA, the cut on AB, B, C: four vertices.
  const DrawVertex* previous = in[n - 1];
  for (int32_t i = 0; i < n; ++i) {
    // Only a polygon that is not convex can outgrow the working storage; it is not drawn.
    if (count > kClipCapacity - 2 || Clipper.createdCount >= kClipCapacity) return 0;
    const DrawVertex* current = in[i];
    const bool previousIn = (previous->outcode & plane.bit) == 0, currentIn = (current->outcode & plane.bit) == 0;
    if (previousIn != currentIn) out[count++] = Interpolate(*previous, *current, plane);
    if (currentIn) out[count++] = const_cast<DrawVertex*>(current);
    previous = current;
  }
  return count;
}

template <typename Draw>
void Entry(DrawVertex** list, int32_t n, ClipAttributes kind, bool cull, Draw draw) {
  if (n < 3 || n > kClipMaxInput) return;  // a polygon too large for the working lists is not drawn
  uint32_t all = 0xFF, any = 0;
  for (int32_t i = 0; i < n; ++i) {
    // A bit common to all vertices rejects the polygon: outcodes 2, 2, 6 leave 2. Outcodes 2, 4, 0
    // leave none, and any = 6 selects the left and right passes. Bits above the five frustum
    // planes can only reject, as no pass exists for them.
    all &= list[i]->outcode & 0xFF;
    any |= list[i]->outcode & 0xFF;
  }
  if (all) return;
  if (any == 0) {
    if (!cull || DrawFacesViewer(list)) draw(list, n);
    return;
  }
  Clipper.planes = any;
  Clipper.kind = kind;
  Clipper.createdCount = 0;
  const int32_t count = DrawClipPolygon(list, n);
  if (count < 3) return;
  DrawVertex** clipped = Clipper.lists[0].data();
  if (!cull || DrawFacesViewer(clipped)) draw(clipped, count);
}

DrawVertex** FrontList(DrawVertex* vertices, int32_t n) {
  // The list stops at its capacity while callers pass on the full n; Entry refuses such a count
  // before reading the list.
  for (int32_t i = 0; i < n && i < kClipCapacity; ++i) Clipper.frontList[i] = &vertices[i];
  return Clipper.frontList.data();
}

// The face's vertices with their (u, v) pairs as attributes.
DrawVertex** FaceList(const SceneFaceCompanion& face, DrawVertex* vertices) {
  const uint32_t n = std::min<uint32_t>(face.vertexCount, kClipCapacity);
  for (uint32_t i = 0; i < n; ++i) {
    const SceneTexVertex& ref = face.vertices[i];
    Clipper.frontUV[i] = {ref.u, ref.v};
    DrawVertex* v = &vertices[ref.index];
    // Vertices are shared between faces but (u, v) pairs belong to a face, so the pointer is set
    // again for each face and holds only until the next one is listed.
    v->attributes = Clipper.frontUV[i].data();
    Clipper.frontList[i] = v;
  }
  return Clipper.frontList.data();
}

void DrawWithMaterial(DrawVertex** list, int32_t n, const SceneMaterial& m) {
  // A material without a texture (its set missing or gone) is drawn flat rather than not at all.
  if (m.type == kSceneMaterialFlat || !ViewState.texturedDraw || m.texture == 0)
    DrawClipPolyFlat(list, n, m.colour);
  else if (m.type == kSceneMaterialTextured)
    DrawClipPolyTexture(list, n, m.texture);
  else
    DrawClipPolyTextureTrans(list, n, m.texture);
}

}  // namespace

// Overwrites the whole outcode, so bits for other planes must be added afterwards. A vertex
// outside keeps its old sx and sy.
void DrawClassifyVertex(DrawVertex& v) {
  v.outcode = 0;
  for (const Plane& plane : kPlanes)
    if (Distance(plane.bit, v) < 0) v.outcode |= plane.bit;
  if (v.outcode == 0) DrawProjectVertex(v);
}

// Divides by z unchecked, so it is called here only for vertices that passed the near plane. With
// x = 1, z = 2, scaleX = 100 and centreX = 160, the result is pixel 210, stored as 13762560.
void DrawProjectVertex(DrawVertex& v) {
  const ViewStateRecord& s = ViewState;
  v.w = 1.0f / v.z;
  v.sx = static_cast<int32_t>(std::lrint(static_cast<double>(v.x * v.w * s.scaleX + s.centreX) * 65536.0));
  v.sy = static_cast<int32_t>(std::lrint(static_cast<double>(v.y * v.w * s.scaleY + s.centreY) * 65536.0));
}

bool DrawFacesViewer(DrawVertex* const* list) {
  const DrawVertex &a = *list[0], &b = *list[1], &c = *list[2];
  const auto f = [](int32_t v) { return static_cast<float>(v); };
  // Computed in float because products of 16-bit-fraction coordinates overflow 32 bits. Points
  // (0,0), (0,1), (1,1) give 1 and are kept; (0,0), (1,0), (1,1) give -1 and are dropped.
  return (f(b.sx) - f(a.sx)) * (f(b.sy) - f(c.sy)) - (f(b.sx) - f(c.sx)) * (f(b.sy) - f(a.sy)) >= 0.0f;
}

// The result ends in the first working list.
int32_t DrawClipPolygon(DrawVertex** list, int32_t n) {
  auto& first = Clipper.lists[0];
  auto& second = Clipper.lists[1];
  for (int32_t i = 0; i < n; ++i) first[i] = list[i];
  for (const Plane& plane : kPlanes) {
    if (!(Clipper.planes & plane.bit)) continue;
    Clipper.planes &= ~plane.bit;
    if (n < 3) break;
    n = ClipPlane(first.data(), n, second.data(), plane);
    // Swaps the contents, not the references, so the newest list is in lists[0] however many
    // passes ran.
    first.swap(second);
  }
  return n < 3 ? 0 : n;
}

void DrawClipPolyFlat(DrawVertex** list, int32_t n, uint32_t colour) {
  Entry(list, n, ClipAttributes::None, true, [&](DrawVertex** l, int32_t c) { RndPolyFlat(l, c, colour); });
}

void DrawClipPolyShaded(DrawVertex** list, int32_t n, uint32_t colour, RndSpanRoutine spans) {
  Entry(list, n, ClipAttributes::None, false, [&](DrawVertex** l, int32_t c) { RndPolyShaded(l, c, colour, spans); });
}

// Attributes must point to three int32 values per vertex, read whenever an edge is cut.
void DrawClipPolyGouraud(DrawVertex** list, int32_t n) {
  Entry(list, n, ClipAttributes::Colour, true, [&](DrawVertex** l, int32_t c) { RndPolyGouraud(l, c); });
}

void DrawClipPolyGouraudDither(DrawVertex** list, int32_t n) {
  Entry(list, n, ClipAttributes::Colour, true, [&](DrawVertex** l, int32_t c) { RndPolyGouraudDither(l, c); });
}

// Attributes must point to two floats, u and v, per vertex.
void DrawClipPolyTexture(DrawVertex** list, int32_t n, uint32_t texture) {
  Entry(list, n, ClipAttributes::Texture, true, [&](DrawVertex** l, int32_t c) { RndPolyTexture(l, c, texture); });
}

void DrawClipPolyTextureTrans(DrawVertex** list, int32_t n, uint32_t texture) {
  Entry(list, n, ClipAttributes::Texture, true,
        [&](DrawVertex** l, int32_t c) { RndPolyTextureTrans(l, c, texture); });
}

void DrawPolyFlatIndexed(DrawVertex* vertices, int32_t n, uint32_t paletteIndex) {
  // Only the low eight bits select the colour, so index 300 looks up 44.
  DrawClipPolyFlat(FrontList(vertices, n), n, ColorLookup[paletteIndex & 0xFF]);
}

void DrawPolyGouraudDither(DrawVertex* vertices, int32_t n) { DrawClipPolyGouraudDither(FrontList(vertices, n), n); }

void DrawPolyMaterial(DrawVertex* vertices, int32_t n, const SceneMaterial& material) {
  DrawWithMaterial(FrontList(vertices, n), n, material);
}

void DrawFace(const SceneFaceCompanion& face, DrawVertex* vertices) {
  DrawWithMaterial(FaceList(face, vertices), static_cast<int32_t>(face.vertexCount), *face.material);
}

void DrawFaceShaded(const SceneFaceCompanion& face, DrawVertex* vertices, RndSpanRoutine spans) {
  DrawClipPolyShaded(FaceList(face, vertices), static_cast<int32_t>(face.vertexCount), face.material->colour, spans);
}
