#include "render/rail_order.h"

#include "render/clipper.h"
#include "render/render_objects.h"
#include "render/renderer_calls.h"
#include "render/scene_options.h"
#include "render/scene_post_load.h"
#include "render/scene_walk.h"
#include "render/view.h"

#include <algorithm>

RailOrderState RailOrder;

namespace {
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

void SceneDrawRailsAndBalls() {
  auto& order = RailOrder.order;
  for (size_t i = 0; i < order.size(); ++i) order[i] = &TableGeometry.cushions[i];
  // Insertion sort, stable: cushions the camera is not beyond first, then the farthest first.
  for (size_t i = 1; i < order.size(); ++i)
    for (size_t j = i; j > 0; --j) {
      const TableCushion& a = *order[j - 1];
      const TableCushion& b = *order[j];
      const bool aBeyond = a.flags & kRailCameraBeyond, bBeyond = b.flags & kRailCameraBeyond;
      if (aBeyond < bBeyond || (aBeyond == bBeyond && a.sortDistance >= b.sortDistance)) break;
      std::swap(order[j - 1], order[j]);
    }
  for (const TableCushion* cushion : order)
    if (cushion->sceneObject) SceneDrawRailObject(*static_cast<const SceneObject*>(cushion->sceneObject));
  SceneDrawRenderObjects();
}

void SceneDrawRailObject(const SceneObject& object) {
  if (&object == SceneFile.special) return;
  if (object.kind == 7 && ViewState.texturedDraw) return;
  if ((object.drawType & 7) >= 3) return;
  ScenePrepareVertices(*object.vertices);
  const bool deep = ViewState.bitDepth > 8;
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
