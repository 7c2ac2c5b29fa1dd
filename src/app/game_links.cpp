/*
 * Forwards the shell's requests to the camera, display, scene, dialog, opponent and movie modules,
 * converting argument types and turning integer results into what the shell tests. Where one call
 * is not enough the extra step is added here, such as refreshing the view after a camera reset or
 * rebuilding the panel's bitmaps after a scene load. The set-up and name functions write straight
 * into shared records: RefMatch, Hud and PlayerDb. The file browser function chooses its filters
 * from the state of the match.
 */
#include "app/game_links.h"

#include "app/app_main.h"
#include "app/prefs.h"
#include "app/shell.h"
#include "display/bmp.h"
#include "display/chat.h"
#include "display/fonts.h"
#include "display/gfx.h"
#include "display/hud.h"
#include "display/hud_texts.h"
#include "movie/movie_driver.h"
#include "opponent/roster.h"
#include "opponent/turn.h"
#include "play/camera_moves.h"
#include "referee/match_state.h"
#include "render/ball_pixels.h"
#include "render/balls.h"
#include "render/cue_mesh.h"
#include "render/cue_model.h"
#include "render/frame.h"
#include "render/renderer_binding.h"
#include "render/scene_file.h"
#include "render/scene_post_load.h"
#include "render/view.h"
#include "ui/dlg_file_browser.h"
#include "ui/dlg_framework.h"
#include "ui/dlg_game_setup.h"
#include "ui/dlg_keymap.h"
#include "ui/dlg_logon.h"
#include "ui/dlg_opponent.h"
#include "ui/dlg_small.h"
#include "ui/dlg_video_controller.h"
#include "ui/player_db.h"

#include <mutex>
#include <string>

void LinkCamResetAfterSceneLoad() {
  CamResetAfterSceneLoad();
  ViewRefresh();
}
void LinkCamStoreUserView() { CamStoreUserView(); }
void LinkCamStoreAdversaryView() { CamStoreAdversaryView(); }
void LinkSetShooterDistances(double ballRadii) { CamSetShooterDistances(ballRadii); }

int32_t LinkGfxInit() { return static_cast<int32_t>(GfxInit()); }
void LinkGfxTerm() { GfxTerm(); }
bool LinkGfxRestore() { return GfxRestore() != 0; }
void LinkGfxRedrawOverlays() { GfxRedrawOverlays(); }
void LinkGfxUpdateClientRect() { GfxUpdateClientRect(); }
bool LinkGfxDesktopDepthOk() { return GfxDesktopDepthOk() != 0; }
bool LinkGfxDesktopSizeOk() { return GfxDesktopSizeOk() != 0; }
bool LinkGfxFullScreenMode(uint32_t width, uint32_t height, uint32_t bitsPerPixel, uint32_t refreshHz) {
  return GfxFullScreenMode(width, height, bitsPerPixel, refreshHz) != 0;
}
bool LinkGfxWindowMode() { return GfxWindowMode() != 0; }
void LinkGfxSetViewport(int updateView, int noOffset) { GfxSetViewport(updateView, noOffset); }
void LinkGfxBlitBackToFront() { GfxBlitBackToFront(); }
void LinkHudUpdate() { HudUpdate(); }
void LinkHudDrawPlayers() { HudDrawPlayers(); }
void LinkHudSetSideNames() { HudSetSideNames(); }
void LinkHudSetColors() { HudSetColors(); }
void LinkHudLoadStrings() { HudLoadStrings(); }
void LinkHudFreeBitmaps() { HudFreeBitmaps(); }
int32_t LinkHudRequiredWidth() { return Hud.m.requiredWidth; }
void LinkFontInit() { FontInit(); }
void LinkFontCreateStatus(int32_t width) { FontCreateStatus(width); }
// Both values come straight from a message. The second is the address of a GdiLogFont, so the font
// record must still exist when this runs.
void LinkFontApplyStatus(uintptr_t widen, intptr_t choice) {
  FontApplyStatus(static_cast<int32_t>(widen), reinterpret_cast<const GdiLogFont*>(choice));
}
void LinkFontApplyChat(intptr_t choice) { FontApplyChat(reinterpret_cast<const GdiLogFont*>(choice)); }
void LinkChatInit() { ChatInit(); }
void LinkChatTerm() { ChatTerm(); }
void LinkChatDraw() { ChatDraw(); }
void LinkChatOpen() { ChatOpen(); }
void LinkChatClose() { ChatClose(); }
void LinkChatOnChar(intptr_t l, uint32_t character) { ChatOnChar(static_cast<uint32_t>(l), character); }
void LinkChatRelayout() { ChatRelayout(); }
void LinkChatRedrawIfOpen() { ChatSetDirty(); }
// The pictures are made with the other data, so they are read from the install folder.
bool LinkShowPicture(const char* fileName) {
  BmpImage image;
  if (!BmpLoadFile(AppInstallDir / fileName, &image)) return false;
  // A depth of 8 bits or less means a palette display, where the picture shares its entries with
  // the system colours; at 16 bits the step is skipped.
  if (ViewState.bitDepth < 9) BmpReserveSystemColors(&image);
  BmpDrawCentered(&image);
  return true;
}

