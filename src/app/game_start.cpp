/*
 * Starts the display and the game, and takes both down again, with GameStart as the shared state.
 * GameInitDisplay brings up graphics, input and sound and ends by setting displayUp, the flag
 * StopDisplay goes by. GameInit then gets the buffers and a scene before the rest, and gives up
 * with a message when either fails. GameTerm works only once GameInitialised is set;
 * GameFreeAfterFailedStart serves a start that broke off before that. GameAskLogon pauses input
 * until the logon is answered, and GameAfterLogon undoes the pause and arms autosave.
 */
#include "app/game_start.h"

#include <cfenv>
#include <numeric>

#include "app/display_modes.h"
#include "app/game_files.h"
#include "app/game_links.h"
#include "app/game_loop.h"
#include "app/messages.h"
#include "app/prefs.h"
#include "display/dd_access.h"
#include "display/dd_setup.h"
#include "display/gfx.h"
#include "display/hud.h"
#include "display/palette.h"
#include "display/sound.h"
#include "display/sound_events.h"
#include "opponent/computer_turn.h"
#include "physics/clock.h"
#include "physics/rand.h"
#include "physics/table_geometry.h"
#include "physics/trace.h"
#include "render/draw_list.h"
#include "platform/menu_model.h"
#include "platform/time.h"
#include "platform/ui_frame.h"
#include "play/keyboard.h"
#include "play/play_control.h"
#include "referee/match_state.h"
#include "referee/racks.h"
#include "ui/player_db.h"

GameStartState GameStart;

namespace {
// GameInit copies these in order into GameDefaultScenePaths, which GameReloadScene indexes by
// scene kind, so the order must follow the values of PrefSceneKind.
constexpr std::array<const char*, 3> kDefaultScenes = {"backroom_8.scn", "backroom_16.scn", "backroom_d3d.scn"};
constexpr std::array<const char*, 3> kSplashPictures = {"qlslogo8.bmp", "mor640.bmp", "zdti640.bmp"};
constexpr const char* kExitPicture = "up640.bmp";
constexpr double kShooterDistanceBallRadii = 144.0;
constexpr SURF kFrontBuffer = 0;


// Shown until shownMs have passed or a key comes, whichever is first.
void ShowFor(const char* picture, uint32_t shownMs) {
  DDClearSurface(kFrontBuffer, 0, 0);
  if (!LinkShowPicture(picture)) return;  // a missing picture is skipped, not drawn from what came before
  const uint32_t start = PlatformTimeMs();
  while (PlatformTimeMs() - start < shownMs && KeyRead() == kKeyNoKey) PlatformSleepMs(1);
}

// The flag is cleared first, so a second call does nothing. Sound and input end before the
// renderer, and the driver is detached last.
void StopDisplay() {
  if (!GameStart.displayUp) return;
  GameStart.displayUp = false;
  SndTerm();
  PlayInputTerm();
  LinkGfxTerm();
  LinkDrvDetach();
}
}  // namespace

void GameStartReset() {
  GameFreeBuffers();
  GameStart.autosaveArmed = 0;
  GameStart.displayUp = false;
  GameStart.logonPending = false;
  GameStart.allocationLimit = SIZE_MAX;
  GameStart.splashShowMs = 3000;
  GameStart.exitScreenMaxMs = 10000;
  GameStart.lastChar = 0;
}

// Position and size are checked apart, not their sum: on a 1024 x 768 screen a 640-wide window at
// left 1000 is kept, while one at left 1024 is replaced.
AppRect GameCheckWindowRect(const AppRect& r, int32_t screenWidth, int32_t screenHeight) {
  if (r.top >= screenHeight || r.left >= screenWidth || r.Height() > screenHeight || r.Width() > screenWidth)
    return {0, 0, 640, 480};
  return r;
}

