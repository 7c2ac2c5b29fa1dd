// The aim solvers: each solved aim, tried with the real trial from the computer's ball table, does what its
// candidate plans: pots the ball, banks it, or kicks the cue ball off the rail into it.
#include "opponent/aim_solvers.h"

#include "opponent/aim_path.h"
#include "opponent/speed_rules.h"
#include "opponent/trial.h"
#include "physics/impact_sounds.h"
#include "physics/shot_runner.h"
#include "physics/table_geometry.h"
#include "referee/match_state.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

namespace {
class AimSolversTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ShotSetUp({});
    RefMatch = RefereeMatch{};
    COSearch = COSearchState{};
    COPocketWindows = COPocketWindowsState{};
    TablePocketTermsReset();
    COBallTable.fill({kCOOffTable, kCOOffTable});
  }
  void TearDown() override {
    RefMatch = RefereeMatch{};
    COSearch = COSearchState{};
    PhysSound.mute = false;
  }
};

COVec Rotated(const COVec& d, double degrees) {
  const double a = degrees * M_PI / 180.0, c = std::cos(a), s = std::sin(a);
  return {d[0] * c - d[1] * s, d[0] * s + d[1] * c};
}

// The candidate's stroke with the given speed and English from the cue ball's spot.
COShotParams Stroke(const COShotCandidate& c, double speed) {
  COShotParams p;
  p.cueBallX = c.pointX;
  p.cueBallZ = c.pointZ;
  p.speed = speed;
  p.englishSide = c.englishSide;
  p.englishVertical = c.englishVertical;
  p.elevation = c.elevation;
  p.aimX = c.aimX;
  p.aimZ = c.aimZ;
  return p;
}

// Tries the stroke for real; the trial's outcome.
const COOutcome& Trial(const COShotCandidate& c, const COShotParams& p) {
  COSearch.current = c;
  COSearch.params = p;
  const auto table = COBallTable;
  COSimulateCandidate();
  COBallTable = table;
  return COTrialOutcome;
}

// The stroke played for real: the direction the object ball leaves in after the cue ball first meets it.
COVec LeavingDirection(const COShotParams& p, int ball) {
  TableBalls = {};
  for (int b = 0; b < kBallCount; ++b) {
    if (COBallTable[b][0] == kCOOffTable) continue;
    TableBalls[b].pos = Vec3{COBallTable[b][0], 0.0, COBallTable[b][1]};
    TableBalls[b].state = kBallStopped;
  }
  TableBalls[0].pos = Vec3{p.cueBallX, 0.0, p.cueBallZ};
  PhysShotStartTrial(p);
  COVec d{};
  ShotRun(kCOTrialSteps, [&](const BallFrame* before, const BallFrame* after) {
    if (d[0] == 0.0 && d[1] == 0.0 && before[ball].speed == 0.0 && after[ball].speed > 0.0) {
      d = {after[ball].dir.x, after[ball].dir.z};
    }
  });
  return d;
}

struct PotCase {
  const char* name;
  int pocket;
  COVec object;
  double cut;  // degrees between the cue ball's line to the ghost ball and the object ball's line to the pocket
  double distance;  // from the cue ball to the ghost ball
  double speed, side, vertical, elevation;
};

// A pot: the object ball sent at the pocket centre, the cue ball placed so that the cut is as given.
COShotCandidate Pot(const PotCase& k) {
  const COVec p = TablePocketCentresXZ[static_cast<size_t>(k.pocket)];
  const COVec d = COVecUnit(COVecSub(p, k.object));
  const COVec ghost{k.object[0] - 2.0 * d[0], k.object[1] - 2.0 * d[1]};
  const COVec line = Rotated(d, k.cut);
  COShotCandidate c;
  c.kind = 7;
  c.pocket = static_cast<int8_t>(k.pocket);
  c.objectBall = 3;
  c.targetX = d[0];
  c.targetZ = d[1];
  c.pointX = ghost[0] - k.distance * line[0];
  c.pointZ = ghost[1] - k.distance * line[1];
  c.aimX = line[0];
  c.aimZ = line[1];
  c.englishSide = k.side;
  c.englishVertical = k.vertical;
  c.elevation = k.elevation;
  COBallTable[0] = {c.pointX, c.pointZ};
  COBallTable[3] = k.object;
  return c;
}

