#include "physics/table_geometry.h"

#include "physics/airborne.h"
#include "physics/params.h"
#include "physics/pocket_models.h"

#include "fresh_table.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

namespace {
void ExpectXZ(const Vec3& v, double x, double z, double tolerance = 1e-12) {
  EXPECT_NEAR(v.x, x, tolerance);
  EXPECT_EQ(v.y, 0.0);
  EXPECT_NEAR(v.z, z, tolerance);
}
}  // namespace

using TableGeometryTest = FreshTableTest;

TEST_F(TableGeometryTest, DefaultTermsGiveTheKnownJawGeometry) {
  TableSceneReset();
  const TableGeometryState& g = TableGeometry;
  EXPECT_NEAR(g.cornerCos, 0.7892980141, 1e-10);
  EXPECT_NEAR(g.cornerSin, 0.6140102970, 1e-10);
  EXPECT_NEAR(g.sideCos, 0.3151162454, 1e-10);
  EXPECT_NEAR(g.sideSin, 0.9490530817, 1e-10);
  ExpectXZ(g.jawPoints[5], -19.07421875, -44.4375);
  ExpectXZ(g.jawOffsetPoints[5], -19.68822904703259, -43.64820198585202, 1e-12);
  EXPECT_NEAR(g.cushions[0].offsetA, -23.3626637833489, 1e-12);
  EXPECT_EQ(g.cushionJawOffsets[0][0], g.cushions[0].offsetA);
  EXPECT_EQ(g.cushionOrder[4], &g.cushions[4]);
  EXPECT_EQ(g.pocketCaptureRadiusSq, 5.0625);
  EXPECT_NEAR(PhysAirborne.pocketZoneRadius, 5.11366703, 1e-8);
}

TEST_F(TableGeometryTest, TheDLiesBehindTheHeadString) {
  TableSceneReset();
  const auto& d = TableGeometry.dPoints;
  EXPECT_NEAR(d.front()[0], -7.40625, 1e-7);
  EXPECT_NEAR(d.back()[0], 7.40625, 1e-7);
  // The angle step is not exactly pi / 19, so the last point misses the string by about 1e-7.
  EXPECT_NEAR(d.front()[1], kTableHeadString, 2e-7);
  EXPECT_NEAR(d.back()[1], kTableHeadString, 2e-7);
  for (const auto& p : d) EXPECT_LE(p[1], kTableHeadString + 2e-7);
  EXPECT_EQ(TableGeometry.circle20[0][0], 1.0);
  EXPECT_NEAR(TableGeometry.circle20[5][1], 1.0, 1e-9);
}

TEST_F(TableGeometryTest, SideJawsWithNoSlopeArePerpendicularToTheCushion) {
  TableGeometry.terms.sideCut = TableGeometry.terms.sideOpening;
  TableGeometryBuild();
  EXPECT_EQ(TableGeometry.sideCos, 0.0);
  EXPECT_EQ(TableGeometry.sideSin, 1.0);
  EXPECT_EQ(TableGeometry.noseNormals[0], (Vec3{0, 0, -1}));
}

// Builds the geometry for every table condition a player can reach and checks what the physics relies on.
TEST_F(TableGeometryTest, EveryPresetAndExtremeSliderGivesASoundTable) {
  struct Setting {
    std::string name;
    int32_t preset;  // or -1 for sliders
    int32_t speed, rail, pocket, cut;
  };
  std::vector<Setting> settings = {{"defaults", -1, 9830, 11796, 4096, 0},
                                   {"Amateur", kTableAmateur, 0, 0, 0, 0},
                                   {"Professional", kTableProfessional, 0, 0, 0, 0},
                                   {"Championship", kTableChampionship, 0, 0, 0, 0}};
  for (int32_t pocket : {0, kTableSliderMax}) {
    for (int32_t cut : {0, kTableSliderMax}) {
      settings.push_back({"pocket " + std::to_string(pocket) + " cut " + std::to_string(cut), -1, kTableSliderMax,
                          0, pocket, cut});
    }
  }
  for (const Setting& s : settings) {
    SCOPED_TRACE(s.name);
    if (s.preset >= 0) {
      TableSetPreset(s.preset);
    } else {
      TableConditions.choice = kTableCustom;
      TableConditions.speed = s.speed;
      TableConditions.railSpeed = s.rail;
      TableConditions.pocketSize = s.pocket;
      TableConditions.cushionCut = s.cut;
      TableApplyConditions();
    }
    TableGeometryBuild();
    const TableGeometryState& g = TableGeometry;
    const TablePocketTerms& t = g.terms;
    // Mouths open at the nose and at the back, and no jaw face leans over its pocket.
    EXPECT_GT(t.sideOpening, 0.0);
    EXPECT_GE(t.sideCut, t.sideOpening - 1e-12);
    EXPECT_GT(t.cornerCut, t.cornerOpening);
    EXPECT_GT(t.cornerCut, 0.0);
    for (int k = 0; k < 12; ++k) {
      SCOPED_TRACE(k);
      const Vec3& p = g.jawPoints[k];
      const Vec3& n = g.noseNormals[k];
      // On a nose line, between its pockets.
      const bool onSide = std::fabs(p.x) == kTableSideNose && std::fabs(p.z) < kTableEndNose && std::fabs(p.z) > 0;
      const bool onEnd = std::fabs(p.z) == kTableEndNose && std::fabs(p.x) < kTableSideNose;
      EXPECT_TRUE(onSide || onEnd);
      EXPECT_NEAR(VecLength(n), 1.0, 1e-12);
      EXPECT_EQ(n.y, 0.0);
      // The face runs back from the jaw point to the back line at the opening, and faces the table side of
      // the nose line: a ball touching it at the jaw point is on the table (on the nose line for a side jaw
      // without slope).
      const double sx = p.x < 0 ? -1 : 1, sz = p.z < 0 ? -1 : 1;
      const Vec3 back = !onSide     ? Vec3{sx * (kTableSideNose - t.cornerOpening), 0, sz * kTableEndBack}
                        : k < 4     ? Vec3{sx * kTableSideBack, 0, sz * t.sideOpening}
                                    : Vec3{sx * kTableSideBack, 0, sz * (kTableEndNose - t.cornerOpening)};
      EXPECT_NEAR(n.x * (back.x - p.x) + n.z * (back.z - p.z), 0.0, 1e-12);
      const Vec3& o = g.jawOffsetPoints[k];
      EXPECT_LE(std::fabs(o.x), kTableSideNose);
      EXPECT_LT(std::fabs(o.z), kTableEndNose);
    }
    for (const TableCushion& c : g.cushions) {
      EXPECT_NEAR(std::hypot(c.jawNormalA[0], c.jawNormalA[1]), 1.0, 1e-12);
      EXPECT_NEAR(std::hypot(c.jawNormalB[0], c.jawNormalB[1]), 1.0, 1e-12);
    }
    for (const TablePocketModel& m : PocketModels.models) {
      for (uint32_t f = 0; f < m.faceCount; ++f) EXPECT_NEAR(VecLength(m.faces[f].normal), 1.0, 1e-12);
    }
  }
}
