// The room drawn by the tree walk through the clipper into the software renderer, from fixed cameras.
#include "render/scene_walk.h"

#include "display/dd_setup.h"
#include "display/palette.h"
#include "reference_raster.h"
#include "render/rail_order.h"
#include "render/clipper.h"
#include "render/scene_options.h"
#include "render/scene_post_load.h"
#include "render/silhouette.h"
#include "render/view.h"
#include "renderer/golden.h"
#include "renderer/recording_renderer.h"
#include "room_model.h"

#include <gtest/gtest.h>

namespace {

class SceneWalkTest : public testing::Test {
 protected:
  void SetUp() override {
    savedOptions_ = SceneOptions;
    savedView_ = ViewState;
    savedFormat_ = PixelFormat;
    BindSoftRenderer();
  }
  void TearDown() override {
    SceneOptions = savedOptions_;
    ViewState = savedView_;
    PixelFormat = savedFormat_;
    RndDriver.entry = {};
  }
  // The room at 16 bits into a frame of w x h, from the camera given; with a path, loaded from that file.
  GoldenFrame Draw(const Vec3& position, const Vec3& target, uint32_t w = 400, uint32_t h = 300,
                   const std::filesystem::path& file = {}) {
    GoldenFrame frame(w, h, 16);
    PixelFormat = {16, 0xF800, 0x07E0, 0x001F, 11, 5, 0, 5, 6, 5};
    RndDriver.entry.DrvInit(nullptr, 0, nullptr, nullptr, 16);
    RndDriver.entry.DrvSetMode(16);
    ViewState.bitDepth = 16;
    ViewState.primDepth = 0;
    ViewState.focal = w * 0.5 / std::tan(0.55);
    ViewState.projCentreX = static_cast<int32_t>(w / 2);
    ViewState.projCentreY = static_cast<int32_t>(h / 2);
    ViewSetupViewport(frame.bits(), frame.pitch, {0, 0, static_cast<int32_t>(w), static_cast<int32_t>(h)});
    if (file.empty()) {
      EXPECT_EQ(SceneReadImage(SceneWriteImage(RoomModelBuild(3)), 16), kSceneOk);
      ScenePostLoadPasses();
    } else {
      EXPECT_EQ(SceneLoad(file), kSceneOk);
    }
    const RefCamera cam = RefLookAt(position, target, static_cast<int>(w));
    ViewState.position = position;
    ViewState.right = cam.right;
    ViewState.up = cam.down;
    ViewState.view = cam.view;
    if (plainLeaves_) {  // the walk without the table silhouette
      SceneComputePlaneValues();
      SceneUpdateRailDistances();
      SceneWalk.silhouetteLeaf = false;
      SceneNearPush(SceneChooseNear());
      SceneWalkRef(SceneRef{SceneFile.nodes, nullptr});
      SceneNearPop();
    } else {
      SceneDrawTree();
    }
    return frame;
  }
  bool plainLeaves_ = false;
  SceneOptionsState savedOptions_;
  ViewStateRecord savedView_;
  PixelFormatRecord savedFormat_;
};

TEST_F(SceneWalkTest, NearValueForFarCameras) {
  ViewState.position = {0, 0, -66};
  ViewState.view = {0, 0, 1};
  EXPECT_EQ(SceneChooseNear(), SceneWalk.nearValue);
  ViewState.position = {0, 0, -66.5};
  EXPECT_DOUBLE_EQ(SceneChooseNear(), 2.5);
  ViewState.view = {0, 0, -1};
  EXPECT_EQ(SceneChooseNear(), SceneWalk.nearValue);
}

TEST_F(SceneWalkTest, NearStackRestoresAndSwaps) {
  const double start = SceneWalk.nearValue;
  SceneNearPush(5.0);
  EXPECT_EQ(ViewState.nearZ, 5.0f);
  SceneNearSwap();
  EXPECT_EQ(SceneWalk.nearValue, start);
  SceneNearSwap();
  for (int i = 0; i < 3 * kSceneNearStackDepth; ++i) SceneNearPush(9.0);
  for (int i = 0; i < 3 * kSceneNearStackDepth; ++i) SceneNearPop();
  EXPECT_EQ(SceneWalk.nearValue, 5.0);
  SceneNearPop();
  EXPECT_EQ(SceneWalk.nearValue, start);
  SceneNearPop();  // an unbalanced pop changes nothing
  EXPECT_EQ(SceneWalk.nearValue, start);
}

TEST_F(SceneWalkTest, OutcodesAndFixedPointProjection) {
  ViewState.focal = 100;
  ViewState.projCentreX = 50;
  ViewState.projCentreY = 40;
  ViewState.bitDepth = 16;
  ViewSetupViewportFull({0, 0, 100, 80});
  ViewState.position = {};
  ViewState.right = {1, 0, 0};
  ViewState.up = {0, 1, 0};
  ViewState.view = {0, 0, 1};
  const Vec3 points[] = {{0, 0, 1}, {0, 0, 10}, {-20, 0, 10}, {20, 0, 10}, {0, -20, 10}, {0, 20, 10}, {1, 2, 10}};
  DrawVertex out[7];
  SceneTransformVertices(points, out, 7);
  const uint32_t codes[] = {kOutNear, 0, kOutLeft, kOutRight, kOutTop, kOutBottom, 0};
  for (int i = 0; i < 7; ++i) EXPECT_EQ(out[i].outcode, codes[i]) << i;
  const float w = 1.0f / 10.0f;
  EXPECT_EQ(out[6].sx, static_cast<int32_t>(std::trunc((1.0f * ViewState.scaleX * w + ViewState.centreX) * 65536.0f)));
  EXPECT_EQ(out[6].sy, static_cast<int32_t>(std::trunc((2.0f * ViewState.scaleY * w + ViewState.centreY) * 65536.0f)));
}

TEST_F(SceneWalkTest, CushionsFarthestFirstAndTheOnesTheCameraIsBeyondLast) {
  struct Case {
    Vec3 camera;
    std::array<int, 6> order;
  };
  const Case cases[] = {
      {{0, -20, -80}, {4, 3, 5, 1, 2, 0}},   // beyond the -z end: that cushion last
      {{40, -20, 0}, {1, 3, 0, 4, 2, 5}},    // beyond the +x side: both its halves last
      {{-10, -30, 10}, {0, 2, 4, 1, 5, 3}},  // over the table: farthest first, ties in record order
  };
  RndDriver.entry = {};
  for (const Case& c : cases) {
    ViewState.position = c.camera;
    SceneUpdateRailDistances();
    SceneDrawRailsAndBalls();
    std::array<int, 6> order{};
    for (int i = 0; i < 6; ++i) order[i] = static_cast<int>(RailOrder.order[i] - TableGeometry.cushions.data());
    EXPECT_EQ(order, c.order) << c.camera.x << " " << c.camera.z;
  }
}

TEST_F(SceneWalkTest, BackgroundOffDrawsOnlyTheTable) {
  SceneOptions.shadedTable = false;
  SceneOptions.drawWholeRoom = false;
  const GoldenFrame table = Draw({110, -70, 112}, {0, 0, 0});
  SceneOptions.drawWholeRoom = true;
  const GoldenFrame room = Draw({110, -70, 112}, {0, 0, 0});
  // Without the room the frame keeps its cleared corners.
  EXPECT_EQ(table.At(10, 10), 0u);
  EXPECT_NE(room.At(10, 10), 0u);
  EXPECT_EQ(table.At(200, 150), room.At(200, 150));
}

struct View {
  const char* name;
  Vec3 position, target;
  uint64_t flat, shaded;  // checksums of the frames, pinned when a person had looked at them
};

TEST_F(SceneWalkTest, RoomAndTableFromFixedCameras) {
  const View views[] = {
      {"play", {0, -16, -74}, {0, 1, -4}, 0x65c273116deb19e1ull, 0x94be3db49a1bc13bull},
      {"overhead", {0, -96, -0.01}, {0, 0, 0}, 0x8c383c8cc77b1cf1ull, 0x4fcbf4f4c92aa59cull},
      {"low_rail", {25.6, -1.6, -50}, {-4, 0.5, 18}, 0xbdfa6b0b569e59afull, 0x4a39231fffeb1d06ull},
      {"room_corner", {110, -70, 112}, {0, 0, 0}, 0x578c7a8ae371b5bfull, 0xdb278947b9908fc9ull},
  };
  SceneOptions.drawWholeRoom = true;
  for (bool shaded : {false, true}) {
    SceneOptions.shadedTable = shaded;
    for (const View& v : views) {
      const GoldenFrame frame = Draw(v.position, v.target);
      const uint64_t sum = frame.Checksum();
      EXPECT_EQ(sum, shaded ? v.shaded : v.flat) << v.name << (shaded ? " shaded" : "") << std::hex << " " << sum;
      if (sum != (shaded ? v.shaded : v.flat)) frame.Write(std::string("walk_") + v.name + (shaded ? "_shaded" : ""));
    }
  }
}

// From above the rail tops what lies below the table is drawn clipped to outside the table's silhouette: the
// picture is the one drawn without it, from over the table and from each side and corner of the box. Two kinds
// of pixel may differ: a few pinholes where the plain walk shows the floor through a joint between the table's
// polygons, which the silhouette leaves empty; and pixels of the frame's outer rows and columns, through whose
// centres the frustum's planes run, so that the last bit of a clipped vertex decides whether they are filled.
TEST_F(SceneWalkTest, TheTableSilhouetteLeavesThePictureAsItWas) {
  SceneOptions.drawWholeRoom = true;
  const struct {
    const char* name;
    Vec3 position, target;
    int planes;
  } views[] = {
      {"play", {0, -16, -74}, {0, 1, -4}, 6},       {"overhead", {0, -96, -0.01}, {0, 0, 0}, 4},
      {"room_corner", {110, -70, 112}, {0, 0, 0}, 6}, {"foot", {0, -30, 90}, {0, 0, 0}, 6},
      {"left", {-60, -25, 0}, {0, 0, 0}, 6},          {"right", {60, -25, 10}, {0, 0, 0}, 6},
      {"head_left", {-50, -30, -70}, {0, 0, 0}, 6},   {"foot_right", {50, -40, 70}, {0, 0, 0}, 6},
      {"head_right", {45, -20, -80}, {0, 0, 0}, 6},   {"foot_left", {-45, -20, 80}, {0, 0, 0}, 6},
  };
  for (const auto& v : views) {
    plainLeaves_ = true;
    const GoldenFrame plain = Draw(v.position, v.target);
    plainLeaves_ = false;
    const GoldenFrame clipped = Draw(v.position, v.target);
    EXPECT_EQ(Silhouette.count, v.planes) << v.name;
    int emptied = 0, other = 0;
    for (uint32_t y = 1; y + 1 < plain.height; ++y)
      for (uint32_t x = 1; x + 1 < plain.width; ++x)
        if (plain.At(x, y) != clipped.At(x, y)) ++(clipped.At(x, y) == 0 ? emptied : other);
    EXPECT_EQ(other, 0) << v.name;
    EXPECT_LE(emptied, 8) << v.name;
    if (other || emptied) {
      plain.Write(std::string("silhouette_plain_") + v.name);
      clipped.Write(std::string("silhouette_") + v.name);
    }
  }
}

// Loaded from the generated files with the renderer's textures: wood rails and a plank floor.
TEST_F(SceneWalkTest, TexturedRoom) {
  SceneOptions.drawWholeRoom = true;
  SceneOptions.shadedTable = true;
  SceneOptions.texturesOn = true;
  const GoldenFrame frame =
      Draw({36, -34, -86}, {0, 2, -4}, 400, 300, std::filesystem::path(ZANDREL_DATA_DIR) / "backroom_16.scn");
  EXPECT_EQ(ViewState.texturedDraw, 1);
  const uint64_t sum = frame.Checksum();
  EXPECT_EQ(sum, 0x2e2c27ad94732728ull) << std::hex << sum;
  if (sum != 0x2e2c27ad94732728ull) frame.Write("walk_textured");
}

}  // namespace