// Cut angles 0 to 50 degrees into corner and side pockets, with and without English, draw, follow and elevation:
// the solved aim pots the ball in the planned pocket and sends it off along the planned line, where the geometric
// aim at the ghost ball is thrown or swerved off it by one to nine degrees.
TEST_F(AimSolversTest, SolvedPotAimsPotTheBall) {
  const PotCase cases[] = {
      {"straight into a corner", 3, {15.0, 35.0}, 0.0, 20.0, 120.0, 0.0, 0.0, 0.0},
      {"10 degrees into a corner", 3, {12.0, 30.0}, 10.0, 18.0, 120.0, 0.0, 0.0, 0.0},
      {"20 degrees into a corner", 0, {-12.0, -30.0}, -20.0, 20.0, 150.0, 0.0, 0.0, 0.0},
      {"30 degrees into a corner", 1, {14.0, -34.0}, 30.0, 25.0, 150.0, 0.0, 0.0, 0.0},
      {"40 degrees into a corner", 2, {-10.0, 30.0}, -40.0, 15.0, 180.0, 0.0, 0.0, 0.0},
      {"50 degrees into a corner", 3, {14.0, 36.0}, 50.0, 12.0, 200.0, 0.0, 0.0, 0.0},
      {"straight into a side", 5, {12.0, 0.0}, 0.0, 15.0, 100.0, 0.0, 0.0, 0.0},
      {"30 degrees into a side", 4, {-12.0, 4.0}, 30.0, 18.0, 140.0, 0.0, 0.0, 0.0},
      {"45 degrees into a side", 5, {14.0, -3.0}, -45.0, 14.0, 180.0, 0.0, 0.0, 0.0},
      {"30 degrees with right English", 3, {12.0, 30.0}, 30.0, 20.0, 150.0, 0.4, 0.0, 0.0},
      {"30 degrees with left English", 3, {12.0, 30.0}, 30.0, 20.0, 150.0, -0.4, 0.0, 0.0},
      {"40 degrees with left English", 1, {12.0, -32.0}, -40.0, 16.0, 180.0, -0.5, 0.0, 0.0},
      {"25 degrees with draw", 2, {-12.0, 30.0}, 25.0, 20.0, 150.0, 0.0, 0.5, 0.0},
      {"35 degrees with follow", 0, {-14.0, -30.0}, -35.0, 18.0, 150.0, 0.0, -0.5, 0.0},
      {"20 degrees with draw and English", 3, {10.0, 32.0}, -20.0, 22.0, 150.0, 0.3, 0.4, 0.0},
      {"30 degrees elevated with English", 3, {12.0, 30.0}, 30.0, 20.0, 120.0, 0.3, 0.0, 0.35},
      {"15 degrees elevated with draw", 1, {14.0, -30.0}, 15.0, 22.0, 120.0, 0.0, 0.3, 0.5},
  };
  for (const PotCase& k : cases) {
    SCOPED_TRACE(k.name);
    COShotCandidate c = Pot(k);
    COComputePocketWindows();
    COShotParams p = Stroke(c, k.speed);
    ASSERT_EQ(COAimSolve(c, p), 1);
    EXPECT_NEAR(std::hypot(p.aimX, p.aimZ), 1.0, 1e-12);
    if (k.cut == 0.0) {
      // Straight in: one straight line at the ghost ball, taken at the first contact check.
      EXPECT_NEAR(p.aimX, c.aimX, 1e-9);
      EXPECT_NEAR(p.aimZ, c.aimZ, 1e-9);
    }
    const COOutcome& o = Trial(c, p);
    EXPECT_EQ(o.firstBallHit, 3);
    EXPECT_TRUE(o.plannedBallMade);
    EXPECT_EQ(o.pocketOf[3], k.pocket);
    // It leaves along the planned direction to within the solver's cone, throw and swerve allowed for.
    const COVec d = LeavingDirection(p, 3);
    EXPECT_LT(std::acos(std::min(1.0, COVecDot(d, {c.targetX, c.targetZ}))), 0.5 * M_PI / 180.0);
  }
}

