/*
 * Draws objects only where the table's outline does not cover them. SceneBuildSilhouette picks the
 * outline edges of a box from the camera's position and makes one plane through the camera for
 * each. The face routine then peels a polygon plane by plane: the part outside the current plane
 * is drawn, the remainder goes on to the next, and what is inside all of them is dropped. The
 * planes must be rebuilt whenever the camera moves or turns, since they are kept in camera space.
 */
#include "render/silhouette.h"

#include "render/clipper.h"
#include "render/scene_post_load.h"
#include "render/scene_walk.h"
#include "render/view.h"

#include <algorithm>
#include <array>

SilhouetteState Silhouette;

namespace {

constexpr double kBoxX = 27.222213745117, kBoxNearZ = -46.10546875, kBoxFarZ = 42.76953125;
constexpr double kBoxTop = -0.36283874511719;
// The drawn pieces reach this far into the silhouette, so that no seam shows where the table meets them.
constexpr float kOverlap = 0.5f;

// Corners T1..T4 (+x +z, -x +z, -x -z, +x -z) then B1..B4 below them.
enum Corner { T1, T2, T3, T4, B1, B2, B3, B4 };

// zone is a bit code: 8 or 4 for a camera beyond +x or -x, 2 or 1 for one beyond +z or -z. Each
// edge starts at the corner where the previous one ended, so all plane normals face the same way
// round the outline.
struct Edges {
  int zone;
  std::array<std::array<Corner, 2>, 6> edges;
  int count;
};
constexpr Edges kZones[] = {
    {0, {{{T1, T2}, {T2, T3}, {T3, T4}, {T4, T1}}}, 4},
    {1, {{{T1, T2}, {T2, T3}, {T3, B3}, {B3, B4}, {B4, T4}, {T4, T1}}}, 6},
    {2, {{{T1, B1}, {B1, B2}, {B2, T2}, {T2, T3}, {T3, T4}, {T4, T1}}}, 6},
    {4, {{{T1, T2}, {T2, B2}, {B2, B3}, {B3, T3}, {T3, T4}, {T4, T1}}}, 6},
    {5, {{{T1, T2}, {T2, B2}, {B2, B3}, {B3, B4}, {B4, T4}, {T4, T1}}}, 6},
    {6, {{{T1, B1}, {B1, B2}, {B2, B3}, {B3, T3}, {T3, T4}, {T4, T1}}}, 6},
    {8, {{{T1, T2}, {T2, T3}, {T3, T4}, {T4, B4}, {B4, B1}, {B1, T1}}}, 6},
    {9, {{{T1, T2}, {T2, T3}, {T3, B3}, {B3, B4}, {B4, B1}, {B1, T1}}}, 6},
    {10, {{{T2, T3}, {T3, T4}, {T4, B4}, {B4, B1}, {B1, B2}, {B2, T2}}}, 6},
};

Vec3 CornerPoint(Corner c) {
  const double y = c >= B1 ? ScenePostLoad.tableBottom : kBoxTop;
  // The bottom corners follow the top ones in the same order, so c % 4 selects x and z for both.
  switch (c % 4) {
    case 0: return {kBoxX, y, kBoxFarZ};
    case 1: return {-kBoxX, y, kBoxFarZ};
    case 2: return {-kBoxX, y, kBoxNearZ};
    default: return {kBoxX, y, kBoxNearZ};
  }
}

// A face's vertex while it is clipped: its world position, so that a new vertex is transformed like the rest.
struct ClipVertex {
  DrawVertex v;
  Vec3 world;
  std::array<float, 2> uv;
};
using ClipPolygon = std::array<ClipVertex, kClipCapacity>;

double PlaneDistance(int k, const DrawVertex& v) {
  const Vec3& n = Silhouette.planes[k];
  return n.x * v.x + n.y * v.y + n.z * v.z;
}

// t = 0 gives a and t = 1 gives b. Only the world position and the texture coordinates are
// interpolated; the caller has to fill v by transforming world.
ClipVertex Between(const ClipVertex& a, const ClipVertex& b, double t) {
  ClipVertex c;
  c.world = VecAdd(a.world, VecScale(VecSub(b.world, a.world), t));
  const auto f = static_cast<float>(t);
  c.uv = {a.uv[0] + f * (b.uv[0] - a.uv[0]), a.uv[1] + f * (b.uv[1] - a.uv[1])};
  return c;
}

void Draw(ClipPolygon& piece, int n, const SceneMaterial& material) {
  if (n < 3) return;
  std::array<DrawVertex, kClipCapacity> vertices;
  for (int i = 0; i < n; ++i) {
    vertices[i] = piece[i].v;
    // Set only now, because the vertices are copied between polygons while clipping and a pointer
    // set earlier would still refer to the old copy. piece must outlive the draw call.
    vertices[i].attributes = piece[i].uv.data();
  }
  DrawPolyMaterial(vertices.data(), n, material);
}

// Draws the part of the polygon outside plane k (with the overlap) and leaves the rest in it; its count.
int ClipFace(int k, ClipPolygon& polygon, int n, const SceneMaterial& material) {
  const uint32_t bit = kSilhouetteFirstBit << k;
  const uint32_t planeBits = SceneSilhouetteInside();
  ClipPolygon drawn, rest;
  int nd = 0, nr = 0;
  // One pass can add two vertices to either polygon, hence the reserve of two.
  for (int i = 0; i < n && nd < kClipCapacity - 2 && nr < kClipCapacity - 2; ++i) {
    const ClipVertex& cur = polygon[i];
    const ClipVertex& prev = polygon[(i + n - 1) % n];
    const double dc = PlaneDistance(k, cur.v), dp = PlaneDistance(k, prev.v);
    // The side is read from the outcode, not from the distances, so each vertex must have been
    // through the clipping transform with the current planes.
    const bool curIn = cur.v.outcode & bit, prevIn = prev.v.outcode & bit;
    if (curIn != prevIn) {
      // With dc = -1 and dp = 3 the crossing is a quarter of the way from cur to prev. It is
      // transformed with outcodes because the later planes will test it.
      ClipVertex exact = Between(cur, prev, dc / (dc - dp));
      SceneTransformVerticesClip(&exact.world, &exact.v, 1);
      rest[nr++] = exact;
      // Aims for the point at distance -0.5: in the same example t is 0.125. The clamp stops at
      // the end of an edge that does not reach so deep.
      const double t = std::clamp((dc + kOverlap) / (dc - dp), 0.0, 1.0);
      ClipVertex overlap = Between(cur, prev, t);
      SceneTransformVertices(&overlap.world, &overlap.v, 1);
      drawn[nd++] = overlap;
    }
    if (curIn) {
      rest[nr++] = cur;
    } else {
      drawn[nd] = cur;
      // The silhouette bits have done their work for this piece. Clearing them leaves only the
      // remaining outcode bits for the drawing call.
      drawn[nd++].v.outcode &= ~planeBits;
    }
  }
  Draw(drawn, nd, material);
  // Replaced only after the loop, which still reads prev and cur from the old polygon.
  polygon = rest;
  return nr;
}

}  // namespace

