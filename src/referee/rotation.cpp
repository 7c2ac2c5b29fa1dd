/*
 * Judges shots for Rotation and for the solo game Shark Skins. Both evaluators compute the shot
 * masks and rail counts first, return balls that left the table, and then separate misses from
 * pots. Rotation adds up ball numbers and passes the turn on a miss or foul, while Shark Skins
 * counts strokes and never changes the shooter. The Shark Skins stage lives in the match flags,
 * which select both the stroke counter and the money ball, so strokes must be added before the
 * stage changes.
 */
#include "referee/rotation.h"

#include "referee/ball_masks.h"
#include "referee/match_state.h"
#include "referee/racks.h"
#include "referee/shot_evaluation.h"
#include "referee/shot_recorder.h"
#include "referee/spotting.h"
#include "ui/player_stats.h"

namespace {

// Balls 1 to 15 add up to 120, so 61 is just over half.
constexpr int kRotationTarget = 61;
constexpr uint8_t kBehindHeadWithBallInHand = kRefFlagBallInHand | kRefFlagBehindHeadString;

bool KitchenFault() {
  const RefShotOutcome& out = RefShot.outcome;
  // The fault exists only if the shot began with the cue ball restricted to behind the head
  // string.
  return (out.flagsAtStart & kRefFlagBehindHeadString) && !out.firstPastHead;
}

void RotationFoul(uint8_t reason, bool behindHeadOnScratch) {
  RefGameState& g = RefMatch.game;
  int p = g.player;
  g.message = kRefMsgFoul;
  g.reason = reason;
  // OR-ed in, so flags the evaluator set for an illegal break survive. That caller passes false
  // because it has already placed the restriction itself.
  if (behindHeadOnScratch && RefShot.outcome.scratch) g.flags |= kBehindHeadWithBallInHand;
  PlayerStatAddFoul(p, kRefRotation);
  RefSpotBallsForGame();
  if (++g.fouls[p] < 3) {
    RefChangeShooter();
    return;
  }
  RefThreeFoulLoss(kRefRotation);
}

// The foul tests, in order, of a shot that pocketed nothing (legal: 0); fouls that put the cue ball behind
// the head string after a scratch say so.
uint8_t RotationMissFoul(bool& behindHeadOnScratch) {
  const RefShotOutcome& out = RefShot.outcome;
  behindHeadOnScratch = true;
  // A scratch that touched no ball passes this line and takes its reason from a later test.
  if (out.firstBall == 0 && !out.scratch) return kRefReasonNoBallHit;
  if (KitchenFault()) return kRefReasonNotOutOfKitchen;
  if (out.firstBall != out.lowestBall) return kRefReasonLowBallNotFirst;
  if (out.scratch) return kRefReasonScratch;
  // From here on the cue ball was not scratched, so the remaining fouls need no head-string
  // penalty.
  behindHeadOnScratch = false;
  if (RefAnyBallOffTable()) return kRefReasonOffTable;
  if (out.railBalls == 0) return kRefReasonNoRail;
  return 0;
}

uint8_t RotationPotFoul(bool& behindHeadOnScratch) {
  const RefShotOutcome& out = RefShot.outcome;
  behindHeadOnScratch = true;
  if (KitchenFault()) return kRefReasonNotOutOfKitchen;
  if (out.firstBall != out.lowestBall) return kRefReasonLowBallNotFirst;
  if (out.scratch) return kRefReasonScratch;
  behindHeadOnScratch = false;
  if (RefAnyBallOffTable()) return kRefReasonOffTable;
  return 0;
}

// Balls 3 and 12 dropped on one shot give 15 points.
int PocketedPoints() {
  int points = 0;
  for (int n = 1; n < 16; ++n) {
    if (RefMatch.game.pocketedMask & RefHighBit(n)) points += n;
  }
  return points;
}

// Shark Skins keeps the strokes of each stage and their total in the score fields.
int16_t& StageStrokes() {
  // Returns a reference to the live counter: scores[0] for the 3-ball stage, scores[1] for the
  // 6-ball and games[0] for the 9-ball. games[1] holds the total, so none of these fields mean
  // points or games won here.
  RefGameState& g = RefMatch.game;
  if (g.flags & kRefStageSixBall) return g.scores[1];
  if (g.flags & kRefStageNineBall) return g.games[0];
  return g.scores[0];
}

void AddStrokes(int s) {
  StageStrokes() = static_cast<int16_t>(StageStrokes() + s);
  RefMatch.game.games[1] = static_cast<int16_t>(RefMatch.game.games[1] + s);
}

void EnterStage(uint8_t stage, int rackType, bool firstShotMark) {
  RefGameState& g = RefMatch.game;
  // The new stage bits go in before racking, because the rack rebuilds the flags from them. The
  // first-shot mark is added afterwards so that the rebuild cannot remove it.
  g.flags = static_cast<uint8_t>((g.flags & ~kRefStageBits) | stage);
  RefRackForGameType(rackType);
  if (firstShotMark) g.flags |= kRefStageFirstShot;
}

// The round is complete: back to the 3-ball stage. The solo player is reported as the winner.
void FinishSharkSkins(bool firstShotMark) {
  RefGameState& g = RefMatch.game;
  g.message = kRefMsgGameOver;
  g.reason = static_cast<uint8_t>(kRefReasonWins + g.player);
  // The finished stroke counts stay in place for now; racking the 3-ball stage sets the break
  // flag, and the next evaluated shot clears them.
  EnterStage(kRefStageThreeBall, kRefThreeBall, firstShotMark);
}

void SharkSkinsLegalPot() {
  RefGameState& g = RefMatch.game;
  const RefShotOutcome& out = RefShot.outcome;
  // Read from the flags at the start of the shot, since the evaluator has already cleared the mark
  // in the current flags.
  bool firstShot = out.flagsAtStart & kRefStageFirstShot;
  g.reason = kRefReasonNone;
  AddStrokes(1);
  if (g.flags & kRefStageThreeBall) {
    if (RefNoObjectBallOnTable()) EnterStage(kRefStageSixBall, kRefSixBall, true);
    return;
  }
  int money = g.flags & kRefStageSixBall ? 6 : 9;
  if (!(g.pocketedMask & RefHighBit(money))) return;
  if (firstShot) {
    // The money ball on a stage's first shot does not count: the stage is racked again, the stroke back.
    RefRackForGameType(money == 6 ? kRefSixBall : kRefNineBall);
    g.flags |= kRefStageFirstShot;
    // Racking keeps the stage bits, so this lowers the same counter that was raised above, and the
    // total with it.
    AddStrokes(-1);
  } else if (money == 6) {
    EnterStage(kRefStageNineBall, kRefNineBall, true);
  } else {
    FinishSharkSkins(false);
  }
}

void SharkSkinsFoul(uint8_t reason, bool ballInHand) {
  RefGameState& g = RefMatch.game;
  const RefShotOutcome& out = RefShot.outcome;
  g.message = kRefMsgFoul;
  g.reason = reason;
  if (ballInHand) g.flags |= kRefFlagBallInHand;
  // A foul costs two strokes, charged to the current stage before any change of stage below.
  AddStrokes(2);
  // Hitting another ball before the lowest one returns here, so such a foul cannot complete a
  // stage even if it cleared the table.
  if (out.firstBall != 0 && out.firstBall != out.lowestBall) {
    g.reason = kRefReasonLowBallNotFirst;
    RefSpotBallsForGame();
    return;
  }
  if (!RefNoObjectBallOnTable()) {
    RefSpotBallsForGame();
    return;
  }
  // A foul that cleared the table still ends the stage, unless its key ball went over a rail.
  if (g.flags & kRefStageThreeBall) {
    if (!RefAnyBallOffTable()) EnterStage(kRefStageSixBall, kRefSixBall, false);
  } else if (g.flags & kRefStageSixBall) {
    if (!out.offTable[6]) EnterStage(kRefStageNineBall, kRefNineBall, false);
  } else if (!out.offTable[9]) {
    FinishSharkSkins(false);
  }
}

}  // namespace

