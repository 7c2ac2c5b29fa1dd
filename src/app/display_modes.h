// Full screen or a desktop window: the display-mode menu, the switches between the two with the checks
// before them (the status panel must fit), and the renderer's restart after a change of the 3D preference.
#pragma once

#include <array>
#include <atomic>
#include <cstdint>
#include <mutex>

#include "app/prefs.h"
#include "display/dd_setup.h"
#include "platform/menu_model.h"

inline constexpr uint32_t kAppDisplayModeCommand = 10000;  // + the item's position
inline constexpr uint32_t kAppDisplayModesAsked = 32;
// Positions start after "Desktop Window" and its separator, so the rows go two beyond the modes asked for.
inline constexpr size_t kAppDisplayModeRows = kAppDisplayModesAsked + 2;
inline constexpr uint32_t kAppDialogFontTooLarge = 157;

struct AppDisplayModesState {
  std::mutex lock;
  std::array<DisplayMode, kAppDisplayModeRows> table{};  // by item position
  MenuHandle popup = kMenuNone;
};
extern AppDisplayModesState AppDisplayModes;
extern std::atomic<int32_t> AppDisplayModeIndex;  // position of the full-screen mode in use; -1 none

// UI thread. create 1 appends the popup to the menu bar; 0 empties and refills it. The popup.
MenuHandle AppBuildDisplayModeMenu(int create, const DisplayMode* modes, uint32_t count);
MenuHandle AppBuildDisplayModeMenu(int create);  // from the display's own list
DisplayMode AppDisplayModeAt(int32_t position);

// Game thread.
bool GameFullScreen();
uint32_t GameColourDepth();
PrefSceneKind GameSceneKind();
uint32_t FullScreenMode(int32_t n, int force);
uint32_t DesktopWindowMode();
void GameRestartRenderer();
