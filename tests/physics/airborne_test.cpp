// Balls in flight: landing on the cloth, in a pocket or off the table, bounces, contacts with other balls and the
// pocket models, and whole jumps run to rest.
#include "physics/airborne.h"

#include "fresh_table.h"
#include "physics/impact_sounds.h"
#include "physics/quartic_roots.h"
#include "referee/shot_recorder.h"
#include "shot_runner.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {
class AirborneTest : public FreshTableTest {
 protected:
  void SetUp() override {
    FreshTableTest::SetUp();
    ShotSetUp({});  // every ball off the table
    PhysSound.mute = true;
  }
  void TearDown() override {
    PhysSound.mute = false;
    FreshTableTest::TearDown();
  }
  // Ball b in keyframe 0 at p with velocity v (flying when v.y or p.y is not 0) and spin w; call Ready() after.
  static void Put(int b, Vec3 p, Vec3 v, Vec3 w = {}) {
    BallFrame& f = PhysKeyframe(0)[b];
    f.pos = p;
    f.speed = VecNormalize(v);
    if (f.speed != 0.0) f.dir = v;
    f.spinRate = VecNormalize(w);
    if (f.spinRate != 0.0) f.spinAxis = w;
    BallClassifyMotion(f);
    if (p.y != 0.0) f.state = kBallAirborne;
  }
  static void Ready() { PhysResetPredictions(); }
  static double Next(uint32_t& ball, uint32_t& code) {
    return PhysAirborneNext(PhysKeyframe(PhysSim.currentSlot), kPhysNoEvent, ball, code);
  }
  // One event step; the frame of ball b after it.
  static const BallFrame& Step(int b) {
    PhysFindNextEvent();
    PhysResolveEvents();
    return PhysKeyframe(PhysSim.currentSlot)[b];
  }
  static double G() { return TableConditions.params.gravity; }
};

TEST_F(AirborneTest, LaunchFromTheClothLandsWhereItsHorizontalSpeedTakesIt) {
  Put(0, {1, 0, 2}, {3, -50, 10});
  Ready();
  uint32_t ball = 99, code = 0;
  const double t = Next(ball, code);
  EXPECT_DOUBLE_EQ(t, 2 * 50 / G());
  EXPECT_EQ(ball, 0u);
  EXPECT_EQ(code, kCodeLanding);
  EXPECT_NEAR(PhysAirborne.landing.x, 1 + 3 * t, 1e-12);
  EXPECT_NEAR(PhysAirborne.landing.z, 2 + 10 * t, 1e-12);
  EXPECT_TRUE(PhysAirborne.wellInside);
  EXPECT_EQ(PhysAirborne.zoneCount, 0u);  // a flight well inside the table meets no pocket model
  Step(0);
  EXPECT_NEAR(PhysSim.simTime, t, 1e-12);
}

TEST_F(AirborneTest, BedBounceKeepsAFastReboundAndCancelsASlowOne) {
  struct Case {
    double vy;
    bool flies;
  };
  // Restitution ln(0.02 vy) 0.3 + 0.4: 0.018 at 14 (0.25 out, cancelled), 0.61 at 100.
  for (const Case c : {Case{14.0, false}, Case{100.0, true}}) {
    ShotSetUp({});
    Put(0, {0, -1e-9, 0}, {5, c.vy, 0});
    Ready();
    const BallFrame& f = Step(0);
    EXPECT_EQ(PhysEvents.entries[1], kCodeLanding);
    EXPECT_EQ(f.state == kBallAirborne, c.flies) << c.vy;
    if (c.flies) {
      EXPECT_LT(f.dir.y, 0.0);
    }
  }
}

TEST_F(AirborneTest, LandingNearAPocketDropsIntoIt) {
  TableBalls = {};
  // Straight down into the mouth, clear of the pocket's walls.
  const Vec3& pocket = TablePocketCentres[3];
  Put(0, {pocket.x - 0.5, -2.0, pocket.z - 0.5}, {0, 5, 0});
  Ready();
  uint32_t ball = 0, code = 0;
  Next(ball, code);
  EXPECT_EQ(code, 4u << kCodeDropShift);
  EXPECT_EQ(PhysAirborneDecode(code).pocket, 3);
  const BallFrame& f = Step(0);
  EXPECT_EQ(f.state, kBallOffTable);
  EXPECT_EQ(f.pos.x, kOffTablePosition);
  EXPECT_EQ(f.pos.z, kOffTablePosition);
}