// The renderer is attached for the depth of the current mode, so the mode has to be set before
// this call.
bool LinkDrvAttach() { return DrvAttach(Gfx.mode.bitsPerPixel) != nullptr; }
void LinkDrvDetach() { DrvDetach(); }
// The panel's pictures are fitted to the palette a scene brings, so they are made after each load.
int32_t LinkSceneLoad(const char* path) {
  const int32_t result = SceneLoad(path);
  // A result of 1 or 2 skips the bitmaps and goes back to the caller unchanged.
  if (result == 0) HudCreateBitmaps();
  return result;
}
void LinkSceneRenderFrame() { SceneRenderFrame(); }
void LinkSceneRepaintFrame() { SceneRepaintFrame(); }
void LinkSceneSetDrawBallMode(int perPixel) { SceneSetDrawBallMode(perPixel); }
void LinkSceneSetTableColour() { SceneSetTableColour(); }
// The choice is read from Prefs at the time of the call, so a new one must be stored there first.
void LinkSceneApplyTableOption() { SceneApplyTableOption(static_cast<int32_t>(Prefs.tableChoice)); }
void LinkSceneBuildShadeRamps() { SceneBuildShadeRamps(); }
void LinkSceneSetTexCoords() { SceneSetTexCoords(); }
void LinkSceneLoadCueModel() { SceneLoadCueModel(); }
void LinkDrawBallFreeTextures() { DrawBallFreeTextures(); }
bool LinkDirect3DScene() { return false; }

void LinkDlgUpdateMenuBar() { DlgUpdateMenuBar(); }
// Only a result of 1 counts as a choice, while the logon below accepts any positive result; zero
// and negative values are false in both.
bool LinkDlgSelectOpponent() { return DlgSelectOpponent(RefMatch.gameType) == 1; }
bool LinkDlgLogonSecondPlayer() { return DlgLogonSecondPlayer() > 0; }

void LinkCOThink(int32_t mode) { COThink(mode); }
void LinkCOSelectPlayer() { COSelectPlayer(); }
uint32_t LinkMovieStart(uint32_t id) { return MovieStart(static_cast<int32_t>(id)); }
// The caller's key is dropped here. The result becomes the loop's movie mode, so 0 ends the movie
// there.
uint32_t LinkMovieTick(uint32_t) { return MovieTick(); }
void LinkMovieCommand(uint32_t command) { MovieCommand(command); }
void LinkMovieOnActivate(uint32_t active) { MovieOnActivate(active); }
void LinkMovieRequestStop() { MovieRequestStop(); }
void LinkMovieTerm() { MovieTerm(); }

