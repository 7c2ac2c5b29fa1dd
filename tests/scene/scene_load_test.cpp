// Loading a scene file from disk: the texture set, the ball textures beside it, the colour depth.
#include "render/scene_file.h"

#include "render/renderer_binding.h"
#include "render/scene_options.h"
#include "render/view.h"
#include "renderer/recording_renderer.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace {

const std::filesystem::path kData = ZANDREL_DATA_DIR;

// Puts a recording renderer in place of a real one, so a test can count the calls a load makes.
// The texture set is emptied before and after each test, since a set left over would change what
// the next load does.
class SceneLoadTest : public testing::Test {
 protected:
  void SetUp() override {
    savedOptions_ = SceneOptions;
    savedDepth_ = ViewState.bitDepth;
    BindRecordingRenderer();
    Recorder.calls.clear();
    SceneTextures = {};
  }
  void TearDown() override {
    SceneOptions = savedOptions_;
    ViewState.bitDepth = savedDepth_;
    RndDriver.entry = {};
    SceneTextures = {};
  }
  // Counts from SetUp on, so the numbers add up over all loads in a test.
  int Count(const std::string& name) const {
    return static_cast<int>(std::count_if(Recorder.calls.begin(), Recorder.calls.end(),
                                          [&](const RecordedCall& c) { return c.name == name; }));
  }
  SceneOptionsState savedOptions_;
  uint32_t savedDepth_ = 8;
};

TEST_F(SceneLoadTest, SceneForEachDepth) {
  SceneOptions.texturesOn = false;
  ViewState.bitDepth = 16;
  EXPECT_EQ(SceneLoad(kData / "backroom_16.scn"), kSceneOk);
  ViewState.bitDepth = 8;
  EXPECT_EQ(SceneLoad(kData / "no_such_room.scn"), kSceneBad);
  EXPECT_EQ(SceneLoad(kData / "backroom_8.scn"), kSceneOk);
  EXPECT_EQ(SceneLoad(kData / "backroom_16.scn"), kSceneWrongDepth);
  EXPECT_EQ(Count("GetTextureHandle"), 0);
}

TEST_F(SceneLoadTest, BallTexturesAreNeededOnlyAboveEightBits) {
  // The scene is copied alone into an empty folder, so no texture file can be found beside it.
  TempDir dir;
  std::filesystem::copy_file(kData / "backroom_8.scn", dir.path / "room.v2_8.scn");
  ViewState.bitDepth = 8;
  SceneOptions.texturesOn = false;
  EXPECT_EQ(SceneLoad(dir.path / "room.v2_8.scn"), kSceneOk);
}

TEST_F(SceneLoadTest, TextureSetIsReplacedOnlyForTheSameRenderer) {
  SceneOptions.texturesOn = true;
  ViewState.bitDepth = 16;
  DrvFlags.direct3DScene = 0;
  ASSERT_EQ(SceneLoad(kData / "backroom_16.scn"), kSceneOk);
  EXPECT_TRUE(SceneTextures.loaded);
  EXPECT_EQ(ViewState.texturedDraw, 1);
  // The first load has no set to release. The second finds one from the same renderer and unloads
  // it; the third, after the switch to Direct3D, does not, so the count stays at 1.
  EXPECT_EQ(Count("UnloadTextures"), 0);
  ASSERT_EQ(SceneLoad(kData / "backroom_16.scn"), kSceneOk);
  EXPECT_EQ(Count("UnloadTextures"), 1);
  DrvFlags.direct3DScene = 1;
  ASSERT_EQ(SceneLoad(kData / "backroom_d3d.scn"), kSceneOk);
  EXPECT_EQ(Count("UnloadTextures"), 1);
  // TearDown does not restore this flag, so the test does.
  DrvFlags.direct3DScene = 0;
}

}  // namespace
