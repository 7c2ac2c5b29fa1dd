/*
 * Judges a finished shot in two games where eight balls win the rack. Each evaluator works out
 * what fell or left the table, then sends the shot down one of three paths: foul, pot or legal
 * miss. Credits are bits in madeMask and debts are counts in owedBalls; the score is derived from
 * both, so it must be refreshed after either changes. The shot's masks must be built before balls
 * are spotted, because they are read from the balls' present states.
 */
#include "referee/ball_count_games.h"

#include "physics/balls.h"
#include "referee/ball_masks.h"
#include "referee/match_state.h"
#include "referee/racks.h"
#include "referee/shot_evaluation.h"
#include "referee/shot_recorder.h"
#include "referee/spotting.h"
#include "ui/player_stats.h"

#include <bit>

namespace {

constexpr int kBallsToWin = 8;
constexpr uint8_t kBehindHeadWithBallInHand = kRefFlagBallInHand | kRefFlagBehindHeadString;

// Five credited balls with one owed score 4; with no credits and one owed the score is -1.
void UpdateScore(int q) {
  RefGameState& g = RefMatch.game;
  g.scores[q] = static_cast<int16_t>(RefCountMade(q) - g.owedBalls[q]);
}

void StartOfRack() {
  RefGameState& g = RefMatch.game;
  RefBreakReset();
  g.respotMask = 0;
  g.madeMask = {};
  g.owedBalls = {};
  g.scores = {};
}

bool KitchenFault() {
  const RefShotOutcome& out = RefShot.outcome;
  return (out.flagsAtStart & kRefFlagBehindHeadString) && !out.firstPastHead;
}

// Message 3 with the reason; the cue ball in hand behind the head string when asked.
void MarkFoul(uint8_t reason, bool behindHead) {
  RefGameState& g = RefMatch.game;
  g.message = kRefMsgFoul;
  g.reason = reason;
  if (behindHead) g.flags |= kBehindHeadWithBallInHand;
}

// The foul tests of a shot that pocketed something, shared by both games; true on a foul.
bool PocketingFoul() {
  // The first matching test gives the reason, so a kitchen fault hides a scratch in the message
  // but still gives ball in hand for it. For balls off the table, only the cue ball's own
  // departure does that.
  const RefShotOutcome& out = RefShot.outcome;
  bool scratch = out.scratch != 0;
  if (KitchenFault()) {
    MarkFoul(kRefReasonNotOutOfKitchen, scratch);
  } else if (scratch) {
    MarkFoul(kRefReasonScratch, true);
  } else if (RefAnyBallOffTable()) {
    MarkFoul(kRefReasonOffTable, out.offTable[0] != 0);
  } else {
    return false;
  }
  return true;
}

// A legal shot that pocketed nothing: the turn passes.
void LegalMiss() {
  RefGameState& g = RefMatch.game;
  g.reason = kRefReasonNone;
  g.fouls[g.player] = 0;
  RefRespotMarked();
  RefChangeShooter();
}

// Player q has won the rack; who shoots next is set before the new rack, which asks the shooter's pocket.
void WinRack(int q, RefGameType type, int nextShooter) {
  RefGameState& g = RefMatch.game;
  RefAwardGame(q, static_cast<uint8_t>(kRefReasonWins + q));
  g.player = static_cast<int8_t>(nextShooter);
  // Against the computer, a win that completes the race, say five games in a race to five, lets
  // player 0 shoot next whatever nextShooter says.
  if (RefMatch.playMode == kRefVsComputer && g.games[q] >= g.race) {
    g.fouls[q] = 0;
    g.player = 0;
  }
  RefRackForGameType(type);
}

// Below three fouls: the turn passes after the game's penalty; at three the game is lost.
bool FoulCount(RefGameType type) {
  // True means the caller still has to apply the penalty; false means the third foul has already
  // been handled as a loss and the caller must stop. A count of 1 becomes 2 and returns true, 2
  // becomes 3 and returns false.
  RefGameState& g = RefMatch.game;
  int p = g.player;
  PlayerStatAddFoul(p, type);
  if (++g.fouls[p] < 3) return true;
  RefThreeFoulLoss(type);
  return false;
}

// The score is refreshed only after the owed ball is settled, and for p as read at the start,
// because the turn changes last.
void BankPoolFoul() {
  RefGameState& g = RefMatch.game;
  int p = g.player;
  if (!FoulCount(kRefBankPool)) return;
  RefSpotBallsForGame();
  RefReturnOwedBall(p);
  RefRespotMarked();
  if (g.flags & kRefFlagBallInHand) RefSpotNearestHeadString();
  UpdateScore(p);
  RefChangeShooter();
}

void BankPoolPot() {
  RefGameState& g = RefMatch.game;
  const RefShotOutcome& out = RefShot.outcome;
  int p = g.player;
  g.fouls[p] = 0;
  if (out.flagsAtStart & kRefFlagBreak) {
    // The break's balls go back and the breaker plays on.
    RefSpotBallsForGame();
    return;
  }
  auto noCredit = [&](uint8_t message, uint8_t reason) {
    g.message = message;
    g.reason = reason;
    RefSpotBallsForGame();
    RefRespotMarked();
    RefChangeShooter();
  };
  // bankBall holds 0 for no bank, kRefNone for a bank that was not clean, and otherwise the number
  // of the banked ball, the one ball credited.
  if (out.bankBall == 0) return noCredit(kRefMsgIllegalNotFoul, kRefReasonNotBankShot);
  if (out.bankBall == kRefNone) return noCredit(kRefMsgIllegalNotFoul, kRefReasonNotBankedCleanly);
  if (!RefCalledShotMade()) return noCredit(kRefMsgMiscall, kRefReasonNone);
  PlayerStatAddBallsMade(p, kRefBankPool, 1);
  RefMarkBankExtras();
  g.madeMask[p] |= RefLowBit(out.bankBall);
  RefPayOwedBalls(p);
  UpdateScore(p);
  // Marked balls otherwise wait until the turn ends; with no object ball left the shooter would
  // have nothing to play at.
  if (RefNoObjectBallOnTable()) RefRespotMarked();
  if (g.scores[p] >= kBallsToWin) WinRack(p, kRefBankPool, p);
}

// One Pocket: the balls of this shot in the shooter's and the opponent's pockets.
struct PocketSplit {
  int own = 0;
  uint16_t ownMask = 0;
  uint16_t oppMask = 0;
};

// The player who did not break this rack is next to shoot, whoever won; in bank pool the winner is
// passed instead.
void OnePocketWin(int q) { WinRack(q, kRefOnePocket, 1 - RefMatch.game.breaker); }

void OnePocketFoul(const PocketSplit& split) {
  RefGameState& g = RefMatch.game;
  int p = g.player;
  int o = 1 - p;
  if (!FoulCount(kRefOnePocket)) return;
  // The opponent's balls are credited to him, so they are not spotted as well.
  RefUnmarkPocketed(split.oppMask);
  RefSpotBallsForGame();
  RefReturnOwedBall(p);
  RefRespotMarked();
  if (g.flags & kRefFlagBallInHand) RefSpotNearestHeadString();
  g.madeMask[o] |= split.oppMask;
  UpdateScore(p);
  UpdateScore(o);
  RefChangeShooter();
}

void OnePocketPot(const PocketSplit& split) {
  RefGameState& g = RefMatch.game;
  int p = g.player;
  int o = 1 - p;
  g.reason = kRefReasonNone;
  g.fouls[p] = 0;
  // Nothing in the shooter's own pocket ends his turn, yet the opponent's balls count and can win
  // the opponent the rack at once.
  if (split.own == 0) {
    RefUnmarkPocketed(split.oppMask);
    RefSpotBallsForGame();
    RefRespotMarked();
    g.madeMask[o] |= split.oppMask;
    RefPayOwedBalls(o);
    UpdateScore(o);
    if (g.scores[o] >= kBallsToWin) return OnePocketWin(o);
    return RefChangeShooter();
  }
  PlayerStatAddBallsMade(p, kRefOnePocket, split.own);
  RefMarkOtherPockets(g.chosenPocket[p]);
  g.madeMask[p] |= split.ownMask;
  g.madeMask[o] |= split.oppMask;
  RefPayOwedBalls(p);
  RefPayOwedBalls(o);
  UpdateScore(p);
  UpdateScore(o);
  if (RefNoObjectBallOnTable()) RefRespotMarked();
  if (g.scores[p] >= kBallsToWin) return OnePocketWin(p);
  if (g.scores[o] >= kBallsToWin) return OnePocketWin(o);
}

}  // namespace