// Copies the values, so later edits of GameSetup reach the match only through another call. It has
// to run before the balls are racked, because the rack is chosen by RefMatch.gameType. The race
// and the points target are narrowed to 16 bits and keep their value only up to 32767.
void LinkApplyGameSetup() {
  RefMatch.playMode = static_cast<RefPlayMode>(GameSetup.playMode);
  RefMatch.gameType = static_cast<RefGameType>(GameSetup.gameType);
  RefMatch.eightBallRules = static_cast<RefEightBallRules>(GameSetup.eightBallRules);
  RefMatch.game.race = static_cast<int16_t>(GameSetup.race);
  RefMatch.game.pointsTarget = static_cast<int16_t>(GameSetup.pointsTarget);
}
void LinkSetSecondSideName(const char* name) {
  // A longer name is cut to kHudNameMax characters; a shorter one is kept whole.
  Hud.sideNames[1] = std::string(name).substr(0, kHudNameMax);
  HudDirtyAll();
}
// A name the player file cannot hold leaves the record as it is.
void LinkRenamePlayerSlot(int slot, const char* name) {
  const std::string renamed(name);
  // The length counts bytes, not letters. The test stands before both writes, so a name that is
  // too long changes neither the record nor the slot's copy.
  if (renamed.size() > kPlayerNameMaxBytes) return;
  PlayerDbEdit(PlayerSlotId(slot), [&](PlayerRecord& record) { record.name = renamed; });
  std::lock_guard lock(PlayerDb.lock);
  // The name is held twice, in the player's record and in the slot table, and both must change
  // together. The mask keeps the index at 0 or 1, so slot 2 would land on 0.
  PlayerDb.slots[static_cast<size_t>(slot & 1)].name = renamed;
}

// Builds the request for the kind asked for, then runs the dialog. The caller's path is written
// only after a choice, so a cancelled dialog leaves it as it was.
bool LinkBrowseFile(LinkBrowse kind, std::string& path) {
  DlgFileRequest request;
  if (kind == LinkBrowse::Scene) {
    request.filters = {{"8-bit Scene Files (*_8.scn)", "*_8.scn"}, {"16-bit Scene Files (*_16.scn)", "*_16.scn"},
                       {"Direct3D Scene Files (*_d3d.scn)", "*_d3d.scn"}};
    request.folder = AppInstallDir;
  } else if (kind == LinkBrowse::Open) {
    // Each entry is a label and its pattern; semicolons join several patterns into one entry.
    request.filters = {{"Game, Trick Shot, Tournament Files (*.zdg; *.zdp; *.zdt)", "*.zdg;*.zdp;*.zdt"},
                       {"Game Files (*.zdg)", "*.zdg"}, {"Trick Shot Files (*.zdp)", "*.zdp"},
                       {"Tournament Files (*.zdt)", "*.zdt"}};
    request.folder = AppUserDataDir();
  } else {
    // A tournament is saved as one, a position set up without a referee as a trick shot, anything else as a game.
    request.save = true;
    // The tournament flag is tested first and so wins over the play mode, even for a match without
    // a referee.
    if (RefMatch.tournamentActive) request.filters = {{"Tournament Files (*.zdt)", "*.zdt"}};
    else if (RefMatch.playMode == kRefNoReferee) request.filters = {{"Trick Shot Files (*.zdp)", "*.zdp"}};
    else request.filters = {{"Game Files (*.zdg)", "*.zdg"}};
    request.folder = AppUserDataDir();
  }
  if (!DlgBrowseFile(request)) return false;
  path = request.chosen.string();
  return true;
}
void LinkOpenVideoController() { DlgVideoControllerOpen(); }
void LinkPostToVideoController(uint32_t command) { DlgVideoControllerPress(static_cast<int32_t>(command)); }
void LinkEnableVideoControl(bool enable) { DlgVideoControllerEnableTryShot(enable); }
void LinkPostRemapKey(intptr_t key) { DlgRemapKeyReceived(static_cast<KeyCode>(key)); }
