// Speed rules and the set-up's validity test.
#include "opponent/speed_rules.h"

#include "physics/params.h"
#include "physics/table_geometry.h"
#include "referee/match_state.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {
class SpeedRulesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    COSearch = COSearchState{};
    COBallTable.fill({kCOOffTable, kCOOffTable});
    COBallTable[0] = {0.0, -30.0};
    COBallTable[1] = {0.0, -10.0};
  }
  void TearDown() override { COSearch = COSearchState{}; }
  static COShotCandidate At(int8_t kind, double aimX, double aimZ) {
    COShotCandidate c;
    c.kind = kind;
    c.objectBall = 1;
    c.pointZ = -30.0;
    c.aimX = aimX;
    c.aimZ = aimZ;
    return c;
  }
};

// A follow shot's English grows with the distance to the ball; an aim that passes the ball by is refused, never
// a NaN.
TEST_F(SpeedRulesTest, FollowShotSpeedAndEnglish) {
  COSearch.params.aimZ = 1.0;
  COShotCandidate follow = At(1, 0.0, 1.0), wide = At(1, 1.0, 0.0);
  EXPECT_DOUBLE_EQ(COContactDistance(follow), 18.0);
  EXPECT_EQ(COSetupAndValidate(follow), 0);
  const COShotParams near = COSearch.params;
  EXPECT_GT(near.englishVertical, 0.0);
  EXPECT_EQ(near.englishSide, 0.0);
  COBallTable[1] = {0.0, 30.0};
  COSetupAndValidate(follow);
  EXPECT_GT(COSearch.params.englishVertical, near.englishVertical);
  EXPECT_GT(COSearch.params.speed, near.speed);

  EXPECT_EQ(COSetupAndValidate(wide), 1);
  EXPECT_EQ(COSearch.params.speed, kCORefusedSpeed);
}

TEST_F(SpeedRulesTest, FixedSpeedsStepsAndRefusals) {
  COSearch.params.speedStep = 7.0;
  COShotCandidate none = At(0, 0.0, 1.0), soft = At(13, 0.0, 1.0);
  EXPECT_EQ(COSetupAndValidate(none), 0);
  EXPECT_DOUBLE_EQ(COSearch.params.speed, 200.0 * std::cos(COSearch.params.elevation));
  EXPECT_EQ(COSearch.params.speedStep, 7.0);  // kind 0 keeps the steps as they were
  EXPECT_EQ(COSetupAndValidate(soft), 0);
  EXPECT_DOUBLE_EQ(COSearch.params.speed, COSpeedForDistance(18.0));
  EXPECT_EQ(COSearch.params.speedStep, 3.0);
  EXPECT_EQ(COSearch.params.stepIncrement, 2.0);
  COShotCandidate offTip = At(0, 0.0, 1.0);
  offTip.englishSide = 0.6;
  offTip.englishVertical = 0.8;  // exactly on the tip's edge
  EXPECT_EQ(COSetupAndValidate(offTip), 1);
}

// A safety's speed grows with the length of its legs.
TEST_F(SpeedRulesTest, SafetyLegs) {
  COShotCandidate c = At(19, 0.0, 1.0);
  c.outgoing = {10.0, -10.0};
  c.railX = 21.21875;
  c.railZ = -20.0;
  COSpeedRule(c);
  const double shortLegs = COSearch.params.speed;
  EXPECT_EQ(COSearch.params.speedStep, 20.0);
  c.railZ = 30.0;
  COSpeedRule(c);
  EXPECT_GT(COSearch.params.speed, shortLegs);
  c.kind = 20;
  c.incoming = {-15.0, 0.0};
  COSpeedRule(c);
  EXPECT_TRUE(std::isfinite(COSearch.params.speed));
}