// Where ball b first comes to the ball-centre line of a cushion when the stroke is played for real.
COVec FirstAtCushion(const COShotParams& p, int ball, int cushion) {
  TableBalls = {};
  for (int b = 0; b < kBallCount; ++b) {
    if (COBallTable[b][0] == kCOOffTable) continue;
    TableBalls[b].pos = Vec3{COBallTable[b][0], 0.0, COBallTable[b][1]};
    TableBalls[b].state = kBallStopped;
  }
  TableBalls[0].pos = Vec3{p.cueBallX, 0.0, p.cueBallZ};
  PhysShotStartTrial(p);
  const Vec3& n = TableCushionNormals[static_cast<size_t>(cushion)];
  const double line = (cushion < 2 ? kTableSideLimit : kTableEndLimit) - 1e-6;
  COVec at{kCOOffTable, kCOOffTable};
  ShotRun(kCOTrialSteps, [&](const BallFrame*, const BallFrame* after) {
    const Vec3& q = after[ball].pos;
    if (at[0] == kCOOffTable && after[ball].state != kBallOffTable && -(q.x * n.x + q.z * n.z) >= line) at = {q.x, q.z};
  });
  return at;
}

// The candidate of a cushion kind with its stroke from the speed rule.
COShotParams RuleStroke(COShotCandidate& c) {
  COSearch.params = COShotParams{};
  EXPECT_EQ(COSetupAndValidate(c), 0);
  return COSearch.params;
}

struct BankCase {
  const char* name;
  int pocket, cushion;
  COVec object;
  double cut;  // degrees between the cue ball's line and the object ball's line to the rail
  double side;
};

// A bank of ball 5 with the rail point where the line to the pocket's mirror image crosses the cushion's
// ball-centre line, the cue ball 12 behind the contact at the case's cut; the ball table set for it.
COShotCandidate Bank(const BankCase& k) {
  const COVec p = TablePocketCentresXZ[static_cast<size_t>(k.pocket)];
  // The pocket mirrored in the cushion's ball-centre line, and where the line to it crosses that line.
  const int across = k.cushion < 2 ? 0 : 1;
  const double limit = (k.cushion == 0 || k.cushion == 4 ? -1.0 : 1.0) * (across == 0 ? kTableSideLimit : kTableEndLimit);
  COVec mirror = p;
  mirror[across] = 2.0 * limit - p[across];
  const double f = (limit - k.object[across]) / (mirror[across] - k.object[across]);
  const COVec rail = {k.object[0] + f * (mirror[0] - k.object[0]), k.object[1] + f * (mirror[1] - k.object[1])};
  const COVec d = COVecUnit(COVecSub(rail, k.object));
  const COVec aim = Rotated(d, k.cut);
  const COVec cue = {k.object[0] - 2.0 * d[0] - 12.0 * aim[0], k.object[1] - 2.0 * d[1] - 12.0 * aim[1]};
  COBallTable.fill({kCOOffTable, kCOOffTable});
  COBallTable[0] = cue;
  COBallTable[5] = k.object;
  COShotCandidate c;
  c.kind = 16;
  c.objectBall = 5;
  c.pocket = static_cast<int8_t>(k.pocket);
  c.cushion = static_cast<int8_t>(k.cushion);
  c.railX = rail[0];
  c.railZ = rail[1];
  c.targetX = d[0];
  c.targetZ = d[1];
  c.pointX = cue[0];
  c.pointZ = cue[1];
  c.aimX = aim[0];
  c.aimZ = aim[1];
  c.englishSide = k.side;
  c.cutFactor = COVecDot(aim, d);
  c.distance = 14.0 + COVecLength(COVecSub(p, rail));
  return c;
}

