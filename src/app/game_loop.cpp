/*
 * Runs the game thread. Each pass drains the message queue, folds mouse and keyboard into one key
 * code, and lets the movie or else play control, the shot and the computer's turn act on it before
 * drawing. GameLoop carries what one pass leaves for the next, such as the play state, the last
 * buttons and a pending end of shot. Until GameInitialised is set a pass only handles messages, so
 * start-up itself arrives as one.
 */
#include "app/game_loop.h"

#include "app/game_links.h"
#include "app/game_messages.h"
#include "app/messages.h"
#include "app/shell.h"
#include "display/sound_events.h"
#include "physics/clock.h"
#include "physics/motion.h"
#include "physics/shot_control.h"
#include "physics/trace.h"
#include "play/camera_moves.h"
#include "play/keyboard.h"
#include "play/keymap.h"
#include "play/play_control.h"
#include "referee/match_state.h"
#include "ui/dlg_call_shot.h"

std::atomic<uint32_t> GameInitialised{0};
std::array<std::string, 3> GameDefaultScenePaths;
GameLoopState GameLoop;

namespace {
constexpr uint32_t kIdleWaitMs = 1;
constexpr KeyCode kKeyEnter = 0x1C, kKeyPadEnter = 0x9C, kKeyTab = 0x0F;

// The remapper takes any key but Enter, Tab, Alt combinations and a bare Ctrl or Shift.
bool RemapperTakes(KeyCode key) {
  if (key == kKeyNoKey || (key & kKeyAlt)) return false;
  if (key == kKeyEnter || key == kKeyPadEnter || key == kKeyTab) return false;
  // Ctrl with another key has that key's code in the low byte and is accepted; a modifier alone
  // has zero there.
  if ((key & (kKeyCtrl | kKeyShift)) && (key & 0xFF) == 0) return false;
  return true;
}

// Compared so that the clock's wrap does not matter.
bool DeadlinePassed(uint32_t now, uint32_t deadline) { return static_cast<int32_t>(now - deadline) > 0; }
}  // namespace

// Clearing GameInitialised confines the passes to messages until GM_INIT succeeds again.
void GameLoopReset() {
  GameLoop.quitRequested = 0;
  GameLoop.movieMode = 0;
  GameLoop.playState = 0;
  GameLoop.key = 0;
  GameLoop.prevButtons = 0;
  GameLoop.endOfShotPending = false;
  GameLoop.exiting = false;
  GameLoop.timedCallShotOpen = 0;
  GameLoop.timedCallShotDeadline = 0;
  GameLoop.keyRemapListening = 0;
  GameInitialised = 0;
}

int GameThread() {
  AppPostWindowMessage(GM_THREAD_STARTED, 0, 0);
  GameMainLoop();
  return 1;
}

void GameMainLoop() {
  while (!GameLoop.quitRequested) {
    // The quit flag is tested again because a quitting pass returns false, which would otherwise
    // lead into the wait.
    if (GameMainLoopPass() || GameLoop.quitRequested) continue;
    QueueMessage message;
    if (QueueWaitMs(AppShell.gameQueue, &message, kIdleWaitMs)) GameHandleMessage(message);
  }
}

uint32_t GamePeekMessages() {
  uint32_t handled = 0;
  QueueMessage message;
  // A message that a handler posts to this queue is handled in the same drain, such as the
  // GM_LOAD_FILE that a start-up queues.
  while (QueuePeek(AppShell.gameQueue, &message, true)) {
    GameHandleMessage(message);
    ++handled;
  }
  return handled;
}

