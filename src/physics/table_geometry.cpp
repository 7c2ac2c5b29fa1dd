/*
 * Turns the four pocket terms into the table's derived numbers: jaw face directions, cushion
 * records, jaw points and the ball centres beside them. TableGeometryBuild runs the steps in a
 * fixed order, because the normals feed both the records and the offset points. The results share
 * one global state, and a changed term has no effect on them until that function runs. The circle
 * and the D use no term and are built only by the scene reset.
 */
#include "physics/table_geometry.h"

#include "opponent/pocket_windows.h"
#include "physics/airborne.h"
#include "physics/pocket_models.h"
#include "render/balls.h"
#include "render/cue_model.h"

#include <cmath>

TableGeometryState TableGeometry;

namespace {
// Unit direction (c, s) of a jaw face that rises the cushion depth over a run along its rail. A run of zero or
// less (the side jaw at the cushion-cut maximum) is a face perpendicular to the cushion line.
void JawDirection(double run, double& c, double& s) {
  if (run <= 0.0) {
    c = 0.0;
    s = 1.0;
    return;
  }
  // With the default corner terms the run is 3.14453125 - 1.000390625 = 2.144140625, so a is about
  // 0.778 and (c, s) about (0.789, 0.614).
  const double a = kTableCushionDepth / run;
  c = 1.0 / std::sqrt(a * a + 1.0);
  s = a * c;
}

// The top planes of the cushion records: the sloped rail top, fixed whatever the pocket terms.
constexpr double kTopA = 0.14115905761719, kTopB = -0.98997497558594;
constexpr double kTopEnd = -6.1501922607422, kTopSide = -3.0132141113281;
}  // namespace

// The jaw points built first here are built again by the closing reset, after the normals.
void TableSceneReset() {
  TableJawPointsBuild();
  SceneInitBallMeshA();
  SceneInitBallMeshB();
  SceneBallMeshNormalsA();
  SceneBallMeshNormalsB();
  TableCircleBuild();
  TableDBuild();
  SceneBuildStripeBand();
  SceneStripeBandNormals();
  SceneLoadCueModel();
  TablePocketTermsReset();
}

void TablePocketTermsReset() {
  TableGeometry.terms = TablePocketTerms{};
  TableGeometryBuild();
}

void TableGeometryBuild() {
  TableNoseNormalsBuild();
  TablePocketModelsBuild();
  TableCushionRecordsBuild();
  COSetupPocketJaws();
  TableJawPointsBuild();
  TableAirPocketRadius();
  COSetPocketTargets();
}

void TableNoseNormalsBuild() {
  TableGeometryState& g = TableGeometry;
  JawDirection(g.terms.cornerCut - g.terms.cornerOpening, g.cornerCos, g.cornerSin);
  JawDirection(g.terms.sideCut - g.terms.sideOpening, g.sideCos, g.sideSin);
  const double cc = g.cornerCos, cs = g.cornerSin, sc = g.sideCos, ss = g.sideSin;
  g.noseNormals = {{
      {sc, 0, -ss}, {sc, 0, ss}, {-sc, 0, -ss}, {-sc, 0, ss},
      {cc, 0, -cs}, {-cs, 0, cc}, {cc, 0, cs}, {-cs, 0, -cc},
      {-cc, 0, -cs}, {cs, 0, cc}, {-cc, 0, cs}, {cs, 0, -cc},
  }};
  // Both normals of a record point out of the cushion into a pocket mouth; on the side cushions A
  // faces the side pocket and B the corner.
  g.cushionJawNormals = {{
      {-cs, cc}, {cs, cc},    // 0 end cushion -z
      {sc, ss}, {cc, -cs},    // 1 side -x, -z half
      {-sc, ss}, {-cc, -cs},  // 2 side +x, -z half
      {sc, -ss}, {cc, cs},    // 3 side -x, +z half
      {-cs, -cc}, {cs, -cc},  // 4 end cushion +z
      {-sc, -ss}, {-cc, cs},  // 5 side +x, +z half
  }};
}

