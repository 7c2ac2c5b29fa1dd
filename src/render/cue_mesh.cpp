/*
 * Cuts the cue's polygons into lists by planes and draws the lists around the rest of the scene in
 * an order chosen from the camera's place. SceneCueReset refills list 0 and drops old split
 * vertices; the splits then move polygon parts between lists and append crossing vertices to the
 * shared positions; the first draw takes the positions to camera space. A frame therefore resets,
 * splits and only then draws. One order code shares pieces 2, 6 and 8 between SceneDrawOrdered and
 * SceneDrawBallsNode, while list 0 can also be drawn in slabs between sorted depth cuts.
 */
#include "render/cue_mesh.h"

#include "physics/table_geometry.h"
#include "render/clipper.h"
#include "render/draw_list.h"
#include "render/frame.h"
#include "render/renderer_binding.h"
#include "render/renderer_calls.h"
#include "render/scene_walk.h"
#include "render/view.h"

#include <algorithm>
#include <cmath>

SceneCueState SceneCue;

namespace {

constexpr double kCornerX = 23.88671875, kCornerZ = 46.10546875, kSideBack = 24.956589;

// One hexagonal ring at z along the cue. r is the distance of the two corners on the x axis, and
// (x, y) is the corner 60 degrees round: r = 0.5 gives x = 0.25 and y = 0.433.
struct Ring {
  double z, r, x, y;
};
constexpr Ring kRings[kCueRings] = {{50.6640625, 0.5, 0.25, 0.432998657},
                                    {32.890625, 0.397308349, 0.198654174, 0.344055175},
                                    {1.0, 0.194442749, 0.097335815, 0.168380737},
                                    {0.125, 0.188278198, 0.094131469, 0.163040161},
                                    {0.0, 0.1875, 0.09375, 0.162368774}};

// The double modulo wraps j into 0..5, so that side 5 closes the ring: Vertex(1, 6) is 6, the same
// as Vertex(1, 0).
int Vertex(int ring, int j) { return 6 * ring + (j % 6 + 6) % 6; }

// The built-in polygons without coordinates: four quads per side, butt to tip, then the two caps.
std::array<CuePolygon, kCueBuiltInPolygons> BuiltInPolygons() {
  std::array<CuePolygon, kCueBuiltInPolygons> polygons{};
  int p = 0;
  for (int s = 0; s < 6; ++s)
    for (int k = 0; k < 4; ++k) {
      // Quad k of side s lands at 4 * s + k and the caps at 24 and 25; Transform,
      // SceneSetTexCoords and GroupNormals rely on these places.
      CuePolygon& q = polygons[p++];
      q.group = static_cast<uint32_t>(s);
      q.material = static_cast<uint32_t>(k);
      q.count = 4;
      q.refs[0].index = Vertex(k, s + 1);
      q.refs[1].index = Vertex(k, s);
      q.refs[2].index = Vertex(k + 1, s);
      q.refs[3].index = Vertex(k + 1, s + 1);
    }
  CuePolygon& butt = polygons[p++];
  butt = {6, 4, 6, {}};
  for (int j = 0; j < 6; ++j) butt.refs[j].index = Vertex(0, j);
  CuePolygon& tip = polygons[p++];
  tip = {7, 3, 6, {}};
  // The tip runs through its ring backwards, so that the cross product over its first three
  // vertices points into the cue, as it does at the butt.
  for (int j = 0; j < 6; ++j) tip.refs[j].index = Vertex(4, 5 - j);
  return polygons;
}

double Coordinate(const Vec3& p, int axis) { return axis == 0 ? p.x : axis == 1 ? p.y : p.z; }

// Splits one polygon by c(position) >= value into a and b; the crossing vertices are added to the positions.
// A part that would outgrow a polygon is dropped, and the overflow noted.
template <typename Side>
void SplitPolygon(const CuePolygon& p, Side c, double value, CuePolygon& a, CuePolygon& b) {
  a = b = p;
  a.count = b.count = 0;
  const auto add = [](CuePolygon& part, const CueRef& ref) {
    if (part.count < kCueMaxRefs)
      part.refs[part.count++] = ref;
    else
      SceneCue.overflow = true;
  };
  for (uint32_t i = 0; i < p.count; ++i) {
    const CueRef& r0 = p.refs[i];
    const CueRef& r1 = p.refs[(i + 1) % p.count];
    const double c0 = c(SceneCue.positions[r0.index]), c1 = c(SceneCue.positions[r1.index]);
    // A corner goes to one side, and a crossing edge gives the same new vertex to both, which
    // keeps the parts joined: corner values 0, 0, 10, 10 cut at 4 make two quads.
    add(c0 >= value ? a : b, r0);
    if ((c0 >= value) == (c1 >= value)) continue;
    if (SceneCue.positions.size() >= kCueMaxPositions) {
      SceneCue.overflow = true;
      continue;
    }
    // The ends lie on different sides here, so the divisor is not zero. From c0 = 2 to c1 = 10
    // with value 4, t is 0.25, and position, u and v all move a quarter of the way.
    const double t = (value - c0) / (c1 - c0);
    const Vec3& q0 = SceneCue.positions[r0.index];
    const Vec3& q1 = SceneCue.positions[r1.index];
    // q0 and q1 refer into the vector that grows here, so they must not be used after the push.
    SceneCue.positions.push_back(VecAdd(q0, VecScale(VecSub(q1, q0), t)));
    const auto tf = static_cast<float>(t);
    const CueRef crossing{static_cast<int32_t>(SceneCue.positions.size() - 1), r0.u + tf * (r1.u - r0.u),
                          r0.v + tf * (r1.v - r0.v)};
    add(a, crossing);
    add(b, crossing);
  }
}

// keepA: the list keeps the parts with c >= value, newList takes the others; else the other way round.
template <typename Side>
void Split(int list, int newList, Side c, double value, bool keepA) {
  std::vector<CuePolygon> kept;
  // newList must not be list itself, since the loop walks one while it appends to the other. What
  // newList already holds stays in it.
  std::vector<CuePolygon>& beyond = SceneCue.lists[newList];
  for (const CuePolygon& p : SceneCue.lists[list]) {
    CuePolygon a, b;
    SplitPolygon(p, c, value, a, b);
    CuePolygon* parts[2] = {keepA ? &a : &b, keepA ? &b : &a};
    // A polygon wholly on one side leaves the other part with no vertices, and this test keeps
    // that part out of the lists.
    if (parts[0]->count >= 3) kept.push_back(*parts[0]);
    if (parts[1]->count >= 3) beyond.push_back(*parts[1]);
  }
  SceneCue.lists[list] = std::move(kept);
}

void SplitAxis(int list, int newList, int axis, double value) {
  SceneCueSplitAxis(list, newList, axis, value);
}

void SplitJaw(int list, int newList) {
  // Half cushion h is end h % 2 of cushion h / 2, so h = 7 reads offsets[3][1].
  const int h = std::clamp(SceneCue.crossedHalfCushion, 0, 11);
  const auto& n = TableGeometry.cushionJawNormals[h];
  SceneCueSplitLine(list, newList, n[0], n[1], TableGeometry.cushionJawOffsets[h / 2][h % 2]);
}

bool Empty(int list) { return SceneCue.lists[list].empty(); }

void Transform() {
  // The splits have to be finished by the first draw: a vertex added after the transform has no
  // camera copy until another one is pending.
  if (!SceneCue.transformPending) return;
  SceneCue.transformPending = false;
  SceneCue.camera.resize(SceneCue.positions.size());
  SceneTransformVertices(SceneCue.positions.data(), SceneCue.camera.data(), static_cast<int32_t>(SceneCue.positions.size()));
  for (int g = 0; g < kCueGroups; ++g) {
    // One test serves a whole group, with a vertex of its first polygon standing for the plane.
    // The normals point into the cue, so a product of zero or more means that the camera sees the
    // face from behind or edge-on.
    const CuePolygon& first = SceneCue.builtIn[g < 6 ? 4 * g : 24 + (g - 6)];
    const Vec3 toCamera = VecSub(ViewState.position, SceneCue.positions[first.refs[0].index]);
    SceneCue.backFacing[g] = VecDot(toCamera, SceneCue.normals[g]) >= 0.0 ? 1 : 0;
  }
}

// Draws a polygon of camera-space vertices with their (u, v) pairs.
void DrawWork(const CuePolygon& p, std::array<DrawVertex, kClipCapacity>& work, uint32_t count,
              std::array<std::array<float, 2>, kClipCapacity>& uv) {
  // The pointers are set last, because clipping moves vertices between arrays and would leave them
  // pointing at another vertex's pair.
  for (uint32_t i = 0; i < count; ++i) work[i].attributes = uv[i].data();
  DrawPolyMaterial(work.data(), static_cast<int32_t>(count), SceneCue.materials[p.material]);
}

// With overdraw off and the near value of the walk's start.
template <typename Each>
void EachFrontPolygon(int k, Each each) {
  RndSetOverdraw(0);
  // The swaps come as a pair, the second undoing the first. Transform stands between them so that
  // a pending transform works with that near value.
  SceneNearSwap();
  Transform();
  for (const CuePolygon& p : SceneCue.lists[k])
    if (!SceneCue.backFacing[p.group]) each(p);
  SceneNearSwap();
  RndSetOverdraw(1);
}

double CutDistance(const CueCut& cut, const DrawVertex& v) {
  return cut.normal.x * v.x + cut.normal.y * v.y + cut.normal.z * v.z + cut.offset;
}

// Keeps the part of a polygon with d >= 0 (or < 0 when below), interpolating position and (u, v).
uint32_t ClipToCut(const CueCut& cut, bool above, std::array<DrawVertex, kClipCapacity>& in,
                   std::array<std::array<float, 2>, kClipCapacity>& inUV, uint32_t n,
                   std::array<DrawVertex, kClipCapacity>& out, std::array<std::array<float, 2>, kClipCapacity>& outUV) {
  uint32_t count = 0;
  // A step adds at most two vertices, and the bound stops the loop while there is still room for
  // both.
  for (uint32_t i = 0; i < n && count + 2 < kClipCapacity; ++i) {
    const uint32_t j = (i + 1) % n;
    const double d0 = CutDistance(cut, in[i]), d1 = CutDistance(cut, in[j]);
    const bool inside0 = above ? d0 >= 0 : d0 < 0, inside1 = above ? d1 >= 0 : d1 < 0;
    if (inside0) {
      out[count] = in[i];
      outUV[count++] = inUV[i];
    }
    if (inside0 == inside1) continue;
    // The ends lie on different sides of the cut, so d0 - d1 is not zero; d0 = 3 and d1 = -1 give
    // t = 0.75.
    const auto t = static_cast<float>(d0 / (d0 - d1));
    DrawVertex& v = out[count];
    v = {in[i].x + t * (in[j].x - in[i].x), in[i].y + t * (in[j].y - in[i].y), in[i].z + t * (in[j].z - in[i].z),
         0, 0, 0, 0, nullptr};
    DrawClassifyVertex(v);
    outUV[count++] = {inUV[i][0] + t * (inUV[j][0] - inUV[i][0]), inUV[i][1] + t * (inUV[j][1] - inUV[i][1])};
  }
  return count;
}

void PieceRoutine(uint32_t k) { SceneCueDrawPiece(static_cast<int>(k)); }

void Pieces(std::initializer_list<int> pieces) {
  for (int k : pieces) SceneCueDrawRecordedPiece(k);
}

}  // namespace

