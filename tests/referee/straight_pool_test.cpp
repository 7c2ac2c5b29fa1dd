/*
 * Checks scoring, fouls, racking and taken-back shots in straight pool, where the score carries on
 * from one rack to the next. The first test runs a table of single shots through PlayAll, which
 * starts each from a fresh match. Later tests drive the referee step by step where a rule depends
 * on what the shot before left behind, such as the turn, the score, reBreak or the snapshot.
 */
#include "scenario.h"

#include "referee/calls.h"
#include "referee/match_commands.h"

using StraightPoolTest = ScenarioTest;

namespace {

// Serves both as the flags a break starts with and as the flags expected once the next shot is a
// break.
constexpr uint8_t kBreak = kRefFlagsBreakInKitchen;
// Balls 11 to 15 are missing, so finding them on the table proves a full rack. Ten are enough that
// potting one does not bring on a re-rack.
const std::vector<int> kTen = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10};
using Scores = std::array<int16_t, 2>;

}  // namespace

// A break starts the score afresh, so {20, 10} before a scratch on the break ends as {-1, 0}. A
// foul costs 1, and a bad break costs 2 without adding to the foul count. The third foul costs 1 +
// 15: 4 becomes -12, while -98 would reach -114 and is held at -99. A called ball adds 1, so 49
// becomes 50 and wins.
TEST_F(StraightPoolTest, BreaksFoulsAndPoints) {
  // A ball in .pots falls into pocket 3, so calledPocket 3 makes the call and 2 is a miscall,
  // which puts ball 5 back without a foul. Where faults meet, the reason shows which ranks first:
  // 16 wins over 13 although the cue ball was scratched as well.
  PlayAll({
      {.name = "cue ball and two object balls at a rail: a legal break", .type = kRefStraightPool, .flags = kBreak,
       .table = kTen, .first = 1, .rails = {0, 3, 7}, .firstPastHead = true, .player = 1, .scores = Scores{0, 0}},
      {.name = "fewer at a rail: a bad break costs two and leaves the choice to the incoming player",
       .type = kRefStraightPool, .flags = kBreak, .table = kTen, .first = 1, .rails = {0, 3},
       .firstPastHead = true, .player = 1, .message = 3, .reason = 9, .flagsAfter = kRefFlagIllegalBreak,
       .fouls = 0, .decision = 110, .scores = Scores{-2, 0}},
      {.name = "a legal break with a scratch", .type = kRefStraightPool, .flags = kBreak, .table = kTen,
       .first = 1, .rails = {0, 3, 7}, .scratch = true, .firstPastHead = true, .player = 1, .message = 3,
       .reason = 13, .flagsAfter = 0x06, .fouls = 1, .scores = Scores{-1, 0}},
      {.name = "a ball pocketed on the break scores without a call", .type = kRefStraightPool, .flags = kBreak,
       .table = kTen, .first = 1, .pots = {4}, .firstPastHead = true, .player = 0, .scores = Scores{1, 0}},
      {.name = "a ball pocketed with a scratch on the break is spotted", .type = kRefStraightPool, .flags = kBreak,
       .table = kTen, .first = 1, .pots = {4}, .scratch = true, .firstPastHead = true, .player = 1, .message = 3,
       .reason = 13, .flagsAfter = 0x06, .fouls = 1, .backOn = {4}, .scoresBefore = {20, 10},
       .scores = Scores{-1, 0}},
      {.name = "no rail after the contact", .type = kRefStraightPool, .flags = 0, .table = kTen, .first = 5,
       .player = 1, .message = 3, .reason = 8, .fouls = 1, .scores = Scores{-1, 0}},
      {.name = "no ball hit", .type = kRefStraightPool, .flags = 0, .table = kTen, .rails = {0}, .player = 1,
       .message = 3, .reason = 12, .fouls = 1, .scores = Scores{-1, 0}},
      {.name = "not out of the kitchen comes first", .type = kRefStraightPool, .flags = 0x06, .table = kTen,
       .first = 5, .rails = {5}, .scratch = true, .player = 1, .message = 3, .reason = 16, .flagsAfter = 0x06,
       .fouls = 1, .scores = Scores{-1, 0}},
      {.name = "a jumped ball is spotted; the cue ball is played from where it lies", .type = kRefStraightPool,
       .flags = 0, .table = kTen, .first = 5, .rails = {5}, .offs = {6}, .player = 1, .message = 3, .reason = 14,
       .fouls = 1, .backOn = {6}, .scores = Scores{-1, 0}},
      {.name = "a called ball in the called pocket", .type = kRefStraightPool, .flags = 0, .table = kTen,
       .first = 5, .pots = {5}, .player = 0, .staysOff = {5}, .calledBall = 5, .calledPocket = 3,
       .scoresBefore = {7, 3}, .scores = Scores{8, 3}},
      {.name = "a called safety scores nothing and passes", .type = kRefStraightPool, .flags = kRefFlagCalledSafety,
       .table = kTen, .first = 6, .pots = {6}, .foulsBefore = 1, .player = 1, .fouls = 0, .backOn = {6},
       .scoresBefore = {7, 3}, .scores = Scores{7, 3}},
      {.name = "the third foul: fifteen more, a full rack, the offender breaks", .type = kRefStraightPool,
       .flags = 0, .table = kTen, .first = 5, .foulsBefore = 2, .player = 0, .message = 3, .reason = 8,
       .flagsAfter = kBreak, .fouls = 0, .backOn = {11, 12, 13, 14, 15}, .scoresBefore = {4, 0},
       .scores = Scores{-12, 0}},
      {.name = "the score stops at -99", .type = kRefStraightPool, .flags = 0, .table = kTen, .first = 5,
       .foulsBefore = 2, .player = 0, .message = 3, .reason = 8, .flagsAfter = kBreak, .scoresBefore = {-98, 0},
       .scores = Scores{-99, 0}},
      {.name = "the target reached with the call made wins", .type = kRefStraightPool, .flags = 0, .table = kTen,
       .first = 5, .pots = {5}, .player = 0, .message = 1, .reason = 1, .flagsAfter = kBreak, .games = {1, 0},
       .calledBall = 5, .calledPocket = 3, .scoresBefore = {49, 20}, .scores = Scores{50, 20}},
      {.name = "the target reached against the call is a miscall", .type = kRefStraightPool, .flags = 0,
       .table = kTen, .first = 5, .pots = {5}, .player = 1, .message = 4, .backOn = {5}, .calledBall = 5,
       .calledPocket = 2, .scoresBefore = {49, 20}, .scores = Scores{49, 20}},
  });
}