void TableCushionRecordsBuild() {
  TableGeometryState& g = TableGeometry;
  const double co = g.terms.cornerOpening, so = g.terms.sideOpening;
  struct RecordShape {
    double limit;
    uint32_t axis;
    std::array<double, 2> backA, backB;
    std::array<double, 3> topPlane;
  };
  const RecordShape shapes[6] = {
      {-kTableEndLimit, 2, {co - kTableSideNose, -kTableEndBack}, {kTableSideNose - co, -kTableEndBack},
       {kTopA, kTopB, kTopEnd}},
      {-kTableSideLimit, 0, {-kTableSideBack, -so}, {-kTableSideBack, co - kTableEndNose}, {kTopA, kTopB, kTopSide}},
      {kTableSideLimit, 0, {kTableSideBack, -so}, {kTableSideBack, co - kTableEndNose}, {-kTopA, kTopB, kTopSide}},
      {-kTableSideLimit, 0, {-kTableSideBack, so}, {-kTableSideBack, kTableEndNose - co}, {kTopA, kTopB, kTopSide}},
      {kTableEndLimit, 2, {co - kTableSideNose, kTableEndBack}, {kTableSideNose - co, kTableEndBack},
       {-kTopA, kTopB, kTopEnd}},
      {kTableSideLimit, 0, {kTableSideBack, so}, {kTableSideBack, kTableEndNose - co}, {-kTopA, kTopB, kTopSide}},
  };
  for (int i = 0; i < 6; ++i) {
    TableCushion& cushion = g.cushions[i];
    const RecordShape& shape = shapes[i];
    cushion.limit = shape.limit;
    cushion.axis = shape.axis;
    cushion.jawNormalA = g.cushionJawNormals[2 * i];
    cushion.jawNormalB = g.cushionJawNormals[2 * i + 1];
    // Any point on the face gives the same offset. For record 0, normal (-0.614, 0.789) with back
    // point (-21.218, -46.105) gives about -23.36, and so does its jaw point (-19.074, -44.4375).
    cushion.offsetA = VecDot2(cushion.jawNormalA.data(), shape.backA.data());
    cushion.offsetB = VecDot2(cushion.jawNormalB.data(), shape.backB.data());
    cushion.topPlane = shape.topPlane;
    g.cushionJawOffsets[i] = {cushion.offsetA, cushion.offsetB};
    // These point into this same state, and each build puts them back in array order.
    g.cushionOrder[i] = &cushion;
  }
}

void TableJawPointsBuild() {
  TableGeometryState& g = TableGeometry;
  const double cc = g.terms.cornerCut, sc = g.terms.sideCut;
  const double w = kTableSideNose, l = kTableEndNose;
  g.jawPoints = {{
      {-w, 0, sc}, {-w, 0, -sc}, {w, 0, sc}, {w, 0, -sc},
      {-w, 0, cc - l}, {cc - w, 0, -l}, {-w, 0, l - cc}, {cc - w, 0, l},
      {w, 0, cc - l}, {w - cc, 0, -l}, {w, 0, l - cc}, {w - cc, 0, l},
  }};
  g.pocketCaptureRadiusSq = 5.0625;
  for (int k = 0; k < 12; ++k) {
    const Vec3& p = g.jawPoints[k];
    const Vec3& n = g.noseNormals[k];
    // Normal and ball radius both have length 1, so the normal is added unscaled; entry k of both
    // arrays must mean the same jaw.
    g.jawOffsetPoints[k] = Vec3{p.x + n.x, 0.0, p.z + n.z};
  }
}

// The step is 18 degrees and the last point lies at 342, so the first is not repeated.
void TableCircleBuild() {
  double a = 0.0;
  for (auto& point : TableGeometry.circle20) {
    point = {std::cos(a), std::sin(a)};
    a += 0.3141592654;
  }
}

// Nineteen steps of pi / 19 run from pi to two pi, so both ends lie on the head string and the
// negative sines put the arc at smaller z. The radius is 22.21875 / 3 = 7.40625.
void TableDBuild() {
  double a = 3.141592654;
  for (auto& point : TableGeometry.dPoints) {
    point = {kTableSideNose * std::cos(a) / 3.0, kTableHeadString + kTableSideNose * std::sin(a) / 3.0};
    a += 0.165346981;
  }
}