const std::array<Vec3, kCueModelVertices>& SceneCueModel() {
  static const std::array<Vec3, kCueModelVertices> model = [] {
    std::array<Vec3, kCueModelVertices> m{};
    for (int r = 0; r < kCueRings; ++r) {
      const Ring& g = kRings[r];
      // The corners go round from (-x, -y), with j = 2 and j = 5 on the x axis. Side s joins
      // corners s and s + 1, so the order has to stay a walk round the ring.
      const double xy[6][2] = {{-g.x, -g.y}, {g.x, -g.y}, {g.r, 0}, {g.x, g.y}, {-g.x, g.y}, {-g.r, 0}};
      for (int j = 0; j < 6; ++j) m[6 * r + j] = {xy[j][0], xy[j][1], g.z};
    }
    return m;
  }();
  return model;
}

// The last two quads of a side and the tip keep u = v = 0, as their materials are flat. The lists
// hold copies of the polygons, so new coordinates reach the drawing with the next SceneCueReset.
// Texture handles are not touched.
void SceneSetTexCoords() {
  const bool hw = DrvFlags.direct3DScene != 0;
  SceneCue.builtIn = BuiltInPolygons();
  for (int s = 0; s < 6; ++s) {
    CuePolygon& q0 = SceneCue.builtIn[4 * s];
    const float u0 = hw ? 1.0f : 0.05859375f;
    const float uv0[4][2] = {{u0, 1}, {0, 1}, {0, 0}, {u0, 0}};
    for (int i = 0; i < 4; ++i) q0.refs[i].u = uv0[i][0], q0.refs[i].v = uv0[i][1];
    CuePolygon& q1 = SceneCue.builtIn[4 * s + 1];
    const float step = hw ? 1.0f / 3.0f : 1.0f / 24.0f;
    // Three strips serve six sides, so s and s + 3 look alike: side 4 has 4 % 3 = 1, which without
    // Direct3D gives v from 2/24 to 3/24.
    const float b = (s % 3 == 0) ? step : (s % 3 == 1) ? (hw ? 2.0f / 3.0f : 2.0f / 24.0f) : 0.0f;
    const float uv1[4][2] = {{1, b + step}, {1, b}, {0, b}, {0, b + step}};
    for (int i = 0; i < 4; ++i) q1.refs[i].u = uv1[i][0], q1.refs[i].v = uv1[i][1];
  }
  const float softCap[6][2] = {{0.1328125f, 0.0078125f}, {0.24609375f, 0.0078125f}, {0.30078125f, 0.125f},
                               {0.24609375f, 0.23828125f}, {0.1328125f, 0.23828125f}, {0.07421875f, 0.125f}};
  const float hwCap[6][2] = {{0.28125f, 0.03125f}, {0.734375f, 0.03125f}, {0.953125f, 0.5f},
                             {0.734375f, 0.953125f}, {0.28125f, 0.953125f}, {0.046875f, 0.5f}};
  CuePolygon& cap = SceneCue.builtIn[24];
  for (int i = 0; i < 6; ++i) cap.refs[i].u = (hw ? hwCap : softCap)[i][0], cap.refs[i].v = (hw ? hwCap : softCap)[i][1];
  const uint32_t types[kCueMaterials] = {kSceneMaterialTextured, kSceneMaterialTextured, kSceneMaterialFlat,
                                         kSceneMaterialFlat, kSceneMaterialTextured};
  const uint32_t rgb[kCueMaterials] = {0, 0, 16777215, 255, 0};
  const uint32_t indices[kCueMaterials] = {31, 41, 239, 127, 31};
  for (int m = 0; m < kCueMaterials; ++m) {
    SceneCue.materials[m].type = types[m];
    SceneCue.materials[m].colour = hw ? rgb[m] : RndGetIndexedCol(indices[m]);
  }
}

