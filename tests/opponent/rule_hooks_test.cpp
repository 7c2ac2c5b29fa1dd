// The rule tests on trial outcomes, and a candidate's evaluation through a real trial.
#include "opponent/rule_hooks.h"

#include "opponent/save_stack.h"
#include "opponent/shot_search.h"
#include "opponent/trial.h"
#include "physics/impact_sounds.h"
#include "physics/shot_runner.h"
#include "referee/match_state.h"

#include <gtest/gtest.h>

namespace {
class RuleHooksTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ShotSetUp({});
    RefMatch = RefereeMatch{};
    COSearch = COSearchState{};
    CORules = CORuleState{};
    COStack = COStackState{};
    COTrialOutcome = COOutcome{};
    TablePocketTermsReset();
    COBallTable.fill({kCOOffTable, kCOOffTable});
  }
  void TearDown() override {
    RefMatch = RefereeMatch{};
    COSearch = COSearchState{};
    CORules = CORuleState{};
    PhysSound.mute = false;
  }
  static void Drop(int ball, int pocket) {
    COTrialOutcome.pocketedMask |= 1u << ball;
    COTrialOutcome.pocketOf[ball] = static_cast<int8_t>(pocket);
  }
};

TEST_F(RuleHooksTest, RotationLegality) {
  RefMatch.gameType = kRefRotation;
  CORules.targetBall = 1;
  struct Case {
    const char* name;
    int8_t kind, firstHit;
    int dropBall, dropPocket;  // -1 none
    bool cushion, scratch;
    int expected;
  };
  const Case cases[] = {
      {"called ball in its pocket", 5, 1, 3, 2, false, false, 0},
      {"called ball in another pocket", 5, 1, 3, 4, false, false, -1},
      {"scratch while potting it", 5, 1, 3, 2, false, true, -1},
      {"wrong first ball", 5, 2, 3, 2, false, false, -1},
      {"nothing dropped, a cushion reached", 5, 1, -1, 0, true, false, 1},
      {"nothing dropped, no cushion", 5, 1, -1, 0, false, false, -1},
      {"a safety kind pots a ball", 3, 1, 3, 2, false, false, -1},
  };
  for (const auto& c : cases) {
    COTrialOutcome = COOutcome{};
    COSearch.current.kind = c.kind;
    COSearch.current.objectBall = 3;
    COSearch.current.pocket = 2;
    COTrialOutcome.firstBallHit = c.firstHit;
    COTrialOutcome.cushionTouched = c.cushion;
    if (c.dropBall >= 0) Drop(c.dropBall, c.dropPocket);
    if (c.scratch) Drop(0, 1);
    EXPECT_EQ(COLegalTargetTest(), c.expected) << c.name;
  }
  RefMatch.gameType = kRefNineBall;
  EXPECT_EQ(COLegalTargetTest(), -1);
  RefMatch.gameType = kRefOnePocket;
  EXPECT_EQ(COLegalTargetTest(), 0);
}

TEST_F(RuleHooksTest, SafetyScores) {
  struct Case {
    const char* name;
    RefGameType type;
    int8_t group, firstHit;
    double expected;
  };
  const Case cases[] = {
      {"9-Ball, nothing hit", kRefNineBall, 0, 0, 0.00003},
      {"9-Ball, the target first", kRefNineBall, 0, 1, 0.00004},
      {"9-Ball, another ball first", kRefNineBall, 0, 4, 0.0},
      {"8-Ball, solids, own ball first", kRefEightBall, 1, 3, 0.0},
      {"8-Ball, solids, a stripe first", kRefEightBall, 1, 12, 0.0},
      {"Straight Pool, a ball hit", kRefStraightPool, 0, 3, 0.0},
  };
  COBallTable[3] = {5.0, 5.0};
  COBallTable[12] = {-5.0, 5.0};
  for (const auto& c : cases) {
    RefMatch.gameType = c.type;
    RefMatch.game.group = c.group;
    CORules.targetBall = 1;
    COTrialOutcome = COOutcome{};
    COTrialOutcome.firstBallHit = c.firstHit;
    COSearch.score = 0.0;
    COScoreSafety();
    EXPECT_DOUBLE_EQ(COSearch.score, c.expected) << c.name;
  }
  // Shooting at the 8 with the group cleared: a first contact on the 8 is a good safety, the 8 dropping is not.
  RefMatch.gameType = kRefEightBall;
  RefMatch.game.group = 1;
  COBallTable[3] = {kCOOffTable, kCOOffTable};
  COTrialOutcome = COOutcome{};
  COTrialOutcome.firstBallHit = 8;
  COSearch.score = 0.0;
  COScoreSafety();
  EXPECT_EQ(COSearch.score, 0.0);  // 8 is not below 8: the group rule still holds
  RefMatch.game.group = 0;
  COBallTable[12] = {kCOOffTable, kCOOffTable};
  COScoreSafety();
  EXPECT_DOUBLE_EQ(COSearch.score, 0.00004);
  Drop(8, 3);
  COSearch.score = 0.0;
  COScoreSafety();
  EXPECT_EQ(COSearch.score, 0.0);
}

// A safety in 9-Ball tried for real: gently into the ball that must be hit first, which then reaches a cushion (a
// legal safety), or into nothing (a foul, with its token score): the foul never outranks the legal safety.
TEST_F(RuleHooksTest, ASafetyIsTriedAndScoredAndTheTableKept) {
  RefMatch.gameType = kRefNineBall;
  COBallTable[0] = {0.0, -30.0};
  COBallTable[1] = {0.0, -20.0};
  const auto table = COBallTable;
  COSearch.current.kind = 19;
  COShotParams& p = COSearch.params;
  p.cueBallX = 0.0;
  p.cueBallZ = -30.0;
  p.speed = 60.0;
  CORules.targetBall = 1;
  p.aimZ = 1.0;
  COEvaluateCandidate();
  EXPECT_EQ(COTrialOutcome.firstBallHit, 1);
  EXPECT_TRUE(COTrialOutcome.railAfterContact);
  const double legal = COSearch.score;
  EXPECT_GE(legal, 0.02);
  EXPECT_EQ(COBallTable, table);
  EXPECT_EQ(CORules.targetBall, 1u);
  EXPECT_TRUE(COStack.records.empty());

  p.aimZ = 0.0;
  p.aimX = 1.0;
  COEvaluateCandidate();
  EXPECT_EQ(COTrialOutcome.firstBallHit, 0);
  EXPECT_DOUBLE_EQ(COSearch.score, 0.00003);
  EXPECT_GT(legal, COSearch.score);

  // Too soft to reach a cushion after the contact: a foul too.
  p.aimZ = 1.0;
  p.aimX = 0.0;
  p.speed = 12.0;
  COEvaluateCandidate();
  EXPECT_EQ(COTrialOutcome.firstBallHit, 1);
  EXPECT_FALSE(COTrialOutcome.railAfterContact);
  EXPECT_DOUBLE_EQ(COSearch.score, 0.00004);
}
}  // namespace