// One-cushion banks off each side and end cushion into a far pocket, the rail point first guessed by the mirror:
// the iterations settle, the object ball meets the cushion near the solved rail point and drops in the pocket.
TEST_F(AimSolversTest, BanksReachTheirRailPointsAndDrop) {
  const BankCase cases[] = {
      {"off the -x cushion into the far corner", 3, 0, {-8.0, 12.0}, 15.0, 0.0},
      {"off the +x cushion into the far corner", 2, 1, {8.0, 12.0}, -15.0, 0.0},
      {"off the +x cushion into a near corner", 0, 1, {6.0, -8.0}, 20.0, 0.0},
      {"off the -x cushion into the side", 5, 0, {-10.0, -15.0}, 10.0, 0.0},
      {"off the far end cushion into a corner", 0, 5, {-6.0, 30.0}, -10.0, 0.0},
      {"off the +x cushion with English", 2, 1, {8.0, 12.0}, -15.0, 0.3},
  };
  for (const BankCase& k : cases) {
    SCOPED_TRACE(k.name);
    COShotCandidate c = Bank(k);
    COShotParams params = RuleStroke(c);
    ASSERT_EQ(COAimSolve(c, params), 1);
    const COVec hit = FirstAtCushion(params, 5, k.cushion);
    EXPECT_LT(COVecLength(COVecSub(hit, COAim.rail)), 1.0);
    const COOutcome& o = Trial(c, params);
    EXPECT_EQ(o.firstBallHit, 5);
    EXPECT_TRUE(o.plannedBallMade);
    EXPECT_EQ(o.pocketOf[5], k.pocket);
  }
}

// Mirror images of a bank off the two side cushions are solved alike: on both, the rail point moves by the ratio
// of the distances across the cushion.
TEST_F(AimSolversTest, MirroredBanksSolveAlike) {
  COShotCandidate left = Bank({"left", 3, 0, {-8.0, 12.0}, 15.0, 0.3});
  COShotParams leftStroke = RuleStroke(left);
  ASSERT_EQ(COAimSolve(left, leftStroke), 1);
  COShotCandidate right = Bank({"right", 2, 1, {8.0, 12.0}, -15.0, 0.3});
  COShotParams rightStroke = RuleStroke(right);
  ASSERT_EQ(COAimSolve(right, rightStroke), 1);
  EXPECT_NEAR(rightStroke.aimX, -leftStroke.aimX, 1e-9);
  EXPECT_NEAR(rightStroke.aimZ, leftStroke.aimZ, 1e-9);
}

struct KickCase {
  const char* name;
  int kind, cushion, pocket;
  COVec cue, object;
  double speed, side;
};

// A kick off a cushion into ball 6 (kind 11: into the pocket): the cue ball meets the cushion near the solved rail
// point and then the ball, which drops in the planned pocket.
COShotCandidate Kick(const KickCase& k) {
  COBallTable.fill({kCOOffTable, kCOOffTable});
  COBallTable[0] = k.cue;
  COBallTable[6] = k.object;
  const COVec p = TablePocketCentresXZ[static_cast<size_t>(k.pocket)];
  const COVec d = COVecUnit(COVecSub(p, k.object));
  COShotCandidate c;
  c.kind = static_cast<int8_t>(k.kind);
  c.objectBall = 6;
  c.pocket = static_cast<int8_t>(k.pocket);
  c.cushion = static_cast<int8_t>(k.cushion);
  c.targetX = d[0];
  c.targetZ = d[1];
  c.pointX = k.cue[0];
  c.pointZ = k.cue[1];
  c.englishSide = k.side;
  c.kickDistance = COVecLength(COVecSub(p, k.object));
  return c;
}

// Where the cue ball is when it first touches ball b as the stroke is played for real.
COVec CueBallAtContact(const COShotParams& p, int ball) {
  TableBalls = {};
  for (int b = 0; b < kBallCount; ++b) {
    if (COBallTable[b][0] == kCOOffTable) continue;
    TableBalls[b].pos = Vec3{COBallTable[b][0], 0.0, COBallTable[b][1]};
    TableBalls[b].state = kBallStopped;
  }
  TableBalls[0].pos = Vec3{p.cueBallX, 0.0, p.cueBallZ};
  PhysShotStartTrial(p);
  COVec at{kCOOffTable, kCOOffTable};
  ShotRun(kCOTrialSteps, [&](const BallFrame* before, const BallFrame* after) {
    if (at[0] == kCOOffTable && before[ball].speed == 0.0 && after[ball].speed > 0.0) {
      at = {before[0].pos.x, before[0].pos.z};
    }
  });
  return at;
}

