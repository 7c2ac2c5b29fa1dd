// Table geometry in ball radii: cushion lines, pocket centres, the six pocket jaws, the renderer's cushion records,
// the unit circle and the D. Most of it follows from the four pocket terms; TableGeometryBuild recomputes it.
#pragma once

#include "physics/vec.h"

#include <array>
#include <cstdint>

// Fixed geometry.
inline constexpr double kTableSideNose = 22.21875;   // x of the side cushion nose lines
inline constexpr double kTableEndNose = 44.4375;     // z of the end cushion nose lines
inline constexpr double kTableSideLimit = 21.21875;  // ball-centre limits: nose line minus one radius
inline constexpr double kTableEndLimit = 43.4375;
inline constexpr double kTableCushionDepth = 1.66796875;  // nose line to the back of the cushion at a jaw
inline constexpr double kTableSideBack = kTableSideNose + kTableCushionDepth;
inline constexpr double kTableEndBack = kTableEndNose + kTableCushionDepth;
inline constexpr double kTableHeadString = -22.21875;
inline constexpr double kTableOuterX = 27.21875;  // outer edges of the rail tops
inline constexpr double kTableOuterZ = 49.4375;

// Plane normals of the cushion lines, event codes 16 to 21 (18 and 19 have no cushion).
inline constexpr std::array<Vec3, 6> TableCushionNormals = {{
    {1, 0, 0}, {-1, 0, 0}, {0, 0, 0}, {0, 0, 0}, {0, 0, 1}, {0, 0, -1},
}};

// Pocket centres, event codes 22 to 27: the four corners, then the side pockets at -x and +x.
inline constexpr std::array<Vec3, 6> TablePocketCentres = {{
    {-23.09375, 0, -45.3125},
    {23.09375, 0, -45.3125},
    {-23.09375, 0, 45.3125},
    {23.09375, 0, 45.3125},
    {-24.46875, 0, 0},
    {24.46875, 0, 0},
}};
inline constexpr std::array<std::array<double, 2>, 6> TablePocketCentresXZ = {{
    {-23.09375, -45.3125},
    {23.09375, -45.3125},
    {-23.09375, 45.3125},
    {23.09375, 45.3125},
    {-24.46875, 0},
    {24.46875, 0},
}};

struct TablePocketTerms {
  double cornerOpening = 1.000390625;  // corner to corner jaw, along the cushion at its back line
  double sideOpening = 1.890625;       // half width of the side-pocket mouth at the back line
  double cornerCut = 3.14453125;       // corner to corner jaw point on the nose line
  double sideCut = 2.444444444;        // half width of the side-pocket mouth at the nose line
};

// One cushion piece between two pockets, for the renderer, which also owns the sort distance and the last three.
struct TableCushion {
  double sortDistance = 0.0;
  double limit = 0.0;  // ball-centre limit on the cushion's axis
  std::array<double, 2> jawNormalA{};
  double offsetA = 0.0;  // jawNormalA . back point A
  std::array<double, 2> jawNormalB{};
  double offsetB = 0.0;
  std::array<double, 3> topPlane{};  // a h + b y = d, h the coordinate on the axis
  uint32_t axis = 0;                 // 0 = x, 2 = z
  const void* sceneObject = nullptr;
  uint8_t flags = 0;
  int16_t count = 0;
};

struct TableGeometryState {
  TablePocketTerms terms;
  double pocketCaptureRadiusSq = 5.0625;  // TablePocketCaptureRadiusSq
  // Unit direction (c, s) of the corner and side jaw faces in their own rail's coordinates.
  double cornerCos = 0.0, cornerSin = 0.0, sideCos = 0.0, sideSin = 0.0;
  std::array<Vec3, 12> jawPoints{};        // TableJawPoints, event codes 40 to 51
  std::array<Vec3, 12> noseNormals{};      // TableNoseNormals, event codes 28 to 39; face k passes jaw point k
  std::array<Vec3, 12> jawOffsetPoints{};  // TableJawOffsetPoints: centre of a ball touching face k at its jaw
  std::array<std::array<double, 2>, 12> cushionJawNormals{};  // normals A and B of each cushion record, in order
  std::array<TableCushion, 6> cushions{};  // TableCushions
  std::array<TableCushion*, 6> cushionOrder{};
  std::array<std::array<double, 2>, 6> cushionJawOffsets{};
  std::array<std::array<double, 2>, 20> circle20{};  // TableCircle20: (cos a, sin a)
  std::array<std::array<double, 2>, 20> dPoints{};   // TableDPoints: (x, z) of the D behind the head string
};
extern TableGeometryState TableGeometry;

// After the scene is loaded at game start.
void TableSceneReset();
void TablePocketTermsReset();
// Rebuilds everything that follows from the pocket terms.
void TableGeometryBuild();
void TableNoseNormalsBuild();
void TableCushionRecordsBuild();
void TableJawPointsBuild();
void TableCircleBuild();
void TableDBuild();
