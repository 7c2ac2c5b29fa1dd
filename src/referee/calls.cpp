/*
 * Tells from the match record which calls are open to the shooter, stores them, and takes back a
 * shot that was not as called. Before a shot the tests read the flags in RefMatch.game, which
 * describe the shot to come; afterwards the miscall tests compare that record with
 * RefMatch.snapshot, the state at the start of the shot. RefMiscall repeats its own permission
 * test, then hands over to the routine of the game being played.
 */
#include "referee/calls.h"

#include "app/messages.h"
#include "app/shell.h"
#include "display/hud.h"
#include "referee/ball_count_games.h"
#include "referee/ball_masks.h"
#include "referee/eight_ball.h"
#include "referee/match_state.h"
#include "referee/straight_pool.h"
#include "render/frame.h"

namespace {

bool NextShotIsBreak() { return RefMatch.game.flags & kRefFlagBreak; }
bool LastShotWasBreak() { return RefMatch.snapshot.flags & kRefFlagBreak; }

// Both scores are compared because game.player may already be the next shooter when this is asked.
bool ScoreRose() {
  const RefGameState& g = RefMatch.game;
  const RefGameState& s = RefMatch.snapshot;
  return g.scores[0] > s.scores[0] || g.scores[1] > s.scores[1];
}

// 8-ball: a ball of the shooter's group or the 8 went down (open table: any object ball).
bool OwnBallOrEightPocketed() {
  const RefGameState& g = RefMatch.game;
  uint16_t mask = kRefObjectBallsMask;
  // The 8 joins the shooter's group here: solids give 0x7f00 | 0x0080 = 0x7f80.
  if (g.group != 0) mask = (g.group == g.player + 1 ? kRefSolidsMask : kRefStripesMask) | RefHighBit(8);
  return g.pocketedMask & mask;
}

bool PushOutGame() { return RefMatch.gameType == kRefNineBall || RefMatch.gameType == kRefTenBall; }

}  // namespace

bool RefMustCallShot() {
  if (RefMatch.playMode == kRefNoReferee || RefRemoteSideToShoot()) return false;
  switch (RefMatch.gameType) {
    case kRefStraightPool: return true;
    case kRefEightBall: {
      // Pub rules need no call, APA and Bar rules need one on the 8 only, and BCA rules need one
      // on every shot but the break.
      RefEightBallRules r = RefMatch.eightBallRules;
      if (r == kRefRulesPub) return false;
      if (!RefShootingAtEight() && (r == kRefRulesApa || r == kRefRulesBar)) return false;
      return !NextShotIsBreak();
    }
    case kRefBankPool: return !NextShotIsBreak();
    default: return false;
  }
}

void RefSetCalledShot(int ball, int pocket) {
  RefGameState& g = RefMatch.game;
  if (RefMatch.gameType == kRefOnePocket) {
    if (pocket != 2 && pocket != 3) return;  // the foot corners; the pair is then never equal
    g.chosenPocket[g.player] = static_cast<uint8_t>(pocket);
    // 5 - pocket turns 2 into 3 and 3 into 2, so one choice settles both players' corners.
    g.chosenPocket[1 - g.player] = static_cast<uint8_t>(5 - pocket);
    return;
  }
  // A bad ball or pocket clears both fields, so half a call is not kept and an earlier call does
  // not survive it.
  bool valid = !RefRemoteSideToShoot() && ball >= 0 && ball < 16 && pocket >= 0 && pocket < 6;
  g.calledBall = valid ? static_cast<uint8_t>(ball) : kRefNone;
  g.calledPocket = valid ? static_cast<uint8_t>(pocket) : kRefNone;
}

bool RefCanMiscall() {
  const RefGameState& g = RefMatch.game;
  if (g.message == kRefMsgGameOver && g.reason == kRefReasonNone) return false;
  // Only kRefMsgNone and a won or lost game get past this line; a foul, an earlier miscall or a
  // passed turn leaves nothing to contest.
  if (g.message >= kRefMsgScratch) return false;
  if (RefMatch.playMode == kRefNoReferee || RefRemoteSideToShoot()) return false;
  switch (RefMatch.gameType) {
    case kRefStraightPool: return ScoreRose();
    case kRefBankPool: return !LastShotWasBreak() && ScoreRose();
    case kRefEightBall: {
      RefEightBallRules r = RefMatch.eightBallRules;
      if (r == kRefRulesApa || r == kRefRulesPub || LastShotWasBreak()) return false;
      return OwnBallOrEightPocketed();
    }
    default: return false;
  }
}

bool RefCanCallSafety() {
  if (RefMatch.playMode == kRefNoReferee || NextShotIsBreak()) return false;
  if (RefMatch.gameType == kRefStraightPool) return true;
  return RefMatch.gameType == kRefEightBall && RefMatch.eightBallRules == kRefRulesBca && !RefShootingAtEight();
}

bool RefCanPushOut() {
  if (RefMatch.playMode == kRefNoReferee || !PushOutGame()) return false;
  return RefMatch.game.flags & (kRefFlagPushOutAllowed | kRefFlagPushOutPlayed);
}

void RefTogglePushOut() {
  RefGameState& g = RefMatch.game;
  if (!PushOutGame()) return;
  // Played is tested before allowed: with both bits set the turn is passed back and no new push
  // out is declared.
  if (g.flags & kRefFlagPushOutPlayed) {
    AppPostGameMessage(GM_CHANGE_TURN, 0, 0);  // the push out is passed back
  } else if (g.flags & kRefFlagPushOutAllowed) {
    g.flags ^= kRefFlagPushOut;
  }
  HudDirtyAll();
}

void RefToggleCalledSafety() {
  RefGameState& g = RefMatch.game;
  RefGameType type = RefMatch.gameType;
  // The called-safety bit is 0x08, the same as kRefFlagPushOutAllowed; without this test a toggle
  // in 9-ball would grant or remove the push out.
  if (type != kRefStraightPool && type != kRefEightBall) return;
  if (NextShotIsBreak() || (type == kRefEightBall && RefShootingAtEight())) return;
  g.flags ^= kRefFlagCalledSafety;
  HudDirtyAll();
}

bool RefMiscall() {
  if (!RefCanMiscall()) return false;
  switch (RefMatch.gameType) {
    case kRefStraightPool: RefMiscallStraightPool(); break;
    case kRefEightBall: RefMiscallEightBall(); break;
    case kRefBankPool: RefMiscallBankPool(); break;
    default: break;
  }
  HudDirtyAll();
  SceneFrame.fullRedraw = true;
  return true;
}
