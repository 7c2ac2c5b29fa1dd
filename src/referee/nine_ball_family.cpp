/*
 * Judges a finished shot for four lowest-ball-first games through one shared routine. Each public
 * entry point hands Evaluate a Game record with the variant, the statistics type and the money
 * ball, and the code branches on that record. Evaluate follows one of three paths: push out, balls
 * pocketed, or nothing pocketed. The foul tests return a reason code, 0 meaning legal, and Foul
 * turns a reason into penalties. The masks and rail counts have to be computed before the last two
 * paths read them.
 */
#include "referee/nine_ball_family.h"

#include "physics/balls.h"
#include "referee/ball_masks.h"
#include "referee/match_state.h"
#include "referee/racks.h"
#include "referee/shot_evaluation.h"
#include "referee/shot_recorder.h"
#include "referee/spotting.h"
#include "ui/player_stats.h"

namespace {

enum class Variant { Nine, Ten, Six, Three };

struct Game {
  Variant variant;
  RefGameType type;
  int moneyBall;  // 0: none, the game is won by clearing the table
};

// The foul tests of a shot that pocketed nothing, in the variant's order; the reason, or 0 for a legal miss.
uint8_t MissFoul(Variant v) {
  const RefShotOutcome& out = RefShot.outcome;
  bool scratch = out.scratch != 0;
  bool offTable = RefAnyBallOffTable();
  bool rail = out.railBalls != 0;
  // Must come before the lowest-ball test, since a first ball of 0 would differ from the lowest
  // ball and be reported as a low-ball foul.
  if (out.firstBall == 0) return scratch ? kRefReasonScratch : kRefReasonNoBallHit;
  if (out.firstBall != out.lowestBall) return kRefReasonLowBallNotFirst;
  switch (v) {
    case Variant::Nine:
      if (scratch) return kRefReasonScratch;
      if (offTable) return kRefReasonOffTable;
      if (!rail) return kRefReasonNoRail;
      return 0;
    case Variant::Three:
      if (!rail) return kRefReasonNoRail;
      return scratch ? kRefReasonScratch : 0;
    default:
      if (offTable) return kRefReasonOffTable;
      if (!rail) return kRefReasonNoRail;
      if (scratch) return kRefReasonScratch;
      return 0;
  }
}

uint8_t PotFoul() {
  const RefShotOutcome& out = RefShot.outcome;
  if (out.firstBall != out.lowestBall) return kRefReasonLowBallNotFirst;
  if (out.scratch) return kRefReasonScratch;
  if (RefAnyBallOffTable()) return kRefReasonOffTable;
  return 0;
}

// 3-ball is never left without object balls and without a winner: the balls of the shot come back.
void RefillEmptyThreeBallTable(const Game& game) {
  if (game.variant != Variant::Three || !RefNoObjectBallOnTable()) return;
  RefSpotPocketedBalls();
  RefSpotOffTableBalls();
}

void Foul(const Game& game, uint8_t reason, bool illegalBreak) {
  RefGameState& g = RefMatch.game;
  int p = g.player;
  g.message = kRefMsgFoul;
  g.reason = reason;
  // Assigned, not OR-ed, so the push-out permission set after a break is dropped. On an illegal
  // break Evaluate has already set the head-string and decision flags, which this assignment would
  // erase.
  if (!illegalBreak) g.flags = kRefFlagBallInHand;
  PlayerStatAddFoul(p, game.type);
  // The third foul in a row skips the spotting, because RefThreeFoulLoss racks the whole table
  // anyway.
  if (++g.fouls[p] < 3) {
    RefSpotBallsForGame();
    RefillEmptyThreeBallTable(game);
    RefChangeShooter();
    return;
  }
  RefThreeFoulLoss(game.type);
}

void Evaluate(const Game& game) {
  RefGameState& g = RefMatch.game;
  const RefShotOutcome& out = RefShot.outcome;
  int p = g.player;
  bool isBreak = out.flagsAtStart & kRefFlagBreak;
  uint16_t money = game.moneyBall ? RefHighBit(game.moneyBall) : 0;

  PlayerStatAddShot(p, game.type);
  if (isBreak) {
    RefBreakReset();
    g.flags |= kRefFlagPushOutAllowed;
  }
  if (game.moneyBall && out.lowestBall == game.moneyBall) PlayerStatAddGameBallShot(p, game.type);
  RefComputeShotMasks();
  RefCountRailBalls();
  if (game.moneyBall && out.offTable[game.moneyBall]) RefSpotBall(game.moneyBall);

  // Neither the lowest-ball rule nor the rail rule applies to a push out. A legal one clears the
  // foul count and passes the turn even if a ball dropped.
  if (out.flagsAtStart & kRefFlagPushOut) {
    g.flags &= static_cast<uint8_t>(~kRefFlagPushOut);
    if (RefAnyBallOffTable()) return Foul(game, kRefReasonOffTable, false);
    if (out.scratch) return Foul(game, kRefReasonScratch, false);
    g.message = kRefMsgPushOut;
    g.fouls[p] = 0;
    RefChangeShooter();
    RefSpotBallsForGame();
    g.flags = kRefFlagPushOutPlayed;
    return;
  }

  if (RefMasks.pocketedCount > 0) {
    if (uint8_t reason = PotFoul()) return Foul(game, reason, false);
    PlayerStatAddBallsMade(p, game.type, RefMasks.pocketedCount);
    // The money ball wins however it drops: with the 1 lowest and struck first, a 9 pocketed on
    // the same shot ends the game.
    bool won = game.moneyBall ? (g.pocketedMask & money) != 0 : RefNoObjectBallOnTable();
    if (!won) {
      g.fouls[p] = 0;
      return;
    }
    RefAwardGame(p, static_cast<uint8_t>(kRefReasonWins + p));
    if (game.moneyBall && out.lowestBall == game.moneyBall) PlayerStatAddGameBallMade(p, game.type);
    RefRackForGameType(game.type);
    g.fouls[p] = 0;
    RefPlayerZeroAfterMatch(p);
    return;
  }

  bool breakTest = game.variant == Variant::Ten || game.variant == Variant::Six;
  // Reached only when nothing was pocketed. Three object balls at a rail make the break illegal;
  // with four the ordinary miss tests still follow.
  if (isBreak && breakTest && out.railObjectBalls < 4) {
    g.flags |= kRefFlagBallInHand | kRefFlagBehindHeadString;
    if (RefIllegalBreakDecisionWanted()) g.flags |= kRefFlagIllegalBreak;
    return Foul(game, kRefReasonFourBallsNoRail, true);
  }
  if (uint8_t reason = MissFoul(game.variant)) return Foul(game, reason, false);
  g.fouls[p] = 0;
  RefChangeShooter();
  RefillEmptyThreeBallTable(game);
}

}  // namespace

void RefEvalNineBall() { Evaluate({Variant::Nine, kRefNineBall, 9}); }
void RefEvalTenBall() { Evaluate({Variant::Ten, kRefTenBall, 10}); }
void RefEvalSixBall() { Evaluate({Variant::Six, kRefSixBall, 6}); }
void RefEvalThreeBall() { Evaluate({Variant::Three, kRefThreeBall, 0}); }