void SceneCueReset() {
  // No vertices in the first polygon means that SceneSetTexCoords has not run yet; the polygons
  // then go in without coordinates.
  if (SceneCue.builtIn[0].count == 0) SceneCue.builtIn = BuiltInPolygons();
  SceneCue.lists[0].assign(SceneCue.builtIn.begin(), SceneCue.builtIn.end());
  for (int k = 1; k < kCueLists; ++k) SceneCue.lists[k].clear();
  SceneCue.positions.resize(kCueModelVertices);
  SceneCue.transformPending = true;
  SceneCue.overflow = false;
}

// The sign of value picks the side that stays, so that list keeps the part towards the origin: a
// plane at -23.9 keeps c >= -23.9, one at 23.9 keeps c < 23.9, and newList takes what lies further
// out.
void SceneCueSplitAxis(int list, int newList, int axis, double value) {
  Split(list, newList, [axis](const Vec3& p) { return Coordinate(p, axis); }, value, value < 0);
}

// Here list keeps a * x + b * z < offset whatever the sign of offset, and newList takes the rest,
// points on the line included.
void SceneCueSplitLine(int list, int newList, double a, double b, double offset) {
  Split(list, newList, [a, b](const Vec3& p) { return a * p.x + b * p.z; }, offset, false);
}

