// The parts of the pocket the cue reaches into are drawn walls last to first, with the cue's piece of each face
// group among them, once.
#include "render/scene_walk.h"

#include <gtest/gtest.h>

#include "render/cue_mesh.h"
#include "render/draw_list.h"
#include "render/renderer_binding.h"
#include "render/view.h"

#include <array>
#include <string>
#include <vector>

namespace {

std::vector<std::string> Log;

class PocketParts : public testing::Test {
 protected:
  void SetUp() override {
    saved_ = ViewState;
    Log.clear();
    DrawListInit();
    RndDriver.entry = {};
    RndDriver.entry.RndPolyFlat = [](DrawVertex**, int32_t, uint32_t colour) {
      Log.push_back("face " + std::to_string(colour));
      return 0;
    };
    RndDriver.entry.RndSetOverdraw = [](uint32_t on) {
      if (!on) Log.push_back("cue");
      return 0;
    };
    ViewState.texturedDraw = 0;
    SceneCueReset();  // the cue placed, its pocket pieces empty
    // Four walls, each a triangle that faces the viewer on the screen; face f in colour f.
    for (int i = 0; i < 3; ++i) work_[i] = DrawVertex{};
    work_[1].sy = 10 << 16;
    work_[2].sx = 10 << 16;
    for (int f = 0; f < 4; ++f) {
      materials_[f].colour = static_cast<uint32_t>(f);
      companions_[f] = {3, refs_.data(), &materials_[f]};
      faces_[f] = {0, 0, 3, -1.0, indices_.data()};
    }
    list_ = {0, 3, positions_.data(), work_.data()};
    normals_ = {0, 2, normalVectors_.data(), values_.data()};
    object_.faceCount = 4;
    object_.vertices = &list_;
    object_.normals = &normals_;
    object_.faces = faces_.data();
    object_.companions = companions_.data();
  }
  void TearDown() override {
    ViewState = saved_;
    RndDriver.entry = {};
    DrawListFree();
    SceneWalk.cuePocket = 0;
    SceneWalk.pocketCounters = {-1, -1, -1};
  }
  // Face f turned away from the camera (its distance not below the plane value).
  void TurnAway(int f) { faces_[f].distance = 5.0; }

  ViewStateRecord saved_;
  std::array<Vec3, 3> positions_{};
  std::array<DrawVertex, 3> work_{};
  std::array<Vec3, 2> normalVectors_{{{1, 0, 0}, {0, -1, 0}}};  // a wall, a floor
  std::array<double, 2> values_{0.0, 0.0};
  std::array<uint16_t, 3> indices_{0, 1, 2};
  std::array<SceneTexVertex, 3> refs_{{{0, 0, 0}, {1, 0, 0}, {2, 0, 0}}};
  std::array<SceneMaterial, 4> materials_{};
  std::array<SceneFaceCompanion, 4> companions_{};
  std::array<SceneFace, 4> faces_{};
  SceneVertexList list_;
  SceneNormalList normals_;
  SceneObject object_;
};

TEST_F(PocketParts, TheCuePieceGoesInAfterTheGroupsCountOfVisibleWalls) {
  object_.drawType = static_cast<uint8_t>(5 << 3 | 1 << 6);  // side pocket 5, group 1: three walls
  SceneWalk.cuePocket = 5;
  SceneWalk.pocketCounters = {2, 3, -1};
  SceneDrawObjectFaces(object_);
  EXPECT_EQ(Log, (std::vector<std::string>{"face 3", "face 2", "face 1", "cue", "face 0"}));
  EXPECT_EQ(SceneWalk.pocketCounters[1], -1);
  Log.clear();
  SceneDrawObjectFaces(object_);  // once a frame
  EXPECT_EQ(Log, (std::vector<std::string>{"face 3", "face 2", "face 1", "face 0"}));
}

TEST_F(PocketParts, AWallTurnedAwayLetsThePieceInAtOnce) {
  object_.drawType = static_cast<uint8_t>(1 << 3 | 0 << 6);  // corner pocket 1, group 0: two walls
  SceneWalk.cuePocket = 1;
  SceneWalk.pocketCounters = {2, 1, 2};
  TurnAway(2);
  faces_[0].faceWord = 1;  // the floor of the part does not count
  SceneDrawObjectFaces(object_);
  EXPECT_EQ(Log, (std::vector<std::string>{"face 3", "cue", "face 1", "face 0"}));
}

TEST_F(PocketParts, OtherObjectsAreDrawnInFileOrder) {
  object_.drawType = static_cast<uint8_t>(2 << 3);
  SceneWalk.cuePocket = 1;
  SceneWalk.pocketCounters = {2, 1, 2};
  SceneDrawObjectFaces(object_);
  EXPECT_EQ(Log, (std::vector<std::string>{"face 0", "face 1", "face 2", "face 3"}));
  EXPECT_EQ(SceneWalk.pocketCounters, (std::array<int32_t, 3>{2, 1, 2}));
}

}  // namespace
