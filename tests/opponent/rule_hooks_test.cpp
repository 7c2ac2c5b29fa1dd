// The rule tests on trial outcomes, and a candidate's evaluation through a real trial.
#include "opponent/rule_hooks.h"

#include "opponent/save_stack.h"
#include "opponent/shot_search.h"
#include "opponent/trial.h"
#include "physics/impact_sounds.h"
#include "physics/shot_runner.h"
#include "physics/table_geometry.h"
#include "referee/match_state.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <vector>

namespace {
// Checks how a trial's outcome becomes a legality verdict and then a score, mostly with outcomes
// written by hand so that no shot has to be simulated. Everything passes through globals: a test
// sets the game type, the candidate, the ball or balls to hit and the outcome, calls a hook, then
// reads its return value or COSearch.score. Since those globals outlive a test, the fixture resets
// them first, and the table-driven tests renew the outcome for each row. The last test calls
// COEvaluateCandidate on a real layout, so simulation, verdict and score run together.
class RuleHooksTest : public ::testing::Test {
 protected:
  // Parks all balls off the table, so a test places just the balls it needs and any other ball
  // counts as gone.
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
  // Records a pot in both places an outcome keeps it: Drop(3, 2) sets bit 3 of the mask (0x8) and
  // pocketOf[3] = 2. Ball 0 makes it a scratch. COBallTable is not touched, so a ball placed there
  // stays there.
  static void Drop(int ball, int pocket) {
    COTrialOutcome.pocketedMask |= 1u << ball;
    COTrialOutcome.pocketOf[ball] = static_cast<int8_t>(pocket);
  }
};

// The ball to hit first (1) differs from the called ball (3, into pocket 2), so a row can break
// one rule while keeping the other.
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
    // Drop only adds bits, so without a fresh outcome the pots of earlier rows would carry over.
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
  // The outcome is still that of the last row, where a safety kind potted ball 3 and got -1; under
  // One Pocket the same state gives 0.
  RefMatch.gameType = kRefOnePocket;
  EXPECT_EQ(COLegalTargetTest(), 0);
}

// The other game types' rules on a trial: a foul (-1), a pot that keeps the table (0), or the turn passing
// without a foul (1).
TEST_F(RuleHooksTest, LegalityOfTheOtherGames) {
  // Bit n stands for ball n, so 0xFE is balls 1 to 7 and 0xFFFE is balls 1 to 15.
  constexpr uint32_t kOne = 1u << 1, kSolids = 0xFEu, kEight = 1u << 8, kAll = 0xFFFEu;
  struct Case {
    const char* name;
    RefGameType type;
    uint8_t flags;
    uint32_t legal;
    int8_t kind, first;
    std::vector<std::array<int, 2>> drops;  // ball, pocket; ball 0 a scratch
    bool off, rail;
    int expected;
  };
  const Case cases[] = {
      {"9: the lowest first, a ball down", kRefNineBall, 0, kOne, 7, 1, {{5, 4}}, false, false, 0},
      {"9: the lowest first, a rail", kRefNineBall, 0, kOne, 13, 1, {}, false, true, 1},
      {"9: the lowest first, no rail", kRefNineBall, 0, kOne, 13, 1, {}, false, false, -1},
      {"9: another ball first", kRefNineBall, 0, kOne, 7, 2, {{3, 2}}, false, true, -1},
      {"9: a scratch", kRefNineBall, 0, kOne, 7, 1, {{3, 2}, {0, 1}}, false, true, -1},
      {"9: a ball off the table", kRefNineBall, 0, kOne, 7, 1, {}, true, true, -1},
      {"9: a push out touches nothing", kRefNineBall, kRefFlagPushOut, kOne, 13, 0, {}, false, false, 1},
      {"9: a push out scratches", kRefNineBall, kRefFlagPushOut, kOne, 13, 0, {{0, 2}}, false, false, -1},
      {"8: the called ball in its pocket", kRefEightBall, 0, kSolids, 7, 3, {{3, 2}}, false, false, 0},
      {"8: the called ball elsewhere", kRefEightBall, 0, kSolids, 7, 3, {{3, 4}}, false, false, 1},
      {"8: the other group first", kRefEightBall, 0, kSolids, 7, 12, {{3, 2}}, false, false, -1},
      {"8: the 8 down too soon", kRefEightBall, 0, kSolids, 7, 3, {{3, 2}, {8, 1}}, false, false, -1},
      {"8: the 8 in its pocket", kRefEightBall, 0, kEight, 7, 8, {{8, 2}}, false, false, 0},
      {"8: the 8 elsewhere", kRefEightBall, 0, kEight, 7, 8, {{8, 5}}, false, false, -1},
      {"straight: the called ball", kRefStraightPool, 0, kAll, 7, 3, {{3, 2}}, false, false, 0},
      {"straight: another ball down", kRefStraightPool, 0, kAll, 7, 3, {{6, 2}}, false, false, 1},
      {"straight: a miss to a rail", kRefStraightPool, 0, kAll, 7, 3, {}, false, true, 1},
      {"straight: a miss short of a rail", kRefStraightPool, 0, kAll, 7, 3, {}, false, false, -1},
      {"straight: nothing hit", kRefStraightPool, 0, kAll, 7, 0, {}, false, true, -1},
      {"bank: straight in does not count", kRefBankPool, 0, kAll, 7, 3, {{3, 2}}, false, false, 1},
      {"bank: banked in", kRefBankPool, 0, kAll, 16, 3, {{3, 2}}, false, false, 0},
  };
  for (const Case& c : cases) {
    RefMatch.gameType = c.type;
    RefMatch.game.flags = c.flags;
    CORules.legalBalls = c.legal;
    COTrialOutcome = COOutcome{};
    COSearch.current = COShotCandidate{};
    COSearch.current.kind = c.kind;
    // The called ball is 8 only in the rows where the 8 alone is legal, otherwise 3. The first
    // 9-Ball row therefore pots the 5 in pocket 4 without having called it, and still expects 0.
    COSearch.current.objectBall = c.type == kRefEightBall && c.legal == kEight ? 8 : 3;
    COSearch.current.pocket = 2;
    COTrialOutcome.firstBallHit = c.first;
    COTrialOutcome.ballOffTable = c.off;
    COTrialOutcome.railAfterContact = c.rail;
    for (const auto& d : c.drops) Drop(d[0], d[1]);
    EXPECT_EQ(COLegalTargetTest(), c.expected) << c.name;
  }
}

