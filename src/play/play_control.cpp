/*
 * Runs the play-state machine: PlayStateStep takes the current state and key, lets a finished
 * shot, a parked command or the key act first, then has RunHandler do the state's work and name
 * the next state. Shots, rewinds and replays share PS_BALLS_MOVING; what follows them is pushed on
 * PlayStateStack beforehand and popped when PlayEndOfShotStep completes. That flow must be started
 * with 1 once a shot has stopped, after which each step continues it. PlayControl carries the
 * flags between passes, and RefMatch holds the match and the snapshot that take-backs and replays
 * start from.
 */
#include "play/play_control.h"

#include "display/gfx.h"
#include "display/hud.h"
#include "display/sound_events.h"
#include "physics/balls.h"
#include "physics/clock.h"
#include "physics/motion.h"
#include "physics/params.h"
#include "physics/shot_control.h"
#include "physics/trace.h"
#include "play/camera_moves.h"
#include "opponent/computer_turn.h"
#include "opponent/roster.h"
#include "play/cue_pose.h"
#include "play/input_dispatch.h"
#include "play/mouse.h"
#include "play/play_handlers.h"
#include "referee/match_state.h"
#include "referee/racks.h"
#include "referee/shot_evaluation.h"
#include "referee/shot_recorder.h"
#include "render/frame.h"
#include "render/view.h"
#include "ui/player_stats.h"

#include <new>

PlayControlState PlayControl;
PlayStackState PlayStateStack;

