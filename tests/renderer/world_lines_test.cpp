/*
 * Checks line drawing from the near clip up to the table lines and the ring around a ball. A
 * recording driver takes the place of a real one, so the tests count the calls that reach it or
 * compare their words. View, match and ball state are globals that the drawing code reads, so a
 * test sets what it needs before it draws and clears Recorder.calls before counting again.
 */
#include "render/world_lines.h"

#include <gtest/gtest.h>

#include "recording_renderer.h"
#include "render/view.h"

namespace {

class WorldLinesTest : public ::testing::Test {
 protected:
  void SetUp() override { SetUpRecordingViewport(); }
  // Puts the driver back to its default state, so later tests in the same program do not draw into
  // the recorder.
  void TearDown() override { RndDriver = RndDriverState{}; }
};

TEST_F(WorldLinesTest, TheNearClip) {
  Vec3 a{1, 1, 2}, b{3, 3, 5};
  EXPECT_EQ(DrawClipLineNear(a, b), 0u);  // an end exactly at the near depth is in front
  EXPECT_EQ(a.z, 2.0);
  EXPECT_EQ(a.x, 1.0);
  // Depth runs from 1 to 3 and meets the near depth 2 halfway, so the end behind moves in place to
  // x = 4 - 2 = 2 and y = -2 + 2 = 0.
  Vec3 c{4, -2, 1}, d{0, 2, 3};
  EXPECT_EQ(DrawClipLineNear(c, d), 0u);
  EXPECT_DOUBLE_EQ(c.z, 2.0);
  EXPECT_DOUBLE_EQ(c.x, 2.0);
  EXPECT_DOUBLE_EQ(c.y, 0.0);
  Vec3 e{0, 2, 3}, f{4, -2, 1};  // the other way round
  EXPECT_EQ(DrawClipLineNear(e, f), 0u);
  EXPECT_DOUBLE_EQ(f.x, 2.0);
  EXPECT_DOUBLE_EQ(f.z, 2.0);
  // Both ends lie nearer than 2, so nothing is left and the result is 1.
  Vec3 g{0, 0, 1}, h{1, 1, 1.9};
  EXPECT_EQ(DrawClipLineNear(g, h), 1u);
}

TEST_F(WorldLinesTest, ALineWhollyBehindDrawsNothing) {
  DrawSetLineOrigin({0, 0, 0});
  // The result is 1 for a visible line as well, so the empty recording is what shows that nothing
  // was drawn.
  EXPECT_EQ(DrawCameraLine({0, 0, 1}, {1, 0, 0.5}, 0x0101), 1);
  EXPECT_TRUE(Recorder.calls.empty());
}

TEST_F(WorldLinesTest, WorldLinesAreCameraLinesFromTheTransformedOrigin) {
  ViewState.position = {0, -10, -70};
  // The axes must stay perpendicular and of unit length: 0.96 and 0.28 squared add up to 1.
  ViewState.right = {0.96, 0, -0.28};
  ViewState.up = {0, 1, 0};
  ViewState.view = {0.28, 0, 0.96};
  const Vec3 p0{2, 1, 5}, p1{-6, 1, 30};
  EXPECT_EQ(DrawWorldLine(p0, p1, 0x6868), 1);
  // ViewTransformPoint takes its input from relPoint, so this must be set first. Here it is (-8,
  // 0, 25), the second end measured from p0, which is why the first end below is zero.
  ViewState.relPoint = VecSub(p1, p0);
  Vec3 offset;
  ViewTransformPoint(offset);
  DrawSetLineOrigin(p0);
  DrawCameraLine({0, 0, 0}, offset, 0x6868);
  ASSERT_EQ(Recorder.calls.size(), 2u);
  EXPECT_EQ(Recorder.calls[0].words, Recorder.calls[1].words);
}

}  // namespace

#include "referee/match_state.h"
#include "render/frame.h"

namespace {

TEST_F(WorldLinesTest, TableLinesFollowTheGameAndItsRules) {
  // Height falls as y grows: the camera is 300 above the table and looks along +y, straight down.
  ViewState.position = {0, -300, 0};
  ViewState.right = {1, 0, 0};
  ViewState.up = {0, 0, -1};
  ViewState.view = {0, 1, 0};
  ViewPrepareTableLines();
  const struct {
    RefPlayMode mode;
    RefGameType game;
    RefEightBallRules rules;
    // The number of driver calls expected for this combination of mode, game and rules.
    size_t lines;
  } cases[] = {{kRefNoReferee, kRefPractice, kRefRulesBca, 4 + 3},
               {kRefTwoPlayers, kRefStraightPool, kRefRulesBca, 1 + 3},
               {kRefTwoPlayers, kRefEightBall, kRefRulesPub, 20},
               {kRefTwoPlayers, kRefEightBall, kRefRulesBca, 1},
               {kRefVsComputer, kRefNineBall, kRefRulesPub, 1}};
  for (const auto& c : cases) {
    RefMatch.playMode = c.mode;
    RefMatch.gameType = c.game;
    RefMatch.eightBallRules = c.rules;
    Recorder.calls.clear();
    SceneDrawTableLines();
    EXPECT_EQ(Recorder.calls.size(), c.lines) << c.mode << " " << c.game;
  }
  // The last case's match state still stands and drew one line from above, so the empty result
  // comes from the camera's place.
  ViewState.position = {0, 2, 0};  // below the cloth: none
  Recorder.calls.clear();
  SceneDrawTableLines();
  EXPECT_TRUE(Recorder.calls.empty());
  // The match is global, so it goes back to its defaults for the tests that follow.
  RefMatch = RefereeMatch{};
}

}  // namespace

#include "physics/balls.h"
#include "physics/table_geometry.h"
#include "display/palette.h"

namespace {

TEST_F(WorldLinesTest, TheCallShotRingIsFourCirclesInItsColours) {
  // With an identity table a recorded colour is the palette index itself.
  for (uint32_t i = 0; i < 256; ++i) ColorLookup[i] = i;
  ViewState.bitDepth = 8;
  TableGeometryBuild();
  ViewState.position = {0, -150, 0};
  ViewState.right = {1, 0, 0};
  ViewState.up = {0, 0, -1};
  ViewState.view = {0, 1, 0};
  TableBalls[3].pos = {2, 0, 5};
  SceneDrawBallRing(3);
  ASSERT_EQ(Recorder.calls.size(), 80u);
  // Each colour holds the same index in both bytes, so 234 is recorded as 60138.
  const int64_t colours[4] = {234 | 234 << 8, 111 | 111 << 8, 234 | 234 << 8, 234 | 234 << 8};
  // Each circle is 20 calls in a row, so i / 20 picks the circle: call 25 belongs to the second
  // and must carry 111.
  for (size_t i = 0; i < 80; ++i) EXPECT_EQ(Recorder.calls[i].words[4], colours[i / 20]) << i;
  Recorder.calls.clear();
  SceneDrawBallRing(16);  // pockets have no ring
  EXPECT_TRUE(Recorder.calls.empty());
}

}  // namespace
