/*
 * Orders the six cushions against the render objects for one frame and draws the result.
 * SceneUpdateRailDistances leaves a distance and the camera flag in the shared cushion records,
 * and the ordering relies on them being current. SceneOrderRailsAndBalls sorts the cushions,
 * counts how many objects must follow each, sorts again by those counts and writes the steps that
 * SceneDrawRailsAndBalls walks. RenderObjects.list has to be sorted beforehand and left unchanged
 * until then, since the steps refer to it by index.
 */
#include "render/rail_order.h"

#include "render/clipper.h"
#include "render/cue_mesh.h"
#include "render/draw_list.h"
#include "render/render_objects.h"
#include "render/renderer_calls.h"
#include "render/scene_options.h"
#include "render/scene_post_load.h"
#include "render/scene_walk.h"
#include "render/view.h"

#include <algorithm>

RailOrderState RailOrder;

namespace {
// Pairs of x and z in the order of TableGeometry.cushions, which shares the index: 0 and 4 are the
// ends, 1 and 3 the negative x side, 2 and 5 the positive x side.
constexpr std::array<std::array<double, 2>, 6> kCushionCentres = {{
    {0, -44.4375}, {-22.21875, -22.21875}, {22.21875, -22.21875}, {-22.21875, 22.21875}, {0, 44.4375},
    {22.21875, 22.21875},
}};
}  // namespace

void SceneUpdateRailDistances() {
  const Vec3& p = ViewState.position;
  auto& cushions = TableGeometry.cushions;
  for (size_t i = 0; i < cushions.size(); ++i) {
    const double dx = kCushionCentres[i][0] - p.x, dz = kCushionCentres[i][1] - p.z;
    cushions[i].sortDistance = dx * dx + dz * dz;
    cushions[i].flags = 0;
  }
  // Ends and sides are tested apart, so a camera at x 30, z -50 flags cushions 0, 2 and 5.
  if (p.z < -44.4375) cushions[0].flags |= kRailCameraBeyond;
  else if (p.z >= 44.4375) cushions[4].flags |= kRailCameraBeyond;
  if (p.x < -22.21875) {
    cushions[1].flags |= kRailCameraBeyond;
    cushions[3].flags |= kRailCameraBeyond;
  } else if (p.x >= 22.21875) {
    cushions[2].flags |= kRailCameraBeyond;
    cushions[5].flags |= kRailCameraBeyond;
  }
}

namespace {

// Stable insertion sort: cushions the camera is not beyond first, then by `before`.
template <typename Before>
void SortCushions(Before before) {
  auto& order = RailOrder.order;
  for (size_t i = 1; i < order.size(); ++i)
    for (size_t j = i; j > 0; --j) {
      const TableCushion& a = *order[j - 1];
      const TableCushion& b = *order[j];
      const bool aBeyond = a.flags & kRailCameraBeyond, bBeyond = b.flags & kRailCameraBeyond;
      // Equal neighbours stay put, so in the second sort cushions with the same count keep the
      // farthest-first order of the first.
      if (aBeyond < bBeyond || (aBeyond == bBeyond && !before(b, a))) break;
      std::swap(order[j - 1], order[j]);
    }
}

bool Active(const RenderObject& o) { return (o.flags & 3) != 0; }

// How many of the render objects are drawn after this cushion.
int16_t CountAfter(const TableCushion& cushion) {
  // If the camera is beyond the cushion, everything from the first object not behind it onward is
  // counted; otherwise the count runs from the near end and stops at the first object behind. With
  // B for behind and F for not, the list B B F B F gives 5 - 2 = 3 in the first case and 1 in the
  // second. A flying ball is not tested and ends neither run.
  const auto& list = RenderObjects.list;
  int16_t count = 0;
  if (cushion.flags & kRailCameraBeyond) {
    int16_t passed = 0, active = 0;
    bool stopped = false;
    for (const RenderObject& o : list) {
      if (!Active(o)) continue;
      ++active;
      if (stopped) continue;
      if (!(o.flags & kRenderFlying) && !SceneObjectBehindRail(o, cushion)) {
        stopped = true;
        continue;
      }
      ++passed;
    }
    count = static_cast<int16_t>(active - passed);
  } else {
    for (auto it = list.rbegin(); it != list.rend(); ++it) {
      if (!Active(*it)) continue;
      if (!(it->flags & kRenderFlying) && SceneObjectBehindRail(*it, cushion)) break;
      ++count;
    }
  }
  return count;
}

// The cue's piece over the crossed cushion goes before it seen from under the cushion's top plane, else after.
void AddCushion(std::vector<RailStep>& steps, const TableCushion& cushion) {
  const auto record = static_cast<int16_t>(&cushion - TableGeometry.cushions.data());
  const bool cue = RenderObjects.cueShown && (cushion.flags & kRailCueCrosses);
  const Vec3& c = ViewState.position;
  const auto& top = cushion.topPlane;
  const bool cueFirst = cue && top[0] * (cushion.axis == 0 ? c.x : c.z) + top[1] * c.y < top[2];
  if (cueFirst) steps.push_back({RailStep::kCueOverCushion, record});
  steps.push_back({RailStep::kCushion, record});
  if (cue && !cueFirst) steps.push_back({RailStep::kCueOverCushion, record});
}

}  // namespace