TEST_F(AirborneTest, LandingOutsideTheRailsIsOffTheTable) {
  TableBalls = {};
  const double t = 2 * 50 / G();
  Put(0, {20.0, 0.0, 0.0}, {(30.0 - 20.0) / t, -50, 0});
  Ready();
  uint32_t ball = 0, code = 0;
  Next(ball, code);
  // The flight crosses the side cushion's top on its way out.
  EXPECT_TRUE(PhysAirborne.zoneCount > 0);
  PhysAirborne.best = kPhysNoEvent;
  // Straight to the landing, without the models: off the table.
  PhysAirborne.zoneCount = 0;
  EXPECT_EQ(kCodeOffTable, 128u);
  PhysEvents.count = 2;
  PhysEvents.entries[0] = 0;
  PhysEvents.entries[1] = kCodeOffTable;
  PhysEvents.dt = t;
  PhysResolveEvents();
  const BallFrame& f = PhysKeyframe(PhysSim.currentSlot)[0];
  EXPECT_EQ(f.state, kBallOffTable);
  EXPECT_EQ(f.pos.x, kOffTablePosition);
  EXPECT_EQ(f.pos.z, kOffTablePosition);
}

// A flight coming down to the cloth's height beyond the nose lines drops into a pocket when in its mouth, and
// under a rail top (reached only through a contact missed by a hair) it leaves the table.
TEST_F(AirborneTest, LandingBeyondTheNoseLinesIsAPocketOrOffTheTable) {
  // Wide corner pockets: the outer end of a mouth lies beyond the capture radius.
  TableGeometry.terms.cornerOpening = 2.5;
  TableGeometry.terms.cornerCut = 4.5;
  TableGeometryBuild();
  struct Case {
    Vec3 at;
    uint32_t code;
  };
  const Case cases[] = {
      {{25.5, -0.5, 20.0}, kCodeOffTable},                // under the side rail top
      {{-10.0, -0.5, -48.0}, kCodeOffTable},              // under the end rail top
      {{25.3, -0.5, 44.8}, 4u << kCodeDropShift},         // far end of the +x +z corner mouth
      {{-25.0, -0.5, 0.3}, 5u << kCodeDropShift},         // the -x side pocket
  };
  for (const Case& c : cases) {
    ShotSetUp({});
    TableGeometry.terms.cornerOpening = 2.5;
    TableGeometry.terms.cornerCut = 4.5;
    TableGeometryBuild();
    Put(0, c.at, {0, 5, 0});
    Ready();
    uint32_t ball = 9, code = 0;
    Next(ball, code);
    EXPECT_EQ(code, c.code) << c.at.x << ", " << c.at.z;
  }
  const Vec3& corner = TablePocketCentres[3];
  EXPECT_GT(std::hypot(25.3 - corner.x, 44.8 - corner.z), 2.25);
}

TEST_F(AirborneTest, OverlappingFlyingBallsMeetNow) {
  Put(0, {0, -5, 0}, {0, 0, 10});
  Put(1, {0, -5, 1.9}, {0, 0, -10});
  Ready();
  uint32_t ball = 9, code = 0;
  EXPECT_EQ(Next(ball, code), kPhysContactNow);
  EXPECT_EQ(ball, 0u);
  EXPECT_EQ(PhysAirborneDecode(code).ball, 1);
}

TEST_F(AirborneTest, BallFallingOnAStillBallPushesItAndBothGoOn) {
  Put(1, {0, 0, 0}, {});
  Put(0, {0.3, -4.0, 0}, {0, 0, 0});
  Ready();
  const BallFrame& falling = Step(0);
  EXPECT_EQ(PhysAirborneDecode(PhysEvents.entries[1]).ball, -1);  // invalidation rewrote the code to the ball
  EXPECT_EQ(PhysEvents.entries[1], 1u);
  const BallFrame& struck = PhysKeyframe(PhysSim.currentSlot)[1];
  EXPECT_GT(struck.speed, 0.0);
  EXPECT_LT(struck.dir.x, 0.0);  // pushed away from the falling ball
  EXPECT_GT(falling.dir.x, 0.0);
  EXPECT_EQ(struck.pos.y, 0.0);
  const ShotResult r = ShotRun(2000);
  EXPECT_TRUE(r.ended);
}

