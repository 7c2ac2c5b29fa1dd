// The cue mesh: 26 textured polygons over the five rings of the cue model, placed each frame, cut into pieces
// by the planes where balls come between its parts in depth and by the crossed cushion or pocket, and drawn
// piece by piece at each piece's place in the back-to-front order. Game thread only.
#pragma once

#include "physics/vec.h"
#include "render/rnd_abi.h"
#include "render/scene_file.h"

#include <array>
#include <cstdint>
#include <vector>

inline constexpr int kCueRings = 5, kCueRingVertices = 6, kCueModelVertices = 30;
inline constexpr int kCueGroups = 8;  // the six sides, the butt cap, the tip cap
inline constexpr int kCueBuiltInPolygons = 26;
inline constexpr int kCueLists = 9;
inline constexpr int kCueMaterials = 5;
inline constexpr int kCueMaxRefs = 16;         // a quad split by every plane of a pocket stays well inside
inline constexpr size_t kCueMaxPositions = 1024;  // placed vertices and those the splits add
inline constexpr double kCueRailTop = -0.36283874511719;

struct CueRef {
  int32_t index = 0;  // into the positions
  float u = 0.0f, v = 0.0f;
};

struct CuePolygon {
  uint32_t group = 0;
  uint32_t material = 0;
  uint32_t count = 0;
  std::array<CueRef, kCueMaxRefs> refs{};
};

// A cut across the cue: the points with normal . p + offset >= 0 (camera space) lie beyond it.
struct CueCut {
  double depth = 0.0;
  Vec3 normal;
  double offset = 0.0;
};

struct SceneCueState {
  std::array<Vec3, kCueGroups> modelNormals{};  // model space
  std::array<Vec3, kCueGroups> normals{};       // turned with the cue by its placement
  std::vector<Vec3> positions;                  // world: the 30 placed vertices, then those the splits add
  std::vector<DrawVertex> camera;               // camera-space copies, with outcodes, projected when inside
  std::array<CuePolygon, kCueBuiltInPolygons> builtIn{};
  std::array<std::vector<CuePolygon>, kCueLists> lists;
  std::array<SceneMaterial, kCueMaterials> materials{};
  std::array<uint8_t, kCueGroups> backFacing{};
  bool transformPending = true;
  std::vector<CueCut> cuts;  // sorted by depth
  size_t cutRead = 0;
  int32_t crossedHalfCushion = 0;  // 0..11, set by the placement with the crossing
  double lastSplitValue = 0.0;     // a cushion's back line, or a pocket's first split, on its axis
  uint32_t lastSplitAxis = 0;
  bool overflow = false;  // a split ran past the bounds; the polygons it could not keep are not drawn
};
extern SceneCueState SceneCue;

// The built-in model: vertex 6r + j of ring r, butt (ring 0) to tip (ring 4).
const std::array<Vec3, kCueModelVertices>& SceneCueModel();

// Texture coordinates and material colours of the mesh for the current renderer kind.
void SceneSetTexCoords();
// List 0 the whole cue, the other lists empty, added vertices dropped, the transform pending. positions keeps
// the 30 placed vertices.
void SceneCueReset();
void SceneCueSplitAxis(int list, int newList, int axis, double value);
void SceneCueSplitLine(int list, int newList, double a, double b, double offset);
void SceneCueSplitAtCushion(int axis, double lineValue, int edgeAxis, double edgeValue);
void SceneCueSplitAtPocket(int pocket, int axis, double lineValue);
Vec3 SceneCueCrossingPoint(const Vec3& a, const Vec3& d);
void SceneCueCutsReset();
void SceneCueAddCut(double depth, const Vec3& normal, double offset);
// List k unclipped, back faces left out, with overdraw off.
void SceneCueDrawPiece(int k);
// Drawn now, and kept in the frame list as a call so that a replay draws the piece as it is then.
void SceneCueDrawRecordedPiece(int k);
// The next slab of list 0 between two cuts.
void SceneCueDrawSegment();

// The table root's and the rails-and-balls node's drawing with the cue: which pieces go before or after the
// walk of the table root, and before or after the rails and balls, by the camera's place.
uint32_t SceneCueOrderCode(const Vec3& camera, int pocket);
void SceneDrawOrdered(void (*walk)(), void (*flyingBalls)(), bool cueShown, int pocket);
void SceneDrawBallsNode(void (*railsAndBalls)(), bool cueShown, int pocket);
