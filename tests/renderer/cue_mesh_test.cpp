#include "render/cue_mesh.h"

#include <gtest/gtest.h>

#include <fstream>

#include "app/shell.h"
#include "golden.h"
#include "recording_renderer.h"
#include "render/cue_model.h"
#include "render/draw_list.h"
#include "render/renderer_calls.h"
#include "render/scene_file.h"
#include "support/temp_dir.h"

namespace {

// The cue laid along z, its tip at the origin plus shift, butt toward +z.
void PlaceAlongZ(const Vec3& shift) {
  SceneCueReset();
  const auto& model = SceneCueModel();
  for (int i = 0; i < kCueModelVertices; ++i) SceneCue.positions[i] = VecAdd(model[i], shift);
  SceneCue.normals = SceneCue.modelNormals;
}

class CueMesh : public ::testing::Test {
 protected:
  void SetUp() override {
    SetUpRecordingViewport();
    DrvFlags = {};
    SceneCue = SceneCueState{};
    CueModel = CueModelState{};
    SceneSetTexCoords();
    SceneLoadCueModel();
    Recorder.calls.clear();
    RendererCalls = RendererCallsState{};
  }
  void TearDown() override { RndDriver = RndDriverState{}; }
};

TEST_F(CueMesh, TextureCoordinatesAndColoursFollowTheRendererKind) {
  const CuePolygon& shaft3 = SceneCue.builtIn[4 * 3 + 1];
  EXPECT_EQ(shaft3.refs[0].v, 1.0f / 24 + 1.0f / 24);
  EXPECT_EQ(shaft3.refs[1].v, 1.0f / 24);
  EXPECT_EQ(SceneCue.builtIn[4 * 2 + 1].refs[1].v, 0.0f);
  EXPECT_EQ(SceneCue.builtIn[0].refs[0].u, 0.05859375f);
  EXPECT_EQ(SceneCue.builtIn[24].refs[2].u, 0.30078125f);
  EXPECT_EQ(SceneCue.materials[2].colour, 239u * 3);
  EXPECT_EQ(SceneCue.materials[3].colour, 127u * 3);
  DrvFlags.direct3DScene = 1;
  SceneSetTexCoords();
  EXPECT_EQ(SceneCue.builtIn[4 * 4 + 1].refs[1].v, 2.0f / 3);
  EXPECT_EQ(SceneCue.builtIn[0].refs[0].u, 1.0f);
  EXPECT_EQ(SceneCue.builtIn[24].refs[5].u, 0.046875f);
  EXPECT_EQ(SceneCue.materials[2].colour, 16777215u);
  EXPECT_EQ(SceneCue.materials[3].colour, 255u);
}

TEST_F(CueMesh, TheModelsNormalsPointIntoTheCue) {
  for (int s = 0; s < 6; ++s) {
    const Vec3& n = SceneCue.modelNormals[s];
    EXPECT_NEAR(VecDot(n, n), 1.0, 1e-12);
    const auto& model = SceneCueModel();
    const Vec3 outward = VecAdd(model[s], model[(s + 1) % 6]);  // from the axis to the side's middle
    EXPECT_LT(n.x * outward.x + n.y * outward.y, 0.0) << s;
  }
  EXPECT_LT(SceneCue.modelNormals[6].z, -0.99);  // butt cap, facing in toward the tip
  EXPECT_GT(SceneCue.modelNormals[7].z, 0.99);   // tip cap
}

TEST_F(CueMesh, CueTexturesLoadFromTheInstallFolderInTheirOrderAndGoWithTheLibrary) {
  TempDir dir;
  AppInstallDir = dir.path;
  EXPECT_EQ(SceneLoadCueModel(), 0);  // no file: no failure, no set
  EXPECT_EQ(CueModel.textureSet, 0u);
  EXPECT_TRUE(Recorder.calls.empty());
  std::ofstream(dir.path / "cuestick.raw") << "x";
  std::ofstream(dir.path / "cued3d.raw") << "x";
  for (const uint8_t hw : {0, 1}) {
    Recorder.calls.clear();
    DrvFlags.direct3DScene = hw;
    EXPECT_EQ(SceneLoadCueModel(), 0);
    std::vector<std::vector<int64_t>> fetched;
    for (const auto& c : Recorder.calls)
      if (c.name == "GetTextureHandle") fetched.push_back(c.words);
    const std::vector<std::vector<int64_t>> order =
        hw ? std::vector<std::vector<int64_t>>{{5, 2, 0}, {5, 0, 0}, {5, 1, 0}}
           : std::vector<std::vector<int64_t>>{{5, 0, 0}, {5, 1, 1}, {5, 1, 0}};
    EXPECT_EQ(fetched, order);
    const std::string path = (dir.path / (hw ? "cued3d.raw" : "cuestick.raw")).string();
    EXPECT_EQ(Recorder.calls[hw ? 1 : 0].name, path);  // the set loaded before is given back first
    EXPECT_EQ(SceneCue.materials[1].texture, hw ? (5u << 16 | 2u << 8) : (5u << 16));
  }
  RndDriver.library = &Recorder;  // a library to detach
  RndDriver.loader.close = [](void*) {};
  RndDriver.entry.DrvClose = [] {};
  Recorder.calls.clear();
  SceneTextures.loaded = true;
  SceneTextures.set = 9;
  DrvDetach();
  EXPECT_EQ(Recorder.Names(), (std::vector<std::string>{"UnloadTextures", "UnloadTextures"}));
  EXPECT_EQ(Recorder.calls[1].words, std::vector<int64_t>{9});  // the scene's set too
  EXPECT_FALSE(SceneTextures.loaded);
  EXPECT_EQ(CueModel.textureSet, 0u);
  EXPECT_EQ(SceneCue.materials[0].texture, 0u);
}

TEST_F(CueMesh, SplitsMoveWholePolygonsAndShareTheCrossingVertices) {
  PlaceAlongZ({0, 0, 10});
  SceneCueSplitAxis(0, 1, 2, 70.0);  // every vertex below z = 70: nothing beyond, nothing added
  EXPECT_EQ(SceneCue.lists[0].size(), 26u);
  EXPECT_TRUE(SceneCue.lists[1].empty());
  EXPECT_EQ(SceneCue.positions.size(), 30u);
  // The plane z = 30 crosses the shaft quads: the list keeps the part toward the table's centre (z < 30 for a
  // positive value), the near halves, the ferrule and tip quads and the tip cap.
  SceneCueSplitAxis(0, 1, 2, 30.0);
  EXPECT_EQ(SceneCue.lists[0].size(), 6u + 12u + 1u);
  EXPECT_EQ(SceneCue.lists[1].size(), 6u + 6u + 1u);
  EXPECT_EQ(SceneCue.positions.size(), 30u + 12u);
  for (const CuePolygon& p : SceneCue.lists[0])
    for (uint32_t i = 0; i < p.count; ++i) EXPECT_LT(SceneCue.positions[p.refs[i].index].z, 30.0 + 1e-9);
  // The crossing vertices carry u and v interpolated along the shaft.
  const float u = static_cast<float>(1.0 - (30.0 - 42.890625) / (11.0 - 42.890625));
  int crossings = 0;
  for (const CuePolygon& p : SceneCue.lists[1])
    for (uint32_t i = 0; i < p.count; ++i)
      if (SceneCue.positions[p.refs[i].index].z == 30.0) {
        EXPECT_NEAR(p.refs[i].u, u, 1e-6);
        ++crossings;
      }
  EXPECT_EQ(crossings, 12);
  // A negative value keeps the other side.
  PlaceAlongZ({0, 0, -60});
  SceneCueSplitAxis(0, 1, 2, -30.0);
  for (const CuePolygon& p : SceneCue.lists[0])
    for (uint32_t i = 0; i < p.count; ++i) EXPECT_GE(SceneCue.positions[p.refs[i].index].z, -30.0 - 1e-12);
  EXPECT_FALSE(SceneCue.lists[1].empty());
  // A line split keeps the side below its offset.
  PlaceAlongZ({0, 0, 0});
  SceneCueSplitLine(0, 7, 0.0, 1.0, 20.0);
  for (const CuePolygon& p : SceneCue.lists[7])
    for (uint32_t i = 0; i < p.count; ++i) EXPECT_GE(SceneCue.positions[p.refs[i].index].z, 20.0 - 1e-12);
}

TEST_F(CueMesh, APieceDrawsItsFrontFacesOnlyWithOverdrawOff) {
  PlaceAlongZ({0, 0, 8});  // the camera at the origin looks at the tip end
  SceneCueDrawPiece(0);
  ASSERT_GE(Recorder.calls.size(), 3u);
  EXPECT_EQ(Recorder.calls.front().words, std::vector<int64_t>{0});
  EXPECT_EQ(Recorder.calls.back().words, std::vector<int64_t>{1});
  // Back faces never reach the clipper; every front face in view survives its screen test.
  int front = 0;
  for (const CuePolygon& p : SceneCue.lists[0]) front += !SceneCue.backFacing[p.group];
  EXPECT_EQ(static_cast<int>(Recorder.calls.size()) - 2, front);
  EXPECT_TRUE(SceneCue.backFacing[6]);   // the butt cap faces away
  EXPECT_FALSE(SceneCue.backFacing[7]);  // the tip cap faces the camera
}

// Segments between the cuts put the whole cue back together, pixel for pixel.
TEST_F(CueMesh, SegmentsBetweenCutsMakeTheWholePiece) {
  BindSoftRenderer();
  RndDriver.entry.DrvInit(nullptr, 0, nullptr, nullptr, 8);
  std::array<uint32_t, 256> identity;
  for (uint32_t i = 0; i < 256; ++i) identity[i] = i;
  RndDriver.entry.RndSetPrimaryPalette(identity.data());
  GoldenFrame whole(320, 240, 8), segments(320, 240, 8);
  SceneSetTexCoords();
  ViewState.position = {0, 0, 0};
  PlaceAlongZ({3, 1, 6});
  SceneCueCutsReset();
  const Vec3 along{0, 0, 1};
  SceneCueAddCut(30, along, -30.0);
  SceneCueAddCut(12, along, -12.0);
  RndDriver.entry.RndBufferSetup(whole.bits(), whole.bits(), whole.pitch, 320, 240, 0);
  SceneCueDrawPiece(0);
  RndDriver.entry.RndBufferSetup(segments.bits(), segments.bits(), segments.pitch, 320, 240, 0);
  for (int s = 0; s < 3; ++s) SceneCueDrawSegment();
  EXPECT_EQ(SceneCue.cutRead, 3u);
  // The seams are cut twice, once from each side, with the same edges: a pixel or two may differ along them.
  int differ = 0, drawn = 0;
  for (uint32_t y = 0; y < 240; ++y)
    for (uint32_t x = 0; x < 320; ++x) {
      differ += segments.At(x, y) != whole.At(x, y);
      drawn += whole.At(x, y) != 0;
    }
  EXPECT_LE(differ, 4) << drawn;
  EXPECT_NE(whole.Checksum(), GoldenFrame(320, 240, 8).Checksum());
}

TEST_F(CueMesh, DrawOrderByCameraZone) {
  static std::vector<std::string> log;
  log.clear();
  RndDriver.entry.RndSetOverdraw = [](uint32_t f) {
    if (f == 0) log.push_back("piece");
    return 0;
  };
  const auto walk = [] { log.push_back("walk"); };
  const auto rails = [] { log.push_back("rails"); };
  const auto flying = [] { log.push_back("flying"); };
  DrawListInit();
  PlaceAlongZ({0, 0, 8});
  struct Case {
    Vec3 camera;
    int pocket;
    std::vector<std::string> root, node;
  };
  const std::string P = "piece";
  const Case cases[] = {
      {{0, -20, 0}, 5, {"walk"}, {P, P, P, "rails"}},                      // code 0
      {{0, 0, 0}, 5, {P, P, P, "walk"}, {"rails"}},                         // code 1
      {{-30, -20, 0}, 1, {"walk", P, P}, {P, "rails"}},                     // code 4: beyond only
      {{-30, -20, -50}, 1, {"walk", P, P, P}, {"rails"}},                   // code 6
      {{-30, 0, 0}, 5, {"walk"}, {"rails", P, P, P}},                       // code 7: behind the side pocket, low
      {{0, -20, -50}, 2, {"walk", P, P}, {P, "rails"}},                     // code 2
      {{0, 0, -50}, 2, {P, P, "walk"}, {"rails", P}},                       // code 3
      {{30, 0, 0}, 2, {P, P, "walk"}, {"rails", P}},                        // code 5
  };
  for (const Case& c : cases) {
    ViewState.position = c.camera;
    log.clear();
    SceneDrawOrdered(walk, flying, true, c.pocket);
    EXPECT_EQ(log, c.root) << c.camera.x << "," << c.camera.y << "," << c.camera.z;
    log.clear();
    SceneDrawBallsNode(rails, true, c.pocket);
    EXPECT_EQ(log, c.node) << c.camera.x << "," << c.camera.y << "," << c.camera.z;
  }
  ViewState.position = {0, 0, 0};
  log.clear();
  SceneDrawOrdered(walk, flying, false, 0);
  EXPECT_EQ(log, (std::vector<std::string>{"flying", "walk"}));
  ViewState.position = {0, -20, 0};
  log.clear();
  SceneDrawOrdered(walk, flying, false, 0);
  EXPECT_EQ(log, std::vector<std::string>{"walk"});
  DrawListFree();
}

TEST_F(CueMesh, RecordedPiecesReplayAsCalls) {
  DrawListInit();
  PlaceAlongZ({0, 0, 8});
  ViewState.position = {0, 0, 0};
  DrawListSetWritePtr(DrawListFrameList());
  DrawListRecordOn();
  SceneDrawOrdered([] {}, [] {}, true, 5);  // code 1: pieces 2, 6, 8 before the walk
  DrawListEnd();
  const uint32_t* list = DrawListFrameList();
  for (int k : {2, 6, 8}) {
    EXPECT_EQ(list[0], kDrawListCall);
    EXPECT_EQ(list[2], static_cast<uint32_t>(k));
    list += 3;
  }
  EXPECT_EQ(list[0], kDrawListEnd);
  DrawListFree();
}

}  // namespace