// After a contact the ball in flight may come down on the other again: the touching pair is searched ahead.
TEST_F(AirborneTest, BallComingBackDownOnAnotherMeetsItAgain) {
  Put(1, {0, 0, 0}, {});
  Put(0, {0.0, -2.0, 0.0}, {0.0, -6.0, 3.0});  // touching, leaving upward, pulled back down
  Ready();
  uint32_t ball = 9, code = 0;
  const double t = Next(ball, code);
  EXPECT_EQ(PhysAirborneDecode(code).ball, 1);
  // Just after it is back at its height, a little further along.
  EXPECT_GT(t, 2 * 6.0 / G());
  EXPECT_LT(t, 2 * 6.0 / G() + 0.002);
}

// Just after a bounce off a jaw's nose point a ball touches it, a hair inside by rounding, on its way out; gravity
// brings it back down onto the point before it reaches the cloth.
TEST_F(AirborneTest, BallComingBackDownOnAPointMeetsItAgain) {
  const Vec3 point = TablePocketModelsGet()[9].points[3];
  Vec3 out{-0.747, -0.654, 0.119};
  VecNormalize(out);
  Put(0, VecAdd(point, VecScale(out, 1.0 - 1e-12)), {-1.5741, -2.6187, 3.9170});
  Ready();
  uint32_t ball = 9, code = 0;
  const double t = Next(ball, code);
  const PhysAirborneCode c = PhysAirborneDecode(code);
  EXPECT_EQ(c.model, 9);
  EXPECT_EQ(c.point, 3);
  EXPECT_GT(t, 1e-3);
}

// Faces of the pocket models facing up: the rail tops.
struct TopFace {
  int model;
  int face;
};
TopFace FindTopFace(int model) {
  const TablePocketModel& m = TablePocketModelsGet()[model];
  for (uint32_t k = 0; k < m.faceCount; ++k) {
    if (m.faces[k].normal.y < -0.999999) return {model, static_cast<int>(k)};
  }
  return {-1, -1};
}

Vec3 Centroid(const TableModelFace& face) {
  Vec3 c;
  for (uint32_t v = 0; v < face.vertexCount; ++v) c = VecAdd(c, face.vertices[v]);
  return VecScale(c, 1.0 / face.vertexCount);
}

TEST_F(AirborneTest, SlowBallSettlingOnARailTopLeavesTheTableAndIsRecordedSo) {
  const TopFace top = FindTopFace(3);
  ASSERT_GE(top.face, 0);
  const TableModelFace& face = TablePocketModelsGet()[top.model].faces[top.face];
  const Vec3 c = Centroid(face);
  Put(0, {c.x, c.y - 1.0 - 0.005, c.z}, {0.05, 2.0, 0.0});
  Ready();
  PhysFindNextEvent();
  const PhysAirborneCode code = PhysAirborneDecode(PhysEvents.entries[1]);
  EXPECT_EQ(code.model, top.model);
  EXPECT_EQ(code.face, top.face);
  RefShot = RefShotState{};
  PhysResolveShotEvents();
  EXPECT_EQ(PhysKeyframe(PhysSim.currentSlot)[0].state, kBallOffTable);
  EXPECT_EQ(RefShot.outcome.offTable[0], 1);  // not taken for pocketed
  RefShot = RefShotState{};
}

TEST_F(AirborneTest, FastBallBouncesOffARailTop) {
  const TopFace top = FindTopFace(3);
  const Vec3 c = Centroid(TablePocketModelsGet()[top.model].faces[top.face]);
  Put(0, {c.x, c.y - 1.0 - 0.5, c.z}, {0.0, 40.0, 3.0});
  Ready();
  PhysFindNextEvent();
  EXPECT_EQ(PhysAirborneDecode(PhysEvents.entries[1]).face, top.face);
  PhysAdvanceAll(PhysEvents.dt);
  EXPECT_FALSE(PhysAirborneRestsOnRail());
  PhysRespondToEvents();
  const BallFrame& f = PhysKeyframe(PhysSim.currentSlot)[0];
  EXPECT_EQ(f.state, kBallAirborne);
  EXPECT_LT(f.dir.y, 0.0);  // going up again
}

// The response to a given event on a frame set up at its contact.
const BallFrame& Respond(uint32_t code) {
  PhysEvents.count = 2;
  PhysEvents.entries[0] = 0;
  PhysEvents.entries[1] = code;
  PhysEvents.dt = 0.0;
  PhysAdvanceAll(0.0);
  PhysAirborneResolve();
  return PhysKeyframe(PhysSim.nextSlot)[0];
}

