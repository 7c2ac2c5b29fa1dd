#include "render/scene_walk.h"

#include "display/palette.h"
#include "render/clipper.h"
#include "render/cue_mesh.h"
#include "render/draw_list.h"
#include "render/frame.h"
#include "render/rail_order.h"
#include "render/render_objects.h"
#include "render/renderer_calls.h"
#include "render/scene_options.h"
#include "render/scene_post_load.h"
#include "render/shaded_spans.h"
#include "render/silhouette.h"
#include "render/view.h"

#include <algorithm>
#include <cmath>
#include <vector>

SceneWalkState SceneWalk;

namespace {
// The cloth's spans, handed on to the shaded-cloth routine in its own record type.
void ClothSpans(const RndSpan* spans, int32_t y0, int32_t y1) {
  static std::vector<ShadedSpan> rows;
  rows.resize(static_cast<size_t>(y1 - y0 + 1));
  for (size_t i = 0; i < rows.size(); ++i) rows[i] = {spans[i].xStart, spans[i].xEnd};
  DrawShadedSpans(rows.data(), y0, y1);
}

void SetNear(double value) {
  SceneWalk.nearValue = value;
  ViewState.nearZ = static_cast<float>(value);
}

double PlaneValue(const SceneNode& node) {
  const Vec3& p = ViewState.position;
  switch (node.axis) {
    case 0: case 3: return p.x;
    case 1: case 4: return p.y;
    case 2: case 5: return p.z;
    case 6: return node.normals->values[node.word];
    case 7: return node.normals->values1[node.word];
    case 8: return node.normals->values2[node.word];
    default: return node.normals->values4[node.word];
  }
}

void CollectObjects(const SceneNode& node, std::vector<const SceneObject*>& out) {
  for (const SceneRef* ref : {&node.childA, &node.childB}) {
    if (ref->object) out.push_back(ref->object);
    if (ref->node) CollectObjects(*ref->node, out);
  }
}

// The zone of a table object by its first face's first vertex: the four corners, then the sides at z = 0.
int PocketZone(const SceneObject& object) {
  if (!object.faces || !object.faces[0].vertices) return -1;
  const Vec3& v = object.vertices->positions[object.faces[0].vertices[0]];
  if (v.z == 0.0) return v.x < 0 ? 4 : 5;
  return (v.x < 0 ? 0 : 1) + (v.z < 0 ? 0 : 2);
}
}  // namespace

void SceneNearPush(double value) {
  SceneWalkState& w = SceneWalk;
  if (w.nearDepth < kSceneNearStackDepth) w.nearStack[w.nearDepth] = w.nearValue;
  ++w.nearDepth;
  SetNear(w.nearDepth <= kSceneNearStackDepth ? value : w.nearValue);
}

void SceneNearPop() {
  SceneWalkState& w = SceneWalk;
  if (w.nearDepth == 0) return;
  --w.nearDepth;
  if (w.nearDepth < kSceneNearStackDepth) SetNear(w.nearStack[w.nearDepth]);
}

void SceneNearSwap() {
  SceneWalkState& w = SceneWalk;
  if (w.nearDepth == 0 || w.nearDepth > kSceneNearStackDepth) return;
  std::swap(w.nearStack[w.nearDepth - 1], w.nearValue);
  SetNear(w.nearValue);
}

double SceneChooseNear() {
  const Vec3& p = ViewState.position;
  const double d = VecLength(p);
  if (d > 66.0 && VecDot(p, ViewState.view) / d <= 0.0) return d - 64.0;
  return SceneWalk.nearValue;
}

void SceneComputePlaneValues() {
  const Vec3& p = ViewState.position;
  for (SceneNormalList* list : SceneFile.normalLists) {
    if (!list) continue;
    for (int16_t i = 0; i < list->count; ++i) {
      const Vec3& n = list->normals[i];
      list->values[i] = n.x * p.x + n.y * p.y + n.z * p.z;
      if (list->values1) list->values1[i] = -n.x * p.x + n.y * p.y + n.z * p.z;
      if (list->values2) list->values2[i] = n.x * p.x + n.y * p.y - n.z * p.z;
      if (list->values4) list->values4[i] = -n.x * p.x + n.y * p.y - n.z * p.z;
    }
  }
}