// Afterwards list 2 has what lies past the edge plane, list 7 what lies past the jaw line, and
// list 1 what remains beyond the first line. The edge plane is the one recorded, because
// SceneCueOrderCode compares the camera with it for pocket 0.
void SceneCueSplitAtCushion(int axis, double lineValue, int edgeAxis, double edgeValue) {
  SceneCue.lastSplitAxis = static_cast<uint32_t>(edgeAxis);
  SceneCue.lastSplitValue = edgeValue;
  SplitAxis(0, 1, axis, lineValue);
  if (Empty(1)) return;
  SplitAxis(1, 2, edgeAxis, edgeValue);
  if (!Empty(1)) SplitJaw(1, 7);
}

// Sorts the part beyond the first line by the pocket's planes. At a corner, lists 2 and 3 end up
// beyond x only, 5 and 6 beyond z only, 4 and 8 beyond both, and 2, 6 and 8 hold the parts with y
// < kCueRailTop. For pocket 1, a part of list 1 around (-25, -0.5, -47) moves to 3, then 4, and
// ends in 8.
void SceneCueSplitAtPocket(int pocket, int axis, double lineValue) {
  SceneCue.lastSplitAxis = static_cast<uint32_t>(axis);
  SceneCue.lastSplitValue = lineValue;
  SplitAxis(0, 1, axis, lineValue);
  if (Empty(1)) return;
  if (pocket == 5 || pocket == 6) {
    const double sign = pocket == 5 ? -1.0 : 1.0;
    SplitAxis(1, 3, 0, sign * kCornerX);
    if (!Empty(3)) SplitAxis(3, 2, 1, kCueRailTop);
    if (!Empty(3)) SplitAxis(3, 4, 0, sign * kSideBack);
  } else {
    const double x = (pocket == 1 || pocket == 3) ? -kCornerX : kCornerX;
    const double z = (pocket == 1 || pocket == 2) ? -kCornerZ : kCornerZ;
    SplitAxis(1, 3, 0, x);
    if (!Empty(3)) SplitAxis(3, 4, 2, z);
    if (!Empty(3)) SplitAxis(3, 2, 1, kCueRailTop);
    // List 4 left list 3 before that one was cut at the rail top, so it needs a cut of its own.
    if (!Empty(4)) SplitAxis(4, 8, 1, kCueRailTop);
    if (!Empty(1)) {
      SplitAxis(1, 5, 2, z);
      if (!Empty(5)) SplitAxis(5, 6, 1, kCueRailTop);
    }
  }
  if (!Empty(1)) SplitJaw(1, 7);
}

