/*
 * Judges a finished 8-ball shot and moves the match on. RefEvalEightBall first brings the shot
 * masks up to date, then has the foul check leave a reason and a foul flag, and then looks for a
 * winner; only when there is none do the pocketing and foul routines settle the group, the flags
 * and the next shooter. RefMatch.game holds the state being changed, while RefShot.outcome holds
 * what happened, including the flags as they stood when the shot began. The masks must be computed
 * before the group and foul tests, which read pocketedMask.
 */
#include "referee/eight_ball.h"

#include "physics/balls.h"
#include "referee/ball_masks.h"
#include "referee/match_state.h"
#include "referee/racks.h"
#include "referee/shot_evaluation.h"
#include "referee/shot_recorder.h"
#include "referee/spotting.h"
#include "ui/player_stats.h"

namespace {

constexpr int kEight = 8;
// The second row of the rack, allowing for the jiggle of a rack; a first contact beyond it misses the head ball
// and the second row.
constexpr double kSecondRowZ = 23.953125 + 512.0 / 65536.0;

RefEightBallRules Rules() { return RefMatch.eightBallRules; }

// The shooter's group, high-first; while the table is open, both groups.
uint16_t OwnGroupMask() {
  // group names the player with the solids, not the shooter's own kind: with group 2 and player 0
  // shooting, 2 != 0 + 1, so the shooter has the stripes.
  const RefGameState& g = RefMatch.game;
  if (g.group == 0) return kRefGroupsMask;
  return g.group == g.player + 1 ? kRefSolidsMask : kRefStripesMask;
}

bool AnyOffTable(uint16_t mask) {
  for (int n = 0; n < 16; ++n) {
    if ((mask & RefHighBit(n)) && RefShot.outcome.offTable[n]) return true;
  }
  return false;
}

// A later call replaces the reason of an earlier one, and the foul flag stays set.
void SetFoul(uint8_t reason) {
  RefMatch.game.reason = reason;
  RefShot.outcome.eightBallFoul = 1;
}

bool KitchenFault() {
  const RefShotOutcome& out = RefShot.outcome;
  return (out.flagsAtStart & kRefFlagBehindHeadString) && !out.firstPastHead;
}

// The order of the tests is the order of precedence, since most of them return at once. The
// exception is the APA rail-first test: its reason stands only if no later test finds a foul, so a
// rail-first break that also scratches is reported as a scratch.
void BreakFoulCheck() {
  const RefShotOutcome& out = RefShot.outcome;
  RefEightBallRules r = Rules();
  bool nothingPocketed = RefMasks.pocketedCount == 0;
  if (r == kRefRulesApa) {
    if (out.cueHitNonBallFirst) SetFoul(kRefReasonRailFirst);  // the check goes on
    if (out.firstContactZ > kSecondRowZ) return SetFoul(kRefReasonHeadNotHit);
  }
  // A pocketed ball makes up for too few balls driven to a rail, so the count matters only on a
  // dry break.
  if (nothingPocketed && (r == kRefRulesBca || r == kRefRulesApa) && out.railObjectBalls < 4) {
    return SetFoul(kRefReasonFourBallsNoRail);
  }
  if (nothingPocketed && r == kRefRulesPub && out.railObjectBalls < 2) return SetFoul(kRefReasonTwoBallsNoRail);
  if (out.scratch) return SetFoul(kRefReasonScratch);
  if (RefAnyBallOffTable()) return SetFoul(kRefReasonOffTable);
}

// The first test that applies gives the reason, so a scratch hides a wrong first ball. With no
// reason set the shot is legal.
void ShotFoulCheck() {
  const RefShotOutcome& out = RefShot.outcome;
  const RefGameState& g = RefMatch.game;
  RefEightBallRules r = Rules();
  if (out.scratch) return SetFoul(kRefReasonScratch);
  // Under Bar rules a miss goes on to the tests below. Ball 0 has the bit 0x8000, which is in
  // neither group mask, so once groups are assigned the miss is reported as own ball not hit
  // first, or as the 8 not hit first when the group is cleared.
  if (out.firstBall == 0 && r != kRefRulesBar) return SetFoul(kRefReasonNoBallHit);
  if (RefAnyBallOffTable()) {
    // The remaining tests are not made once a ball has left the table.
    if (r == kRefRulesBca || r == kRefRulesBar || (r == kRefRulesApa && out.offTable[0])) {
      SetFoul(kRefReasonOffTable);
    }
    return;
  }
  if (KitchenFault() && r != kRefRulesPub) return SetFoul(kRefReasonNotOutOfKitchen);
  // This comes before the group test because a shooter on the 8 has no own ball left to hit; the
  // mask test below would make the 8 itself a foul.
  if (RefGroupCleared()) {
    if (out.firstBall != kEight && r != kRefRulesBca) return SetFoul(kRefReasonEightNotFirst);
  } else if (g.group != 0) {
    if (!(OwnGroupMask() & RefHighBit(out.firstBall))) {
      return SetFoul(kRefReasonOwnBallNotFirst);
    }
  } else if (r == kRefRulesApa && out.firstBall == kEight) {
    return SetFoul(kRefReasonEightFirst);
  }
  if (out.railBalls == 0 && (r == kRefRulesBca || r == kRefRulesApa)) SetFoul(kRefReasonNoRail);
}

// The balls that left the table go back, except those the APA rules hold for a later respot.
void SpotJumpedBalls() {
  const RefGameState& g = RefMatch.game;
  for (int n = 1; n < 16; ++n) {
    if (RefShot.outcome.offTable[n] && !(g.respotMask & RefLowBit(n))) RefSpotBall(n);
  }
}

// Balls of one kind only decide the groups; with both kinds down, or only the 8, the table stays
// open. When player 1 pockets just stripes, (1 - 1) + 1 = 1 gives player 0 the solids.
void AssignGroups() {
  RefGameState& g = RefMatch.game;
  int p = g.player;
  bool solids = g.pocketedMask & kRefSolidsMask;
  bool stripes = g.pocketedMask & kRefStripesMask;
  if (stripes && !solids) g.group = static_cast<int8_t>((1 - p) + 1);  // the opponent has the solids
  if (solids && !stripes) g.group = static_cast<int8_t>(p + 1);
}

void FinishGame(int winner, uint8_t reason) {
  RefGameState& g = RefMatch.game;
  int p = g.player;
  // Shooter and non-breaker are read before the award and the new rack, so changes those calls
  // make to the record cannot alter who breaks next.
  int nonBreaker = 1 - g.breaker;
  RefAwardGame(winner, reason);
  g.group = 0;
  if (winner == p) PlayerStatAddGameBallMade(p, kRefEightBall);
  RefRackForGameType(kRefEightBall);
  bool winnerBreaks = Rules() == kRefRulesApa || Rules() == kRefRulesBar;
  g.player = static_cast<int8_t>(winnerBreaks ? winner : nonBreaker);
  RefPlayerZeroAfterMatch(winner);
}

// Runs only for a foul-free shot that pocketed something and ended no game. Returning without
// RefChangeShooter is what lets the shooter stay at the table.
void LegalPocketingShot() {
  RefGameState& g = RefMatch.game;
  const RefShotOutcome& out = RefShot.outcome;
  RefEightBallRules r = Rules();
  bool isBreak = out.flagsAtStart & kRefFlagBreak;
  if (out.flagsAtStart & kRefFlagCalledSafety) return RefChangeShooter();  // a called safety
  if (g.group == 0) {
    if (r == kRefRulesBca && !isBreak) {
      if (out.firstBall == kEight) {
        g.message = kRefMsgIllegalNotFoul;
        g.reason = kRefReasonEightFirst;
        return RefChangeShooter();
      }
      if (!RefCalledShotMade()) return RefMiscallEightBall();
    }
    // Under BCA rules the break never assigns groups; the table is still open for the next shot.
    if (r != kRefRulesBca || !isBreak) AssignGroups();
    return;
  }
  // One own ball is enough to go on, whatever else fell. If only other balls fell, control drops
  // to the end, where the turn passes.
  if (g.pocketedMask & OwnGroupMask()) {
    if (r == kRefRulesBca && !RefCalledShotMade()) return RefMiscallEightBall();
    // Marked balls wait until the rest of the group is gone, then come back to be played before
    // the 8.
    if (r == kRefRulesApa && RefShootingAtEight()) RefRespotMarked();
    return;
  }
  RefRespotMarked();
  RefChangeShooter();
}

// Each path either re-racks, leaves a question for the next player or gives ball in hand. Where it
// returns without RefChangeShooter, the same player breaks again.
void FoulOnBreak() {
  RefGameState& g = RefMatch.game;
  const RefShotOutcome& out = RefShot.outcome;
  RefEightBallRules r = Rules();
  g.message = kRefMsgFoul;
  switch (g.reason) {
    case kRefReasonRailFirst:
    case kRefReasonHeadNotHit:
      if (r != kRefRulesApa) break;
      RefRackForGameType(kRefEightBall);
      if (out.scratch) return RefChangeShooter();
      g.message = kRefMsgIllegalNotFoul;
      return;
    case kRefReasonFourBallsNoRail:
      if (r == kRefRulesBca) {
        // BCA rules do not re-rack here: the flag leaves that choice to the incoming player, and
        // the balls stay as they lie.
        if (RefIllegalBreakDecisionWanted()) g.flags |= kRefFlagIllegalBreak;
        return RefChangeShooter();
      }
      RefRackForGameType(kRefEightBall);
      if (out.scratch) return RefChangeShooter();
      g.message = kRefMsgIllegalNotFoul;
      return;
    case kRefReasonTwoBallsNoRail:
      RefRackForGameType(kRefEightBall);
      return RefChangeShooter();
    default:
      break;
  }
  if (out.scratch) {
    g.flags |= kRefFlagBallInHand | kRefFlagBehindHeadString;
    return RefChangeShooter();
  }
  if (r == kRefRulesBca && RefIllegalBreakDecisionWanted()) g.flags |= kRefFlagOffTableOnBreak;
  RefChangeShooter();
}

// BCA and APA rules give ball in hand anywhere for any foul. Bar and Pub rules give it only after
// a scratch and behind the head string; otherwise the cue ball is played from where it lies.
void FoulOnShot() {
  RefGameState& g = RefMatch.game;
  RefEightBallRules r = Rules();
  if (r == kRefRulesBca || r == kRefRulesApa) {
    g.message = kRefMsgFoul;
    g.flags |= kRefFlagBallInHand;
  } else if (RefShot.outcome.scratch) {
    g.message = kRefMsgFoul;
    g.flags |= kRefFlagBallInHand | kRefFlagBehindHeadString;
  } else {
    g.message = r == kRefRulesBar ? kRefMsgIllegalNotFoul : kRefMsgFoul;
  }
  RefChangeShooter();
}

}  // namespace