TEST_F(AirborneTest, SlowEdgeContactReboundsAtLeastFive) {
  const int model = 6;  // a corner pocket; its edges are not cushion noses
  const TableModelEdge& edge = TablePocketModelsGet()[model].edges[0];
  Vec3 u = VecSub(edge.b, edge.a);
  VecNormalize(u);
  Vec3 away;
  VecCross(u, Vec3{0, 1, 0}, away);
  if (away.y == 0.0 && away.x == 0.0 && away.z == 0.0) VecCross(u, Vec3{1, 0, 0}, away);
  VecNormalize(away);
  const Vec3 mid = VecScale(VecAdd(edge.a, edge.b), 0.5);
  struct Case {
    double in, out;
  };
  // 0.3 of the approach, or that plus 5 when it would be slower than 5.
  for (const Case c : {Case{2.0, 0.6 + 5.0}, Case{20.0, 6.0}}) {
    ShotSetUp({});
    Put(0, VecAdd(mid, away), VecScale(away, -c.in));
    PhysKeyframe(0)[0].state = kBallAirborne;
    Ready();
    const BallFrame& f = Respond((model + 1u) << kCodeModelShift | 1u << kCodeEdgeShift);
    EXPECT_NEAR(VecDot(VecScale(f.dir, f.speed), away), c.out, 1e-9) << c.in;
    EXPECT_EQ(f.state, kBallAirborne);
  }
}

// A slow ball is taken as meeting the point at 10, and leaves at 0.3 of that.
TEST_F(AirborneTest, PointContactIsAtLeastTen) {
  const TablePocketModel& m = TablePocketModelsGet()[6];
  ASSERT_GT(m.pointCount, 0u);
  const Vec3 p = m.points[0];
  Put(0, {p.x - 1.0, p.y, p.z}, {1.0, 0.0, 0.0});
  PhysKeyframe(0)[0].state = kBallAirborne;
  Ready();
  const BallFrame& f = Respond(7u << kCodeModelShift | 1u << kCodePointShift);
  EXPECT_DOUBLE_EQ(f.dir.x * f.speed, -3.0);
}

TEST_F(AirborneTest, CodesDecodeByField) {
  const PhysAirborneCode c = PhysAirborneDecode(12u << kCodeModelShift | 4u << kCodePointShift | 7u << kCodeEdgeShift |
                                                11u << kCodeFaceShift | 16u << kCodeBallShift | 6u << kCodeDropShift);
  EXPECT_EQ(c.model, 11);
  EXPECT_EQ(c.point, 3);
  EXPECT_EQ(c.edge, 6);
  EXPECT_EQ(c.face, 10);
  EXPECT_EQ(c.ball, 15);
  EXPECT_EQ(c.pocket, 5);
  const PhysAirborneCode none = PhysAirborneDecode(kCodeLanding);
  EXPECT_EQ(none.model, -1);
  EXPECT_EQ(none.ball, -1);
  EXPECT_EQ(none.pocket, -1);
}

TEST_F(AirborneTest, ZoneRadiusFollowsTheCornerCut) {
  EXPECT_NEAR(PhysAirborne.pocketZoneRadius, std::sqrt(std::pow(0.875 + 3.14453125, 2) + 0.875 * 0.875) + 1.0, 1e-12);
}

TEST_F(AirborneTest, JumpShotsRunToRestOnTheCloth) {
  for (const double elevation : {0.2, 0.5, 0.9}) {
    ShotStrike({{0, 0.0, -20.0, {}, {}}, {1, 0.0, -12.0, {}, {}}}, ShotStroke(0, 1, 350, 0.0, -0.1, elevation));
    ASSERT_EQ(PhysKeyframe(0)[0].state, kBallAirborne) << elevation;
    bool flew = false;
    const ShotResult r = ShotRun(20000, [&](const BallFrame*, const BallFrame* after) {
      for (int b = 0; b < 2; ++b) {
        if (after[b].state == kBallAirborne) flew = true;
        ASSERT_LE(after[b].pos.y, 0.0);
        ASSERT_TRUE(std::isfinite(after[b].pos.x) && std::isfinite(after[b].speed));
      }
    });
    EXPECT_TRUE(r.ended) << elevation;
    EXPECT_TRUE(flew);
    for (int b = 0; b < 2; ++b) {
      const BallFrame& f = PhysKeyframe(PhysSim.currentSlot)[b];
      EXPECT_TRUE(f.state == kBallStopped || f.state == kBallOffTable) << elevation;
      if (f.state == kBallStopped) {
        EXPECT_EQ(f.pos.y, 0.0);
      }
    }
  }
}
}  // namespace
