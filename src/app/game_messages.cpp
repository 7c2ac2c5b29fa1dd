/*
 * Carries out the messages taken from the game queue: match commands, display switches, scene and
 * file loads, preferences, start-up and exit. Handlers mostly change shared state, namely
 * RefMatch, PlayControl, Prefs and the play state in GameLoop, and the loop's later steps act on
 * it. Some payloads travel as addresses in l: paths and preference options are owned by the
 * handler, while ball and name data are only borrowed from the sender. Once a message has been
 * dispatched, a sender that asked for it is signalled.
 */
#include "app/game_messages.h"

#include <cstring>
#include <memory>

#include "app/display_modes.h"
#include "app/game_files.h"
#include "app/game_links.h"
#include "app/game_loop.h"
#include "app/game_start.h"
#include "app/messages.h"
#include "app/prefs.h"
#include "app/shell.h"
#include "display/palette.h"
#include "display/dd_access.h"
#include "display/hud.h"
#include "display/sound_events.h"
#include "display/wc_driver.h"
#include "physics/trace.h"
#include "platform/input.h"
#include "platform/ui_frame.h"
#include "platform/window_messages.h"
#include "play/di_devices.h"
#include "play/keyboard.h"
#include "play/cue_pose.h"
#include "play/keymap.h"
#include "play/play_control.h"
#include "referee/ball_masks.h"
#include "referee/calls.h"
#include "referee/match_commands.h"
#include "referee/match_state.h"
#include "referee/racks.h"
#include "referee/spotting.h"
#include "ui/player_db.h"

