// The six cushions are drawn apart from the tree's static order, farthest first, so that what passes in front of
// or behind them can be placed between them; their faces take the table's cushion colours above 8 bits.
#pragma once

#include "physics/table_geometry.h"
#include "render/render_objects.h"
#include "render/scene_file.h"

#include <array>
#include <vector>

// One step of the interleave: a cushion record, a render object, or the cue's piece over the crossed cushion.
struct RailStep {
  enum Kind : uint8_t { kCushion, kObject, kCueOverCushion } kind = kCushion;
  int16_t index = 0;  // the cushion record, or the render object's place in the list
};

struct RailOrderState {
  std::array<TableCushion*, 6> order{};  // the draw order of the six cushion records
  std::vector<RailStep> steps;           // this frame's interleave
};
extern RailOrderState RailOrder;

inline constexpr uint8_t kRailCameraBeyond = 1;  // the camera is beyond this cushion's outer line
inline constexpr uint8_t kRailCueCrosses = 2;    // the cue passes over this cushion this frame

// Sort distances and the camera-beyond flags, when the scene changed or the camera moved.
void SceneUpdateRailDistances();
// The cushions and the render objects interleaved: the cushions the camera is not beyond first, each group
// farthest first, then sorted by how many objects come after each; the cushions drawn unrecorded, the crossed
// one with the cue's piece over it before or after it.
void SceneDrawRailsAndBalls();
// The same order as steps, without drawing.
void SceneOrderRailsAndBalls();
// 1 when the object lies behind the cushion as the camera sees it (drawn before it).
int SceneObjectBehindRail(const RenderObject& object, const TableCushion& cushion);
void SceneDrawRailObject(const SceneObject& object);