// The cue ball meets the cushion at the solved rail point and comes off it into the ball at the solved contact
// point. (A kick pot's contact point allows for the cut's throw but not for the spin the cushion gives the cue
// ball, so whether it drops is left to the trial.)
TEST_F(AimSolversTest, KicksReachTheirRailPointsAndContacts) {
  const KickCase cases[] = {
      {"kick off the -x cushion", 3, 0, 2, {8.0, -20.0}, {-5.0, 20.0}, 120.0, 0.0},
      {"kick off the +x cushion with English", 3, 1, 2, {-8.0, -10.0}, {0.0, 25.0}, 120.0, 0.4},
      {"kick off the far end cushion", 3, 5, 0, {-6.0, 10.0}, {8.0, 20.0}, 120.0, 0.0},
      {"kick pot off the -x cushion", 11, 0, 3, {8.0, -20.0}, {5.0, 30.0}, 120.0, 0.0},
      {"kick pot off the +x cushion into the side", 11, 1, 4, {-5.0, -30.0}, {-12.0, 3.0}, 150.0, 0.0},
      {"kick pot off the near end cushion into the side", 11, 4, 5, {-8.0, -20.0}, {10.0, -30.0}, 120.0, 0.0},
  };
  for (const KickCase& k : cases) {
    SCOPED_TRACE(k.name);
    COShotCandidate c = Kick(k);
    COShotParams params = Stroke(c, k.speed);
    ASSERT_EQ(COAimSolve(c, params), 1);
    EXPECT_LT(COVecLength(COVecSub(FirstAtCushion(params, 0, k.cushion), COAim.rail)), 0.05);
    EXPECT_LT(COVecLength(COVecSub(CueBallAtContact(params, 6), COAim.target)), 0.05);
    EXPECT_EQ(Trial(c, params).firstBallHit, 6);
  }
}

// A stroke whose rebound keeps missing after eight rail points: the kick keeps its last aim, the kick pot fails.
TEST_F(AimSolversTest, AnUnsettledKickStandsAndAKickPotFails) {
  COShotCandidate c = Kick({"spun", 3, 0, 2, {-15.0, -25.0}, {-3.0, 25.0}, 150.0, 0.6});
  COShotParams params = Stroke(c, 150.0);
  EXPECT_EQ(COAimSolve(c, params), 1);
  EXPECT_NEAR(std::hypot(params.aimX, params.aimZ), 1.0, 1e-12);
  c.kind = 11;
  params = Stroke(c, 150.0);
  EXPECT_EQ(COAimSolve(c, params), 0);
}

// A rail point in a pocket's mouth refuses the kick: within the side cut of the side pocket's centre, or within the
// corner cut of a corner.
TEST_F(AimSolversTest, RailPointsInAMouthRefuseTheKick) {
  const KickCase cases[] = {
      {"side mouth", 3, 0, 2, {-13.0, -10.0}, {-3.0, 25.0}, 120.0, 0.0},
      {"side mouth, kick pot", 11, 0, 4, {-13.0, -10.0}, {-13.0, 10.0}, 120.0, 0.0},
      {"corner mouth of a side cushion", 3, 1, 2, {18.0, 40.0}, {20.0, 43.0}, 120.0, 0.0},
      {"corner mouth of an end cushion", 3, 5, 2, {18.0, 30.0}, {20.0, 36.0}, 120.0, 0.0},
  };
  for (const KickCase& k : cases) {
    SCOPED_TRACE(k.name);
    COShotCandidate c = Kick(k);
    COShotParams params = Stroke(c, k.speed);
    EXPECT_EQ(COAimSolve(c, params), 0);
  }
}