TEST_F(StraightPoolTest, TheLastBallButOneStaysAndTheOthersAreRacked) {
  Fresh();
  Match(kRefStraightPool);
  SetTable({5, 9});
  // Copied before the shot, since the ball left over must not move while the other fourteen are
  // racked.
  Vec3 nine = TableBalls[9].pos;
  StartShot(0);
  Hit(5);
  Pot(5);
  RefEvaluateShot();
  EXPECT_EQ(RefMatch.game.player, 0);
  EXPECT_EQ(RefMatch.game.scores[0], 1);
  EXPECT_EQ(RefMatch.game.reRackBall, 9);
  EXPECT_EQ(TableBalls[9].pos, nine);
  for (int n = 1; n < 16; ++n) {
    EXPECT_TRUE(OnTable(n)) << n;
    if (n != 9) {
      EXPECT_GT(TableBalls[n].pos.z, kRefFootSpotZ) << "ball " << n << " racked behind the empty apex";
    }
  }

  // Both pocketed: all fifteen are racked.
  Fresh();
  Match(kRefStraightPool);
  SetTable({5, 9});
  StartShot(0);
  Hit(5);
  Pot(5);
  Pot(9);
  RefEvaluateShot();
  EXPECT_EQ(RefMatch.game.scores[0], 2);
  for (int n = 1; n < 16; ++n) EXPECT_TRUE(OnTable(n)) << n;
  // 0 means that no ball was left out of the rack.
  EXPECT_EQ(RefMatch.game.reRackBall, 0);
}

TEST_F(StraightPoolTest, TheThirdFoulRackKeepsTheFoulsBallsInIt) {
  Fresh();
  Match(kRefStraightPool);
  SetTable({1, 2, 3, 4, 5, 6});
  RefMatch.game.fouls[0] = 2;
  StartShot(0);
  Hit(5);
  // Ball 5 falls on the foul itself, so it is both due back on the table and part of the new rack;
  // it must end up inside the triangle.
  Pot(5);
  Scratch();
  RefEvaluateShot();
  EXPECT_EQ(RefMatch.game.flags, kBreak);
  EXPECT_EQ(RefMatch.game.player, 0);
  // Every ball in the triangle: none of them pulled out onto the long string behind it.
  for (int n = 1; n < 16; ++n) {
    EXPECT_TRUE(OnTable(n));
    // Five rows of balls 2 wide reach 4 to each side and about 6.93 behind the foot spot, so z
    // ends near 29.15. A ball spotted behind the rack would lie past 31.
    EXPECT_LT(std::abs(TableBalls[n].pos.x), 5.0) << n;
    EXPECT_LT(TableBalls[n].pos.z, 31.0) << n;
  }
}