// A pot of ball 1 (18 ahead of the cue ball on the aim) into the +x side pocket.
COShotCandidate PotOf(int8_t kind, double vertical, double elevation) {
  COShotCandidate c;
  c.kind = kind;
  c.objectBall = 1;
  c.secondBall = 2;
  c.pocket = 5;
  c.cushion = 1;
  c.pointZ = -30.0;
  c.aimZ = 1.0;
  c.targetX = 1.0;
  c.cutFactor = 0.8;
  c.distance = 20.0;
  c.railX = 21.21875;
  c.railZ = 10.0;
  c.englishVertical = vertical;
  c.elevation = elevation;
  return c;
}

// The spin kinds serve only low strokes with their own sense of English; a stroke with none at all is served
// (its slide alone sets the speed), while a follow term at its pole gives no finite speed and is refused.
TEST_F(SpeedRulesTest, SpinKindsRefuseTheWrongEnglish) {
  COBallTable[2] = {10.0, 20.0};
  struct Case {
    int8_t kind;
    double vertical, elevation;
    bool refused;
  } cases[] = {
      {5, 0.2, 0.0, false},  {5, -0.1, 0.0, true},  {5, 0.2, 0.3, true},   {5, 0.0, 0.0, false},
      {5, -0.0, 0.0, false}, {6, -0.2, 0.0, false}, {6, 0.1, 0.0, true},   {6, -0.6, 0.0, false},
      {6, -0.4, 0.0, true},  {9, -0.2, 0.0, false}, {9, 0.2, 0.0, true},   {10, 0.2, 0.0, false},
      {10, -0.2, 0.0, true}, {17, -0.2, 0.0, false}, {17, 0.2, 0.0, true}, {18, 0.2, 0.0, false},
      {18, 0.2, 0.3, true},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(testing::Message() << "kind " << int(k.kind) << " vertical " << k.vertical << " elevation "
                                    << k.elevation);
    COShotCandidate c = PotOf(k.kind, k.vertical, k.elevation);
    EXPECT_EQ(COSetupAndValidate(c), k.refused ? 1 : 0);
    EXPECT_TRUE(COSearch.params.speed == kCORefusedSpeed || std::isfinite(COSearch.params.speed));
  }
}

// A little draw must be struck harder than a lot to last to the ball, and a thin cut harder than a full one.
TEST_F(SpeedRulesTest, PotSpeedsByDrawAndCut) {
  COSearch.params.aimZ = 1.0;
  COShotCandidate light = PotOf(5, 0.1, 0.0), heavy = PotOf(5, 0.6, 0.0), none = PotOf(5, 0.0, 0.0);
  COSpeedRule(light);
  const double lightSpeed = COSearch.params.speed;
  COSpeedRule(heavy);
  EXPECT_LT(COSearch.params.speed, lightSpeed);
  COSpeedRule(none);
  EXPECT_LT(COSearch.params.speed, lightSpeed);
  COShotCandidate full = PotOf(7, 0.0, 0.0), thin = PotOf(7, 0.0, 0.0);
  thin.cutFactor = 0.5;
  COSpeedRule(full);
  const double fullSpeed = COSearch.params.speed;
  COSpeedRule(thin);
  EXPECT_GT(COSearch.params.speed, fullSpeed);
}