void RefEvalRotation() {
  RefGameState& g = RefMatch.game;
  const RefShotOutcome& out = RefShot.outcome;
  int p = g.player;
  bool isBreak = out.flagsAtStart & kRefFlagBreak;
  PlayerStatAddShot(p, kRefRotation);
  if (isBreak) {
    g.scores = {};
    RefBreakReset();
  }
  RefComputeShotMasks();
  RefCountRailBalls();
  // Done before the cleared-table test below. The off-table fouls still work because they read the
  // recorded outcome, not the ball positions.
  RefSpotOffTableBalls();

  bool behindHead = false;
  if (RefMasks.pocketedCount == 0) {
    if (isBreak && out.railObjectBalls < 4) {
      g.flags |= kBehindHeadWithBallInHand;
      if (RefIllegalBreakDecisionWanted()) g.flags |= kRefFlagIllegalBreak;
      return RotationFoul(kRefReasonFourBallsNoRail, false);
    }
    if (uint8_t reason = RotationMissFoul(behindHead)) return RotationFoul(reason, behindHead);
    g.fouls[p] = 0;
    RefChangeShooter();
    return;
  }
  if (uint8_t reason = RotationPotFoul(behindHead)) return RotationFoul(reason, behindHead);

  PlayerStatAddBallsMade(p, kRefRotation, RefMasks.pocketedCount);
  int points = PocketedPoints();
  g.scores[p] = static_cast<int16_t>(g.scores[p] + points);
  PlayerStatAddRotationPoints(p, kRefRotation, points);
  g.fouls[p] = 0;
  // Either reaching the target or clearing the table wins. From 58, pocketing the 5 gives 63, and
  // the bonus point below makes it 64.
  if (!RefNoObjectBallOnTable() && g.scores[p] < kRotationTarget) return;
  g.scores[p] = static_cast<int16_t>(g.scores[p] + 1);
  PlayerStatAddRotationPoints(p, kRefRotation, 1);
  RefAwardGame(p, static_cast<uint8_t>(kRefReasonWins + p));
  RefPlayerZeroAfterMatch(p);
  RefRackForGameType(kRefRotation);
}