int32_t GameInitDisplay() {
  std::fesetenv(FE_DFL_ENV);
  const DxDisplayMode desktop = DxDesktop();
  Prefs.windowRect = GameCheckWindowRect(Prefs.windowRect, static_cast<int32_t>(desktop.width),
                                         static_cast<int32_t>(desktop.height));
  DDSetup.fullScreen = Prefs.fullScreen;
  if (const int32_t rc = LinkGfxInit(); rc != 0) return rc;
  // A driver that does not attach gets one more try with the renderer started afresh; a second
  // failure returns 1 with the renderer stopped.
  if (!LinkDrvAttach()) {
    LinkGfxTerm();
    if (const int32_t rc = LinkGfxInit(); rc != 0) return rc;
    if (!LinkDrvAttach()) {
      LinkGfxTerm();
      return 1;
    }
  }
  if (const uint32_t rc = DDSetMode(Gfx.mode.width, Gfx.mode.height, Gfx.mode.bitsPerPixel, Gfx.mode.refreshHz);
      rc != 0) {
    LinkGfxTerm();
    return static_cast<int32_t>(rc);
  }
  LinkSceneSetDrawBallMode(GameColourDepth() != 8 && PrefCurrentOptions().lightedBalls ? 1 : 0);
  DDClearSurface(kFrontBuffer, 0, 0);
  LinkFontInit();
  LinkHudLoadStrings();
  GameTournamentReset();
  LinkGfxUpdateClientRect();
  LinkGfxSetViewport(1, 1);
  const int32_t required = LinkHudRequiredWidth();
  if (required > static_cast<int32_t>(desktop.width)) {
    LinkFontCreateStatus(static_cast<int32_t>(desktop.width));
    LinkGfxUpdateClientRect();
  }
  ClockReset();
  PlayInputInit();
  SndLoadSounds();
  GameStart.displayUp = true;
  return 0;
}

// Fills only the empty slots, so after a failure the buffers already obtained stay until
// GameFreeBuffers. The limit counts the bytes new in this call: at 524288 the first buffer fits,
// the second brings the total to 589824 and the result is 0. The contents are not zeroed.
uint32_t GameAllocBuffers() {
  size_t total = 0;
  for (size_t i = 0; i < kGameBufferCount; ++i) {
    if (GameStart.buffers[i]) continue;
    total += kGameBufferSizes[i];
    if (total > GameStart.allocationLimit) return 0;
    GameStart.buffers[i].reset(new (std::nothrow) std::byte[kGameBufferSizes[i]]);
    if (!GameStart.buffers[i]) return 0;
  }
  // The display list keeps its arena itself; without it every frame would be a full redraw.
  DrawListInit();
  return 1;
}

void GameFreeBuffers() {
  for (auto& buffer : GameStart.buffers) buffer.reset();
  DrawListFree();
}

// Tries the stored scene, then the default for the same kind. stored refers into Prefs, so falling
// back also changes the setting. The default paths must be filled in before the call, as GameInit
// does.
uint32_t GameReloadScene() {
  const PrefSceneKind kind = GameSceneKind();
  std::string& stored = Prefs.sceneFiles[kind];
  if (!stored.empty() && LinkSceneLoad(stored.c_str()) == 0) return 1;
  stored = GameDefaultScenePaths[kind];
  if (LinkSceneLoad(stored.c_str()) == 0) return 1;
  AppFatalErrorBox(kGameMsgNoScene);
  KeyTerm();
  return 0;
}

uint32_t GameInit() {
  GameStart.autosaveArmed = 0;
  if (!GameAllocBuffers()) {
    AppFatalErrorBox(kGameMsgNoMemory);
    return 0;
  }
  TableSceneReset();
  RandSeed();
  for (size_t i = 0; i < kDefaultScenes.size(); ++i)
    GameDefaultScenePaths[i] = (AppInstallDir / kDefaultScenes[i]).string();
  if (!GameReloadScene()) return 0;
  LinkSceneSetTexCoords();
  PlayerDbLoad();
  PrefApplyOptions();
  SndEventsInit();
  DDSetPaletteRange(0, 256, GamePalette.data());
  LinkGfxSetViewport(0, 0);
  LinkCamResetAfterSceneLoad();
  RefInitDefaults();
  KeyEndChatInput();
  COInstallBuiltInRoster();
  PlayResetAfterSceneLoad();
  PrefApplyMusic();
  LinkChatInit();
  LinkSetShooterDistances(kShooterDistanceBallRadii);
  PlayerSlotsReset();
  PlayInputSetActive(1);
  return 1;
}