// A pot scores 1 and up by the next shot it leaves, a win 5; a legal safety 0.02 and up by how little it leaves.
TEST_F(RuleHooksTest, TheScoringHooks) {
  COSetupPocketJaws();
  RefMatch.gameType = kRefNineBall;
  COSearch.current.kind = 7;
  // Feeds the verdict in by hand and clears the score first, so the returned value is what this
  // one call produced.
  const auto score = [](int legality) {
    CORules.legality = static_cast<int8_t>(legality);
    COSearch.score = 0.0;
    COPostScoreHook();
    return COSearch.score;
  };
  // After the 1: the 2 straight in to the +x +z corner from the cue ball 20 away, or hidden behind the 3.
  COBallTable[2] = {10.0, 30.0};
  const COVec& corner = TablePocketCentresXZ[3];
  // (dx, dz) / d is the unit vector from the 2 to the corner; stepping 20 back along it puts cue
  // ball, 2 and pocket on one line.
  const double dx = corner[0] - 10.0, dz = corner[1] - 30.0, d = std::hypot(dx, dz);
  COBallTable[0] = {10.0 - 20.0 * dx / d, 30.0 - 20.0 * dz / d};
  COBallTable[9] = {-15.0, -30.0};
  COTrialOutcome.pathLength = 12.5;
  const double goodLeave = score(0);
  EXPECT_GT(goodLeave, 2.0);
  EXPECT_EQ(COSearch.tie, 12.5);
  // Must be taken before the 3 is placed, since it is the safety score of the open layout.
  const double opened = score(1);
  // The midpoint is 10 from both balls and blocks the direct line. A higher ball is used so that
  // the 2 stays the lowest on the table. The one blocker takes a pot's score down to its base of 1
  // and raises a safety's.
  COBallTable[3] = {(COBallTable[0][0] + 10.0) / 2.0, (COBallTable[0][1] + 30.0) / 2.0};
  EXPECT_EQ(score(0), 1.0);
  const double hidden = score(1);
  EXPECT_GE(opened, 0.02);
  EXPECT_LT(opened, hidden);
  EXPECT_DOUBLE_EQ(hidden, 0.22);
  // The win is read from the outcome: the 3 still hides the 2, yet the score goes from 1 to 5.
  Drop(9, 2);
  EXPECT_EQ(score(0), 5.0);
  RefMatch.gameType = kRefOnePocket;
  EXPECT_EQ(score(0), 0.0);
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
  // One ball of each group is on the table, so in the 8-Ball rows neither group is cleared.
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
  // The score needs no reset here, having just been checked to be 0, and the first contact is
  // still the 8.
  RefMatch.game.group = 0;
  COBallTable[12] = {kCOOffTable, kCOOffTable};
  COScoreSafety();
  EXPECT_DOUBLE_EQ(COSearch.score, 0.00004);
  // Adds the pot to the same first contact, so the fall from 0.00004 to 0 comes from the 8
  // dropping alone.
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
  // The trial moves balls in COBallTable itself, so a copy is needed to show that the evaluation
  // puts them back. The later strokes in this test rely on that, as they do not place the balls
  // again.
  const auto table = COBallTable;
  COSearch.current.kind = 19;
  // A reference, so each change below reaches the global stroke that COEvaluateCandidate plays.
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

  // Both components change together to keep the aim a unit vector. The stroke now runs along +x,
  // at right angles to the line to ball 1, and meets nothing.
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