void SceneDrawTree() {
  if (!SceneFile.loaded) return;
  SceneWalkState& w = SceneWalk;
  w.silhouetteLeaf = ViewState.position.y < kSceneRailTop;
  if (w.silhouetteLeaf) SceneBuildSilhouette();
  if (w.sceneChanged) {
    SceneUpdateRailDistances();
    SceneComputePlaneValues();
  }
  SceneNearPush(SceneChooseNear());
  if (SceneOptions.drawWholeRoom)
    SceneWalkRef(SceneRef{SceneFile.nodes, nullptr});
  else if (SceneFile.tableRoot)
    SceneWalkRef(SceneRef{SceneFile.tableRoot, nullptr});
  SceneNearPop();
  w.cameraMoved = 0;
  w.sceneChanged = 0;
}

namespace {

// The balls flying over the rails at their place beside the table: before it seen from above the rail tops,
// after it from below; each side a segment end of its own, where a replay draws them live.
void FlyingBallsSegment(bool fromAbove) {
  DrawListEnd();
  if ((ViewState.position.y >= kSceneRailTop) == fromAbove) SceneDrawFlyingBalls();
}

void WalkTableRoot() { SceneWalkNode(*SceneFile.tableRoot); }

}  // namespace

void SceneWalkRef(const SceneRef& ref) {
  // The tree was checked at load to be free of cycles and shallow enough to walk this way.
  if (ref.object) return SceneWalk.silhouetteLeaf ? SceneDrawObjectSilhouette(*ref.object) : SceneDrawObject(*ref.object);
  if (!ref.node) return;
  if (ref.node == SceneFile.tableRoot) {
    FlyingBallsSegment(true);
    if (RenderObjects.cueShown)
      SceneDrawOrdered(WalkTableRoot, [] {}, true, SceneWalk.cuePocket);  // the flying balls are the segments'
    else
      WalkTableRoot();
    FlyingBallsSegment(false);
    return;
  }
  SceneWalkNode(*ref.node);
}

void SceneWalkNode(const SceneNode& node) {
  if (node.kind == kSceneNodeTable) return SceneDrawTableNode(node);
  if (node.kind == kSceneNodeRailsAndBalls) return SceneDrawBallsNode(SceneDrawRailsAndBalls, RenderObjects.cueShown, SceneWalk.cuePocket);
  if (node.axis > 9) {
    SceneWalkRef(node.childA);
    SceneWalkRef(node.childB);
    return;
  }
  const SceneRef& first = PlaneValue(node) > node.offset ? node.childB : node.childA;
  const SceneRef& second = &first == &node.childB ? node.childA : node.childB;
  SceneWalkRef(first);
  // Past the table's bottom the table itself and what stands above it are drawn whole.
  const bool height = node.axis == 1 || node.axis == 4;
  if (height && std::fabs(node.offset - ScenePostLoad.tableBottom) < 0.01) SceneWalk.silhouetteLeaf = false;
  SceneWalkRef(second);
}

namespace {

// Camera space with the frustum bits, and the bits planeCode adds; projected when inside the frustum and not
// carrying every bit of inside.
template <typename PlaneCode>
void Transform(const Vec3* positions, DrawVertex* vertices, int32_t count, PlaneCode planeCode, uint32_t inside) {
  const ViewStateRecord& v = ViewState;
  const double nearValue = SceneWalk.nearValue;
  for (int32_t i = 0; i < count; ++i) {
    const Vec3 d = VecSub(positions[i], v.position);
    DrawVertex& out = vertices[i];
    out.x = static_cast<float>(VecDot(v.right, d));
    out.y = static_cast<float>(VecDot(v.up, d));
    out.z = static_cast<float>(VecDot(v.view, d));
    uint32_t code = 0;
    if (out.z < nearValue) code |= kOutNear;
    if (v.slopeLeft * out.z < -out.x) code |= kOutLeft;
    if (v.slopeRight * out.z < out.x) code |= kOutRight;
    if (v.slopeTop * out.z < -out.y) code |= kOutTop;
    if (v.slopeBottom * out.z < out.y) code |= kOutBottom;
    const uint32_t planes = planeCode(out);
    out.outcode = code | planes;
    if (code != 0 || (inside != 0 && (planes & inside) == inside)) continue;
    out.w = 1.0f / out.z;
    out.sx = static_cast<int32_t>(std::trunc((out.x * v.scaleX * out.w + v.centreX) * 65536.0f));
    out.sy = static_cast<int32_t>(std::trunc((out.y * v.scaleY * out.w + v.centreY) * 65536.0f));
  }
}

}  // namespace