// Clearing GameInitialised makes a second call harmless. Players are saved before their data is
// freed, and WM_USER_TERM goes out last, because the UI thread answers it by ending this thread
// and the program.
void GameTerm() {
  if (!GameInitialised) return;
  PlayerDbSave();
  PlayerDbFree();
  PlayerSlotsReset();
  GameInitialised = 0;
  LinkMovieTerm();
  LinkChatTerm();
  StopDisplay();
  DebugTrace(1, "GameTerm, After GfxTerm");
  LinkDrawBallFreeTextures();
  GameFreeBuffers();
  LinkHudFreeBitmaps();
  DebugTrace(1, "GameTerm, Sending WM_USER_TERM");
  AppPostWindowMessage(WM_USER_TERM, 0, 0);
}

void GameFreeAfterFailedStart() {
  StopDisplay();
  GameFreeBuffers();
}

// A key ends only the picture on show, so three pictures at 3000 ms take about nine seconds at
// most. In a window the client area is measured again after each change of the menu bar.
void GameShowSplashScreens() {
  const bool windowed = !GameFullScreen();
  MenuShowBar(false);
  if (windowed) LinkGfxUpdateClientRect();
  for (const char* picture : kSplashPictures) ShowFor(picture, GameStart.splashShowMs);
  MenuShowBar(true);
  if (windowed) {
    DDFlipToGDI();
    LinkGfxUpdateClientRect();
  }
  DDClearSurface(kFrontBuffer, 0, 0);
  DDSetPaletteRange(0, 256, GamePalette.data());
}

// Ends on the first character typed, or by itself after a while, and keeps handling the quit a window
// close may send meanwhile.
void GameShowExitScreen() {
  DDClearSurface(kFrontBuffer, 0, 0);
  LinkShowPicture(kExitPicture);
  // Cleared after the picture is up, so a character typed earlier does not end the screen. The UI
  // thread sets it on WM_CHAR.
  GameStart.lastChar = 0;
  const uint32_t start = PlatformTimeMs();
  while (GameStart.lastChar == 0 && PlatformTimeMs() - start < GameStart.exitScreenMaxMs) {
    QueueMessage message;
    if (QueuePeek(AppShell.gameQueue, &message, false) && message.message == GM_QUIT) break;
    PlatformSleepMs(1);
  }
}

// LinkGfxRestore stands last in the test, so it runs only when the window can be painted at all.
// Everything is marked dirty and redrawn before the blit, since the whole window may need new
// contents.
void GamePaint() {
  if (UiWindowMinimised() || !GameInitialised || !LinkGfxDesktopDepthOk() || !LinkGfxDesktopSizeOk() ||
      !LinkGfxRestore())
    return;
  if (GameLoop.movieMode == 0) {
    HudDirtyAll();
    LinkChatRedrawIfOpen();
    LinkHudUpdate();
    LinkSceneRepaintFrame();
    LinkGfxBlitBackToFront();
  } else {
    DDClearSurface(kFrontBuffer, 0, 0);
  }
}

void GameAskLogon() {
  if (GameStart.logonPending) return;  // one logon at a time: a drop meanwhile must not ask again
  GameStart.logonPending = true;
  PlayInputSetActive(0);
  LinkGfxRedrawOverlays();
  AppPresentByBlit = 1;
  AppSetUIPaused(1);
  AppPostWindowMessage(WM_USER_LOGON, 0, 0);
}

void GameAfterLogon() {
  GameStart.logonPending = false;
  AppPresentByBlit = 0;
  AppSetUIPaused(0);
  PlayInputSetActive(1);
  Prefs.playerName = PlayerSlotId(0) != -1 ? PlayerSlotName(0) : std::string();
  DebugTrace(1, "Logged on: \"%s\"", Prefs.playerName.c_str());
  LinkHudSetSideNames();
  HudDirtyAll();
  // The flag is tested before it is set: a 1 found here was left by an earlier run or logon, and
  // brings the offer to restore. It is written at once, so it is stored even if this run ends
  // abruptly.
  if (Prefs.gameRunning == 1) AppPostWindowMessage(WM_USER_OFFER_RESTORE, 0, 0);
  Prefs.gameRunning = 1;
  PrefWrite();
  GameStart.autosaveArmed = 1;
}
