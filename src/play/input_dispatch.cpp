/*
 * Turns a step's key into at most one action and returns the play state that follows.
 * PlayInputDispatch looks up the action, refreshes the enabled mask and lets Perform act; a step
 * that performs nothing goes on to HeldChecks, which ends the momentary modes once their key is
 * up. Those modes rest on the play-state stack: the state being left is pushed on entry and popped
 * on release. Menu commands leave through KeyPostCommand and KeyPostViewCommand, which check a
 * predicate and, during a shot, keep the command in a one-entry slot of PlayControl.
 */
#include "play/input_dispatch.h"

#include "app/game_loop.h"
#include "app/menu_predicates.h"
#include "app/shell.h"
#include "display/chat.h"
#include "display/gfx.h"
#include "display/hud.h"
#include "display/sound_events.h"
#include "physics/clock.h"
#include "physics/motion.h"
#include "physics/shot_control.h"
#include "play/camera_moves.h"
#include "play/keyboard.h"
#include "play/play_control.h"
#include "play/play_handlers.h"
#include "referee/ball_count_games.h"
#include "referee/match_commands.h"
#include "referee/match_state.h"
#include "render/view.h"

#include <initializer_list>

InputDispatchState InputDispatch;

namespace {

// The key actions by number.
enum KeyActionId : int {
  // The values index the key map's tables and are the bit numbers of InputDispatch.enabled.
  // KeyActionMaskUpdate writes them as plain numbers, so renumbering here means changing its lists
  // too. 42 to 45 have no name of their own but fall in the chat range.
  kActMenu = 0, kActExit = 1, kActReplayFaster = 2, kActReplaySlower = 3, kActEndAction = 4,
  kActTrackingLines = 5, kActSpotRemove = 6, kActAim = 7, kActView = 8, kActMove = 9, kActUndo = 10,
  kActReplay = 11, kActTableLines = 12, kActFineTune = 13, kActAmplify = 14, kActOverhead = 15,
  kActChat = 17, kActDraw = 18, kActReturnToGame = 20, kActKibitz = 21, kActLoad = 22, kActMiscall = 23,
  kActRemoveBall = 24, kActQuit = 25, kActResign = 26, kActSave = 27, kActChangeTurn = 28, kActVideo = 30,
  kActDemo = 31, kActMomentaryOverhead = 32, kActMomentaryUser = 33, kActForce = 34, kActEnglish = 35,
  kActButt = 36, kActViewCenter = 37, kActHand = 38, kActStroke = 39, kActTrackingShoot = 40,
  kActChatFirst = 41, kActChatLast = 46, kActZoom = 48, kActPushOut = 49, kActSetAdversary = 50,
  kActSetUserView = 51, kActCallShot = 52, kActSafety = 53, kActScreenShot = 54, kActSpotLowest = 55,
};

constexpr int32_t kCmdDemo = 40030;

using Predicate = uint32_t (*)();

// A command whose predicate no longer holds when it comes to be posted is dropped.
struct CommandRule {
  int action;
  int32_t command;
  // nullptr means no condition; otherwise non-zero permits the command.
  Predicate allowed;
};
constexpr CommandRule kCommands[] = {
    {kActExit, 40005, nullptr},
    {kActSpotRemove, 40025, AppCanSpotPocketBalls},
    {kActDraw, 40010, AppCanDrawGame},
    {kActReturnToGame, 40133, AppCanReturnToGame},
    {kActKibitz, 40024, AppCanKibitzShot},
    {kActLoad, 40001, AppCanLoadGame},
    {kActMiscall, 40008, AppCanMiscall},
    {kActQuit, 40006, AppCanQuitMatch},
    {kActResign, 40009, AppCanResignGame},
    {kActSave, 40002, AppCanSaveGame},
    {kActChangeTurn, 40007, AppCanChangeTurn},
    {kActVideo, 40118, AppCanReturnToVideo},
    {kActDemo, kCmdDemo, AppCanDemo},
    {kActCallShot, 40143, AppCanCallShot},
    {kActSafety, 40145, AppCanCalledSafety},
    {kActSpotLowest, 40184, AppCanSpotLowestBall},
    {kActPushOut, 40144, AppCanPushOut},
    {kActSetAdversary, 40139, nullptr},
    {kActSetUserView, 40140, nullptr},
};

// nullptr tells Perform that the action is no menu command and belongs to its switch.
const CommandRule* RuleOfAction(int action) {
  for (const CommandRule& r : kCommands) {
    if (r.action == action) return &r;
  }
  return nullptr;
}

// Commands nobody guards (the referee's decisions among them) are always allowed.
bool CommandAllowed(int32_t id) {
  for (const CommandRule& r : kCommands) {
    if (r.command == id) return r.allowed == nullptr || r.allowed() != 0;
  }
  return true;
}

// The one is 64 bits wide because action numbers go past 31; shifting a plain int by 53 would be
// undefined.
void Clear(uint64_t& mask, std::initializer_list<int> actions) {
  for (int a : actions) mask &= ~(uint64_t{1} << a);
}

// Enters a mode that lasts while its key is down: the current state goes on the stack for Pop to
// find on release, so each use needs one matching Pop.
uint32_t Momentary(uint32_t state, uint32_t next) {
  PlayStatePush(state);
  return next;
}

uint32_t Pop(uint32_t state) { return PlayStateEnterOf(PlayStatePop(state)); }

// The rate runs from -3 to 0 and its negative is the clock shift: -2 gives a shift of 2. Outside
// the replay prompt the clock is left alone and just the stored rate changes.
void ReplayRateChanged() {
  PlayControl.redraw = 1;
  if (PlayControl.prompt == kPromptReplay) ClockSetShift(static_cast<uint32_t>(-PlayControl.replayRate));
}

// The One Pocket rack's first shot waits for both pockets to be chosen.
bool StrokeHeld() { return RefMatch.gameType == kRefOnePocket && !RefPocketsChosen(); }

uint32_t Perform(int action, uint32_t state) {
  PlayControlState& pc = PlayControl;
  if (const CommandRule* r = RuleOfAction(action)) {
    const bool view = action == kActPushOut || action == kActSetAdversary || action == kActSetUserView;
    // Tested here although the post functions test it again: during a shot they park the command
    // and cut the shot short before asking the predicate, so without this a forbidden key would
    // end the shot.
    if (r->allowed == nullptr || r->allowed()) {
      if (view) KeyPostViewCommand(r->command);
      else KeyPostCommand(r->command);
    }
    return state;
  }
  switch (action) {
    case kActMenu:
      GameEndAttractDemo();
      return state;
    case kActReplayFaster:
      if (pc.replayRate < 0) ++pc.replayRate;
      ReplayRateChanged();
      return state;
    case kActReplaySlower:
      if (pc.replayRate > -3) --pc.replayRate;
      ReplayRateChanged();
      return state;
    case kActEndAction:
      if (state == PS_BALLS_MOVING) {
        SndEventsFlush();
        pc.skipShot = 1;
      }
      return state;
    case kActTrackingLines:
      pc.trackingLines ^= 1;
      if (!PhysShotBusy && pc.prompt != kPromptShoot) pc.redraw = 1;
      return state;
    case kActAim:
      return PS_AIM_ENTER;
    case kActView:
      if (state == PS_VIEW_ENTER || state == PS_VIEW) {
        pc.redraw = 1;
        return Momentary(state, PS_VIEW_POINT);
      }
      return PS_VIEW_ENTER;
    // Under a referee the key starts ball in hand, pushed as a momentary mode. Without one the
    // first press enters the move state for good, and a press inside PS_MOVE pushes a drag.
    case kActMove:
      if (RefMatch.playMode != kRefNoReferee) return Momentary(state, PS_BALL_IN_HAND_ENTER);
      if (state == PS_MOVE) return Momentary(state, PS_BALL_DRAG);
      return PS_MOVE_ENTER;
    case kActUndo:
      return pc.undoBlocked ? state : PS_UNDO_ENTER;
    case kActReplay:
      return pc.replayBlocked ? state : PS_REPLAY_ENTER;
    case kActTableLines:
      pc.tableLines ^= 1;
      if (pc.tableLines) ViewRefresh();
      pc.redraw = 1;
      return state;
    case kActFineTune:
    case kActAmplify: {
      uint8_t& scale = RefMatch.game.play.mouseScale;
      const uint8_t mode = action == kActFineTune ? kMouseScaleFineTune : kMouseScaleAmplify;
      // Both modes share one field, so they exclude each other: a second press of the same key
      // returns to normal, while the other key switches straight across.
      scale = scale == mode ? kMouseScaleNormal : mode;
      HudDrawPrompt();
      return state;
    }
    case kActOverhead:
      return PS_OVERHEAD;
    case kActRemoveBall:
      RefRemoveSelectedBall();
      return state;
    case kActMomentaryOverhead:
      // The swapped-in view is undone by CamViewSwapBack in HeldChecks when the key comes up, so
      // swap and push must stay paired.
      CamViewSwapIn(CamOverheadPreset(), 1);
      return Momentary(state, PS_MOMENTARY_OVERHEAD);
    case kActMomentaryUser:
      CamViewSwapIn(Cam.userView, 1);
      return Momentary(state, PS_MOMENTARY_USER);
    case kActForce:
      return Momentary(state, PS_FORCE);
    case kActEnglish:
      return Momentary(state, PS_ENGLISH);
    case kActButt:
      return Momentary(state, PS_ELEVATION);
    case kActViewCenter:
      return Momentary(state, PS_VIEW_CENTER);
    case kActHand:
      if (state != PS_MOVE_ENTER && state != PS_MOVE) return state;
      // Coming from PS_MOVE_ENTER, the camera, cross marker and pivot are set up here; from
      // PS_MOVE this is skipped. The angles are zeroed before ViewOrbit so that it works from
      // them.
      if (state == PS_MOVE_ENTER) {
        CamJumpToCueBall();
        ViewPrepareCrossMarker();
        pc.markerShown = 1;
        CamPivotDistance();
        ViewState.yaw = ViewState.pitchAngle = ViewState.roll = 0.0;
        ViewOrbit();
      }
      return Momentary(state, PS_HAND);
    case kActStroke:
      // No stroke may begin while a ball is being dragged or placed.
      if (state == PS_BALL_DRAG || state == PS_BALL_IN_HAND_ENTER || state == PS_BALL_IN_HAND || StrokeHeld()) {
        return state;
      }
      return Momentary(state, PS_STROKE_ENTER);
    case kActTrackingShoot:
      // The range test relies on the numeric order of the play states from PS_VIEW_ENTER to
      // PS_AIM; a state inserted between them would be allowed to shoot as well. The shot skips
      // the stroke, taking its speed from the stored force.
      if (!pc.trackingLines || state < PS_VIEW_ENTER || state > PS_AIM || StrokeHeld()) return state;
      PlaySetShotSpeed(pc.storedForce);
      pc.strokeFired = 1;
      return PS_SHOOT;
    case kActZoom:
      // Saved on the first press only, so a repeat while the button is held cannot replace the
      // prompt and hint that the release has to restore.
      if (!pc.zoomHeld) {
        pc.savedPrompt = pc.prompt;
        pc.savedHint = pc.hint;
      }
      pc.zoomHeld = 1;
      return state;
    case kActScreenShot:
      pc.screenshotRequest = 1;
      return state;
    case kActChat:  // only remote play has someone to chat with
      if (RefMatch.playMode == kRefRemote) {
        KeyBeginChatInput();
        ChatOpen();
      }
      return state;
    default:
      if (action >= kActChatFirst && action <= kActChatLast) ChatScrollCommand(action);
      return state;  // Return, W and the unbound hidden actions
  }
}

// The held-key checks, when no action was performed this step.
uint32_t HeldChecks(uint32_t state) {
  // Most cases pop when the key is found up. PS_VIEW and PS_MOVE work the other way: if the key
  // that led there is still down, the momentary mode starts without a second press. States without
  // a case pass through unchanged.
  PlayControlState& pc = PlayControl;
  auto held = [](int action) { return KeyActionHeld(action) != 0; };
  switch (state) {
    case PS_VIEW:
      if (!held(kActView)) return state;
      pc.redraw = 1;
      return Momentary(state, PS_VIEW_POINT);
    case PS_MOVE:
      if (!held(kActMove)) return state;
      pc.redraw = 1;
      return Momentary(state, PS_BALL_DRAG);
    case PS_BALL_DRAG:
      if (held(kActMove)) return state;
      // The drag is finished before the pop, while the state is still PS_BALL_DRAG.
      PlayBallDragRelease();
      pc.xMarkerShown = 0;
      pc.redraw = 1;
      return Pop(state);
    case PS_STROKE: return held(kActStroke) ? state : Pop(state);
    case PS_ENGLISH: return held(kActEnglish) ? state : Pop(state);
    case PS_ELEVATION: return held(kActButt) ? state : Pop(state);
    case PS_VIEW_CENTER: return held(kActViewCenter) ? state : Pop(state);
    case PS_BALL_IN_HAND:
      if (held(kActMove)) return state;
      PlayBallInHandRelease();
      return Pop(state);
    case PS_VIEW_POINT:
      if (held(kActView)) return state;
      pc.xMarkerShown = 0;
      pc.redraw = 1;
      return Pop(state);
    case PS_HAND:
      if (held(kActHand)) return state;
      // When the pick step returns 0 the state pushed on entry stays on the stack, because
      // PS_PICK_BALL is entered without a pop.
      return PlayPickBallStep(1) ? Pop(state) : PS_PICK_BALL;
    case PS_FORCE: return held(kActForce) ? state : Pop(state);
    case PS_MOMENTARY_OVERHEAD:
    case PS_MOMENTARY_USER:
      if (held(state == PS_MOMENTARY_OVERHEAD ? kActMomentaryOverhead : kActMomentaryUser)) {
        if (state == PS_MOMENTARY_USER) pc.dropKey = 1;
        return state;
      }
      CamViewSwapBack(1);
      return Pop(state);
    default:
      return state;
  }
}

}  // namespace

