// Speed rules and the set-up's validity test.
#include "opponent/speed_rules.h"

#include "physics/params.h"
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
  EXPECT_DOUBLE_EQ(COContactDistance(At(1, 0.0, 1.0)), 18.0);
  EXPECT_EQ(COSetupAndValidate(At(1, 0.0, 1.0)), 0);
  const COShotParams near = COSearch.params;
  EXPECT_GT(near.englishVertical, 0.0);
  EXPECT_EQ(near.englishSide, 0.0);
  COBallTable[1] = {0.0, 30.0};
  COSetupAndValidate(At(1, 0.0, 1.0));
  EXPECT_GT(COSearch.params.englishVertical, near.englishVertical);
  EXPECT_GT(COSearch.params.speed, near.speed);

  EXPECT_EQ(COSetupAndValidate(At(1, 1.0, 0.0)), 1);
  EXPECT_EQ(COSearch.params.speed, kCORefusedSpeed);
}

TEST_F(SpeedRulesTest, FixedSpeedsStepsAndRefusals) {
  COSearch.params.speedStep = 7.0;
  EXPECT_EQ(COSetupAndValidate(At(0, 0.0, 1.0)), 0);
  EXPECT_DOUBLE_EQ(COSearch.params.speed, 200.0 * std::cos(COSearch.params.elevation));
  EXPECT_EQ(COSearch.params.speedStep, 7.0);  // kind 0 keeps the steps as they were
  EXPECT_EQ(COSetupAndValidate(At(13, 0.0, 1.0)), 0);
  EXPECT_DOUBLE_EQ(COSearch.params.speed, COSpeedForDistance(18.0));
  EXPECT_EQ(COSearch.params.speedStep, 3.0);
  EXPECT_EQ(COSearch.params.stepIncrement, 2.0);
  EXPECT_EQ(COSetupAndValidate(At(5, 0.0, 1.0)), 1);  // no rule for pots in this system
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
}  // namespace
