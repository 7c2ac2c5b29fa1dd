#include "app/game_links.h"

#include "display/dd_setup.h"
#include "display/gfx.h"

int32_t LinkPlayState = 0;
int32_t LinkCallShotRequest = 0;
uint8_t LinkComputerShotPending = 0;

namespace {
int32_t PlayStack[16];
int PlayStackDepth = 0;
}  // namespace

int32_t LinkPlayStateStep(int32_t state, uint32_t) { return state; }
void LinkPlayStatePush(int32_t state) {
  if (PlayStackDepth < 16) PlayStack[PlayStackDepth++] = state;
}
int32_t LinkPlayStatePop(int32_t fallback) { return PlayStackDepth > 0 ? PlayStack[--PlayStackDepth] : fallback; }
void LinkPlayBeginTurn() {}
void LinkPlayEndOfShotStep() {}
void LinkPlayResetAfterSceneLoad() {}
void LinkCueReset() {}
void LinkCamViewSwapIn() {}
void LinkCamViewSwapBack() {}
void LinkCamResetAfterSceneLoad() {}
void LinkCamStoreUserView() {}
void LinkCamStoreAdversaryView() {}
void LinkSetShooterDistances(double) {}
bool LinkOverheadMoving() { return false; }
void LinkCamOverheadStep() {}

// The display object alone, until the Gfx layer starts the whole display.
int32_t LinkGfxInit() { return DDInit() == 0 ? 0 : 1; }
void LinkGfxTerm() { DDTerm(); }
bool LinkGfxRestore() { return true; }
void LinkGfxRedrawOverlays() {}
// The client area as the window reports it, until the Gfx layer keeps it.
void LinkGfxUpdateClientRect() { Gfx.clientRect = DxWindowClientRect(kDxMainWindow); }
bool LinkGfxDesktopDepthOk() { return true; }
bool LinkGfxDesktopSizeOk() { return true; }
bool LinkGfxFullScreenMode(uint32_t, uint32_t, uint32_t, uint32_t) { return false; }
bool LinkGfxWindowMode() { return false; }
void LinkGfxSetViewport(int, int) {}
void LinkGfxBlitBackToFront() {}
void LinkHudUpdate() {}
void LinkHudDrawPlayers() {}
void LinkHudSetSideNames() {}
void LinkHudSetColors() {}
void LinkHudLoadStrings() {}
void LinkHudFreeBitmaps() {}
int32_t LinkHudRequiredWidth() { return 0; }
void LinkFontInit() {}
void LinkFontCreateStatus(int32_t) {}
void LinkFontApplyStatus(uintptr_t, intptr_t) {}
void LinkFontApplyChat(intptr_t) {}
void LinkChatInit() {}
void LinkChatTerm() {}
void LinkChatDraw() {}
void LinkChatOpen() {}
void LinkChatClose() {}
void LinkChatOnChar(intptr_t, uint32_t) {}
void LinkChatRelayout() {}
void LinkChatRedrawIfOpen() {}
bool LinkShowPicture(const char*) { return false; }

bool LinkDrvAttach() { return true; }
void LinkDrvDetach() {}
int32_t LinkSceneLoad(const char*) { return 0; }
void LinkSceneRenderFrame() {}
void LinkSceneRepaintFrame() {}
void LinkSceneSetDrawBallMode(int) {}
void LinkSceneSetTableColour() {}
void LinkSceneApplyTableOption() {}
void LinkSceneBuildShadeRamps() {}
void LinkSceneSetTexCoords() {}
void LinkSceneLoadCueModel() {}
void LinkDrawBallFreeTextures() {}
bool LinkDirect3DScene() { return false; }

DlgProcedure LinkDialogProc(uint16_t) { return DlgAcknowledgeProc; }
void LinkDlgUpdateMenuBar() {}
bool LinkDlgSelectOpponent() { return true; }
bool LinkDlgLogonSecondPlayer() { return true; }
void LinkDlgCloseCallShot() {}

void LinkCOThink(int32_t) {}
void LinkCOSelectPlayer() {}
uint32_t LinkMovieStart(uint32_t) { return 0; }
uint32_t LinkMovieTick(uint32_t) { return 0; }
void LinkMovieCommand(uint32_t) {}
void LinkMovieOnActivate(uint32_t) {}
void LinkMovieRequestStop() {}
void LinkMovieTerm() {}

void LinkApplyGameSetup() {}
void LinkSetSecondSideName(const char*) {}
void LinkRenamePlayerSlot(int, const char*) {}
uint8_t LinkReplayBlocked = 0;

bool LinkBrowseFile(LinkBrowse, std::string&) { return false; }
void LinkShowHelp(const char*) {}
void LinkOpenVideoController() {}
void LinkPostToVideoController(uint32_t) {}
void LinkEnableVideoControl(bool) {}
void LinkPostRemapKey(intptr_t) {}