namespace {

bool ComputerSideToShoot() { return RefMatch.playMode == kRefVsComputer && RefMatch.game.player == 1; }
bool Watching() { return RefMatch.bothComputers || ComputerSideToShoot(); }

// The count lives in two records that must agree, so changes after start-up go through here.
void SetReplayCount(int8_t n) {
  PlayControl.replayCount = n;
  PlayerStats.replayCount = n;
}

// A finished shot starts a new stack: whatever momentary modes the stroke interrupted are over.
void StartShot(bool follow) {
  PlayControl.undoBlocked = 0;
  PlayControl.replayBlocked = 0;
  // Must come before the push below: PS_AIM_ENTER is then the sole entry, and PlayStateStep pops
  // it when the end-of-shot flow completes.
  PlayStateStack.count = 0;
  RefResetShotState();
  PhysShotControl(kShotPlay);
  PlaySetPrompt(kPromptPlay);
  PlayStatePush(PS_AIM_ENTER);
  CamMoves.autoDistancePending = 1;
  // PS_STROKE asks for the follow camera, PS_SHOOT does not; the autoZoom setting can still keep
  // it off.
  if (follow && PlayControl.autoZoom) PlayControl.followCamera = 1;
  if (follow) ViewFollowReset();
}

// A refused rewind while the shot still runs: the shot is finished at once and not judged, and the take-back or
// replay waits for it to stop.
bool FinishRunningShot() {
  // With no shot running there is nothing to wait for, and the callers go straight on to PS_UNDO
  // or PS_REPLAY.
  if (PhysShot.mode == kShotIdle) return false;
  SndEventsFlush();
  PlayControl.skipShot = 1;
  // Makes PlayEndOfShotStep pass over RefEvaluateShot for this shot.
  PlayControl.reshowing = 1;
  PlayControl.rewindWait = 1;
  return true;
}

uint32_t ReplaySetUp() {
  PlayControlState& pc = PlayControl;
  pc.replayReturnState = (pc.previousState == PS_VIEW_ENTER || pc.previousState == PS_VIEW) ? PS_VIEW_ENTER : PS_AIM_ENTER;
  // Has to be tested before SetReplayCount(2) below, which would make the count non-zero.
  if (pc.replayCount == 0 && PhysShot.mode != kShotIdle) PlayerStats.replayedLiveShot = true;
  // The replay restores the snapshot, so the present return state is copied into it first;
  // otherwise an older one would come back.
  RefMatch.snapshot.play.returnState = RefMatch.game.play.returnState;
  pc.dropMouse = 1;
  pc.dropKey = 1;
  CamMoves.autoDistancePending = 1;
  pc.cueVisible = 0;
  SetReplayCount(2);
  if (pc.computerShotPending) {
    PlayStopComputerTurn();
    SceneFrame.fullRedraw = true;
  }
  CamSaveReplayView();
  // The replay brings its own return state: entries left by the shot or a momentary mode are over.
  PlayStateStack.count = 0;
  // 0 means the rewind was accepted: it runs as moving balls, with PS_REPLAY on the stack to
  // follow. A refusal either waits in PS_REPLAY_ENTER for the running shot or starts the replay at
  // once.
  if (PhysShotControl(kShotRewind) == 0) {
    PlayStatePush(PS_REPLAY);
    return PS_BALLS_MOVING;
  }
  return FinishRunningShot() ? PS_REPLAY_ENTER : PS_REPLAY;
}

uint32_t NewRack() {
  TableApplyConditions();
  RefShot.outcome.scratch = 0;
  RefMatch.game.group = 0;
  RefSaveSnapshot();
  RefRackForGameType(RefMatch.gameType);
  CueReset();
  // The snapshot above holds the table before racking. For the first rack it is taken again
  // afterwards, so that a take-back restores the fresh rack.
  if (PlayControl.firstRack) {
    RefSaveSnapshot();
    PlayControl.firstRack = 0;
  }
  MouseSetAcceleration(1);
  PhysShotBusy = false;
  PlayStateStack.count = 0;
  PlayBeginTurn();
  return PS_AIM_ENTER;
}

uint32_t ValidReturnState() {
  const int16_t r = RefMatch.game.play.returnState;
  // The sign is tested before the cast, because the field is signed: -1 and 35 both become
  // PS_AIM_ENTER, while 2 stays PS_VIEW.
  return (r >= 0 && static_cast<uint32_t>(r) < kPlayStateCount) ? static_cast<uint32_t>(r) : PS_AIM_ENTER;
}

// The handler of the state; returns the state it leaves to.
uint32_t RunHandler(uint32_t state, uint32_t entry) {
  PlayControlState& pc = PlayControl;
  // previousState is the state the last pass began in, so this is true on the first pass in a new
  // state and makes the step functions do their entry work.
  const bool entered = pc.previousState != state;
  switch (state) {
    case PS_NEW_TURN:
      return NewRack();
    case PS_VIEW_ENTER: {
      const bool watch = ComputerSideToShoot() && !pc.computerShotPending;
      if (!watch) {
        RefMatch.game.play.returnState = PS_VIEW_ENTER;
        PlayViewEnter();
      }
      // Leaves a request that the next PlayAimEnterStep answers by turning the camera to the aim
      // view.
      if (pc.autoLineup) pc.lineUpPending = 1;
      return watch ? PS_WATCH : PS_VIEW;
    }
    case PS_VIEW:
      PlayViewStep();
      return state;
    case PS_AIM_ENTER:
      RefMatch.game.play.returnState = PS_AIM_ENTER;
      if (Watching()) return PS_WATCH;
      return PlayAimEnterStep(entered) ? PS_AIM : state;
    case PS_AIM:
      if (Watching()) return PS_WATCH;
      PlayAimStep();
      return state;
    case PS_MOVE_ENTER:
      return PlayMoveEnterStep(entered) ? PS_MOVE : state;
    case PS_MOVE:
      PlayMoveStep();
      return state;
    case PS_BALL_DRAG:
      if (pc.autoLineup) pc.lineUpPending = 1;
      // Tests entry instead of entered: on the pass after a key switched to dragging,
      // previousState still holds the older state, and entered would restart the drag.
      PlayBallDragStep(entry != PS_BALL_DRAG);
      return state;
    case PS_STROKE_ENTER:
      PlayStrokeEnter();
      MouseSetAcceleration(1);
      return PS_STROKE;
    case PS_STROKE:
      if (PlayStrokeStep() != PS_SHOOT) return state;
      StartShot(true);
      return PS_BALLS_MOVING;
    case PS_SHOOT:
      StartShot(false);
      return PS_BALLS_MOVING;
    case PS_BALLS_MOVING:
      PlayBallsMovingStep();
      return state;
    case PS_UNDO_ENTER:
      PlayStopComputerTurn();
      pc.cueVisible = 0;
      pc.dropKey = 1;
      // Set on an earlier pass by FinishRunningShot. The state repeats until the physics is idle,
      // and only then does the take-back begin.
      if (pc.rewindWait) {
        if (PhysShot.mode != kShotIdle) return state;
        pc.rewindWait = 0;
        return PS_UNDO;
      }
      if (PhysShotControl(kShotRewind) == 0) {
        PlayStatePush(PS_UNDO);
        return PS_BALLS_MOVING;
      }
      return FinishRunningShot() ? state : PS_UNDO;
    case PS_UNDO:
      pc.dropKey = 1;
      if (!PlayUndoStep(entered)) return state;
      // The popped state is discarded; the destination is the returnState that the take-back
      // restored with the match.
      PlayStatePop(PS_AIM_ENTER);
      return ValidReturnState();
    case PS_REPLAY_ENTER:
      if (pc.rewindWait) {
        pc.dropMouse = 1;
        pc.dropKey = 1;
        if (PhysShot.mode != kShotIdle) return state;
        pc.rewindWait = 0;
        return PS_REPLAY;
      }
      return ReplaySetUp();
    case PS_REPLAY:
      pc.dropMouse = 1;
      pc.dropKey = 1;
      if (!PlayReplayStep(entered)) return state;
      // No shot was stored to replay: straight back, with nothing to wait for.
      if (PhysShot.mode == kShotIdle) return PlayStateEnterOf(pc.replayReturnState);
      // Popped when the replayed shot has come to rest, as after an ordinary shot.
      PlayStatePush(pc.replayReturnState);
      return PS_BALLS_MOVING;
    case PS_OVERHEAD:
      CamMoves.overheadStep = 1;
      if (pc.autoLineup) pc.lineUpPending = 1;
      // Lasts a single pass: with the table idle it leads to the view, otherwise back to the state
      // the pass began in, so a running shot goes on.
      return (PhysShot.mode == kShotIdle && !pc.computerShotPending) ? PS_VIEW_ENTER : entry;
    case PS_ENGLISH:
      PlayEnglishStep();
      return state;
    case PS_ELEVATION:
      PlayElevationStep();
      return state;
    case PS_VIEW_CENTER:
      PlayViewCenterStep();
      return state;
    case PS_BALL_IN_HAND_ENTER:
      return PlayBallInHandEnter(entered) ? PS_BALL_IN_HAND : state;
    case PS_BALL_IN_HAND:
      PlayBallInHandStep();
      return state;
    case PS_VIEW_POINT:
      PlayViewPointStep();
      return state;
    case PS_HAND:
      PlayHandStep();
      return state;
    case PS_FORCE:
      PlayForceStep();
      return state;
    case PS_MOMENTARY_OVERHEAD:
      pc.dropKey = 1;
      return state;
    case PS_WATCH:
      if (!pc.computerShotPending && PhysShot.mode == kShotIdle) pc.computerShotPending = COTurnBegin();
      PlayWaitReady(1);
      PlayViewEnter();
      // PlayViewEnter has just set the view's own prompt and hint, so the computer's must be set
      // after it.
      PlaySetPrompt(kPromptComputer);
      PlaySetHint(kHintNone);
      pc.redraw = 1;
      return PS_VIEW;
    case PS_PICK_BALL:
      // The interrupted state is resumed through its entry state, so its set-up runs again: a
      // popped PS_AIM becomes PS_AIM_ENTER.
      return PlayPickBallStep(entered) ? PlayStateEnterOf(PlayStatePop(PS_AIM_ENTER)) : state;
    case PS_KIBITZ_ENTER:
      PlayStatePush(pc.previousState);
      return PlayWaitReady(1) ? PlayStatePop(PS_AIM_ENTER) : PS_KIBITZ;
    case PS_KIBITZ:
      return PlayWaitReady(0) ? PlayStatePop(PS_AIM_ENTER) : state;
    default:  // 26, 29 to 31 and 34 have no handler
      return state;
  }
}

// Leaving the replay before its shot started must not leave the physics marked busy.
void AbandonReplay(uint32_t current) {
  if ((current == PS_REPLAY || current == PS_REPLAY_ENTER) && PhysShot.mode == kShotIdle) PhysShotBusy = false;
  PlayControl.rewindWait = 0;
}

}  // namespace

