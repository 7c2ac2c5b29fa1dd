// The cue's clearance against balls and synthetic collision faces.
#include "physics/balls.h"
#include "play/cue_pose.h"
#include "referee/match_state.h"
#include "render/scene_post_load.h"

#include <deque>

#include <gtest/gtest.h>

#include <cmath>

namespace {

class CuePoseTest : public ::testing::Test {
 protected:
  void SetUp() override {
    RefMatch = RefereeMatch{};
    TableBalls = {};
    Faces();
    for (Vec3& b : CueModule.mirrorBalls) b = {kCueNoBall, 0, 0};
    TableBalls[0] = Ball({0, 0, 0});
    Cue() = CueState{};
    Cue().aimDir = {0, 0, -1};  // the cue lies toward the head rail
  }
  void TearDown() override { Faces(); }

  // Synthetic scene faces, handed over as the scene's post-load pass does: a face of an object's vertex and normal
  // lists, placed by the object's draw type and centre.
  struct SyntheticFace {
    std::vector<Vec3> positions;
    Vec3 normal;
    std::vector<uint16_t> indices;
    SceneVertexList vertices;
    SceneNormalList normals;
    SceneFace face;
    SceneObject object;
  };
  std::deque<SyntheticFace> synthetic;
  void Faces(std::initializer_list<std::tuple<std::vector<Vec3>, Vec3, Vec3, uint8_t>> faces = {}) {
    ScenePostLoad.collisionFaces.clear();
    synthetic.clear();
    for (const auto& [points, centre, normal, drawType] : faces) {
      SyntheticFace& f = synthetic.emplace_back();
      f.positions = points;
      f.normal = normal;
      for (size_t i = 0; i < points.size(); ++i) f.indices.push_back(static_cast<uint16_t>(i));
      f.vertices.count = static_cast<int16_t>(points.size());
      f.vertices.positions = f.positions.data();
      f.normals.count = 1;
      f.normals.normals = &f.normal;
      f.face.vertexCount = static_cast<uint32_t>(points.size());
      f.face.vertices = f.indices.data();
      f.object.vertices = &f.vertices;
      f.object.normals = &f.normals;
      f.object.centre = centre;
      f.object.drawType = drawType;
      ScenePostLoad.collisionFaces.push_back({&f.face, &f.object, &f.object});
    }
  }
  static TableBall Ball(const Vec3& p) {
    TableBall b;
    b.pos = p;
    b.state = kBallStopped;
    return b;
  }
  static CueState& Cue() { return RefMatch.game.aim.cue; }
  static double MinElevation(double wanted = kCueElevationReset) {
    CuePose pose;
    pose.elevation = wanted;
    pose.aimX = Cue().aimDir.x;
    pose.aimZ = Cue().aimDir.z;
    pose.englishSide = Cue().englishSide;
    pose.englishVertical = Cue().englishVertical;
    CueMinElevation(pose, 0.0, false);
    return pose.elevation;
  }
  static constexpr double kRailTop = -0.36283874511719;
};

TEST_F(CuePoseTest, BallsLimitTheElevationOnlyFromBehind) {
  const struct {
    const char* name;
    Vec3 ball;
    bool limits;
  } cases[] = {
      {"behind, on the cue's line", {0, 0, -10}, true},
      {"behind, beside the line", {4, 0, -10}, false},
      {"in front, on the shot side", {0, 0, 3}, false},
      {"behind, beyond the butt", {0, 0, -60}, false},
  };
  for (const auto& c : cases) {
    TableBalls[1] = Ball(c.ball);
    const double e = MinElevation();
    if (c.limits) EXPECT_GT(e, kCueElevationReset) << c.name;
    else EXPECT_EQ(e, kCueElevationReset) << c.name;
  }
  // A hand-worked case: the ball 10 behind the centre, so 9 behind the contact point.
  TableBalls[1] = Ball({0, 0, -10});
  const double r = kCueTipRadius + 0.3125 * 9.0 / kCueLength;
  EXPECT_NEAR(MinElevation(), std::asin(std::sqrt((r + 1.1) * (r + 1.1)) / 10.0), 1e-12);
  // Pressed against the contact point: the cue stands up, and never beyond vertical.
  TableBalls[1] = Ball({0, 0, -1.25});
  EXPECT_EQ(MinElevation(), kCueElevationMax);
  EXPECT_EQ(MinElevation(2.0), kCueElevationMax);
  // A wanted elevation above every limit is kept.
  TableBalls[1] = Ball({0, 0, -10});
  EXPECT_EQ(MinElevation(1.2), 1.2);
}

TEST_F(CuePoseTest, ARailUnderTheButtLiftsItUntilTheBallMovesAway) {
  // The top of the head rail, across the table at the rails' height.
  Faces({{{{-27, kRailTop, -45}, {27, kRailTop, -45}, {27, kRailTop, -50}, {-27, kRailTop, -50}}, {}, {0, -1, 0}, 0}});
  double last = kCueElevationMax;
  for (double z : {-40.0, -30.0, -20.0, -10.0}) {
    TableBalls[0].pos = {0, 0, z};
    const double e = MinElevation();
    EXPECT_GT(e, kCueElevationReset) << z;
    EXPECT_LT(e, last) << z;  // less the further away
    last = e;
  }
  TableBalls[0].pos = {0, 0, 10};  // the butt no longer reaches the rail
  EXPECT_EQ(MinElevation(), kCueElevationReset);
}

TEST_F(CuePoseTest, MirroredFacesLimitAsTheirPlacedTwins) {
  // A rail-top quad behind the cue ball at x = 10, stored on the other side and mirrored in x about the centre.
  const std::vector<Vec3> right = {{8, -0.5, -5}, {12, -0.5, -5}, {12, -0.5, -9}, {8, -0.5, -9}};
  std::vector<Vec3> left;
  for (const Vec3& p : right) left.push_back({-p.x, p.y, p.z});
  TableBalls[0].pos = {10, 0, 0};
  Faces({{right, {}, {0, -1, 0}, 0}});
  const double plain = MinElevation();
  EXPECT_GT(plain, kCueElevationReset);
  Faces({{left, {}, {0, -1, 0}, 4}});
  EXPECT_NEAR(MinElevation(), plain, 1e-12);
  // Half a turn about the vertical: stored at (-x, -z).
  std::vector<Vec3> turned;
  for (const Vec3& p : right) turned.push_back({-p.x, p.y, -p.z});
  Faces({{turned, {}, {0, -1, 0}, 6}});
  EXPECT_NEAR(MinElevation(), plain, 1e-12);
}

TEST_F(CuePoseTest, TheMirroredSearchUsesTheComputersCopy) {
  TableBalls[1] = Ball({0, 0, -10});  // live: ignored by a mirrored search
  CueModule.mirrorBalls[0] = {0, 0, 0};
  CuePose pose;
  pose.elevation = kCueElevationReset;
  pose.aimZ = 1.0;  // the shot's way: negated, the cue lies toward -z
  CueMinElevation(pose, 0.0, true);
  EXPECT_EQ(pose.elevation, kCueElevationReset);
  CueModule.mirrorBalls[2] = {0, 0, -10};
  CueMinElevation(pose, 0.0, true);
  EXPECT_GT(pose.elevation, kCueElevationReset);
}

TEST_F(CuePoseTest, TouchesAsPlaced) {
  const struct {
    const char* name;
    Vec3 ball;
    double elevation;
    bool touches;
  } cases[] = {
      {"ball on the cue", {0, 0, -20}, 0.0, true},
      {"centred on the cue's axis", {0, 0, -1.5 - 20.0}, 0.0, true},
      {"ball beside the cue", {2.0, 0, -20}, 0.0, false},
      {"ball under a raised cue", {0, 0, -20}, 0.3, false},
      {"ball clear behind the butt", {0, 0, -55}, 0.0, false},
  };
  for (const auto& c : cases) {
    TableBalls[1] = Ball(c.ball);
    Cue().elevation = c.elevation;
    EXPECT_EQ(CueHitsTable(), c.touches ? 1 : 0) << c.name;
  }
  TableBalls[1].state = kBallOffTable;
  Cue().elevation = 0.0;
  // A wall across the cue: the axis meets it inside.
  Faces({{{{-5, -5, -30}, {5, -5, -30}, {5, 5, -30}, {-5, 5, -30}}, {}, {0, 0, 1}, 0}});
  EXPECT_EQ(CueHitsTable(), 1);
  // A damaged vertex index leaves the face out.
  synthetic.front().indices[1] = 99;
  EXPECT_EQ(CueHitsTable(), 0);
  // A face parallel to the cue, through its axis: tested edge by edge.
  Faces({{{{-3, 0, -10}, {3, 0, -10}, {3, 0, -20}, {-3, 0, -20}}, {}, {0, -1, 0}, 0}});
  EXPECT_EQ(CueHitsTable(), 1);
  // The same face just under the cue's widest point: clear.
  Faces({{{{-3, 0.6, -10}, {3, 0.6, -10}, {3, 0.6, -20}, {-3, 0.6, -20}}, {}, {0, -1, 0}, 0}});
  EXPECT_EQ(CueHitsTable(), 0);
}

TEST_F(CuePoseTest, SettingTheSameElevationChangesNothing) {
  TableBalls[1] = Ball({0, 0, -10});
  EXPECT_EQ(CueSetElevation(kCueElevationReset), 0);
  const double e = Cue().elevation;
  EXPECT_GT(e, kCueElevationReset);
  EXPECT_EQ(CueSetElevation(kCueElevationReset), 1);
  EXPECT_EQ(Cue().elevation, e);
}

// The cue's frame is orthonormal: the tip sits the full English off the axis at any elevation, as it is drawn.
TEST_F(CuePoseTest, TheTipIsTheFullEnglishOffTheAxis) {
  Cue().englishSide = 0.3;
  Cue().englishVertical = -0.2;
  Cue().drawBack = 2.0;
  for (double e : {0.0, 0.6, 1.2}) {
    Cue().elevation = e;
    const Vec3 d{0.0, -std::sin(e), -std::cos(e)};
    const Vec3 off = VecSub(CueTipPosition(), VecAdd(TableBalls[0].pos, VecScale(d, 2.0)));
    EXPECT_NEAR(VecLength(off), std::sqrt(0.3 * 0.3 + 0.2 * 0.2), 1e-12) << e;
    EXPECT_NEAR(VecDot(off, d), 0.0, 1e-12) << e;
  }
}

}  // namespace
