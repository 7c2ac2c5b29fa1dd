#include "physics/pocket_models.h"

#include "physics/params.h"
#include "physics/table_geometry.h"

#include "fresh_table.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <numbers>
#include <string>

namespace {
constexpr double kT = -0.3472222222222222;

void ExpectNear(const Vec3& a, const Vec3& b, double tolerance) {
  EXPECT_NEAR(a.x, b.x, tolerance);
  EXPECT_NEAR(a.y, b.y, tolerance);
  EXPECT_NEAR(a.z, b.z, tolerance);
}


// Every corner turns the same way about the stored normal, all vertices lie in one plane, and the polygon does
// not wind twice: a convex polygon whose normal agrees with its winding.
void ExpectConvexAlongNormal(const TableModelFace& face) {
  const uint32_t n = face.vertexCount;
  ASSERT_GE(n, 3u);
  double turned = 0.0;
  for (uint32_t i = 0; i < n; ++i) {
    const Vec3& a = face.vertices[i];
    const Vec3& b = face.vertices[(i + 1) % n];
    const Vec3& c = face.vertices[(i + 2) % n];
    Vec3 cross;
    VecCross(VecSub(b, a), VecSub(c, b), cross);
    EXPECT_GT(VecDot(cross, face.normal), 1e-9) << "corner " << (i + 1) % n;
    EXPECT_NEAR(VecDot(VecSub(b, face.vertices[0]), face.normal), 0.0, 1e-9) << "vertex " << (i + 1) % n;
    Vec3 e1 = VecSub(b, a), e2 = VecSub(c, b);
    VecNormalize(e1);
    VecNormalize(e2);
    turned += std::acos(std::clamp(VecDot(e1, e2), -1.0, 1.0));
  }
  EXPECT_NEAR(turned, 2 * std::numbers::pi, 1e-9);
}

// The default table (-1) and the presets.
constexpr int32_t kTables[] = {-1, kTableAmateur, kTableProfessional, kTableChampionship};

void BuildTable(int32_t preset) {
  if (preset >= 0) {
    TableSetPreset(preset);
    TableGeometryBuild();
  } else {
    TablePocketTermsReset();
  }
}

// Whether (x, z) lies in the x-z shadow of a convex face.
bool UnderFace(const TableModelFace& face, double x, double z) {
  bool left = false, right = false;
  for (uint32_t i = 0; i < face.vertexCount; ++i) {
    const Vec3& a = face.vertices[i];
    const Vec3& b = face.vertices[(i + 1) % face.vertexCount];
    const double cross = (b.x - a.x) * (z - a.z) - (b.z - a.z) * (x - a.x);
    left |= cross > 1e-12;
    right |= cross < -1e-12;
  }
  return !(left && right);
}

}  // namespace

using PocketModelsTest = FreshTableTest;

TEST_F(PocketModelsTest, DefaultCornerWallOfModel6) {
  TablePocketTermsReset();
  const TableModelFace& face = TablePocketModelsGet()[6].faces[3];
  ASSERT_EQ(face.vertexCount, 4u);
  ExpectNear(face.vertices[0], {-21.218359375, kT, -46.10546875}, 1e-12);
  EXPECT_EQ(face.vertices[2].y, 1.0);
  EXPECT_EQ(face.vertices[3].y, 1.0);
  ExpectNear(face.normal, {-0.61401, 0, 0.789298}, 1e-5);
}

TEST_F(PocketModelsTest, TemplateNormalsFollowTheWinding) {
  TablePocketTermsReset();
  const auto& corner = PocketModels.templates[kTemplateCorner];
  const auto& side = PocketModels.templates[kTemplateSide];
  ExpectNear(corner.faces[3].normal, {0.61401, 0, -0.789298}, 1e-5);
  ExpectNear(corner.faces[9].normal, {-0.789298, 0, 0.61401}, 1e-5);
  ExpectNear(side.faces[3].normal, {-0.315116, 0, -0.949053}, 1e-5);
  ExpectNear(side.faces[9].normal, {-0.315116, 0, 0.949053}, 1e-5);
  ExpectNear(PocketModels.templates[kTemplateSideTop].faces[0].normal, {-0.132062, -0.991241, 0}, 1e-6);
  ExpectNear(PocketModels.templates[kTemplateEndTop].faces[0].normal, {0, -0.991241, -0.132062}, 1e-6);
  // The rail tops of the pocket boxes face up.
  for (uint32_t f : {0u, 1u, 2u}) ExpectNear(corner.faces[f].normal, {0, -1, 0}, 1e-15);
  for (uint32_t f : {0u, 1u, 2u}) ExpectNear(side.faces[f].normal, {0, -1, 0}, 1e-15);
}

