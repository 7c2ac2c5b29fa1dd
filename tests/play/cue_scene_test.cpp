// The cue's clearance against the back room the build writes.
#include "physics/balls.h"
#include "physics/table_geometry.h"
#include "play/cue_pose.h"
#include "referee/match_state.h"
#include "render/scene_file.h"
#include "render/scene_post_load.h"
#include "render/view.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace {

class CueSceneTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ViewState.bitDepth = 16;
    ASSERT_EQ(SceneReadFile(std::filesystem::path(ZANDREL_DATA_DIR) / "backroom_16.scn", 16), kSceneOk);
    ScenePostLoadPasses();
    RefMatch = RefereeMatch{};
    TableBalls = {};
    TableBalls[0].state = kBallStopped;
  }
  void TearDown() override { ScenePostLoad.collisionFaces.clear(); }
  static CueState& Cue() { return RefMatch.game.aim.cue; }
  static double ClearingElevation(const Vec3& cueBall, const Vec3& towardCue) {
    TableBalls[0].pos = cueBall;
    Cue() = CueState{};
    Cue().aimDir = towardCue;
    CueSetElevation(Cue().elevationWanted);
    return Cue().elevation;
  }
};

TEST_F(CueSceneTest, TheButtClearsTheRailsItPassesOver) {
  ASSERT_FALSE(SceneCollisionFaces().empty());
  // From the middle of the table the cue clears the head rail at a low angle, and then touches nothing.
  const double open = ClearingElevation({0, 0, 0}, {0, 0, -1});
  EXPECT_GT(open, kCueElevationReset);
  EXPECT_LT(open, 0.1);
  EXPECT_EQ(CueHitsTable(), 0);
  // Frozen to the head cushion, shooting up the table: the butt must rise over the rail right behind the ball.
  const double frozen = ClearingElevation({0, 0, -kTableEndLimit}, {0, 0, -1});
  EXPECT_GT(frozen, 0.2);
  EXPECT_LT(frozen, kCueElevationMax);
  EXPECT_EQ(CueHitsTable(), 0);
}

}  // namespace