void GameReadInput() {
  uint32_t buttons = GameLoop.playState == PS_STROKE ? MouseReadStroke(MouseDelta) : MouseRead(MouseDelta);
  if (PlayControl.dropMouse) {
    // Discards one frame of mouse input. The remembered buttons become 0 too, so a button still
    // held counts as a new press on the next pass.
    MouseDelta = MouseMotion{};
    buttons = 0;
    PlayControl.dropMouse = 0;
  } else if (buttons != 0 && static_cast<int32_t>(buttons) != GameLoop.prevButtons) {
    // Only a changed mask makes a key: holding the left button gives kKeyMouse1 once. Adding the
    // right one changes 1 to 3 and gives kKeyMouse1 again, since bit 0 is tested first. The
    // keyboard is not read in such a pass.
    GameLoop.key = (buttons & 1) ? kKeyMouse1 : (buttons & 2) ? kKeyMouse2 : kKeyMouse3;
    GameLoop.prevButtons = static_cast<int32_t>(buttons);
    return;
  }
  GameLoop.prevButtons = static_cast<int32_t>(buttons);
  if (GameLoop.keyRemapListening) {
    const KeyCode key = KeyRead();
    if (RemapperTakes(key)) AppPostWindowMessage(WM_USER_REMAP_KEY, 0, static_cast<intptr_t>(key));
    GameLoop.key = 0;
    return;
  }
  if (PlayControl.dropKey) {
    GameLoop.key = 0;
    PlayControl.dropKey = 0;
    return;
  }
  GameLoop.key = KeyRead();
  if (GameLoop.key == kKeyNoKey || (GameLoop.key != KeyOfAction(0) && !(GameLoop.key & kKeyAlt))) return;
  // The Menu key or Alt hands control to the menus; a shot in play (not remote) is finished at once.
  if (PhysShot.mode != kShotIdle && RefMatch.playMode != kRefRemote) {
    SndEventsFlush();
    PlayControl.skipShot = 1;
  }
  PlayInputSetActive(0);
  AppPostWindowMessage(WM_USER_PAUSE_FOR_MENU, 0, 0);
}

uint32_t GameEndAttractDemo() {
  if (!RefMatch.bothComputers) return 0;
  if (PlayControl.computerShotPending) {
    PlayControl.computerShotPending = 0;
    LinkCOThink(2);
    PlayControl.redraw = 1;
  }
  // Cleared at once, so the next key does not queue a second restore.
  RefMatch.bothComputers = 0;
  if (PhysShotBusy) {
    SndEventsFlush();
    PlayControl.skipShot = 1;
  }
  AppPostGameMessage(GM_RESTORE_AFTER_DEMO, 0, 0);
  return 1;
}

bool GameMainLoopPass() {
  if (GameLoop.quitRequested) return false;
  const bool handled = GamePeekMessages() != 0;
  if (!GameInitialised) return handled;
  GameReadInput();
  if (GameLoop.key != 0) GameEndAttractDemo();
  ClockUpdate();
  // The computer's called shot closes after its deadline or on a key, which it then takes.
  if (GameLoop.timedCallShotOpen &&
      (DeadlinePassed(ClockNowMs(), GameLoop.timedCallShotDeadline) || GameLoop.key != 0)) {
    // With the deadline at 5, just after a wrap, and the clock at 0xFFFFFFF0, the signed
    // difference is -21 and the box stays open; at 6 it is 1 and the box closes.
    DlgCloseCallShot();
    GameLoop.timedCallShotOpen = 0;
    GameLoop.key = 0;
  }
  if (GameLoop.movieMode != 0) {
    GameLoop.movieMode = LinkMovieTick(GameLoop.key);
    if (GameLoop.movieMode == 0) DebugTrace(1, "movie mode ended");
    return true;
  }
  const uint32_t before = GameLoop.playState;
  GameLoop.playState = PlayStateStep(GameLoop.playState, GameLoop.key);
  if (GameLoop.playState != before) DebugTrace(1, "play state %u", GameLoop.playState);
  const bool shot = PhysShot.mode != kShotIdle;
  if (shot) {
    // Other modes that are not idle are only played back.
    if (PhysShot.mode == kShotPlay) PhysShotSimulate();
    PhysShotPlayback();
    if (PhysShot.mode == kShotIdle) {
      // This pass has already taken the shot branch, so PlayEndOfShotStep waits for a later pass
      // that finds the shot idle.
      GameLoop.endOfShotPending = true;
      DebugTrace(1, "Balls stopped");
    }
  } else if (GameLoop.endOfShotPending) {
    GameLoop.endOfShotPending = false;
    PlayEndOfShotStep(1);
  }
  // The turn step stands last in the chain, so the computer makes no progress while the UI is
  // paused or play control is not ready.
  if (PlayControl.computerShotPending && !AppUIPaused && PlayWaitReady(0) && PlayComputerTurnStep()) {
    GameLoop.playState = PlayStartComputerShot(GameLoop.playState);
    CamMoves.autoDistancePending = 1;
  }
  if (CamMoves.overheadStep != 0) {
    CamOverheadStep();
    PlayControl.redraw = 1;
  }
  LinkChatDraw();
  LinkHudUpdate();
  const bool render = PlayControl.redraw || PhysShot.mode != kShotIdle;
  if (render) {
    // Cleared before drawing, so a redraw asked for during the frame is kept for the next pass.
    PlayControl.redraw = 0;
    LinkSceneRenderFrame();
  }
  return handled || shot || render || GameLoop.key != 0;
}
