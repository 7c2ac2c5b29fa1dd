// Solid models of the table border that a ball in flight is tested against: the tops of the four side-cushion
// halves and the two end cushions, and the four corner and two side pocket boxes. Twelve models mirrored from
// four templates, with vertices that follow the pocket terms.
#pragma once

#include "physics/vec.h"

#include <array>
#include <cstdint>

inline constexpr uint32_t kModelMaxFaces = 10;
inline constexpr uint32_t kFaceMaxVertices = 6;
inline constexpr uint32_t kModelMaxEdges = 7;
inline constexpr uint32_t kModelMaxPoints = 4;

// A convex planar polygon; its unit normal follows the vertex winding.
struct TableModelFace {
  Vec3 normal;
  uint32_t vertexCount = 0;
  std::array<Vec3, kFaceMaxVertices> vertices{};
};

struct TableModelEdge {
  Vec3 a;
  Vec3 b;
};

// Template numbers.
inline constexpr uint32_t kTemplateSideTop = 0;
inline constexpr uint32_t kTemplateEndTop = 1;
inline constexpr uint32_t kTemplateCorner = 2;
inline constexpr uint32_t kTemplateSide = 3;

struct TablePocketModel {
  uint32_t mirror = 0;  // 0 template as is, 1 x negated, 2 z negated, 4 x and z negated
  uint32_t faceCount = 0;
  uint32_t edgeCount = 0;
  uint32_t pointCount = 0;
  uint32_t index = 0;
  uint32_t templateId = 0;
  std::array<TableModelFace, kModelMaxFaces> faces{};
  std::array<TableModelEdge, kModelMaxEdges> edges{};
  std::array<Vec3, kModelMaxPoints> points{};
};

inline constexpr int kPocketModelCount = 12;

struct PocketModelsState {
  int32_t sceneVariant = 1;  // table variant named by the scene file; anything but 2 counts as 1
  double outerMargin = 0.0;  // M of the variant: reach of the long outer edges past the corners
  std::array<TablePocketModel, 4> templates{};  // in the +x, +z quarter
  std::array<TablePocketModel, kPocketModelCount> models{};
};
extern PocketModelsState PocketModels;

// Rebuilds the models from the current pocket terms and table variant.
void TablePocketModelsBuild();
void TableSetVariant();
void TableTemplatesUpdate();
void TableTemplateNormals();
void TableModelsMirror();
const TablePocketModel* TablePocketModelsGet();
// The model of pocket k (in TablePocketCentres order) among the twelve.
inline constexpr int kFirstPocketModel = 6;
// Whether (x, z) lies in the mouth of a pocket model, seen from above: inside the chain of its edges, closed
// across the cloth between its two nose points.
bool TablePocketMouthHolds(const TablePocketModel& model, double x, double z);