void RefEvalSharkSkins() {
  RefGameState& g = RefMatch.game;
  const RefShotOutcome& out = RefShot.outcome;
  if (out.flagsAtStart & kRefFlagBreak) {
    g.scores = {};
    g.games = {};
    g.race = 1;
    g.fouls[0] = 0;
  }
  // The mark covers a single shot. RefEvaluateShot keeps the upper flag bits for this game, so it
  // has to be removed here.
  g.flags &= static_cast<uint8_t>(~kRefStageFirstShot);
  RefComputeShotMasks();
  RefCountRailBalls();
  if (RefAnyBallOffTable()) RefSpotOffTableBalls();

  bool lowestFirst = out.firstBall == out.lowestBall;
  bool cueOnTable = !out.scratch && !out.offTable[0];
  if (RefMasks.pocketedCount == 0) {
    if (out.firstBall == 0 && !out.scratch) return SharkSkinsFoul(kRefReasonNoBallHit, true);
    if (!lowestFirst) return SharkSkinsFoul(kRefReasonLowBallNotFirst, true);
    if (out.scratch) return SharkSkinsFoul(kRefReasonScratch, true);
    if (out.railBalls == 0) return SharkSkinsFoul(kRefReasonNoRail, true);
    g.reason = kRefReasonNone;
    AddStrokes(1);
    return;
  }
  // A pot with the lowest ball struck first and the cue ball still on the table can fail only
  // through an object ball leaving the table, which costs strokes but gives no ball in hand.
  if (lowestFirst && cueOnTable) {
    if (RefAnyBallOffTable()) return SharkSkinsFoul(kRefReasonOffTable, false);
    return SharkSkinsLegalPot();
  }
  SharkSkinsFoul(lowestFirst ? kRefReasonScratch : kRefReasonLowBallNotFirst, true);
}
