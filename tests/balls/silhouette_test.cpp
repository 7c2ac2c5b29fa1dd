// The table silhouette: its planes by the camera's place, which side of them a point lies on, and faces drawn
// clipped to outside it.
#include "render/silhouette.h"

#include <gtest/gtest.h>

#include "render/renderer_binding.h"
#include "render/scene_walk.h"
#include "render/view.h"

#include <array>
#include <cmath>
#include <vector>

namespace {

std::vector<std::vector<DrawVertex>> Drawn;

class SilhouetteTest : public testing::Test {
 protected:
  void SetUp() override {
    saved_ = ViewState;
    Drawn.clear();
    RndDriver.entry = {};
    RndDriver.entry.RndPolyFlat = [](DrawVertex** list, int32_t n, uint32_t) {
      std::vector<DrawVertex> polygon;
      for (int32_t i = 0; i < n; ++i) polygon.push_back(*list[i]);
      Drawn.push_back(polygon);
      return 0;
    };
    ViewStateRecord& v = ViewState;
    v.width = 400;
    v.height = 300;
    v.centreX = 200;
    v.centreY = 150;
    v.slopeLeft = v.slopeRight = 200.0f / 300.0f;
    v.slopeTop = v.slopeBottom = 150.0f / 300.0f;
    v.scaleX = v.scaleY = 300;
    v.texturedDraw = 0;
  }
  void TearDown() override {
    ViewState = saved_;
    RndDriver.entry = {};
  }
  // Looking straight down from above the table's middle.
  static void Overhead() {
    ViewState.position = {0, -96, 0};
    ViewState.view = {0, 1, 0};
    ViewState.right = {1, 0, 0};
    ViewState.up = {0, 0, -1};
    SceneBuildSilhouette();
  }
  static DrawVertex Camera(const Vec3& world) {
    DrawVertex v{};
    SceneTransformVerticesClip(&world, &v, 1);
    return v;
  }
  // One quad on the floor (y = 26), drawn through the silhouette leaf.
  static void DrawFloorQuad(double x0, double z0, double x1, double z1) {
    std::array<Vec3, 4> positions{{{x0, 26, z0}, {x1, 26, z0}, {x1, 26, z1}, {x0, 26, z1}}};
    std::array<DrawVertex, 4> work{};
    SceneVertexList list{0, 4, positions.data(), work.data()};
    Vec3 up{0, -1, 0};
    double value = VecDot(up, ViewState.position);
    SceneNormalList normals{0, 1, &up, &value};
    std::array<uint16_t, 4> indices{0, 1, 2, 3};
    SceneFace face{0, 0, 4, -26.0, indices.data()};
    std::array<SceneTexVertex, 4> refs{{{0, 0, 0}, {1, 0, 0}, {2, 0, 0}, {3, 0, 0}}};
    SceneMaterial material{};
    material.type = kSceneMaterialFlat;
    SceneFaceCompanion companion{4, refs.data(), &material};
    SceneObject object;
    object.faceCount = 1;
    object.vertices = &list;
    object.normals = &normals;
    object.faces = &face;
    object.companions = &companion;
    SceneDrawObjectSilhouette(object);
  }
  ViewStateRecord saved_;
};

TEST_F(SilhouetteTest, FourPlanesOverTheBoxAndSixBesideIt) {
  const struct {
    Vec3 camera;
    int count;
  } cases[] = {
      {{0, -60, -1}, 4},    {{0, -30, -60}, 6}, {{0, -30, 60}, 6},  {{-40, -30, 0}, 6},  {{-40, -30, -60}, 6},
      {{-40, -30, 60}, 6}, {{40, -30, 0}, 6},  {{40, -30, -60}, 6}, {{40, -30, 60}, 6},
      {{0, -30, 44}, 6},   // beyond the box's short +z end
  };
  for (const auto& c : cases) {
    ViewState.position = c.camera;
    ViewState.view = VecScale(c.camera, -1.0 / VecLength(c.camera));
    VecCross({0, 1, 0}, ViewState.view, ViewState.right);
    VecNormalize(ViewState.right);
    VecCross(ViewState.view, ViewState.right, ViewState.up);
    SceneBuildSilhouette();
    EXPECT_EQ(Silhouette.count, c.count) << c.camera.x << "," << c.camera.z;
    // The middle of the table's body lies on the table's side of every plane; the floor beside the table, below
    // a camera outside the box, does not.
    const uint32_t inside = SceneSilhouetteInside();
    EXPECT_EQ(SceneSilhouetteCode(Camera({0, 3, 0})), inside);
    const Vec3 beside = c.count == 4 ? Vec3{100, 26, 0} : Vec3{c.camera.x, 26, c.camera.z};
    EXPECT_NE(SceneSilhouetteCode(Camera(beside)) & inside, inside);
  }
}

TEST_F(SilhouetteTest, AFaceOutsideIsDrawnWholeAndOneInsideNotAtAll) {
  Overhead();
  DrawFloorQuad(40, -10, 60, 10);  // beside the table
  ASSERT_EQ(Drawn.size(), 1u);
  EXPECT_EQ(Drawn[0].size(), 4u);
  Drawn.clear();
  DrawFloorQuad(-10, -10, 10, 10);  // under it
  EXPECT_TRUE(Drawn.empty());
}

// A face across the silhouette's edge: the part outside is drawn, reaching half a unit into the silhouette so
// that no seam shows where the table meets it; its new vertices are projected; the part inside is dropped.
TEST_F(SilhouetteTest, ThePieceOutsideOverlapsTheSilhouetteByHalfAUnit) {
  Overhead();
  DrawFloorQuad(10, -10, 60, 10);
  ASSERT_EQ(Drawn.size(), 1u);
  const std::vector<DrawVertex>& piece = Drawn[0];
  ASSERT_EQ(piece.size(), 4u);
  const Vec3& edge = Silhouette.planes[3];  // through the box's +x top edge
  int overlap = 0;
  for (const DrawVertex& v : piece) {
    EXPECT_EQ(v.outcode, 0u);
    EXPECT_NEAR(v.sx / 65536.0, v.x * ViewState.scaleX / v.z + ViewState.centreX, 1.0 / 256);
    const double d = edge.x * v.x + edge.y * v.y + edge.z * v.z;
    EXPECT_GE(d, -0.5 - 1e-4);
    overlap += std::abs(d + 0.5) < 1e-4;
  }
  EXPECT_EQ(overlap, 2);
}

}  // namespace
