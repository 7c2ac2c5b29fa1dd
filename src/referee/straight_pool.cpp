#include "referee/straight_pool.h"

#include "physics/balls.h"
#include "referee/ball_masks.h"
#include "referee/match_state.h"
#include "referee/racks.h"
#include "referee/shot_evaluation.h"
#include "referee/shot_recorder.h"
#include "referee/spotting.h"
#include "ui/player_stats.h"

#include <algorithm>

namespace {

constexpr int16_t kScoreFloor = -99;
constexpr int kThirdFoulPenalty = 15;

void AddPoints(int p, int points) {
  int16_t& score = RefMatch.game.scores[p];
  score = static_cast<int16_t>(std::max<int>(score + points, kScoreFloor));
}

// A foul with penalty k. The balls pocketed on it are spotted first, so that a third-foul rack keeps them.
void Foul(int k, uint8_t reason, bool spotPocketed) {
  RefGameState& g = RefMatch.game;
  int p = g.player;
  if (spotPocketed) RefSpotBallsForGame();
  AddPoints(p, -k);
  PlayerStatAddStraightPoints(p, kRefStraightPool, -k);
  RefStraightPoolFoul();
  g.message = kRefMsgFoul;
  g.reason = reason;
  RefChangeShooter();
}

bool KitchenFault() {
  const RefShotOutcome& out = RefShot.outcome;
  return (out.flagsAtStart & kRefFlagBehindHeadString) && !out.firstPastHead;
}

void BadBreak() {
  RefGameState& g = RefMatch.game;
  int p = g.player;
  AddPoints(p, -2);
  PlayerStatAddStraightPoints(p, kRefStraightPool, -2);
  RefStraightPoolFoul();
  g.fouls[p] = 0;  // a bad break does not count toward three fouls
  g.message = kRefMsgFoul;
  g.reason = kRefReasonThreeRailsNotHit;
  RefChangeShooter();
  bool personIncoming = RefMatch.playMode != kRefVsComputer || g.player == 0;
  if (!RefMatch.bothComputers && personIncoming) g.flags |= kRefFlagIllegalBreak;
  g.reBreak = 1;
}

void LegalShot() {
  RefGameState& g = RefMatch.game;
  const RefShotOutcome& out = RefShot.outcome;
  int p = g.player;
  int n = RefMasks.pocketedCount;
  if ((out.flagsAtStart & kRefFlagCalledSafety) && n > 0) {
    // A called safety scores nothing: its balls come back.
    RefSpotBallsForGame();
    n = 0;
  }
  g.fouls[p] = 0;
  if (n == 0) return RefChangeShooter();
  PlayerStatAddBallsMade(p, kRefStraightPool, n);
  PlayerStatAddStraightPoints(p, kRefStraightPool, n);
  g.scores[p] = static_cast<int16_t>(g.scores[p] + n);
  if (g.scores[p] < g.pointsTarget) {
    if (!RefCalledShotMade()) return RefMiscallStraightPool();
    uint32_t left = RefOnTableMask() & kRefObjectBallsMask;
    if (left == 0) {
      RefRackStraightPool15();
    } else if ((left & (left - 1)) == 0) {
      for (int b = 1; b < 16; ++b) {
        if (left & RefHighBit(b)) RefRerackStraightPool(b);
      }
    }
    return;
  }
  // The win stands only when the call was made; the rating is moved only then.
  if (!RefCalledShotMade()) return RefMiscallStraightPool();
  PlayerStatAddPointsPossible(kRefStraightPool, g.pointsTarget);
  RefAwardGame(p, static_cast<uint8_t>(kRefReasonWins + p));
  RefPlayerZeroAfterMatch(p);
  RefRackForGameType(kRefStraightPool);
}

}  // namespace

void RefEvalStraightPool() {
  RefGameState& g = RefMatch.game;
  const RefShotOutcome& out = RefShot.outcome;
  int p = g.player;
  bool isBreak = out.flagsAtStart & kRefFlagBreak;
  PlayerStatAddShot(p, kRefStraightPool);
  if (isBreak && !g.reBreak) {
    g.scores = {};
    RefBreakReset();
  }
  RefMatch.miscallBalls = TableBalls;
  RefComputeShotMasks();
  RefCountRailBalls();
  RefSpotOffTableBalls();
  bool pocketed = RefMasks.pocketedCount > 0;
  bool offTable = RefAnyBallOffTable();

  if (isBreak) {
    if (pocketed) {
      if (out.scratch) return Foul(1, kRefReasonScratch, true);
      if (offTable) return Foul(1, kRefReasonOffTable, true);
      return LegalShot();
    }
    if (out.railBalls >= 3 && out.rails[0]) {
      if (out.scratch) return Foul(1, kRefReasonScratch, false);
      if (offTable) return Foul(1, kRefReasonOffTable, false);
      return LegalShot();
    }
    return BadBreak();
  }
  g.reBreak = 0;
  if (!pocketed) {
    if (KitchenFault()) return Foul(1, kRefReasonNotOutOfKitchen, false);
    if (out.scratch) return Foul(1, kRefReasonScratch, false);
    if (offTable) return Foul(1, kRefReasonOffTable, false);
    if (out.firstBall == 0) return Foul(1, kRefReasonNoBallHit, false);
    if (out.railBalls == 0) return Foul(1, kRefReasonNoRail, false);
    return LegalShot();
  }
  if (KitchenFault()) return Foul(1, kRefReasonNotOutOfKitchen, true);
  if (out.scratch) return Foul(1, kRefReasonScratch, true);
  if (offTable) return Foul(1, kRefReasonOffTable, true);
  LegalShot();
}

void RefStraightPoolFoul() {
  RefGameState& g = RefMatch.game;
  const RefShotOutcome& out = RefShot.outcome;
  int p = g.player;
  if (++g.fouls[p] >= 3 && !(out.flagsAtStart & kRefFlagBreak)) {
    g.fouls[p] = 0;
    AddPoints(p, -kThirdFoulPenalty);
    RefRackForGameType(kRefStraightPool);
    g.reBreak = 1;
    RefChangeShooter();  // the caller's own pass gives the break back to the offender
  }
  // Only a scratch puts the cue ball in hand behind the head string; after a jumped object ball the incoming
  // player plays the cue ball from where it lies.
  if (out.scratch) {
    g.flags |= kRefFlagBehindHeadString;
    RefSpotNearestHeadString();
  }
  PlayerStatAddFoul(p, kRefStraightPool);
}

void RefMiscallStraightPool() {
  RefMiscallRestoreMatch();
  RefSpotBallsForGame();
  RefMiscallFinish();
}