// A ball lying against a side cushion away from the pocket is sent along the cushion, whatever the candidate's
// direction; one already in the pocket's mouth straight in, as seen from the table's centre.
TEST_F(AimSolversTest, BallsOnACushionOrInAMouthGoAlongOrStraightIn) {
  struct Case {
    const char* name;
    int pocket;
    COVec object, direction;
  } cases[] = {
      {"frozen to the -x cushion", 2, {-21.0, 30.0}, {0.0, 1.0}},
      {"frozen to the +x cushion, pocket behind", 1, {21.1, -20.0}, {0.0, -1.0}},
      {"frozen to the far end cushion", 3, {10.0, 43.3}, {1.0, 0.0}},
      {"in the corner's mouth", 3, {21.0, 43.0}, COVecUnit(TablePocketCentresXZ[3])},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    COBallTable[0] = {0.0, 0.0};
    COBallTable[3] = k.object;
    COComputePocketWindows();
    COShotCandidate c;
    c.kind = 7;
    c.objectBall = 3;
    c.pocket = static_cast<int8_t>(k.pocket);
    c.targetX = 0.6;  // a planned direction the rule replaces
    c.targetZ = 0.8;
    COShotParams params = Stroke(c, 150.0);
    COAimSolve(c, params);
    EXPECT_NEAR(COAim.direction[0], k.direction[0], 1e-12);
    EXPECT_NEAR(COAim.direction[1], k.direction[1], 1e-12);
  }
}

// A contact shot meets its ball where the planned line first touches it; a line that passes the ball by, or a
// touch point off the table, is not aimed.
TEST_F(AimSolversTest, AContactShotMeetsTheBallWhereItsLineTouches) {
  COBallTable[0] = {-5.0, -20.0};
  COBallTable[4] = {3.0, 10.0};
  COShotCandidate c;
  c.kind = 2;
  c.objectBall = 4;
  c.pointX = -5.0;
  c.pointZ = -20.0;
  const COVec line = COVecUnit({8.0 + 1.5, 30.0});  // a half-ball hit's side of the ball
  c.aimX = line[0];
  c.aimZ = line[1];
  c.englishSide = 0.3;
  c.englishVertical = -0.3;
  COShotParams params = Stroke(c, 100.0);
  ASSERT_EQ(COAimSolve(c, params), 1);
  EXPECT_LT(COVecLength(COVecSub(CueBallAtContact(params, 4), COAim.target)), 0.05);
  const COVec q = COVecSub(COAim.target, {-5.0, -20.0});
  EXPECT_NEAR(COVecCross(line, q), 0.0, 1e-9);  // the touch point lies on the planned line
  EXPECT_NEAR(COVecLength(COVecSub(COAim.target, COBallTable[4])), 2.0, 1e-5);

  const COVec wide = COVecUnit({8.0 + 2.5, 30.0});
  c.aimX = wide[0];
  c.aimZ = wide[1];
  params = Stroke(c, 100.0);
  EXPECT_EQ(COAimSolve(c, params), 0);
  COBallTable[4] = {-21.0, 20.0};  // the touch from the far side lies beyond the cushion
  const COVec beyond = COVecUnit({-16.0 - 1.99, 40.0});
  c.aimX = beyond[0];
  c.aimZ = beyond[1];
  params = Stroke(c, 100.0);
  EXPECT_EQ(COAimSolve(c, params), 0);
  EXPECT_FALSE(COWithinLimits(COAim.target));
}

// A combination: the object ball is aimed into the second ball's contact point, allowing for the second
// contact's throw, and the second ball drops.
TEST_F(AimSolversTest, ACombinationPotsTheSecondBall) {
  COBallTable[0] = {-4.0, -10.0};
  COBallTable[2] = {2.0, 12.0};
  COBallTable[7] = {10.0, 28.0};
  COShotCandidate c;
  c.kind = 8;
  c.objectBall = 2;
  c.secondBall = 7;
  c.pocket = 3;
  const COVec d = COVecUnit(COVecSub(TablePocketCentresXZ[3], COBallTable[7]));
  const COVec toSecond = COVecUnit(COVecSub({10.0 - 2.0 * d[0], 28.0 - 2.0 * d[1]}, COBallTable[2]));
  const COVec aim = COVecUnit(COVecSub({2.0 - 2.0 * toSecond[0], 12.0 - 2.0 * toSecond[1]}, COBallTable[0]));
  c.targetX = d[0];
  c.targetZ = d[1];
  c.pointX = -4.0;
  c.pointZ = -10.0;
  c.aimX = aim[0];
  c.aimZ = aim[1];
  COShotParams params = RuleStroke(c);
  EXPECT_GT(c.secondCutFactor, 0.0);
  ASSERT_EQ(COAimSolve(c, params), 1);
  const COOutcome& o = Trial(c, params);
  EXPECT_EQ(o.firstBallHit, 2);
  EXPECT_TRUE(o.plannedBallMade);
  EXPECT_EQ(o.pocketOf[7], 3);
}