TEST_F(StraightPoolTest, ABadBreakTakenBackIsABreakOfANewGameAgain) {
  Fresh();
  Match(kRefStraightPool);
  SetTable({1, 2, 3});
  RefMatch.game.scores = {50, 30};
  // One object ball and the cue ball at a rail are too few, so the break fails on the rail count.
  // firstPastHead is set to keep the kitchen foul out of the result.
  auto badBreak = [] {
    StartShot(kBreak);
    Hit(1, {0, 2});
    RefShot.outcome.firstPastHead = 1;
    RefEvaluateShot();
  };
  badBreak();
  EXPECT_EQ(RefMatch.game.scores, (Scores{-2, 0}));
  EXPECT_EQ(RefMatch.game.reBreak, 1);
  // Taken back and played again: judged as the first evaluation was.
  RefRestoreSnapshot();
  EXPECT_EQ(RefMatch.game.reBreak, 0);
  // The flags must come from the restored game, so the record is emptied and reset directly
  // instead of through StartShot, which takes flags of its own.
  RefShot = RefShotState{};
  RefResetShotState();
  Hit(1, {0, 2});
  RefShot.outcome.firstPastHead = 1;
  RefEvaluateShot();
  EXPECT_EQ(RefMatch.game.scores, (Scores{-2, 0}));

  // The incoming player has the breaker break again ("Re-Rack"): the penalty stands and a second bad break
  // costs two more.
  RefRackForGameType(kRefStraightPool);
  // The bad break had passed the turn to player 1, so passing it again brings the breaker back.
  RefPassTurn();
  EXPECT_EQ(RefMatch.game.player, 0);
  EXPECT_EQ(RefMatch.game.message, kRefMsgTurnPassed);
  badBreak();
  EXPECT_EQ(RefMatch.game.scores, (Scores{-4, 0}));
  EXPECT_EQ(RefMatch.game.fouls[0], 0);
}

TEST_F(StraightPoolTest, MiscallAfterAShot) {
  Fresh();
  Match(kRefStraightPool);
  SetTable({1, 2, 3, 4});
  StartShot(0);
  Hit(2, {2});
  RefEvaluateShot();
  EXPECT_FALSE(RefCanMiscall()) << "nothing scored";
  EXPECT_FALSE(RefMiscall());
  EXPECT_EQ(RefMatch.game.player, 1);

  // A copy taken once the turn has passed, so the miscall can be checked to take back exactly the
  // two balls player 1 is credited with.
  PlayerGameStats before = Stats(1, kRefStraightPool);
  StartShot(0);
  Hit(2);
  Pot(2);
  Pot(3);
  RefEvaluateShot();
  EXPECT_EQ(RefMatch.game.scores[1], 2);
  EXPECT_EQ(Stats(1, kRefStraightPool).ballsMade, before.ballsMade + 2);
  ASSERT_TRUE(RefCanMiscall());
  ASSERT_TRUE(RefMiscall());
  EXPECT_EQ(RefMatch.game.scores[1], 0);
  EXPECT_EQ(RefMatch.game.player, 0);
  EXPECT_EQ(RefMatch.game.message, kRefMsgMiscall);
  EXPECT_TRUE(OnTable(2));
  EXPECT_TRUE(OnTable(3));
  EXPECT_EQ(Stats(1, kRefStraightPool).ballsMade, before.ballsMade);
  EXPECT_FALSE(RefCanMiscall()) << "once only";
}

TEST_F(StraightPoolTest, StatisticsAndTheRunCounter) {
  // Statistics are compared as differences, so counts left by earlier shots do not matter. A bad
  // break adds a foul here although the match's own foul count stays 0.
  PlayerGameStats ann = Stats(0, kRefStraightPool);
  Play({.name = "bad break", .type = kRefStraightPool, .flags = kBreak, .table = kTen, .first = 1,
        .rails = {0}, .firstPastHead = true});
  PlayerGameStats after = Stats(0, kRefStraightPool);
  EXPECT_EQ(after.shots, ann.shots + 1);
  EXPECT_EQ(after.fouls, ann.fouls + 1);
  // The status panel's run counters follow every straight-pool shot: a foul ends the breaker's run.
  EXPECT_EQ(Hud.lastShooter, 0);
  EXPECT_EQ(Hud.currentRun, 0u);
}
