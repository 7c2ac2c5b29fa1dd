/*
 * Runs the referee once a shot is over and supplies helpers shared by the game evaluators.
 * RefEvaluateShot resets the flags, message and reason, sends the shot to the evaluator for the
 * current game type, then clears the call and requests any decision. The other functions work on
 * the same match state: they count rail contacts, switch the shooter, award games and undo a
 * miscalled shot. Code that needs the conditions before the shot reads flagsAtStart, because the
 * current flags have been cleared by then.
 */
#include "referee/shot_evaluation.h"

#include "display/hud.h"
#include "physics/balls.h"
#include "referee/ball_count_games.h"
#include "referee/ball_masks.h"
#include "referee/decisions.h"
#include "referee/eight_ball.h"
#include "referee/match_state.h"
#include "referee/nine_ball_family.h"
#include "referee/racks.h"
#include "referee/rotation.h"
#include "referee/shot_recorder.h"
#include "referee/straight_pool.h"
#include "ui/player_stats.h"

namespace {

// Computer shot kinds (of its kept candidate) and which ball of it must drop.
bool ComputerCallMade() {
  const RefComputerCall& call = RefShot.computerCall;
  const RefShotOutcome& out = RefShot.outcome;
  // The range check comes first, so a ball number above 15 never indexes the pockets.
  auto droppedInto = [&](uint8_t ball) { return ball < 16 && out.pockets[ball] == call.pocket; };
  if (call.kind < 5 || call.kind > 18) return true;
  if (call.kind <= 7 || call.kind >= 13) return droppedInto(call.objectBall);
  if (call.kind <= 10) return droppedInto(call.secondBall);
  if (call.kind == 11) return call.secondBall == 0 ? droppedInto(call.objectBall) : droppedInto(call.secondBall);
  return true;  // kind 12
}

void RunEvaluator() {
  switch (RefMatch.gameType) {
    case kRefStraightPool:
      RefEvalStraightPool();
      HudUpdateRun();
      break;
    case kRefEightBall: RefEvalEightBall(); break;
    case kRefNineBall: RefEvalNineBall(); break;
    case kRefRotation: RefEvalRotation(); break;
    case kRefTenBall: RefEvalTenBall(); break;
    case kRefSixBall: RefEvalSixBall(); break;
    case kRefThreeBall: RefEvalThreeBall(); break;
    case kRefOnePocket: RefEvalOnePocket(); break;
    case kRefBankPool: RefEvalBankPool(); break;
    case kRefSharkSkins: RefEvalSharkSkins(); break;
    default: break;  // no rules for Practice and the 4-Ball Demo
  }
}

}  // namespace

void RefEvaluateShot() {
  RefGameState& g = RefMatch.game;
  // Shark Skins keeps the upper four bits, which carry its stage from shot to shot; other games
  // start with no flags.
  g.flags &= RefMatch.gameType == kRefSharkSkins ? 0xf0 : 0x00;
  g.message = kRefMsgNone;
  g.reason = kRefReasonNone;
  bool refereed = RefMatch.playMode != kRefNoReferee;
  if (refereed && RefShot.outcome.scratch) g.flags |= kRefFlagBallInHand;
  if (refereed) RunEvaluator();
  // The call is cleared only after the evaluator has run, because RefCalledShotMade reads it.
  g.calledBall = kRefNone;
  g.calledPocket = kRefNone;
  if (PlayerStats.replayCount != 2) PlayerStats.replayedLiveShot = false;
  RefRequestDecision();
}

bool RefCalledShotMade() {
  const RefGameState& g = RefMatch.game;
  if (RefShot.outcome.flagsAtStart & kRefFlagBreak) return true;
  if (RefComputerToShoot()) return ComputerCallMade();
  // With no complete call, or a ball number above 15, there is nothing to check and the shot
  // counts as made.
  if (g.calledBall == kRefNone || g.calledPocket == kRefNone || g.calledBall > 15) return true;
  return RefShot.outcome.pockets[g.calledBall] == g.calledPocket;
}

// Counts balls that reached a rail, not contacts. The cue ball and three object balls give
// railBalls 4 and railObjectBalls 3, which is too few for a break that needs four object balls.
void RefCountRailBalls() {
  RefShotOutcome& out = RefShot.outcome;
  out.railBalls = 0;
  out.railObjectBalls = 0;
  for (int n = 0; n < 16; ++n) {
    if (!out.rails[n]) continue;
    ++out.railBalls;
    if (n != 0) ++out.railObjectBalls;
  }
}

bool RefAnyBallOffTable() {
  for (uint8_t off : RefShot.outcome.offTable) {
    if (off) return true;
  }
  return false;
}

void RefChangeShooter() {
  RefGameState& g = RefMatch.game;
  // Turns 0 into 1 and 1 into 0. Callers that still need the previous shooter must copy g.player
  // beforehand.
  g.player = static_cast<int8_t>(1 - g.player);
  PlayerStatEndInning(g.player, RefMatch.gameType);
}

void RefBreakReset() {
  RefGameState& g = RefMatch.game;
  g.fouls = {};
  // A finished match keeps its game counts until the next break. With a race below 2 they are not
  // reset here.
  if (g.race >= 2 && (g.games[0] >= g.race || g.games[1] >= g.race)) g.games = {};
}

void RefAwardGame(int winner, uint8_t reason) {
  RefGameState& g = RefMatch.game;
  g.message = kRefMsgGameOver;
  g.reason = reason;
  ++g.games[winner];
  PlayerRatingUpdate(PlayerSlotId(0), PlayerSlotId(1), RefMatch.gameType, winner + 1);
}

void RefThreeFoulLoss(int type) {
  RefGameState& g = RefMatch.game;
  int p = g.player;
  int o = 1 - p;
  // The reason code names the loser p, while the game itself is credited to the opponent o.
  RefAwardGame(o, static_cast<uint8_t>(kRefReasonLoses + p));
  // The next shooter is set before the rack, which asks whoever is to shoot for the One Pocket pockets.
  RefChangeShooter();
  RefPlayerZeroAfterMatch(o);
  RefRackForGameType(type);
}

void RefPlayerZeroAfterMatch(int winner) {
  RefGameState& g = RefMatch.game;
  // Relies on the game count already raised by RefAwardGame, so it has to be called after it.
  if (RefMatch.playMode == kRefVsComputer && g.games[winner] >= g.race) g.player = 0;
}

bool RefIllegalBreakDecisionWanted() {
  if (RefMatch.bothComputers) return false;
  return !(RefMatch.playMode == kRefVsComputer && RefMatch.game.breaker == 1);
}

void RefMiscallRestoreMatch() {
  RefGameState& g = RefMatch.game;
  const RefGameState& s = RefMatch.snapshot;
  g.player = s.player;
  g.scores = s.scores;
  g.games = s.games;
  g.fouls = s.fouls;
  TableBalls = RefMatch.miscallBalls;
}

void RefMiscallFinish() {
  RefGameState& g = RefMatch.game;
  // Restored before the shooter changes, so that the inning RefChangeShooter records is not
  // undone.
  PlayerStatsRestore();
  RefChangeShooter();
  g.message = kRefMsgMiscall;
  g.reason = kRefReasonNone;
}