// The normal is found in world space and then expressed in the camera's axes. Since the plane
// passes through the camera, it needs no constant term, and a plain dot product gives the
// distance.
Vec3 SceneSilhouettePlane(const Vec3& a, const Vec3& b) {
  const Vec3& c = ViewState.position;
  Vec3 n;
  VecCross(VecSub(a, c), VecSub(b, c), n);
  Vec3 camera{VecDot(ViewState.right, n), VecDot(ViewState.up, n), VecDot(ViewState.view, n)};
  VecNormalize(camera);
  return camera;
}

void SceneBuildSilhouette() {
  const Vec3& c = ViewState.position;
  // A camera within the box's x and z range gives zone 0, the four top edges. The height is not
  // tested here, so the camera has to be above the box top.
  int zone = c.x > kBoxX ? 8 : c.x < -kBoxX ? 4 : 0;
  zone |= c.z > kBoxFarZ ? 2 : c.z < kBoxNearZ ? 1 : 0;
  for (const Edges& e : kZones) {
    if (e.zone != zone) continue;
    Silhouette.count = e.count;
    for (int k = 0; k < e.count; ++k)
      Silhouette.planes[k] = SceneSilhouettePlane(CornerPoint(e.edges[k][0]), CornerPoint(e.edges[k][1]));
  }
}

uint32_t SceneSilhouetteCode(const DrawVertex& v) {
  uint32_t code = 0;
  for (int k = 0; k < Silhouette.count; ++k)
    if (PlaneDistance(k, v) < 0) code |= kSilhouetteFirstBit << k;
  return code;
}

// Four planes give 15 * 32 = 480, six give 63 * 32 = 2016.
uint32_t SceneSilhouetteInside() { return ((1u << Silhouette.count) - 1) * kSilhouetteFirstBit; }

void SceneDrawObjectSilhouette(const SceneObject& object) {
  if (&object == SceneFile.special) return;
  if (object.kind == 7 && ViewState.texturedDraw) return;
  if ((object.drawType & 7) >= 3) return;
  const SceneVertexList& list = *object.vertices;
  // A list with this flag is not transformed here, so its work vertices must already be current,
  // outcodes included.
  if (list.count != 0 && !(list.flags & 8)) SceneTransformVerticesClip(list.positions, list.work, list.count);
  SceneDrawFacesSilhouette(object);
}

void SceneDrawFacesSilhouette(const SceneObject& object) {
  const SceneNormalList& normals = *object.normals;
  const SceneVertexList& list = *object.vertices;
  ClipPolygon polygon;
  for (int16_t f = 0; f < object.faceCount; ++f) {
    const SceneFace& face = object.faces[f];
    // The usual facing test: the face is drawn only if its plane distance is below the value held
    // for its normal.
    if (!(face.distance < normals.values[face.faceWord & 0xFF])) continue;
    const SceneFaceCompanion& companion = object.companions[f];
    const int n = static_cast<int>(std::min<uint32_t>(companion.vertexCount, kClipMaxInput));
    for (int i = 0; i < n; ++i) {
      const SceneTexVertex& ref = companion.vertices[i];
      polygon[i] = {list.work[ref.index], list.positions[ref.index], {ref.u, ref.v}};
    }
    int left = n;
    // Stops early once nothing is left. Whatever survives the last plane lies behind the table and
    // is not drawn.
    for (int k = 0; k < Silhouette.count && left > 0; ++k) left = ClipFace(k, polygon, left, *companion.material);
  }
}
