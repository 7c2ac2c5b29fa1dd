/*
 * Reads the generated room from memory, runs the post-load passes and checks what they leave in
 * global state: palette ramps, table colours, movable pocket coordinates, pocket tags and
 * collision faces. A test sets its options before LoadRoom so that the passes see them. The
 * fixture restores the options and resets the pocket terms, because both outlive a single test.
 */
#include "render/scene_post_load.h"

#include "display/dd_setup.h"
#include "display/palette.h"
#include "physics/table_geometry.h"
#include "render/scene_options.h"
#include "render/view.h"
#include "room_model.h"

#include <gtest/gtest.h>

#include <map>
#include <set>

namespace {

class ScenePostLoadTest : public testing::Test {
 protected:
  void SetUp() override {
    saved_ = SceneOptions;
    TablePocketTermsReset();
  }
  void TearDown() override {
    SceneOptions = saved_;
    TablePocketTermsReset();
  }
  void LoadRoom(uint32_t depth) {
    ViewState.bitDepth = depth;
    ASSERT_EQ(SceneReadImage(SceneWriteImage(RoomModelBuild(depth > 8 ? 3 : 2)), depth), kSceneOk);
    ScenePostLoadPasses();
  }
  SceneOptionsState saved_;
};

TEST_F(ScenePostLoadTest, ShadeRampsRunFromTheClothToTheirBase) {
  SceneOptions.tableColour = 0;
  LoadRoom(8);
  // The cloth's ramp fills entries 96 to 111, sixteen steps from the full colour down to black.
  const RgbTriplet first = GamePalette[96], last = GamePalette[111];
  EXPECT_EQ((std::array<int, 3>{first.red, first.green, first.blue}), (std::array<int, 3>{0, 120, 31}));
  EXPECT_EQ((std::array<int, 3>{last.red, last.green, last.blue}), (std::array<int, 3>{0, 0, 0}));
  const RgbTriplet white = GamePalette[239], orange = GamePalette[159];
  EXPECT_EQ((std::array<int, 3>{white.red, white.green, white.blue}), (std::array<int, 3>{240, 240, 240}));
  EXPECT_EQ((std::array<int, 3>{orange.red, orange.green, orange.blue}), (std::array<int, 3>{252, 132, 0}));
}

TEST_F(ScenePostLoadTest, ShadedTanRowsAndThePaletteFollowTheSameCall) {
  SceneOptions.tableColour = 1;
  SceneOptions.shadedTable = true;
  LoadRoom(16);
  EXPECT_EQ(TableColourSide[3], (RgbRow{86, 74, 54}));
  // One and a half times the side row: 86, 74, 54 becomes 129, 111, 81.
  EXPECT_EQ(TableColourSlant[3], (RgbRow{129, 111, 81}));
  const RgbTriplet side = GamePalette[SceneFile.paletteShift + 18];
  EXPECT_EQ((std::array<int, 3>{side.red, side.green, side.blue}), (std::array<int, 3>{86, 74, 54}));
  EXPECT_EQ(ScenePostLoad.rampStep, 437);
  EXPECT_EQ(ScenePostLoad.tableBottom, kSceneTableBottom);
}

TEST_F(ScenePostLoadTest, TableColourOutOfRangeIsTheLastColour) {
  SceneOptions.tableColour = 200;
  SceneOptions.shadedTable = false;
  LoadRoom(16);
  const RgbTriplet cloth = GamePalette[SceneFile.paletteShift + 22];
  EXPECT_EQ((std::array<int, 3>{cloth.red, cloth.green, cloth.blue}), (std::array<int, 3>{0, 132, 132}));
}

TEST_F(ScenePostLoadTest, PocketMouthsFollowThePocketTerms) {
  LoadRoom(16);
  // Keyed by address, so a coordinate listed twice is kept once. The pointers lead into the loaded
  // scene and hold only while no other scene is read.
  std::map<double*, double> before;
  for (const SceneMovableVertex& m : ScenePostLoad.movableVertices) before[m.coordinate] = *m.coordinate;
  // With the terms unchanged, the computed positions must agree with those stored in the file, up
  // to a small rounding difference.
  SceneMovePocketVertices();
  for (const auto& [coordinate, value] : before) EXPECT_NEAR(*coordinate, value, 1e-4);

  TableGeometry.terms.sideOpening += 0.1;
  SceneMovePocketVertices();
  int moved = 0;
  for (const SceneMovableVertex& m : ScenePostLoad.movableVertices) {
    if (m.kind == 9 || m.kind == 10) {
      EXPECT_NEAR(*m.coordinate, m.kind == 9 ? 1.990625 : -1.990625, 1e-9);
    }
    moved += m.kind == 9 || m.kind == 10;
  }
  // Without this the test would also pass if no vertex of kind 9 or 10 existed.
  EXPECT_GT(moved, 0);
}

TEST_F(ScenePostLoadTest, PocketTagsDoNotDependOnThePixelEncoding) {
  const PixelFormatRecord saved = PixelFormat;
  std::set<int> tags[2];
  // The two layouts give green six or five bits, so one colour encodes to different pixel values.
  // Tags that rested on encoded pixels would differ between the rounds.
  for (int i = 0; i < 2; ++i) {
    PixelFormat = i == 0 ? PixelFormatRecord{16, 0xF800, 0x07E0, 0x001F, 11, 5, 0, 5, 6, 5}
                         : PixelFormatRecord{16, 0x7C00, 0x03E0, 0x001F, 10, 5, 0, 5, 5, 5};
    LoadRoom(16);
    for (const SceneObject& o : SceneObjects())
      if (o.drawType >> 3) tags[i].insert(o.drawType >> 3);
  }
  PixelFormat = saved;
  // Six pockets with groups 0 and 1, and four of them with group 2 as well: 6 + 6 + 4 = 16.
  EXPECT_EQ(tags[0].size(), 16u);
  EXPECT_EQ(tags[0], tags[1]);
}

TEST_F(ScenePostLoadTest, OnlyFacesAboveTheClothNeedClearing) {
  LoadRoom(16);
  for (const SceneCollisionFace& c : SceneCollisionFaces()) {
    // The cloth lies at y = 1 and up is negative, so one corner with a smaller y is enough.
    bool above = false;
    for (uint32_t v = 0; v < c.face->vertexCount; ++v)
      above |= c.object->vertices->positions[c.face->vertices[v]].y < 1.0;
    EXPECT_TRUE(above);
  }
}

}  // namespace