// The variations' steps: by the cut factor for one and two contacts, fixed for the firm kinds.
TEST_F(SpeedRulesTest, StepsByKindAndCut) {
  struct Case {
    int8_t kind;
    double cut, step, increment;
  } cases[] = {
      {7, 0.39, 4.8, 0.8},  {7, 0.41, 12.0 * 0.41, 2.0 * 0.41},  {16, 0.39, 4.8, 3.2},
      {16, 0.41, 12.0 * 0.41, 8.0 * 0.41}, {12, 0.9, 0.0, 0.0}, {14, 0.9, 20.0, 0.0},
      {15, 0.9, 20.0, 0.0},  {3, 0.9, 4.0, 0.0},
  };
  COSearch.params.aimZ = 1.0;
  for (const Case& k : cases) {
    SCOPED_TRACE(testing::Message() << "kind " << int(k.kind) << " cut " << k.cut);
    COShotCandidate c = PotOf(k.kind, 0.0, 0.0);
    c.cutFactor = k.cut;
    COSpeedRule(c);
    EXPECT_DOUBLE_EQ(COSearch.params.speedStep, k.step);
    EXPECT_DOUBLE_EQ(COSearch.params.stepIncrement, k.increment);
  }
  COShotCandidate firm = PotOf(14, 0.0, 0.0);
  COSpeedRule(firm);
  EXPECT_EQ(COSearch.params.speed, 153.0);
  firm.secondBall = 0;
  COSpeedRule(firm);
  EXPECT_EQ(COSearch.params.speed, 100.0);
}

// A combination's two cut factors are measured from the balls and written into the candidate.
TEST_F(SpeedRulesTest, CombinationWritesItsCuts) {
  COSearch.params.aimZ = 1.0;
  COBallTable[0] = {0.0, -30.0};
  COBallTable[1] = {0.0, -10.0};
  COBallTable[2] = {4.0, 0.0};
  COShotCandidate c = PotOf(8, 0.0, 0.0);
  c.pocket = 3;
  const COVec d = COVecUnit(COVecSub(TablePocketCentresXZ[3], COBallTable[2]));
  c.targetX = d[0];
  c.targetZ = d[1];
  COSpeedRule(c);
  const COVec ghost{4.0 - 2.0 * d[0], -2.0 * d[1]};
  const COVec u = COVecUnit(COVecSub(ghost, COBallTable[1]));
  EXPECT_NEAR(c.secondCutFactor, std::fabs(COVecDot(u, d)), 1e-12);
  const COVec cueGhost{-2.0 * u[0], -10.0 - 2.0 * u[1]};
  EXPECT_NEAR(c.cutFactor, std::fabs(COVecDot(COVecUnit(COVecSub(cueGhost, COBallTable[0])), u)), 1e-12);
  EXPECT_LT(c.secondCutFactor, 1.0);
  EXPECT_TRUE(std::isfinite(COSearch.params.speed));
}

// A kick's second leg runs from the rail point to its object ball, whichever ball the cushion's number names;
// kicks and banks need more speed the farther their legs.
TEST_F(SpeedRulesTest, KickAndBankLegs) {
  COBallTable[1] = {5.0, 20.0};
  COBallTable[3] = {-10.0, 25.0};
  COShotCandidate kick = PotOf(3, 0.0, 0.0);
  kick.objectBall = 3;
  COSpeedRule(kick);
  const double near = COSearch.params.speed;
  COBallTable[1] = {-15.0, -40.0};  // the ball numbered as the cushion plays no part
  COSpeedRule(kick);
  EXPECT_EQ(COSearch.params.speed, near);
  COBallTable[3] = {-18.0, 40.0};
  COSpeedRule(kick);
  EXPECT_GT(COSearch.params.speed, near);

  COShotCandidate kickPot = PotOf(11, 0.0, 0.0);
  kickPot.kickDistance = 10.0;
  COSpeedRule(kickPot);
  const double shortKick = COSearch.params.speed;
  kickPot.kickDistance = 30.0;
  COSpeedRule(kickPot);
  EXPECT_GT(COSearch.params.speed, shortKick);

  COBallTable[1] = {0.0, -10.0};
  COShotCandidate bank = PotOf(16, 0.0, 0.0);
  COSpeedRule(bank);
  const double shortBank = COSearch.params.speed;
  bank.railZ = -30.0;
  COSpeedRule(bank);
  EXPECT_GT(COSearch.params.speed, shortBank);
  bank.cushion = 2;  // no cushion there
  COSpeedRule(bank);
  EXPECT_EQ(COSearch.params.speed, kCORefusedSpeed);
}
}  // namespace
