// The six cushions are drawn apart from the tree's static order, farthest first, so that what passes in front of
// or behind them can be placed between them; their faces take the table's cushion colours above 8 bits.
#pragma once

#include "physics/table_geometry.h"
#include "render/scene_file.h"

#include <array>

struct RailOrderState {
  std::array<TableCushion*, 6> order{};  // the draw order of the six cushion records
};
extern RailOrderState RailOrder;

inline constexpr uint8_t kRailCameraBeyond = 1;  // the camera is beyond this cushion's outer line

// Sort distances and the camera-beyond flags, when the scene changed or the camera moved.
void SceneUpdateRailDistances();
// The cushions, the ones the camera is not beyond first, each group farthest first; then the balls and the cue.
void SceneDrawRailsAndBalls();
void SceneDrawRailObject(const SceneObject& object);
