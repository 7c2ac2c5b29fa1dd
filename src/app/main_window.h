// The main window's procedure on the UI thread: it forwards the window events that concern the display to
// the game thread, keeps the keyboard from the menus while the game has control, runs every menu command
// and every referee decision, and serves the requests the game thread posts to the window.
#pragma once

#include <array>
#include <atomic>
#include <cstdint>

#include "platform/menu_model.h"

// Menu command ids.
enum AppMenuCommand : uint32_t {
  IDM_LOAD_GAME = 40001, IDM_SAVE_GAME = 40002, IDM_PREFS_GAME = 40003, IDM_EXIT = 40005, IDM_QUIT_MATCH = 40006,
  IDM_CHANGE_TURN = 40007, IDM_MISCALL = 40008, IDM_RESIGN_GAME = 40009, IDM_DRAW_GAME = 40010,
  IDM_KIBITZ = 40024, IDM_SPOT_POCKET_BALLS = 40025, IDM_ABOUT = 40023, IDM_NEW_GAME = 40028, IDM_DEMO = 40030,
  IDM_HELP_TOPICS = 40038, IDM_STATUS_FONT = 40041, IDM_VIDEO_STATS = 40042, IDM_RETURN_TO_VIDEO = 40118,
  IDM_CHAT_FONT = 40131, IDM_CD_CONTROL = 40132, IDM_RETURN_TO_GAME = 40133, IDM_LOAD_SCENE = 40134,
  IDM_KEY_REMAPPER = 40136, IDM_PLAYER_STATS = 40137, IDM_SET_ADVERSARY_VIEW = 40139, IDM_SET_USER_VIEW = 40140,
  IDM_CALL_SHOT = 40143, IDM_PUSH_OUT = 40144, IDM_CALLED_SAFETY = 40145, IDM_TOURNAMENT_SETUP = 40146,
  IDM_TOURNAMENT_DRAW_SHEET = 40152, IDM_RETURN_TO_GAME_ESC = 40183, IDM_SPOT_LOWEST = 40184,
};

struct AppWindowState {
  uint32_t pauseTimeMs = 0;              // AppPauseTimeMs
  std::atomic<int32_t> initResult{0};    // AppInitResult: 1 success, negative error, 0 waiting
  bool windowCreating = false;           // AppWindowCreating
  bool videoControllerOpen = false;      // AppVideoController
  bool quitPosted = false;               // PostQuitMessage: the loops end once the queue is empty
  bool logonQuit = false;                // the first logon's Quit was chosen
  int modalDepth = 0;                    // nested modal loops running now
  std::array<MenuHandle, 5> popups{};    // File, Options, Preferences, Videos, Help
};
extern AppWindowState AppWindow;

void AppWindowReset();

// The menu bar with its five popups; the display-mode popup is appended after the display came up.
void AppBuildMenu();
// Each key action with a menu command shows its key after its item's own text.
void AppInitKeyMapMenuTexts();

intptr_t AppWndProc(uint32_t message, uintptr_t w, intptr_t l);
void initPopUpMenu(MenuHandle menu);
int32_t AppNewGame();
void AppPostQuit();