void PlayControlReset() {
  // The flags shared with other threads are atomics, so the record is made afresh rather than assigned.
  PlayControl.~PlayControlState();
  // No other thread may use the record during this call, since between the two statements no
  // object exists there.
  new (&PlayControl) PlayControlState();
}

void PlaySetPrompt(uint8_t prompt) {
  if (PlayControl.prompt == prompt) return;
  PlayControl.prompt = prompt;
  HudDrawPrompt();
}

void PlaySetHint(uint8_t hint) {
  if (PlayControl.hint == hint) return;
  PlayControl.hint = hint;
  HudDrawPrompt();
}

uint32_t PlayStatePush(uint32_t state) {
  PlayStackState& s = PlayStateStack;
  // A full stack drops the state without notice and the returned count stays at 1024; the next pop
  // then yields an older entry.
  if (s.count < kPlayStackCapacity) s.entries[s.count++] = state;
  return s.count;
}

uint32_t PlayStatePop(uint32_t fallback) {
  PlayStackState& s = PlayStateStack;
  while (s.count > 0) {
    const uint32_t top = s.entries[--s.count];
    // A shot may end while a mode pushed over it is active. With PS_AIM_ENTER below
    // PS_BALLS_MOVING and the physics idle, the stale top is skipped and PS_AIM_ENTER returned.
    if (top != PS_BALLS_MOVING || PhysShot.mode != kShotIdle) return top;
  }
  return fallback;
}