void KeyActionMaskUpdate() {
  // Starts with every action on and only takes bits away, so the result depends on the present
  // situation and not on earlier calls. The restrictions add up: a running shot mode and the play
  // mode may each clear bits.
  uint64_t m = ~uint64_t{0};
  const bool otherTurn = RefMatch.game.player == 1;
  if (PhysShot.mode != kShotIdle) Clear(m, {7, 8, 9, 13, 14, 34, 35, 36, 38, 39, 40, 52, 53});
  switch (RefMatch.playMode) {
    case kRefVsComputer:
      Clear(m, {5, 10, 34});
      if (otherTurn) Clear(m, {7, 9, 13, 14, 28, 34, 35, 36, 38, 39, 40, 52, 53});
      break;
    case kRefRemote:
      Clear(m, {4, 5, 10, 34});
      // While replays remain (replayCount above 0) the waiting player keeps this whole set, which
      // includes replay and its two speed keys.
      if (otherTurn && PlayControl.replayCount <= 0) {
        Clear(m, {2, 3, 7, 9, 11, 13, 14, 34, 35, 36, 38, 39, 40, 52, 53});
      }
      if (PhysShotBusy) Clear(m, {11});
      break;
    case kRefTwoPlayers:
      Clear(m, {5, 10, 34});
      break;
    case kRefSharkSkinsPlay:
      Clear(m, {5, 10, 34, 52, 53});
      break;
    default:
      break;
  }
  InputDispatch.enabled = m;
}