namespace {
constexpr uint8_t kRuleBallInHand = 0x06;  // ball in hand, behind the head string
constexpr uint32_t kDialogSceneError = 167, kDialogNeedsDirect3D = 308, kDialog8Bit = 309, kDialog16Bit = 328;

// Takes over the heap copy that AppPostPathMessage let go of; zero gives an empty pointer. Each
// message's path must be taken exactly once: twice would free it twice, and not at all would leak
// it.
std::unique_ptr<std::filesystem::path> TakePath(intptr_t l) {
  return std::unique_ptr<std::filesystem::path>(reinterpret_cast<std::filesystem::path*>(l));
}

// The mutex is recursive, so a caller that already holds it can ask without locking itself out.
bool PlayInputActive() {
  std::lock_guard<std::recursive_mutex> lock(InputLayerMutex());
  return Keyboard.inputActive != 0;
}


uint32_t& State() { return GameLoop.playState; }

void NewTurn() { State() = PlayStateOnNewTurn(State()); }

// Does nothing unless a computer shot is pending. With the flag cleared, the loop no longer steps
// the computer's turn.
void StopComputer() {
  if (!PlayControl.computerShotPending) return;
  PlayControl.computerShotPending = 0;
  LinkCOThink(2);
}

void ReRackAndBeginTurn() {
  // Comes before the rack, or the loop would carry on a computer turn planned for balls that have
  // since been moved.
  StopComputer();
  RefRackForGameType(RefMatch.gameType);
  PlayBeginTurn();
  NewTurn();
}

void StartMatch() {
  PlayControl.replayBlocked = 1;
  // Input is off while the match is rebuilt and comes back only if it was on, so a match started
  // from a paused game leaves it off.
  const bool inputWasOn = PlayInputActive();
  if (inputWasOn) PlayInputSetActive(0);
  LinkApplyGameSetup();
  RefStartMatch();
  RefRackForGameType(RefMatch.gameType);
  if (RefMatch.playMode == kRefVsComputer) LinkCOSelectPlayer();
  NewTurn();
  // Cleared before PlayBeginTurn, so a shot left pending by the previous match does not run in
  // this one.
  PlayControl.computerShotPending = 0;
  LinkDlgUpdateMenuBar();
  if (inputWasOn) PlayInputSetActive(1);
  CueReset();
  PlayBeginTurn();
}

void PlayerNames(const GamePlayerNames& names) {
  // A name may fill its whole array with no closing zero; strnlen then stops at the array's size.
  const std::string first(names.first.data(), strnlen(names.first.data(), names.first.size()));
  const std::string second(names.second.data(), strnlen(names.second.data(), names.second.size()));
  if (first != Prefs.playerName) {
    LinkRenamePlayerSlot(0, first.c_str());
    Prefs.playerName = first;
    // A player practising alone stands on both sides of the panel, so the second name follows the
    // first.
    if (RefMatch.playMode == kRefPracticeAlone) LinkSetSecondSideName(first.c_str());
  }
  // An id of -1 marks an empty slot, which has no record to rename.
  if (PlayerSlotId(1) != -1 && second != PlayerSlotName(1)) {
    LinkRenamePlayerSlot(1, second.c_str());
    LinkSetSecondSideName(second.c_str());
  }
  LinkHudDrawPlayers();
}

// With restoreOnly set no file is read and the match only returns to its snapshot, which is how
// the end of an attract demonstration uses it. The path is taken in both cases so that it is
// freed.
void LoadFile(uintptr_t restoreOnly, intptr_t l) {
  const auto path = TakePath(l);
  StopComputer();
  if (restoreOnly == 0) {
    // Zero means nothing was loaded: replay keeps its setting, and if nobody is in slot 0 the
    // logon is asked for.
    if (GameFileLoad(path ? *path : std::filesystem::path()) != 0) PlayControl.replayBlocked = 0;
    else if (PlayerSlotId(0) == -1) GameAskLogon();
  } else {
    PlayControl.replayBlocked = 0;
  }
  RefRestoreSnapshot();
  PlayControl.computerShotPending = 0;
  PlayBeginTurn();
  const bool computerToShoot = RefMatch.playMode == kRefVsComputer && RefMatch.game.player == 1;
  // The state meant to follow is pushed first, then the undo state becomes current. Against the
  // computer, player 1 is the computer's side, so the user watches; otherwise the user's view is
  // entered.
  PlayStatePush(computerToShoot ? PS_WATCH : PS_VIEW_ENTER);
  State() = PS_UNDO_ENTER;
}

void LoadScene(intptr_t l) {
  const auto path = TakePath(l);
  const std::string file = path ? path->string() : std::string();
  const int32_t result = LinkSceneLoad(file.c_str());
  const PrefSceneKind kind = GameSceneKind();
  if (result == 0) {
    LinkSceneBuildShadeRamps();
    DDSetPaletteRange(0, 256, GamePalette.data());
    // Remembered only after a successful load, which is what lets the failure path below fall back
    // on it.
    Prefs.sceneFiles[kind] = file;
    return;
  }
  if (result == 2) {
    AppShowDialog(kind == kPrefScene8Bit ? kDialogNeedsDirect3D : kind == kPrefScene16Bit ? kDialog8Bit : kDialog16Bit);
  } else {
    AppShowDialog(kDialogSceneError);
  }
  // The failed load has not touched the entry for this kind, so the earlier scene is loaded again.
  LinkSceneLoad(Prefs.sceneFiles[kind].c_str());
}

void Preferences(intptr_t l) {
  DebugTrace(1, "GM_PREFERENCES: setting prefs");
  // Owned from here on, so the options are freed on every way out.
  const std::unique_ptr<PrefOptions> owned(reinterpret_cast<PrefOptions*>(l));
  if (!owned) return;
  const PrefOptions& options = *owned;
  // Holds the old use3DHardware value itself, not its opposite. It must be read before
  // PrefSetOptions replaces it, or the comparison would find no change.
  const uint8_t no3DBefore = PrefCurrentOptions().use3DHardware;
  PrefSetOptions(options);
  if (options.use3DHardware != no3DBefore) GameRestartRenderer();
  // Asked after the possible restart, so the depth is the current one. A depth of 8 always gives
  // 0; 16 with lightedBalls set gives 1.
  LinkSceneSetDrawBallMode(GameColourDepth() != 8 && options.lightedBalls ? 1 : 0);
  LinkSceneSetTableColour();
  DDEnableWriteCombining();
}

void WindowMoved() {
  if (!AppActive || !GameInitialised || !LinkGfxDesktopDepthOk() || !LinkGfxDesktopSizeOk() || GameLoop.movieMode)
    return;
  LinkGfxUpdateClientRect();
  LinkChatRelayout();
  LinkSceneRenderFrame();
  HudDirtyAll();
  // Reached only when the tests above passed, so moves made during a movie or while the program is
  // inactive leave the stored window alone.
  const UiPlacement placement = UiWindowPlacement();
  Prefs.maximized = placement.maximised ? 1 : 0;
  Prefs.windowRect = {placement.left, placement.top, placement.right, placement.bottom};
}

// Input and a running movie hear of both directions; the rest applies only to gaining activation
// after start-up. Surfaces are restored first, then the desktop's depth and size are checked.
void ActivateApp(bool active) {
  DebugTrace(1, "WM_ACTIVATEAPP, fAppActive = %d", active ? 1 : 0);
  PlayInputSetActive(active && !AppUIPaused ? 1 : 0);
  if (GameLoop.movieMode) LinkMovieOnActivate(active ? 1 : 0);
  if (!active || !GameInitialised) return;
  DebugTrace(1, "WM_ACTIVATEAPP, Restoring");
  const bool restored = LinkGfxRestore();
  if (restored) {
    if (!GameLoop.movieMode) {
      AppPostWindowMessage(WM_QUERYNEWPALETTE, 0, 0);
      AppPostWindowMessage(WM_USER_RESTORED, 0, 0);
      if (AppUIPaused) AppPostWindowMessage(WM_USER_RESTORED_PAUSED, 0, 0);
    }
    AppUnhalt();
  } else {
    DebugTrace(1, "WM_ACTIVATEAPP, Restore Failed");
    // A movie cannot go on without its surfaces, so it is asked to stop.
    if (GameLoop.movieMode) LinkMovieRequestStop();
  }
  // Checked even after a successful restore, because the desktop's settings may have changed while
  // another program was in front.
  if (!LinkGfxDesktopDepthOk()) {
    DebugTrace(1, "!!!!!!!!!! Reinit for pixel depth");
    FullScreenMode(AppDisplayModeIndex, 1);
  } else if (!LinkGfxDesktopSizeOk()) {
    DebugTrace(1, "!!!!!!!!!! Reinit for resolution");
    // A different desktop size matters only to the window; in full screen nothing is done.
    if (!GameFullScreen()) {
      Prefs.fullScreen = 1;
      DesktopWindowMode();
    }
  } else if (!restored) {
    DebugTrace(1, "**** ERROR - WM_ACTIVATEAPP - restore failed for unknown reason");
  }
}

void Init(const QueueMessage& m) {
  if (GameLoop.exiting) {
    // The start-up is dropped, but its path is still taken so that it is freed.
    TakePath(m.l);
    return;
  }
  PlayerSlotClear(0);
  if (!GameInit()) {
    GameTerm();
    GameFreeAfterFailedStart();
    AppPostWindowMessage(WM_USER_TERM, 0, 0);
    return;
  }
  // The first step runs from state 0 with no key, before the flag below opens the rest of the
  // loop's pass.
  State() = PlayStateStep(0, 0);
  GameInitialised = 1;
  if (m.l != 0) {
    LinkHudUpdate();
    // The path is not taken here: its ownership moves on with l to the new message, whose handler
    // frees it.
    QueuePost(AppShell.gameQueue, {GM_LOAD_FILE, m.w, m.l});
  } else if (PlayerSlotId(0) == -1) {
    GameAskLogon();
  }
}

// Runs one message to its end on the game thread. An unknown message does nothing, yet its sender
// is still signalled.
void Dispatch(const QueueMessage& m) {
  switch (m.message) {
    case GM_TOGGLE_DISPLAY:
      if (!GameInitialised) break;  // a switch before start-up would run on state not made yet
      // Only full screen on a desktop of suitable depth goes to the window; every other case, even
      // full screen on an unsuitable desktop, asks for full screen.
      if (GameFullScreen() && LinkGfxDesktopDepthOk()) DesktopWindowMode();
      else FullScreenMode(AppDisplayModeIndex, 0);
      break;
    case GM_DESKTOP_WINDOW: DesktopWindowMode(); break;
    case GM_FULL_SCREEN: FullScreenMode(static_cast<int32_t>(m.w), 0); break;
    case GM_INIT_DISPLAY: {
      const int32_t rc = GameInitDisplay();
      // Success travels as 1 and an error as its negative: a code of 5 arrives as -5.
      AppPostWindowMessage(WM_USER_INIT_RESULT, 0, rc == 0 ? 1 : -rc);
      break;
    }
    case GM_EXIT: {
      // An exit asked before the game was up still ends the program, and a start-up queued behind it is dropped.
      const bool wasUp = GameInitialised != 0;
      GameLoop.exiting = true;
      if (m.w == 0) GameShowExitScreen();
      GameTerm();
      Prefs.gameRunning = 0;
      if (!wasUp) {
        GameFreeAfterFailedStart();
        AppPostWindowMessage(WM_USER_TERM, 0, 0);
      }
      break;
    }
    case GM_SPLASH: GameShowSplashScreens(); break;
    case GM_INIT: Init(m); break;
    case GM_LOGGED_ON: GameAfterLogon(); break;
    case GM_RESUME:
      if (!GameInitialised) break;
      DDRestoreSurfaces();
      PlayInputSetActive(1);
      HudDirtyAll();
      LinkChatRedrawIfOpen();
      LinkGfxRedrawOverlays();
      break;
    case GM_START_MATCH: StartMatch(); break;
    case GM_EDIT_BALLS:
      if (m.l != 0) {
        std::array<uint8_t, 16> present{};
        // The 16 bytes belong to the sender and are copied, so they must stay valid until this
        // message has been handled.
        std::memcpy(present.data(), reinterpret_cast<const void*>(m.l), present.size());
        RefEditBallPresence(present);
      }
      // Enters the move state afresh, so that it starts from the changed set of balls.
      if (State() == PS_MOVE) State() = PS_MOVE_ENTER;
      break;
    case GM_PREFERENCES: Preferences(m.l); break;
    case GM_QUIT_MATCH:
      // When the referee refuses, the table and the turn stay as they are; drawing and resigning
      // work the same way.
      if (RefQuitMatch()) ReRackAndBeginTurn();
      break;
    case GM_CHANGE_TURN:
      RefPassTurn();
      NewTurn();
      break;
    case GM_KIBITZ: State() = PS_KIBITZ_ENTER; break;
    case GM_MISCALL:
      RefMiscall();
      NewTurn();
      break;
    case GM_DRAW_GAME:
      if (RefDrawGame()) ReRackAndBeginTurn();
      break;
    case GM_RESIGN_GAME:
      if (RefResignGame()) ReRackAndBeginTurn();
      break;
    case GM_PLAYER_NAMES:
      if (m.l != 0) PlayerNames(*reinterpret_cast<const GamePlayerNames*>(m.l));
      break;
    case GM_LOAD_FILE: LoadFile(m.w, m.l); break;
    case GM_DEMO:
      RefStartAttractDemo();
      NewTurn();
      break;
    case GM_KEYMAP_APPLY: KeyMapApplyEdit(); break;
    case GM_KEYMAP_LISTEN: {
      const int on = m.w != 0 ? 1 : 0;
      // The cooperative level comes before the acquire, because DirectInput refuses to change it
      // on an acquired device.
      DIKeyboardSetCooperative(on);
      DIKeyboardAcquire(on);
      GameLoop.keyRemapListening = static_cast<uint32_t>(on);
      break;
    }
    case GM_SET_USER_VIEW: LinkCamStoreUserView(); break;
    case GM_SET_ADVERSARY_VIEW: LinkCamStoreAdversaryView(); break;
    case GM_TABLE_OPTIONS: LinkSceneApplyTableOption(); break;
    case GM_RERACK:
      RefRackForGameType(RefMatch.gameType);
      NewTurn();
      break;
    case GM_SPOT_BALLS: RefSpotBallsForGame(); break;
    case GM_BALL_IN_HAND:
      // Assigned, so all other flags are dropped; the kitchen placement below adds the same bits
      // after NewTurn and keeps the rest.
      RefMatch.game.flags = kRuleBallInHand;
      NewTurn();
      break;
    case GM_SET_STATE: State() = PlayStateOnSetState(State(), m.l); break;
    case GM_PUSH_OUT: RefTogglePushOut(); break;
    case GM_CALLED_SAFETY: RefToggleCalledSafety(); break;
    case GM_SET_CALLED_SHOT: RefSetCalledShot(static_cast<int>(m.w), static_cast<int>(m.l)); break;
    case GM_CALL_SHOT_RESULT: DebugTrace(1, "GM_CALL_SHOT_RESULT %ld", static_cast<long>(m.l)); break;
    case GM_SYNC: AppSyncHoldGame(); break;
    // The loop sees this only after the current drain, so messages already queued behind it are
    // still handled.
    case GM_QUIT: GameLoop.quitRequested = 1; break;
    case GM_PLAY_VIDEO:
      // The movie's number is the low 16 bits of w. A result of 0 leaves the loop in normal play.
      GameLoop.movieMode = LinkMovieStart(static_cast<uint32_t>(m.w & 0xFFFF));
      DebugTrace(1, "movie %u: %s", static_cast<unsigned>(m.w & 0xFFFF), GameLoop.movieMode ? "started" : "none");
      break;
    case GM_VIDEO_COMMAND: LinkMovieCommand(static_cast<uint32_t>(m.w & 0xFFFF)); break;
    case GM_FINISH_SHOT:
      SndEventsFlush();
      PlayControl.skipShot = 1;
      break;
    case GM_SPOT_BALL: RefSpotBall(static_cast<int>(m.w)); break;
    case GM_APPLY_PREFERENCES:
      PrefSetOptions(PrefCurrentOptions());
      DDEnableWriteCombining();
      break;
    case GM_LOAD_SCENE: LoadScene(m.l); break;
    case GM_CUE_BALL_IN_KITCHEN:
      RefPlaceCueBallInKitchen();
      NewTurn();
      RefMatch.game.flags |= kRuleBallInHand;
      break;
    case GM_CHAT_CHAR: LinkChatOnChar(m.l, static_cast<uint32_t>(m.w & 0xFFFF)); break;
    case GM_CHAT_OPEN: LinkChatOpen(); break;
    case GM_CHAT_CLOSE: LinkChatClose(); break;
    case GM_CHAT_FONT: LinkFontApplyChat(m.l); break;
    case GM_STATUS_FONT: LinkFontApplyStatus(m.w, m.l); break;
    case GM_RESTORE_AFTER_DEMO:
      GameResumeHook();
      // The 1 asks LoadFile for the restore alone, and no path goes with it.
      AppPostGameMessage(GM_LOAD_FILE, 1, 0);
      break;
    case GM_DIALOG_OPEN: State() = PlayStateOnDialogOpen(State(), m.w != 0 ? 1 : 0); break;
    case WM_MOVE: case WM_SIZE: WindowMoved(); break;
    case WM_ACTIVATE: DDRestorePalette(); break;
    case WM_PAINT: GamePaint(); break;
    case WM_ACTIVATEAPP: ActivateApp(m.w != 0); break;
    case WM_QUERYNEWPALETTE:
      if (GameInitialised) {
        DDRestorePalette();
        LinkHudSetColors();
      }
      break;
    default: break;
  }
}
}  // namespace

int32_t AppPostPathMessage(uint32_t message, uintptr_t w, const std::filesystem::path& path) {
  auto copy = path.empty() ? nullptr : std::make_unique<std::filesystem::path>(path);
  const int32_t posted = AppPostGameMessage(message, w, reinterpret_cast<intptr_t>(copy.get()));
  // Only a result of 1 hands the copy to the receiver; otherwise it is freed on return. The
  // receiver may already have deleted the path by now, which is harmless because release only
  // forgets the address.
  if (posted == 1) copy.release();
  return posted;
}

void GameHandleMessage(const QueueMessage& message) {
  // A start-up that failed returns before the signal, as the failure path asks.
  if (message.message == GM_INIT && !GameInitialised) {
    Dispatch(message);
    if (!GameInitialised) return;
  } else {
    Dispatch(message);
  }
  // Set after the handler has returned, so a sender that waits for it may then reuse the data it
  // lent through l.
  if (message.signalDone) EventSet(AppMessageDoneEvent);
}