// Solves n . (a + t * d) = c + 0.01 in x and z, a point just past the jaw line. With n = (1, 0), c
// = 24, a.x = 20 and d.x = 2, t is 2.005 and x becomes 24.01. It reads the result of the splits,
// so it must follow them; unless the jaw left polygons on both sides, a comes back unchanged.
Vec3 SceneCueCrossingPoint(const Vec3& a, const Vec3& d) {
  if (Empty(1) || Empty(7)) return a;
  const int h = std::clamp(SceneCue.crossedHalfCushion, 0, 11);
  const auto& n = TableGeometry.cushionJawNormals[h];
  const double c = TableGeometry.cushionJawOffsets[h / 2][h % 2];
  const double t = (c + 0.01 - n[0] * a.x - n[1] * a.z) / (n[0] * d.x + n[1] * d.z);
  return VecAdd(a, VecScale(d, t));
}

void SceneCueCutsReset() {
  SceneCue.cuts.clear();
  SceneCue.cutRead = 0;
}

// A cut goes behind those of equal depth, so ties keep their order of arrival. Add them all before
// the first SceneCueDrawSegment, as an insertion below cutRead would shift the slabs.
void SceneCueAddCut(double depth, const Vec3& normal, double offset) {
  const CueCut cut{depth, normal, offset};
  const auto at = std::upper_bound(SceneCue.cuts.begin(), SceneCue.cuts.end(), cut,
                                   [](const CueCut& a, const CueCut& b) { return a.depth < b.depth; });
  SceneCue.cuts.insert(at, cut);
}

