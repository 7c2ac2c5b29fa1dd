// The shell's calls into the other subsystems (camera, display, renderer and scene, dialogs, computer
// opponent, movies), gathered in one place so that the shell's own modules name none of them directly.
// The Direct3D-scene flag is always clear: no Direct3D renderer exists here.
#pragma once

#include <cstdint>
#include <string>

#include "ui/dlg_framework.h"

// The camera after a scene load, and the two stored views.
void LinkCamResetAfterSceneLoad();
void LinkCamStoreUserView();       // the current camera as the momentary user view
void LinkCamStoreAdversaryView();  // the current camera as the adversary shooting view
void LinkSetShooterDistances(double ballRadii);

// The display: Gfx layer, status panel, fonts, chat console.
int32_t LinkGfxInit();  // 0 or an error code
void LinkGfxTerm();
bool LinkGfxRestore();
void LinkGfxRedrawOverlays();
void LinkGfxUpdateClientRect();
bool LinkGfxDesktopDepthOk();
bool LinkGfxDesktopSizeOk();
bool LinkGfxFullScreenMode(uint32_t width, uint32_t height, uint32_t bitsPerPixel, uint32_t refreshHz);
bool LinkGfxWindowMode();
void LinkGfxSetViewport(int whole, int clear);
void LinkGfxBlitBackToFront();
void LinkHudUpdate();
void LinkHudDrawPlayers();
void LinkHudSetSideNames();
void LinkHudSetColors();
void LinkHudLoadStrings();
void LinkHudFreeBitmaps();
int32_t LinkHudRequiredWidth();  // the status panel's required client width
void LinkFontInit();
void LinkFontCreateStatus(int32_t width);
void LinkFontApplyStatus(uintptr_t widen, intptr_t choice);
void LinkFontApplyChat(intptr_t choice);
void LinkChatInit();
void LinkChatTerm();
void LinkChatDraw();
void LinkChatOpen();
void LinkChatClose();
void LinkChatOnChar(intptr_t l, uint32_t character);
void LinkChatRelayout();
void LinkChatRedrawIfOpen();
// The splash and exit pictures: false when the picture could not be shown (the file is missing or bad).
bool LinkShowPicture(const char* fileName);

// The renderer library and the scene.
bool LinkDrvAttach();  // false when no renderer library attaches
void LinkDrvDetach();
int32_t LinkSceneLoad(const char* path);  // 0 loaded, 1 failed, 2 wrong colour depth
void LinkSceneRenderFrame();
void LinkSceneRepaintFrame();
void LinkSceneSetDrawBallMode(int perPixel);
void LinkSceneSetTableColour();
void LinkSceneApplyTableOption();
void LinkSceneBuildShadeRamps();
void LinkSceneSetTexCoords();
void LinkSceneLoadCueModel();
void LinkDrawBallFreeTextures();
bool LinkDirect3DScene();  // the renderer's Direct3D-scene flag

// The dialogs.
void LinkDlgUpdateMenuBar();
bool LinkDlgSelectOpponent();
bool LinkDlgLogonSecondPlayer();

// The computer opponent and the movies.
void LinkCOThink(int32_t mode);
void LinkCOSelectPlayer();
uint32_t LinkMovieStart(uint32_t id);    // the movie mode; 0 none
uint32_t LinkMovieTick(uint32_t key);
void LinkMovieCommand(uint32_t command);
void LinkMovieOnActivate(uint32_t active);
void LinkMovieRequestStop();
void LinkMovieTerm();

// The game set-up record: copied into the match at a match start; its table values for the table options.
void LinkApplyGameSetup();
// The second side's name on the status panel.
void LinkSetSecondSideName(const char* name);
// A slot's player record gets a new name.
void LinkRenamePlayerSlot(int slot, const char* name);

// The file browser, the Video Controller and the remapper.
enum class LinkBrowse : uint8_t { Open, Save, Scene };
bool LinkBrowseFile(LinkBrowse kind, std::string& path);  // false: nothing chosen
void LinkOpenVideoController();
void LinkPostToVideoController(uint32_t command);
void LinkEnableVideoControl(bool enable);
void LinkPostRemapKey(intptr_t key);  // to the remapper's key-capture dialog