uint32_t PlayStateTop(uint32_t fallback) {
  return PlayStateStack.count ? PlayStateStack.entries[PlayStateStack.count - 1] : fallback;
}

uint32_t PlayStateEnterOf(uint32_t state) {
  switch (state) {
    case PS_VIEW: return PS_VIEW_ENTER;
    case PS_AIM: return PS_AIM_ENTER;
    case PS_STROKE: return PS_STROKE_ENTER;
    case PS_UNDO: return PS_UNDO_ENTER;
    case PS_REPLAY: return PS_REPLAY_ENTER;
    case PS_BALL_IN_HAND: return PS_BALL_IN_HAND_ENTER;
    default: return state;
  }
}

// Ready at once, so PS_KIBITZ_ENTER pops the state it has just pushed within the same pass.
int PlayWaitReady(int) { return 1; }

uint32_t PlayStateStep(uint32_t state, uint32_t key) {
  PlayControlState& pc = PlayControl;
  if (state >= kPlayStateCount) state = PS_AIM_ENTER;
  if (pc.snapshotPending) {
    RefSaveSnapshot();
    pc.snapshotPending = 0;
  }
  if (state != PS_NEW_TURN) {
    // The flow advances in other states too, but only PS_BALLS_MOVING is left for the stacked
    // state; a mode open at that moment stays open.
    if (PlayEndOfShotStep(0) == 1 && state == PS_BALLS_MOVING) state = PlayStatePop(PS_AIM_ENTER);
  }
  const uint32_t entry = state;
  if (state != PS_NEW_TURN) {
    // While a command is parked it is posted and the key is not dispatched, so the state cannot
    // change by input.
    if (pc.parkedCommand != -1) {
      KeyPostCommand(pc.parkedCommand);
    } else if (pc.parkedViewCommand != -1) {
      KeyPostViewCommand(pc.parkedViewCommand);
    } else {
      state = PlayInputDispatch(state, key);
    }
    if (state >= kPlayStateCount) state = entry;
  }
  if (pc.followCamera && !RefMatch.bothComputers) ViewAutoFollow();
  state = RunHandler(state, entry);
  if (state != entry) {
    HudDrawPrompt();
    if (pc.markerShown && pc.prompt != kPromptMoveBall) pc.markerShown = 0;
  }
  // Stores the state this pass began in, not the one it leaves to. After PS_REPLAY_ENTER hands
  // over to PS_REPLAY this holds 14, so the next pass, in 15, counts as entered.
  pc.previousState = entry;
  return state;
}

void PlayBeginTurn() {
  PlayControlState& pc = PlayControl;
  RefGameState& g = RefMatch.game;
  pc.followCamera = 0;
  ClockSetShift(0);
  HudDirtyAll();
  const bool otherSide = g.player != 0 && (RefMatch.playMode == kRefVsComputer || RefMatch.playMode == kRefRemote);
  // Tested before the count is lowered below, so the turn start that takes it from 1 to 0 still
  // leaves the look-at point alone.
  if (!RefMatch.bothComputers && pc.replayCount <= 0 && !otherSide) {
    g.view.lookAt = {TableBalls[0].pos.x, 0.0, TableBalls[0].pos.z};
  }
  pc.skipShot = 0;
  CamMoves.viewReset = 0;
  if (pc.replayCount > 0) SetReplayCount(static_cast<int8_t>(pc.replayCount - 1));
  pc.holdOff = 0;
  pc.selectedBall = 0;
  pc.cueVisible = 1;
  // The camera is not moved after a rewind or replay, nor for the computer's or remote player's
  // turn; with two computers it is set up each time.
  if (!pc.reshowing && !(!RefMatch.bothComputers && otherSide)) {
    const RefGameType t = RefMatch.gameType;
    const bool lineUpGame = (t >= kRefNineBall && t <= kRefThreeBall) || t == kRefSharkSkins;
    const bool lineUp = RefMatch.bothComputers || (pc.autoLineup && RefMatch.playMode != kRefNoReferee);
    if (lineUp && lineUpGame) {
      PlaySetPrompt(kPromptAutoLineUp);
      CamLineUpView();
    } else {
      CamShootingView();
    }
    pc.lineUpPending = 1;
  }
  // Without the flag this is (0 | 1) x 2 = 2, kPromptAim; a flag bit worth 2 gives (2 | 1) x 2 =
  // 6, kPromptAimBallInHand. The formula thus depends on the flag's bit value.
  PlaySetPrompt(static_cast<uint8_t>(((g.flags & kRefFlagBallInHand) | 1) * 2));
}