void SceneCueDrawPiece(int k) {
  if (k < 0 || k >= kCueLists) return;
  std::array<DrawVertex, kClipCapacity> work;
  std::array<std::array<float, 2>, kClipCapacity> uv;
  EachFrontPolygon(k, [&](const CuePolygon& p) {
    for (uint32_t i = 0; i < p.count; ++i) {
      work[i] = SceneCue.camera[p.refs[i].index];
      uv[i] = {p.refs[i].u, p.refs[i].v};
    }
    DrawWork(p, work, p.count, uv);
  });
}

void SceneCueDrawRecordedPiece(int k) {
  // DrawListAddCall does not look at the recording flag, hence the test. Recording is then
  // suspended so that the polygons are not stored beside the call that redraws them.
  if (DrawList.recording) DrawListAddCall(PieceRoutine, static_cast<uint32_t>(k));
  DrawListSuspend();
  SceneCueDrawPiece(k);
  DrawListResume();
}

// Each call draws one slab and moves on, so n cuts take n + 1 calls. With two cuts the first call
// draws the part short of cut 0, the second the part between them and the third the part beyond
// cut 1.
void SceneCueDrawSegment() {
  const size_t read = SceneCue.cutRead;
  const CueCut* before = read > 0 && read <= SceneCue.cuts.size() ? &SceneCue.cuts[read - 1] : nullptr;
  const CueCut* after = read < SceneCue.cuts.size() ? &SceneCue.cuts[read] : nullptr;
  std::array<DrawVertex, kClipCapacity> a, b;
  std::array<std::array<float, 2>, kClipCapacity> uvA, uvB;
  EachFrontPolygon(0, [&](const CuePolygon& p) {
    uint32_t n = p.count;
    for (uint32_t i = 0; i < n; ++i) {
      a[i] = SceneCue.camera[p.refs[i].index];
      uvA[i] = {p.refs[i].u, p.refs[i].v};
    }
    if (before) {
      // This side keeps d >= 0 and the other cut keeps d < 0, so neighbouring slabs meet without
      // overlapping. The result is copied back because ClipToCut needs separate input and output
      // arrays.
      n = ClipToCut(*before, true, a, uvA, n, b, uvB);
      std::copy_n(b.begin(), n, a.begin());
      std::copy_n(uvB.begin(), n, uvA.begin());
    }
    if (after && n >= 3) {
      n = ClipToCut(*after, false, a, uvA, n, b, uvB);
      std::copy_n(b.begin(), n, a.begin());
      std::copy_n(uvB.begin(), n, uvA.begin());
    }
    if (n >= 3) DrawWork(p, a, n, uvA);
  });
  // Counts even when no polygon was left to draw, or later slabs would lie between the wrong cuts.
  ++SceneCue.cutRead;
}

