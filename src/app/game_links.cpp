#include "app/game_links.h"

#include "app/app_main.h"
#include "app/shell.h"
#include "display/dd_setup.h"
#include "display/gfx.h"
#include "referee/match_state.h"
#include "render/renderer_binding.h"
#include "render/scene_file.h"
#include "ui/dlg_file_browser.h"
#include "ui/dlg_framework.h"
#include "ui/dlg_game_setup.h"
#include "ui/dlg_logon.h"

int32_t LinkCallShotRequest = 0;

void LinkCamResetAfterSceneLoad() {}
void LinkCamStoreUserView() {}
void LinkCamStoreAdversaryView() {}
void LinkSetShooterDistances(double) {}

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

bool LinkDrvAttach() { return DrvAttach(Gfx.mode.bitsPerPixel) != nullptr; }
void LinkDrvDetach() { DrvDetach(); }
int32_t LinkSceneLoad(const char* path) { return SceneLoad(path); }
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

// The procedures the dialog layer has so far; the others answer as acknowledgements.
DlgProcedure LinkDialogProc(uint16_t templateId) {
  switch (templateId) {
    case 181: return DlgLogonProc;
    case 154: return DlgGameSetupProc;
    case 153: case 213: case 216: case 327: case 364: case 366: return DlgDecisionProc;
    default: return DlgAcknowledgeProc;
  }
}
void LinkDlgUpdateMenuBar() { DlgUpdateMenuBar(); }
bool LinkDlgSelectOpponent() { return true; }
bool LinkDlgLogonSecondPlayer() { return DlgLogonSecondPlayer() > 0; }
void LinkDlgCloseCallShot() {}

void LinkCOThink(int32_t) {}
void LinkCOSelectPlayer() {}
uint32_t LinkMovieStart(uint32_t) { return 0; }
uint32_t LinkMovieTick(uint32_t) { return 0; }
void LinkMovieCommand(uint32_t) {}
void LinkMovieOnActivate(uint32_t) {}
void LinkMovieRequestStop() {}
void LinkMovieTerm() {}

void LinkApplyGameSetup() {
  RefMatch.playMode = static_cast<RefPlayMode>(GameSetup.playMode);
  RefMatch.gameType = static_cast<RefGameType>(GameSetup.gameType);
  RefMatch.eightBallRules = static_cast<RefEightBallRules>(GameSetup.eightBallRules);
  RefMatch.game.race = static_cast<int16_t>(GameSetup.race);
  RefMatch.game.pointsTarget = static_cast<int16_t>(GameSetup.pointsTarget);
}
void LinkSetSecondSideName(const char*) {}
void LinkRenamePlayerSlot(int, const char*) {}

bool LinkBrowseFile(LinkBrowse kind, std::string& path) {
  DlgFileRequest request;
  if (kind == LinkBrowse::Scene) {
    request.filters = {{"8-bit Scene Files (*_8.scn)", "*_8.scn"}, {"16-bit Scene Files (*_16.scn)", "*_16.scn"},
                       {"Direct3D Scene Files (*_d3d.scn)", "*_d3d.scn"}};
    request.folder = AppInstallDir;
  } else if (kind == LinkBrowse::Open) {
    request.filters = {{"Game, Trick Shot, Tournament Files (*.zdg; *.zdp; *.zdt)", "*.zdg;*.zdp;*.zdt"},
                       {"Game Files (*.zdg)", "*.zdg"}, {"Trick Shot Files (*.zdp)", "*.zdp"},
                       {"Tournament Files (*.zdt)", "*.zdt"}};
    request.folder = AppUserDataDir();
  } else {
    request.save = true;
    request.filters = {{"Game Files (*.zdg)", "*.zdg"}};
    request.folder = AppUserDataDir();
  }
  if (!DlgBrowseFile(request)) return false;
  path = request.chosen.string();
  return true;
}
void LinkShowHelp(const char*) {}
void LinkOpenVideoController() {}
void LinkPostToVideoController(uint32_t) {}
void LinkEnableVideoControl(bool) {}
void LinkPostRemapKey(intptr_t) {}
