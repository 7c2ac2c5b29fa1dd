#include "opponent/turn.h"

#include "app/game_loop.h"
#include "display/hud.h"
#include "opponent/called_shot.h"
#include "opponent/execution_error.h"
#include "opponent/pocket_windows.h"
#include "opponent/roster.h"
#include "opponent/rule_hooks.h"
#include "opponent/save_stack.h"
#include "opponent/shot_search.h"
#include "physics/motion.h"
#include "physics/rand.h"
#include "physics/trace.h"
#include "referee/ball_masks.h"
#include "referee/match_state.h"
#include "referee/spotting.h"

COTurnState COTurn;

namespace {
// The roster number of the computer to shoot: in the attract demonstration the second one when it is the second
// player's turn.
uint16_t ComputerToShoot() {
  const RefereeMatch& m = RefMatch;
  return m.bothComputers && m.game.player == 1 ? m.computerPlayers[1] : m.computerPlayers[0];
}

int Begin(int result) {
  const uint16_t number = ComputerToShoot();
  if (number < 1 || number > CORoster.count) {
    DebugTrace(0, "Error C.O. no computer player %u", number);
    return result;
  }
  COStack.records.clear();
  COTurn.startDepth = 0;
  if (RefMatch.playMode == kRefRemote) COTurn.savedRandom = Random.state;
  COTurn.savedComputer = RefMatch.computerPlayers[0];
  COTurn.savedAim = RefMatch.game.aim;
  PhysMotion.skipOrientation = true;
  RefMatch.computerPlayers[0] = number;
  CORoster.current = &CORoster.profiles[number - 1];
  COPushPhysState();
  COThinking.realTableDepth = COStack.records.size();
  COStackPush(TableBalls);
  CORuleSetup();
  COSearch.best.kind = kCONoKind;
  const RefGameState& g = RefMatch.game;
  if (RefMatch.gameType == kRefRotation && g.message == kRefMsgFoul && RefLowestBallInKitchen()) {
    RefSpotBall(RefLowestBallOnTable());
  }
  if (!(g.flags & kRefFlagBreak)) COCopyBallPositions();
  COTurn.searchState = 0;
  COThinking.thinking = 1;
  return result;
}

int Finish(int result) {
  if (!COThinking.thinking) return result;
  bool pushOutSettled = false;
  if (result) {
    const RefGameState& g = RefMatch.game;
    const bool poor = COSearch.bestScore < 0.1;
    // 9-Ball after the break with nothing good found: a push out instead.
    if (RefMatch.gameType == kRefNineBall && (g.flags & kRefFlagPushOutAllowed) && poor) {
      COFallbackPass();
      HudDirtyTop();
      pushOutSettled = true;
    }
    // Rotation after a foul with nothing good found: the computer gives the shot back.
    if (RefMatch.gameType == kRefRotation && g.message == kRefMsgFoul && poor) result = 3;
  }
  // Whatever the search had pushed goes; the real table and the physics come back.
  COStackCutTo(COThinking.realTableDepth + 1);
  if (!COStackPop(TableBalls) || !COPopPhysState() || COStack.records.size() != COTurn.startDepth) {
    DebugTrace(0, "Error C.O. stack wrong after shot finished, orig = %zu, current = %zu", COTurn.startDepth,
               COStack.records.size());
  }
  RefMatch.computerPlayers[0] = COTurn.savedComputer;
  RefMatch.game.aim = COTurn.savedAim;
  PhysMotion.skipOrientation = false;
  if (RefMatch.playMode == kRefRemote) Random.state = COTurn.savedRandom;
  COThinking.thinking = 0;
  return result ? COCallShotFollowUp(result, pushOutSettled) : result;
}
}  // namespace

int COThink(int mode) {
  int result = 0;
  if (COTurn.callShotWait) {
    if (!GameLoop.timedCallShotOpen) {
      COTurn.callShotWait = 0;
      result = 1;
    }
    if (mode == kCOThinkStep) return result;
  }
  if (mode == kCOThinkBegin) return Begin(result);
  if (mode == kCOThinkFinish) return Finish(result);
  if (mode != kCOThinkStep || !COThinking.thinking) return result;
  // Frames drawn between steps show the player's cue, not the last trial's stroke.
  const PlayAimBlock aim = RefMatch.game.aim;
  if (RefMatch.game.flags & kRefFlagBreak) {
    COBreakShot();
    result = 1;
  } else {
    result = COSearchStep(COTurn.searchState);
  }
  RefMatch.game.aim = aim;
  return result ? Finish(result) : result;
}