// One bit per ball, so crediting a ball already held adds nothing.
int RefCountMade(int p) { return std::popcount(RefMatch.game.madeMask[p]); }

int RefCountPocketedIn(int pocket, uint16_t& mask) {
  // The cue ball is never credited: it starts at 1.
  mask = 0;
  int count = 0;
  for (int n = 1; n < 16; ++n) {
    if (!(RefMatch.game.pocketedMask & RefHighBit(n)) || RefShot.outcome.pockets[n] != pocket) continue;
    mask |= RefLowBit(n);
    ++count;
  }
  return count;
}

void RefUnmarkPocketed(uint16_t mask) {
  RefGameState& g = RefMatch.game;
  for (int n = 0; n < 16; ++n) {
    // Balls not marked as pocketed are passed over, so the count stays in step with the mask.
    if (!(mask & RefLowBit(n)) || !(g.pocketedMask & RefHighBit(n))) continue;
    g.pocketedMask = static_cast<uint16_t>(g.pocketedMask & ~RefHighBit(n));
    --RefMasks.pocketedCount;
  }
}

bool RefPocketsChosen() {
  const auto& chosen = RefMatch.game.chosenPocket;
  return chosen[0] != kRefNone && chosen[1] != kRefNone && chosen[0] != chosen[1];
}