// A stroke that miscues cannot be aimed.
TEST_F(AimSolversTest, AMiscueIsNotAimed) {
  COShotCandidate c = Pot({"miscue", 3, {12.0, 30.0}, 20.0, 20.0, 150.0, 0.85, 0.0, 0.0});
  COComputePocketWindows();
  COShotParams params = Stroke(c, 150.0);
  EXPECT_EQ(COAimSolve(c, params), 0);
  EXPECT_EQ(COAim.records, 0);  // refused at the strike
}

// Degenerate plans (a ball on the cue ball's spot, no direction, a cut of nothing, a cushion that is not there)
// are refused or aimed, but never given a NaN or an infinite aim.
TEST_F(AimSolversTest, DegenerateGeometryGivesNoNaN) {
  struct Case {
    const char* name;
    int kind;
    COVec object;
    double targetX, targetZ, secondCut;
    int cushion;
  } cases[] = {
      {"pot of a ball on the cue ball", 7, {0.0, -30.0}, 0.0, 1.0, 0.9, 0},
      {"pot with no direction", 7, {0.0, 0.0}, 0.0, 0.0, 0.9, 0},
      {"combination with no cut", 8, {0.0, 0.0}, 0.0, 1.0, 0.0, 0},
      {"combination of touching balls", 8, {0.0, 10.0}, 0.0, 1.0, 0.9, 0},
      {"bank off a cushion that is not there", 16, {0.0, 0.0}, 0.0, 1.0, 0.9, 2},
      {"kick off the cue ball's own cushion line", 3, {-21.21875, -10.0}, 0.0, 1.0, 0.9, 0},
      {"kick pot with no direction", 11, {0.0, 0.0}, 0.0, 0.0, 0.9, 0},
      {"at-ball of a ball on the cue ball", 2, {0.0, -30.0}, 0.0, 1.0, 0.9, 0},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    COBallTable.fill({kCOOffTable, kCOOffTable});
    COBallTable[0] = {0.0, -30.0};
    COBallTable[1] = k.object;
    COBallTable[2] = {0.0, 12.0};
    COComputePocketWindows();
    COShotCandidate c;
    c.kind = static_cast<int8_t>(k.kind);
    c.objectBall = 1;
    c.secondBall = 2;
    c.pocket = 3;
    c.cushion = static_cast<int8_t>(k.cushion);
    c.pointZ = k.kind == 3 ? -21.21875 : -30.0;
    c.pointX = k.kind == 3 ? -21.21875 : 0.0;
    c.aimZ = 1.0;
    c.targetX = k.targetX;
    c.targetZ = k.targetZ;
    c.secondCutFactor = k.secondCut;
    c.railX = -21.21875;
    COShotParams params = Stroke(c, 150.0);
    if (COAimSolve(c, params)) {
      EXPECT_TRUE(std::isfinite(params.aimX) && std::isfinite(params.aimZ));
      EXPECT_NEAR(std::hypot(params.aimX, params.aimZ), 1.0, 1e-9);
    }
  }
}

// A stroke that leaves the cloth reaches the contact point in flight: it is aimed along its straight flight at the
// point, with no contact model, and a firm pot's path is followed to its end.
TEST_F(AimSolversTest, AJumpingStrokeIsAimedAlongItsFlight) {
  COShotCandidate c = Pot({"jump", 3, {12.0, 30.0}, 10.0, 20.0, 300.0, 0.0, 0.0, 0.6});
  c.kind = 14;
  COComputePocketWindows();
  COShotParams params = Stroke(c, 300.0);
  ASSERT_EQ(COAimSolve(c, params), 1);
  EXPECT_TRUE(COAim.endsAirborne);
  EXPECT_EQ(COAim.path[0].state, kBallAirborne);
  EXPECT_TRUE(BallIsStill(COAim.path[COAim.records - 1].state));
  const COVec toGhost = COVecUnit(COVecSub(COAim.target, COAim.start));
  EXPECT_NEAR(params.aimX, toGhost[0], 1e-9);
  EXPECT_NEAR(params.aimZ, toGhost[1], 1e-9);
}
}  // namespace