// The table mask alone would not do, as it is also empty when the last own ball fell on this very
// shot. If the 3 and the 8 drop together, the 3 is still in pocketedMask, the result is false, and
// the 8 counts as pocketed too early.
bool RefGroupCleared() {
  uint16_t own = OwnGroupMask();
  return (RefOnTableMask() & own) == 0 && (RefMatch.game.pocketedMask & own) == 0 && !AnyOffTable(own);
}

void RefEightBallFoulCheck() {
  RefMatch.game.reason = kRefReasonNone;
  RefShot.outcome.eightBallFoul = 0;
  if (RefShot.outcome.flagsAtStart & kRefFlagBreak) {
    BreakFoulCheck();
  } else {
    ShotFoulCheck();
  }
}

void RefEvalEightBall() {
  RefGameState& g = RefMatch.game;
  RefShotOutcome& out = RefShot.outcome;
  RefEightBallRules r = Rules();
  int p = g.player;
  int o = 1 - p;
  bool isBreak = out.flagsAtStart & kRefFlagBreak;
  if (isBreak) {
    g.respotMask = 0;
    RefBreakReset();
  }
  RefComputeShotMasks();
  RefCountRailBalls();
  bool eightPocketed = g.pocketedMask & RefHighBit(kEight);

  if (r == kRefRulesPub && (out.flagsAtStart & kRefFlagFreeShot)) {
    RefEightBallFoulCheck();
    // On the free shot only a scratch or a missed ball is a foul.
    if (g.reason != kRefReasonScratch && g.reason != kRefReasonNoBallHit) {
      g.reason = kRefReasonNone;
      out.eightBallFoul = 0;
    }
  } else if (r == kRefRulesPub && isBreak && eightPocketed) {
    // The 8 on a Pub break leads to a re-rack below, so no foul is looked for and even a scratch
    // is passed over.
    out.eightBallFoul = 0;
  } else {
    RefEightBallFoulCheck();
  }
  bool foul = out.eightBallFoul != 0;

  // Asked before any ball is respotted, so that the answer describes the table the shooter faced.
  bool onTheEight = RefGroupCleared();
  if (onTheEight) PlayerStatAddGameBallShot(p, kRefEightBall);
  if (foul) {
    PlayerStatAddFoul(p, kRefEightBall);
  } else {
    PlayerStatAddBallsMade(p, kRefEightBall, RefMasks.pocketedCount);
  }

  int winner = -1;
  uint8_t winReason = kRefReasonNone;
  auto loses = [&] {
    winner = o;
    winReason = static_cast<uint8_t>(kRefReasonLoses + p);
  };
  auto wins = [&] {
    winner = p;
    winReason = static_cast<uint8_t>(kRefReasonWins + p);
  };
  if (!eightPocketed) {
    if (out.offTable[kEight] && (r == kRefRulesBca || r == kRefRulesApa)) {
      loses();
    } else {
      bool ownPocketed = g.pocketedMask & OwnGroupMask();
      // Marking must come before SpotJumpedBalls, which skips marked balls; in the other order
      // they would go straight back on the table.
      if (r == kRefRulesApa && ownPocketed && !foul) RefMarkOwnGroupOffTable();
      SpotJumpedBalls();
    }
    // On the 8, a scratch loses under these two rule sets even though the 8 stayed up.
    if ((r == kRefRulesBar || r == kRefRulesApa) && onTheEight && out.scratch) loses();
  } else if (onTheEight) {
    bool called = g.calledBall != kRefNone && g.calledPocket != kRefNone && RefCalledShotMade();
    if (!foul && (called || r == kRefRulesPub)) {
      wins();
    } else {
      loses();
    }
  } else if (!isBreak) {
    loses();
  } else if (r == kRefRulesBca) {
    // After a scratch the opponent decides about the 8, otherwise the breaker. A computer is not
    // asked: the 8 is simply spotted.
    int decider = out.scratch ? o : p;
    bool computerDecides = RefMatch.bothComputers || (RefMatch.playMode == kRefVsComputer && decider == 1);
    if (computerDecides) {
      RefSpotBall(kEight);
    } else {
      g.flags |= kRefFlagEightOnBreak;
    }
  } else if (r == kRefRulesPub) {
    RefRackForGameType(kRefEightBall);
    // The same player breaks again: neither the turn nor the foul flags are touched after the new
    // rack.
    return;
  } else if (out.scratch) {
    loses();
  } else {
    wins();
  }

  // A finished game skips all that follows, since FinishGame has already racked and chosen the
  // next shooter.
  if (winner >= 0) return FinishGame(winner, winReason);
  if (!foul) {
    if (RefMasks.pocketedCount > 0) return LegalPocketingShot();
    if (r == kRefRulesPub && (out.flagsAtStart & kRefFlagFreeShot)) return;  // the free shot: play again
    RefRespotMarked();
    return RefChangeShooter();
  }
  if (isBreak) {
    FoulOnBreak();
  } else {
    FoulOnShot();
  }
  // Pub rules: the incoming player's free shot, but not on a break of a new rack.
  if (r == kRefRulesPub && !(g.flags & kRefFlagBreak)) g.flags |= kRefFlagFreeShot;
}

void RefMiscallEightBall() {
  RefGameState& g = RefMatch.game;
  // A finished game is left as it is, even though RefCanMiscall lets a won one through.
  if (g.message == kRefMsgGameOver) return;
  g.group = RefMatch.snapshot.group;
  // The shooter must be put back before RefMiscallFinish, because the shot may already have
  // changed the turn.
  g.player = RefMatch.snapshot.player;
  RefRespotMarked();
  RefMiscallFinish();
}