bool KeyActionEnabled(int action) {
  // The range test comes first because the mask's bits from 56 up stay set; without it
  // kKeyNoAction, which is 56, would count as enabled.
  return action >= 0 && action < kKeyActionCount && (InputDispatch.enabled >> action & 1) != 0;
}

uint32_t PlayInputDispatch(uint32_t state, uint32_t key) {
  PlayControlState& pc = PlayControl;
  const int action = key == kKeyNoKey ? kKeyNoAction : KeyActionOf(key);
  if (action != kKeyNoAction) {
    // The mask is rebuilt for the key at hand, since turn, shot and mode may have changed since
    // the last one. A disabled action is not swallowed: the step continues with the held-key
    // checks.
    KeyActionMaskUpdate();
    if (KeyActionEnabled(action)) return Perform(action, state);
  }
  // Reached only on steps that perform no action, so a zoom release coinciding with another action
  // is noticed on a later step.
  if (pc.zoomHeld) {
    pc.zoomHeld = static_cast<uint8_t>(KeyActionHeld(kActZoom) != 0);
    if (!pc.zoomHeld) {
      pc.prompt = pc.savedPrompt;
      pc.hint = pc.savedHint;
      HudDrawPrompt();
    }
  }
  return HeldChecks(state);
}

namespace {

// While a shot moves the command waits in its slot and the shot is finished at once; true when parked. Otherwise
// the slot is emptied and the command goes ahead unless its predicate no longer holds.
bool ParkOrClear(int32_t& slot, int id, bool& allowed) {
  // The slot holds one id, so a second command during the same shot replaces the first.
  if (PhysShotBusy) {
    SndEventsFlush();
    PlayControl.skipShot = 1;
    slot = id;
    return true;
  }
  // -1 marks the slot empty. It is cleared before the predicate is asked, so a command that is
  // refused does not stay parked.
  slot = -1;
  allowed = CommandAllowed(id);
  return false;
}

}  // namespace

// Returns 0 both for a parked command and for a dropped one, and in neither case touches play
// input or the pause. When the command goes ahead, play input is switched off and the UI pause set
// before the post, so that the game no longer reads the keys by the time the window handles it.
int KeyPostCommand(int id) {
  bool allowed = false;
  if (ParkOrClear(PlayControl.parkedCommand, id, allowed) || !allowed) return 0;
  PlayInputSetActive(0);
  GfxRedrawOverlays();
  AppPresentByBlit = 1;
  AppSetUIPaused(1);
  return AppPostMenuCommand(id, 0);
}

// Uses its own slot, so a parked view command and a parked ordinary command do not displace each
// other.
int KeyPostViewCommand(int id) {
  bool allowed = false;
  if (ParkOrClear(PlayControl.parkedViewCommand, id, allowed) || !allowed) return 0;
  GfxRedrawOverlays();
  return AppPostMenuCommand(id, 0);
}