// Adds 4 for beyond, 2 for side and 1 for low. At a corner x decides beyond and z decides side;
// elsewhere the two agree, so only 0, 1, 6 and 7 occur. Pocket 1 with the camera at (-30, 0, 0)
// gives 4 + 0 + 1 = 5.
uint32_t SceneCueOrderCode(const Vec3& camera, int pocket) {
  const double x = camera.x, z = camera.z;
  bool beyond = false, side = false;
  switch (pocket) {
    case 0: {
      const double c = Coordinate(camera, static_cast<int>(SceneCue.lastSplitAxis)), v = SceneCue.lastSplitValue;
      beyond = side = v > 0 ? c > v : c < v;
      break;
    }
    case 1: beyond = x < -kCornerX, side = z < -kCornerZ; break;
    case 2: beyond = x > kCornerX, side = z < -kCornerZ; break;
    case 3: beyond = x < -kCornerX, side = z > kCornerZ; break;
    case 4: beyond = x > kCornerX, side = z > kCornerZ; break;
    case 5: beyond = side = x < -kCornerX; break;
    default: beyond = side = x > kCornerX; break;
  }
  const bool low = camera.y > kCueRailTop;
  return 4u * beyond + 2u * side + (low ? 1u : 0u);
}

void SceneDrawOrdered(void (*walk)(), void (*flyingBalls)(), bool cueShown, int pocket) {
  if (!cueShown) {
    if (ViewState.position.y >= kCueRailTop) {
      flyingBalls();
      walk();
    } else {
      walk();
    }
    return;
  }
  // For every code, this table and the one in SceneDrawBallsNode together name pieces 2, 6 and 8
  // exactly once: code 3 has 2 and 8 here before the walk, and 6 there after the rails. Both need
  // the same camera and pocket, and a change to one table needs its match in the other.
  switch (SceneCueOrderCode(ViewState.position, pocket)) {
    case 1: Pieces({2, 6, 8}), walk(); break;
    case 2: walk(), Pieces({6, 8}); break;
    case 3: Pieces({2, 8}), walk(); break;
    case 4: walk(), Pieces({2, 8}); break;
    case 5: Pieces({6, 8}), walk(); break;
    case 6: walk(), Pieces({2, 6, 8}); break;
    default: walk(); break;
  }
}

void SceneDrawBallsNode(void (*railsAndBalls)(), bool cueShown, int pocket) {
  // Drawn live and not kept in the frame list.
  SceneFrame.railsAndBallsReached = true;
  const auto rails = [railsAndBalls] {
    // The end marker makes a replay stop here. Putting the write pointer back to just past it lets
    // later commands, such as pieces drawn after the rails, overwrite what the rails and balls
    // recorded.
    DrawListEnd();
    uint32_t* at = DrawListGetWritePtr();
    railsAndBalls();
    DrawListSetWritePtr(at);
  };
  if (!cueShown) {
    rails();
    return;
  }
  switch (SceneCueOrderCode(ViewState.position, pocket)) {
    case 0: Pieces({2, 6, 8}), rails(); break;
    case 2: Pieces({2}), rails(); break;
    case 3: rails(), Pieces({6}); break;
    case 4: Pieces({6}), rails(); break;
    case 5: rails(), Pieces({2}); break;
    case 7: rails(), Pieces({2, 6, 8}); break;
    // Codes 1 and 6 need no piece here, since SceneDrawOrdered places all three around the walk.
    default: rails(); break;
  }
}