void RefEvalBankPool() {
  RefGameState& g = RefMatch.game;
  const RefShotOutcome& out = RefShot.outcome;
  int p = g.player;
  bool isBreak = out.flagsAtStart & kRefFlagBreak;
  PlayerStatAddShot(p, kRefBankPool);
  if (isBreak) StartOfRack();
  // Taken before anything is spotted, so the balls are kept as the shot left them.
  RefMatch.miscallBalls = TableBalls;
  RefComputeShotMasks();
  RefCountRailBalls();
  // Balls driven off the table come back at once, as in One Pocket.
  RefSpotOffTableBalls();

  bool scratch = out.scratch != 0;
  // The cue ball is counted too, so a pocketed cue ball with no object ball down also goes through
  // PocketingFoul.
  if (RefMasks.pocketedCount > 0) {
    if (PocketingFoul()) return BankPoolFoul();
    return BankPoolPot();
  }
  // A break that pockets nothing needs four object balls to a rail: three is a foul, four goes on
  // to the tests below.
  if (isBreak && out.railObjectBalls < 4) {
    MarkFoul(kRefReasonFourBallsNoRail, true);
    if (RefIllegalBreakDecisionWanted()) g.flags |= kRefFlagIllegalBreak;
    return BankPoolFoul();
  }
  if (out.firstBall == 0) {
    MarkFoul(scratch ? kRefReasonScratch : kRefReasonNoBallHit, scratch);
    return BankPoolFoul();
  }
  if (KitchenFault()) {
    MarkFoul(kRefReasonNotOutOfKitchen, scratch);
    return BankPoolFoul();
  }
  if (out.railBalls > 0) {
    if (!scratch) return LegalMiss();
    MarkFoul(kRefReasonScratch, true);
    return BankPoolFoul();
  }
  MarkFoul(kRefReasonNoRail, scratch);
  BankPoolFoul();
}

void RefEvalOnePocket() {
  RefGameState& g = RefMatch.game;
  const RefShotOutcome& out = RefShot.outcome;
  int p = g.player;
  int o = 1 - p;
  PlayerStatAddShot(p, kRefOnePocket);
  if (out.flagsAtStart & kRefFlagBreak) StartOfRack();
  RefComputeShotMasks();
  // Without both pockets chosen no ball is anyone's: every pocketed ball counts as in another pocket.
  PocketSplit split;
  if (RefPocketsChosen()) {
    split.own = RefCountPocketedIn(g.chosenPocket[p], split.ownMask);
    RefCountPocketedIn(g.chosenPocket[o], split.oppMask);
  }
  RefCountRailBalls();
  RefSpotOffTableBalls();

  bool scratch = out.scratch != 0;
  bool offTable = RefAnyBallOffTable();
  if (RefMasks.pocketedCount > 0) {
    if (PocketingFoul()) return OnePocketFoul(split);
    return OnePocketPot(split);
  }
  if (out.firstBall == 0) {
    MarkFoul(scratch ? kRefReasonScratch : kRefReasonNoBallHit, scratch);
  } else if (KitchenFault()) {
    MarkFoul(kRefReasonNotOutOfKitchen, scratch);
  } else if (scratch) {
    MarkFoul(kRefReasonScratch, true);
  } else if (!offTable && out.railBalls > 0) {
    // A ball off the table spoils an otherwise legal miss. If no rail was hit either, the missing
    // rail is the reason given, so the last branch means a ball off the table with a rail hit.
    return LegalMiss();
  } else if (out.railBalls == 0) {
    MarkFoul(kRefReasonNoRail, false);
  } else {
    MarkFoul(kRefReasonOffTable, out.offTable[0] != 0);
  }
  OnePocketFoul(split);
}

void RefMiscallBankPool() {
  RefGameState& g = RefMatch.game;
  const RefGameState& s = RefMatch.snapshot;
  RefMiscallRestoreMatch();
  // Credits, debts and marks go back before the spotting, so marks made by the undone shot do not
  // bring balls back to the table.
  g.madeMask = s.madeMask;
  g.owedBalls = s.owedBalls;
  g.respotMask = s.respotMask;
  RefSpotBallsForGame();
  RefRespotMarked();
  RefMiscallFinish();
}