// Takes two calls: the starting one goes from step 1 to 3 and judges the shot, the next begins the
// turn, sets 4 and returns 1. Further calls return 0 until the flow is started again.
int PlayEndOfShotStep(int start) {
  PlayControlState& pc = PlayControl;
  if (start) {
    pc.endOfShotStep = 1;
  } else if (pc.endOfShotStep == 4) {
    return 0;
  }
  pc.dropMouse = 1;
  pc.dropKey = 1;
  if (pc.endOfShotStep == 1) {
    pc.skipShot = 0;
    CueReset();
    pc.endOfShotStep = 3;
    if (!pc.reshowing) RefEvaluateShot();
    return 0;
  }
  PlayBeginTurn();
  // Cleared only after PlayBeginTurn, which reads it to decide whether to move the camera.
  pc.reshowing = 0;
  pc.endOfShotStep = 4;
  return 1;
}

bool PlayComputerTurnStep() {
  switch (COTurnStep()) {
    case kCOTurnStrike:
      return true;
    case kCOTurnOver:
      PlayControl.computerShotPending = 0;
      return false;
    default:
      return false;
  }
}

void PlayStopComputerTurn() {
  if (!PlayControl.computerShotPending) return;
  PlayControl.computerShotPending = 0;
  COTurnStop();
}

uint32_t PlayStartComputerShot(uint32_t) {
  DebugTrace(1, "Computer shot");
  PlayControl.computerShotPending = 0;
  // Taken before the physics starts, so a take-back or replay finds the table as it was before
  // this shot.
  RefSaveSnapshot();
  PlayControl.reshowing = 0;
  // A skip left over from an earlier shot would finish this one at once.
  PlayControl.skipShot = 0;
  SetReplayCount(0);
  RefResetShotState();
  PlayControl.redraw = 1;
  PhysShotControl(kShotPlay);
  PlaySetPrompt(kPromptPlay);
  PlayStatePush(PS_AIM_ENTER);
  return PS_BALLS_MOVING;
}

void PlayResetAfterSceneLoad() {
  PlayControlState& pc = PlayControl;
  pc.computerShotPending = 0;
  pc.skipShot = 0;
  pc.reshowing = 0;
  SetReplayCount(0);
  CamMoves.fastFly = 0;
  CamMoves.viewReset = 0;
  pc.lineUpPending = 0;
  pc.trackingLines = 0;
  pc.selectedBall = 0;
  RefMatch.game.play.mouseScale = kMouseScaleNormal;
  pc.replayRate = -1;
  SceneFrame.fullRedraw = true;
  PlaySetPrompt(kPromptAim);
  GfxUpdateClientRect();
  HudDirtyAll();
  CueReset();
  pc.firstRack = 1;
  CORosterRatings();
  // This and replayBlocked stay raised until StartShot lowers them.
  pc.undoBlocked = 1;
  // Comes after the scale was reset above, so a take-back to this point brings back the normal
  // mouse scale.
  RefSaveSnapshot();
  pc.replayBlocked = 1;
}

uint32_t PlayStateOnSetState(uint32_t current, intptr_t requested) {
  // Refused before AbandonReplay runs, so a bad request leaves a waiting replay untouched.
  if (requested < 0 || static_cast<uintptr_t>(requested) >= kPlayStateCount) return current;
  AbandonReplay(current);
  return static_cast<uint32_t>(requested);
}

uint32_t PlayStateOnNewTurn(uint32_t current) {
  PlayStopComputerTurn();
  AbandonReplay(current);
  while (CamMoves.swapCount > 0) CamViewSwapBack(1);
  // Should a dialog still be open, its later closing finds an empty stack and falls back to
  // aiming.
  PlayStateStack.count = 0;
  return PS_AIM_ENTER;
}

uint32_t PlayStateOnDialogOpen(uint32_t current, int open) {
  if (open) {
    PlayStatePush(current);
    CamViewSwapIn(CamOverheadPreset(), 1);
    return PS_PARKED;
  }
  CamViewSwapBack(1);
  // If the shot ended while the dialog was open, the pop skips the stale PS_BALLS_MOVING entry.
  return PlayStatePop(PS_AIM_ENTER);
}