int SceneObjectBehindRail(const RenderObject& object, const TableCushion& cushion) {
  const Vec3& q = object.point;
  const double p = cushion.axis == 0 ? q.x : q.z, L = cushion.limit;
  const int beyondAnswer = (cushion.flags & kRailCameraBeyond) ? 1 : 0;
  // The sign of the limit tells which side of the table the cushion is on. An object short of it
  // is behind the cushion exactly when the camera is beyond, because the cushion then stands
  // between them.
  const bool beyondLimit = L >= 0 ? p > L : p < L;
  if (!beyondLimit) return beyondAnswer;
  const auto side = [&](const std::array<double, 2>& n, double x, double z) { return n[0] * x + n[1] * z; };
  const std::array<double, 2>* normal = &cushion.jawNormalA;
  double offset = cushion.offsetA;
  // Past the limit the two jaw lines decide: an object below both offsets keeps the first answer,
  // otherwise the line it has reached, A before B, is tested against the camera, and the object is
  // behind when the camera is on the other side.
  if (side(cushion.jawNormalA, q.x, q.z) < cushion.offsetA) {
    if (side(cushion.jawNormalB, q.x, q.z) < cushion.offsetB) return beyondAnswer;
    normal = &cushion.jawNormalB;
    offset = cushion.offsetB;
  }
  const Vec3& c = ViewState.position;
  return side(*normal, c.x, c.z) < offset ? 1 : 0;
}

void SceneOrderRailsAndBalls() {
  // Only this frame's crossing counts: the cue may have moved while the camera stood still.
  for (TableCushion& cushion : TableGeometry.cushions) cushion.flags &= static_cast<uint8_t>(~kRailCueCrosses);
  // Two half-cushions share a record, so 5 / 2 marks cushion 2; the clamp keeps the index within
  // the six records.
  if (RenderObjects.crossing) TableGeometry.cushions[std::clamp(SceneCue.crossedHalfCushion, 0, 11) / 2].flags |= kRailCueCrosses;
  auto& order = RailOrder.order;
  for (size_t i = 0; i < order.size(); ++i) order[i] = &TableGeometry.cushions[i];
  SortCushions([](const TableCushion& a, const TableCushion& b) { return a.sortDistance > b.sortDistance; });
  for (TableCushion& cushion : TableGeometry.cushions) cushion.count = CountAfter(cushion);
  SortCushions([](const TableCushion& a, const TableCushion& b) { return a.count > b.count; });
  // Interleaved: an object while more remain than the next cushion lets after it, else the cushion.
  std::vector<RailStep>& steps = RailOrder.steps;
  steps.clear();
  const auto& list = RenderObjects.list;
  auto n = static_cast<int32_t>(std::count_if(list.begin(), list.end(), Active));
  size_t next = 0, cushion = 0;
  while (n > 0) {
    // The cushion's turn comes when no more objects remain than its count. With 5 active objects
    // and counts 3, 3 and 0, two objects go first, then two cushions, then three objects, and the
    // last cushion is added after the loop.
    if (cushion < order.size() && n <= order[cushion]->count) {
      AddCushion(steps, *order[cushion++]);
      continue;
    }
    while (next < list.size() && !Active(list[next])) ++next;
    if (next >= list.size()) break;
    // A flying ball gets no step, yet it still lowers n because CountAfter included it among the
    // active objects.
    if (!(list[next].flags & kRenderFlying)) steps.push_back({RailStep::kObject, static_cast<int16_t>(next)});
    ++next;
    --n;
  }
  for (; cushion < order.size(); ++cushion) AddCushion(steps, *order[cushion]);
}

void SceneDrawRailsAndBalls() {
  SceneOrderRailsAndBalls();
  for (const RailStep& step : RailOrder.steps) {
    if (step.kind == RailStep::kObject) {
      SceneDrawRenderObject(RenderObjects.list[static_cast<size_t>(step.index)]);
      continue;
    }
    DrawListSuspend();
    if (step.kind == RailStep::kCueOverCushion)
      SceneCueDrawPiece(1);
    else if (const void* object = TableGeometry.cushions[static_cast<size_t>(step.index)].sceneObject)
      SceneDrawRailObject(*static_cast<const SceneObject*>(object));
    DrawListResume();
  }
}

void SceneDrawRailObject(const SceneObject& object) {
  if (&object == SceneFile.special) return;
  if (object.kind == 7 && ViewState.texturedDraw) return;
  if ((object.drawType & 7) >= 3) return;
  ScenePrepareVertices(*object.vertices);
  const bool deep = ViewState.bitDepth > 8;
  // Two rows per colour with the shaded one second: colour 2 shaded gives row 5, and the cap at 3
  // keeps the row at 7 or less.
  const uint32_t row = std::min<uint32_t>(SceneOptions.tableColour, 3) * 2 + (SceneOptions.shadedTable ? 1 : 0);
  for (int16_t f = 0; f < object.faceCount; ++f) {
    const SceneFace& face = object.faces[f];
    const Vec3& n = object.normals->normals[face.faceWord & 0xFF];
    if (!(face.distance < object.normals->values[face.faceWord & 0xFF])) continue;
    if (deep) {
      const RgbRow& c = (n.x != 0 && n.z != 0) ? TableColourSlant[row] : n.y < 0 ? TableColourTop[row]
                                                                                 : TableColourSide[row];
      object.companions[f].material->colour = RndGetPolyColRGB(c.red, c.green, c.blue);
    }
    DrawFace(object.companions[f], object.vertices->work);
  }
}