TEST_F(PocketModelsTest, ModelsHaveTheirTemplatesCounts) {
  TablePocketTermsReset();
  const TablePocketModel* models = TablePocketModelsGet();
  for (uint32_t i = 0; i < kPocketModelCount; ++i) {
    const TablePocketModel& m = models[i];
    EXPECT_EQ(m.index, i);
    const bool box = m.templateId >= kTemplateCorner;
    EXPECT_EQ(m.faceCount, box ? 10u : 2u) << i;
    EXPECT_EQ(m.edgeCount, box ? 7u : 3u) << i;
    EXPECT_EQ(m.pointCount, box ? 4u : 0u) << i;
  }
  EXPECT_EQ(models[10].mirror, 1u);
  EXPECT_EQ(models[6].mirror, 4u);
}

TEST_F(PocketModelsTest, SingleAxisMirrorsReverseTheVertexOrder) {
  TablePocketTermsReset();
  const TablePocketModel& side = PocketModels.templates[kTemplateSide];
  const TablePocketModel& model = TablePocketModelsGet()[10];
  for (uint32_t f = 0; f < side.faceCount; ++f) {
    const TableModelFace& from = side.faces[f];
    const TableModelFace& to = model.faces[f];
    ASSERT_EQ(to.vertexCount, from.vertexCount);
    EXPECT_EQ(to.normal, (Vec3{-from.normal.x, from.normal.y, from.normal.z}));
    for (uint32_t v = 0; v < from.vertexCount; ++v) {
      const Vec3& a = from.vertices[from.vertexCount - 1 - v];
      EXPECT_EQ(to.vertices[v], (Vec3{-a.x, a.y, a.z})) << f << " " << v;
    }
  }
  EXPECT_EQ(model.points[1], (Vec3{-side.points[1].x, side.points[1].y, side.points[1].z}));
}

TEST_F(PocketModelsTest, TheTableVariantMovesOnlyTheLongOuterEdges) {
  TablePocketTermsReset();
  const PocketModelsState before = PocketModels;
  PocketModels.sceneVariant = 2;
  TableGeometryBuild();
  for (int i = 0; i < kPocketModelCount; ++i) {
    const TablePocketModel& a = before.models[i];
    const TablePocketModel& b = PocketModels.models[i];
    EXPECT_EQ(a.faceCount, b.faceCount);
    EXPECT_EQ(a.edgeCount, b.edgeCount);
    for (uint32_t f = 0; f < a.faceCount; ++f) {
      for (uint32_t v = 0; v < a.faces[f].vertexCount; ++v) EXPECT_EQ(a.faces[f].vertices[v], b.faces[f].vertices[v]);
    }
    for (uint32_t e = 0; e < a.edgeCount; ++e) {
      const bool moves = i < 6 && e == 0;
      EXPECT_EQ(a.edges[e].a == b.edges[e].a && a.edges[e].b == b.edges[e].b, !moves) << i << " " << e;
    }
  }
  // The side-cushion edge reaches 5 past the end nose line; any other variant counts as 1.
  EXPECT_EQ(PocketModels.models[3].edges[0].a.z, 44.4375 + 5.0);
  PocketModels.sceneVariant = 7;
  TableGeometryBuild();
  EXPECT_EQ(PocketModels.models[3].edges[0].a.z, 44.4375 + 1.4062497777777778);
}

// Every face of every model is convex with a normal that agrees with its winding, for the presets and the
// default table, so that the flight tests' point-in-face check and face side test hold.
TEST_F(PocketModelsTest, EveryFaceIsConvexAndWoundWithItsNormal) {
  for (int32_t preset : kTables) {
    BuildTable(preset);
    for (const TablePocketModel& m : PocketModels.models) {
      for (uint32_t f = 0; f < m.faceCount; ++f) {
        SCOPED_TRACE("preset " + std::to_string(preset) + " model " + std::to_string(m.index) + " face " +
                     std::to_string(f));
        ExpectConvexAlongNormal(m.faces[f]);
      }
    }
  }
}

// Seen from above, the whole border of the table outside the nose lines is rail top or pocket mouth, for every
// preset: a ball in flight over it meets a face or goes down a pocket, and never reaches the cloth's height
// under a rail.
TEST_F(PocketModelsTest, RailTopsAndMouthsCoverTheWholeBorder) {
  for (int32_t preset : kTables) {
    BuildTable(preset);
    int gaps = 0;
    for (double x = -kTableOuterX + 0.0123; x < kTableOuterX; x += 0.0371) {
      for (double z = -kTableOuterZ + 0.0079; z < kTableOuterZ; z += 0.0371) {
        if (std::fabs(x) < kTableSideNose && std::fabs(z) < kTableEndNose) continue;
        bool covered = false;
        for (const TablePocketModel& m : PocketModels.models) {
          for (uint32_t f = 0; f < m.faceCount && !covered; ++f) {
            covered = m.faces[f].normal.y < -0.5 && UnderFace(m.faces[f], x, z);
          }
          covered = covered || (m.templateId >= kTemplateCorner && TablePocketMouthHolds(m, x, z));
        }
        if (!covered && ++gaps <= 3) ADD_FAILURE() << "preset " << preset << ": nothing at " << x << ", " << z;
      }
    }
    EXPECT_EQ(gaps, 0) << "preset " << preset;
  }
}
