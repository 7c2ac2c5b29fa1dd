// Where the cue passes over a cushion or into a pocket: the crossed half-cushion, the pocket, the samples at the
// crossing and the split of the mesh.
#include "render/render_objects.h"

#include <gtest/gtest.h>

#include "physics/balls.h"
#include "physics/table_geometry.h"
#include "play/cue_pose.h"
#include "referee/match_state.h"
#include "render/cue_mesh.h"
#include "render/frame.h"
#include "render/scene_walk.h"
#include "render/view.h"

#include <cmath>

namespace {

TEST(CueCrossing, HalfCushionPocketAndLineByWhereTheCueGoes) {
  TableGeometryBuild();
  struct Case {
    Vec3 tip, toButt;
    bool found;
    int axis, halfCushion, pocket;
  };
  const double L = kCueLength;
  const Case cases[] = {
      {{-5, 0, -20}, {0, 0, -L}, true, 2, 0, 0},  // end cushion -z, either half
      {{5, 0, -20}, {0, 0, -L}, true, 2, 1, 0},
      {{-5, 0, 20}, {0, 0, L}, true, 2, 8, 0},
      {{5, 0, 20}, {0, 0, L}, true, 2, 9, 0},
      {{0, 0, -10}, {-L, 0, 0}, true, 0, 2, 0},  // side cushions: the half toward the side pocket, then the corner
      {{0, 0, -30}, {-L, 0, 0}, true, 0, 3, 0},
      {{0, 0, -10}, {L, 0, 0}, true, 0, 4, 0},
      {{0, 0, -30}, {L, 0, 0}, true, 0, 5, 0},
      {{0, 0, 10}, {-L, 0, 0}, true, 0, 6, 0},
      {{0, 0, 30}, {-L, 0, 0}, true, 0, 7, 0},
      {{0, 0, 10}, {L, 0, 0}, true, 0, 10, 0},
      {{0, 0, 30}, {L, 0, 0}, true, 0, 11, 0},
      {{-20, 0, -42}, {-L * 0.7071, 0, -L * 0.7071}, true, 0, 3, 1},  // into the corner pocket, side line first
      {{20, 0, 43}, {L * 0.7071, 0, L * 0.7071}, true, 2, 9, 4},      // end line first
      {{-20, 0, 0}, {-L, 0, 0}, true, 0, 6, 5},                       // into the side pocket
      {{20, 0, 0.5}, {L, 0, 0}, true, 0, 10, 6},
      {{0, 0, 0}, {0, 0, -40}, false, 0, 0, 0},  // reaches no cushion line
      {{-8, 0, 0}, {-L * 0.25, 0, -L * 0.97}, true, 2, 0, 0},  // crosses near a pocket, misses its capture circle
  };
  for (const Case& c : cases) {
    const CueCrossing x = SceneCueFindCrossing(c.tip, c.toButt);
    SCOPED_TRACE(testing::Message() << c.tip.x << "," << c.tip.z << " -> " << c.toButt.x << "," << c.toButt.z);
    EXPECT_EQ(x.found, c.found);
    EXPECT_EQ(x.pocket, c.pocket);
    if (!c.found) continue;
    EXPECT_EQ(x.axis, c.axis);
    EXPECT_EQ(x.halfCushion, c.halfCushion);
    // The crossing lies over the cushion's top, between its nose and its back line.
    const Vec3 p = VecAdd(c.tip, VecScale(c.toButt, x.t));
    const double across = std::abs(c.axis == 0 ? p.x : p.z);
    const double nose = c.axis == 0 ? kTableSideNose : kTableEndNose;
    EXPECT_NEAR(across, nose + kTableCushionDepth / 2, 1e-9);
    EXPECT_NEAR(std::abs(x.edgeValue), nose + kTableCushionDepth, 1e-9);
  }
}

class CueSamples : public testing::Test {
 protected:
  void SetUp() override {
    TableGeometryBuild();
    saved_ = ViewState;
    ViewState.width = 320;
    ViewState.height = 240;
    ViewState.focal = 300;
    ViewState.projCentreX = 160;
    ViewState.projCentreY = 120;
    for (TableBall& b : TableBalls) b.state = kBallOffTable;
    TableBalls[0] = TableBall{};
    TableBalls[0].pos = {0, 0, -20};
    TableBalls[0].state = kBallStopped;
    CueState& cue = RefMatch.game.aim.cue;
    cue = CueState{};
    cue.aimDir = {0, 0, -1};  // the butt toward -z, over the end cushion
    cue.elevation = 0.1;
  }
  void TearDown() override {
    ViewState = saved_;
    SceneWalk.cuePocket = 0;
  }
  // A camera at position looking along +z or -z, level.
  static void Camera(const Vec3& position, double facing) {
    ViewState.position = position;
    ViewState.view = {0, 0, facing};
    ViewState.right = {facing, 0, 0};
    ViewState.up = {0, 1, 0};
  }
  static void Place() {
    SceneCuePlace();
    SceneCollectRenderObjects(true);
    SceneSortRenderObjects();
  }
  static std::vector<const RenderObject*> Samples() {
    std::vector<const RenderObject*> s;
    for (const RenderObject& o : RenderObjects.list)
      if (o.index < 0) s.push_back(&o);
    return s;
  }
  static int FarPartSample() {
    const auto s = Samples();
    int at = -1;
    for (size_t k = 0; k < s.size(); ++k)
      if (s[k]->flags & (kRenderFarPart | kRenderFarPartThenSegment)) {
        EXPECT_EQ(at, -1) << "one far part";
        at = static_cast<int>(k);
      }
    return at;
  }
  ViewStateRecord saved_;
};

// Seen from behind the butt the crossing sample is near the far end's end of the table part: the segment
// over the table ends at the sample before it; balls beyond the crossing cut nothing.
TEST_F(CueSamples, ButtNearerTheCameraEndsTheTableSegmentBeforeTheCrossing) {
  Camera({0, -12, -110}, 1);
  TableBalls[3].pos = {0.5, -1.0, -60};  // beside the cue beyond the end rail, nearer than the crossing
  TableBalls[3].state = kBallStopped;
  TableBalls[4].pos = {0.5, 0, -35};  // over the cloth, beside the cue's table part
  TableBalls[4].state = kBallStopped;
  Place();
  ASSERT_TRUE(RenderObjects.tipDeeper);
  ASSERT_TRUE(RenderObjects.crossing);
  EXPECT_EQ(SceneCue.crossedHalfCushion, 1);
  const auto s = Samples();
  const int k = FarPartSample();
  ASSERT_GT(k, 0);
  EXPECT_EQ(s[k]->flags, kRenderCue | kRenderFarPart);
  EXPECT_EQ(s[k - 1]->flags & 3, kRenderCue);
  for (size_t j = k + 1; j < s.size(); ++j) EXPECT_EQ(s[j]->flags, 0) << j;
  EXPECT_EQ(SceneCue.cuts.size(), 1u);  // ball 4's, not ball 3's
  // The crossing sample stands at the crossing: on the jaw side of the end cushion's top.
  EXPECT_LT(s[k]->point.z, -kTableEndNose);
  EXPECT_GT(s[k]->point.z, -kTableEndBack);
  for (int piece : {0, 1, 2}) EXPECT_FALSE(SceneCue.lists[piece].empty()) << piece;
}

// Seen from in front of the tip the order runs butt to tip: the crossing sample draws the part beyond the jaw,
// the last sample the table part's near end.
TEST_F(CueSamples, TipNearerTheCameraDrawsTheTablePartAtTheNearEnd) {
  Camera({0, -12, 30}, -1);
  Place();
  ASSERT_FALSE(RenderObjects.tipDeeper);
  ASSERT_TRUE(RenderObjects.crossing);
  const auto s = Samples();
  const int k = FarPartSample();
  ASSERT_GE(k, 0);
  ASSERT_LT(k, kCueSamples - 1);
  EXPECT_EQ(s[k]->flags, kRenderCue | kRenderFarPart);
  EXPECT_EQ(s.back()->flags, kRenderCue);
  for (int j = 0; j < k; ++j) EXPECT_EQ(s[j]->flags, 0) << j;
  EXPECT_TRUE(SceneCue.cuts.empty());
}

// A cue that reaches no cushion line has no crossing: every polygon stays in the table part.
TEST_F(CueSamples, ACueInsideTheCushionLinesIsNotSplit) {
  TableBalls[0].pos = {0, 0, 20};  // the butt reaches z = -31
  Camera({0, -12, 80}, -1);
  Place();
  EXPECT_FALSE(RenderObjects.crossing);
  EXPECT_EQ(SceneWalk.cuePocket, 0);
  EXPECT_EQ(SceneCue.lists[0].size(), static_cast<size_t>(kCueBuiltInPolygons));
  for (int piece = 1; piece < kCueLists; ++piece) EXPECT_TRUE(SceneCue.lists[piece].empty()) << piece;
  EXPECT_EQ(Samples().back()->flags, kRenderCue);
  EXPECT_EQ(FarPartSample(), -1);
}

// The pocket the cue reaches into sets the pocket parts' counters; a change of pocket walks the scene again.
TEST_F(CueSamples, AChangeOfPocketAsksForAFullRedraw) {
  Camera({0, -30, 10}, -1);
  Place();
  SceneFrame.fullRedraw = false;
  TableBalls[0].pos = {-20, 0, 0};
  RefMatch.game.aim.cue.aimDir = {-1, 0, 0};
  Place();
  EXPECT_EQ(SceneWalk.cuePocket, 5);
  EXPECT_EQ(SceneWalk.pocketCounters, (std::array<int32_t, 3>{2, 3, -1}));
  EXPECT_TRUE(SceneFrame.fullRedraw);
  SceneFrame.fullRedraw = false;
  Place();
  EXPECT_FALSE(SceneFrame.fullRedraw);
  TableBalls[0].pos = {-20, 0, -42};
  RefMatch.game.aim.cue.aimDir = {-0.7071, 0, -0.7071};
  Place();
  EXPECT_EQ(SceneWalk.cuePocket, 1);
  EXPECT_EQ(SceneWalk.pocketCounters, (std::array<int32_t, 3>{2, 1, 2}));
  EXPECT_FALSE(SceneCue.lists[3].empty());
  EXPECT_TRUE(SceneFrame.fullRedraw);
  SceneFrame.fullRedraw = false;
}

}  // namespace