void SceneTransformVertices(const Vec3* positions, DrawVertex* vertices, int32_t count) {
  Transform(positions, vertices, count, [](const DrawVertex&) { return 0u; }, 0);
}

void SceneTransformVerticesClip(const Vec3* positions, DrawVertex* vertices, int32_t count) {
  Transform(positions, vertices, count, SceneSilhouetteCode, SceneSilhouetteInside());
}

void ScenePrepareVertices(const SceneVertexList& list) {
  if (list.count == 0 || (list.flags & 8)) return;
  SceneTransformVertices(list.positions, list.work, list.count);
}

void SceneDrawObject(const SceneObject& object) {
  if (&object == SceneFile.special) return;
  if (object.kind == 7 && ViewState.texturedDraw) return;
  if ((object.drawType & 7) >= 3) return;  // placed objects have no faces of their own to draw
  ScenePrepareVertices(*object.vertices);
  SceneDrawObjectFaces(object);
}

void SceneDrawObjectFaces(const SceneObject& object) {
  const SceneNormalList& normals = *object.normals;
  const auto visible = [&](const SceneFace& face) { return face.distance < normals.values[face.faceWord & 0xFF]; };
  const int pocket = (object.drawType >> 3) & 7;
  if (SceneWalk.cuePocket == 0 || pocket != SceneWalk.cuePocket) {
    for (int16_t f = 0; f < object.faceCount; ++f)
      if (visible(object.faces[f])) DrawFace(object.companions[f], object.vertices->work);
    return;
  }
  // A part of the pocket the cue reaches into, walls last to first: the cue's piece in this part's group goes
  // in after as many visible walls as the group counts, or at the first wall turned away.
  const int group = std::min(object.drawType >> 6, 2);
  int32_t& counter = SceneWalk.pocketCounters[group];
  for (int16_t f = static_cast<int16_t>(object.faceCount - 1); f >= 0; --f) {
    const SceneFace& face = object.faces[f];
    const bool wall = normals.normals[face.faceWord & 0xFF].y == 0.0;
    if (visible(face)) {
      DrawFace(object.companions[f], object.vertices->work);
      if (wall && counter > 0 && --counter == 0) {
        SceneCueDrawRecordedPiece(group + 3);
        counter = -1;
      }
    } else if (wall && counter != -1) {
      SceneCueDrawRecordedPiece(group + 3);
      counter = -1;
    }
  }
}

void SceneDrawTableNode(const SceneNode& node) {
  SceneWalk.silhouetteLeaf = false;
  if (ViewState.position.y >= 1.0) return;
  std::vector<const SceneObject*> objects;
  CollectObjects(node, objects);
  for (const SceneObject* o : objects)
    if (o == SceneFile.cloth) SceneDrawCloth(*o);
  SceneDrawOverlays();  // the shadows and lines lie on the cloth, under the pockets' openings
  SceneDrawTableObjects(node);
}

void SceneDrawCloth(const SceneObject& object) {
  if (&object == SceneFile.special) return;
  ScenePrepareVertices(*object.vertices);
  if (ViewState.bitDepth > 8 && SceneOptions.shadedTable) {
    RndIUnlockFrameBuffer();
    DrawFaceShaded(object.companions[0], object.vertices->work, ClothSpans);
    RndILockFrameBuffer();
  } else {
    DrawFace(object.companions[0], object.vertices->work);
  }
}

void SceneDrawTableObjects(const SceneNode& node) {
  std::vector<const SceneObject*> objects;
  CollectObjects(node, objects);
  bool lit = false;
  for (const SceneObject* o : objects) {
    if (o == SceneFile.cloth) continue;
    // The call-shot dialog lights up the chosen pocket: the first object found in its zone.
    SceneMaterial* material = o->companions ? o->companions[0].material : nullptr;
    const bool highlight = !lit && SceneWalk.highlightPocket >= 0 && material && PocketZone(*o) == SceneWalk.highlightPocket;
    const uint32_t saved = material ? material->colour : 0;
    if (highlight) {
      material->colour = ColorLookup[234];
      lit = true;
    }
    SceneDrawObject(*o);
    if (highlight) material->colour = saved;
  }
}
