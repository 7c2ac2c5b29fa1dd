/*
 * Builds the display mode menu and carries out the switches between full-screen modes and the
 * desktop window. A menu position is also the index into the mode table, so a chosen row leads
 * straight to its mode; the table's lock covers rebuilding and reading. A switch first makes sure
 * the status panel fits, then changes the mode, moves the check mark and reloads the scene if the
 * colour depth changed. GameRestartRenderer takes the graphics and the driver down and up again,
 * reporting failures by window message.
 */
#include "app/display_modes.h"

#include <cstdio>

#include "app/game_links.h"
#include "app/game_loop.h"
#include "app/game_start.h"
#include "app/messages.h"
#include "app/shell.h"
#include "display/dd_access.h"
#include "display/gfx.h"
#include "display/palette.h"
#include "physics/trace.h"
#include "play/keyboard.h"
#include "render/renderer_binding.h"
#include "render/view.h"
#include "resources/string_table.h"

AppDisplayModesState AppDisplayModes;
std::atomic<int32_t> AppDisplayModeIndex{-1};

namespace {
constexpr uint32_t kStringDisplayModes = 82, kStringDesktopWindow = 83;
constexpr int32_t kButtonNewFont = 1037;


// 16-bit modes qualify on any renderer, 8-bit ones only without the hardware renderer. The shape
// must be exactly 4:3: 800 x 600 gives 0.75 and passes, 1280 x 1024 gives 0.8 and is dropped. The
// comparison can be exact because 0.75 has an exact binary form.
bool Offered(const DisplayMode& m) {
  if (m.bitsPerPixel != 16 && !(m.bitsPerPixel == 8 && !DrvFlags.hwRendererInUse)) return false;
  if (m.width < 640) return false;
  return static_cast<double>(m.height) / static_cast<double>(m.width) == 0.75;
}

// A listed mode without a refresh rate matches whatever rate was requested.
bool IsRequested(const DisplayMode& m) {
  return m.width == Gfx.mode.width && m.height == Gfx.mode.height && m.bitsPerPixel == Gfx.mode.bitsPerPixel &&
         (m.refreshHz == 0 || m.refreshHz == Gfx.mode.refreshHz);
}

std::string ModeText(const DisplayMode& m) {
  char text[64];
  if (m.refreshHz != 0)
    std::snprintf(text, sizeof text, "%ux%u %u bpp %u Hz", m.width, m.height, m.bitsPerPixel, m.refreshHz);
  else
    std::snprintf(text, sizeof text, "%ux%u %u bpp", m.width, m.height, m.bitsPerPixel);
  return text;
}

// Clearing comes first, so the row stays checked when both positions are the same.
void MoveCheck(int32_t from, int32_t to) {
  const MenuHandle popup = AppDisplayModes.popup;
  MenuCheckAt(popup, from, false);
  MenuCheckAt(popup, to, true);
}

// After a change of colour depth the scene of the other kind is loaded.
bool ReloadForDepth(uint32_t depthBefore) {
  // GameColourDepth knows only 8 and 16, so a change between 15 and 16 bits needs no reload.
  if (GameColourDepth() == depthBefore) return true;
  LinkSceneSetTexCoords();
  if (!GameReloadScene()) return false;
  LinkSceneBuildShadeRamps();
  DDSetPaletteRange(0, 256, GamePalette.data());
  return true;
}

// Asks for a smaller status font until the panel fits width; false on Cancel.
bool FitPanel(uint32_t width) {
  // The required width is asked for again on each pass, since the font dialog may have changed it.
  while (width < static_cast<uint32_t>(LinkHudRequiredWidth())) {
    if (AppAskDialog(kAppDialogFontTooLarge) != kButtonNewFont) return false;
    AppFontDialog();
  }
  return true;
}
}  // namespace

MenuHandle AppBuildDisplayModeMenu(int create, const DisplayMode* modes, uint32_t count) {
  // Held for the whole rebuild, so AppDisplayModeAt cannot read a half-filled table.
  std::lock_guard<std::mutex> guard(AppDisplayModes.lock);
  if (create || AppDisplayModes.popup == kMenuNone) {
    AppDisplayModes.popup = MenuCreatePopup();
    MenuAppendPopup(kMenuBar, AppDisplayModes.popup, std::string(ResLoadString(kStringDisplayModes)));
  } else {
    MenuDeleteAll(AppDisplayModes.popup);
  }
  const MenuHandle popup = AppDisplayModes.popup;
  // Rows that get no mode, such as the desktop row and the separator, keep width 0, which
  // FullScreenMode takes as no such row.
  AppDisplayModes.table.fill(DisplayMode{});
  AppDisplayModeIndex = -1;
  // With these two entries the first mode lands at position 2; with a separate 3D device it lands
  // at 0. Positions are therefore read from the menu rather than counted from the mode list.
  if (!DrvFlags.separate3DDevice) {
    MenuAppendItem(popup, kAppDisplayModeCommand + MenuItemCount(popup), std::string(ResLoadString(kStringDesktopWindow)));
    MenuAppendSeparator(popup);
  }
  for (uint32_t i = 0; i < count && i < kAppDisplayModesAsked; ++i) {
    if (!Offered(modes[i])) continue;
    const int32_t position = MenuItemCount(popup);
    MenuAppendItem(popup, kAppDisplayModeCommand + static_cast<uint32_t>(position), ModeText(modes[i]));
    AppDisplayModes.table[static_cast<size_t>(position)] = modes[i];
    if (IsRequested(modes[i])) AppDisplayModeIndex = position;
  }
  // The wanted full-screen mode is not on offer, so the preference falls back to a 640 x 480
  // window. This also keeps -1 from being used as the row to check.
  if (Prefs.fullScreen && AppDisplayModeIndex < 0) {
    Prefs.fullScreen = 0;
    Prefs.windowRect = {0, 0, 640, 480};
  }
  MenuCheckAt(popup, Prefs.fullScreen ? AppDisplayModeIndex.load() : 0, true);
  return popup;
}

// Enumerates before the other overload takes the lock; taking it here as well would deadlock, as
// the mutex is not recursive.
MenuHandle AppBuildDisplayModeMenu(int create) {
  std::array<DisplayMode, kAppDisplayModesAsked> modes{};
  const uint32_t count = DDEnumDisplayModes(modes.data(), kAppDisplayModesAsked);
  return AppBuildDisplayModeMenu(create, modes.data(), count);
}

// A position outside the table gives an empty mode of width 0 rather than an error.
DisplayMode AppDisplayModeAt(int32_t position) {
  std::lock_guard<std::mutex> guard(AppDisplayModes.lock);
  if (position < 0 || static_cast<size_t>(position) >= kAppDisplayModeRows) return {};
  return AppDisplayModes.table[static_cast<size_t>(position)];
}

bool GameFullScreen() { return DDSetup.fullScreen != 0; }
// The depth the display runs at (windowed, the desktop's), which the scene and the renderer follow.
uint32_t GameColourDepth() { return ViewState.bitDepth == 8 ? 8 : 16; }

// An 8-bit depth decides first; the Direct3D question only matters at 16 bits.
PrefSceneKind GameSceneKind() {
  if (GameColourDepth() == 8) return kPrefScene8Bit;
  return LinkDirect3DScene() ? kPrefSceneDirect3D : kPrefScene16Bit;
}

uint32_t FullScreenMode(int32_t n, int force) {
  const bool wasFullScreen = GameFullScreen();
  const uint32_t depthBefore = GameColourDepth();
  DebugTrace(1, "FullScreenMode **********************************");
  // A negative n takes the mode held in Gfx.mode instead of a menu row.
  const DisplayMode mode = n >= 0 ? AppDisplayModeAt(n)
                                  : DisplayMode{Gfx.mode.width, Gfx.mode.height, Gfx.mode.bitsPerPixel, Gfx.mode.refreshHz};
  if (mode.width == 0) return 0;  // no such row
  // A forced switch asks nothing: the status font is made for the new width and the window is
  // told. Otherwise the user may cancel, and nothing has been switched yet.
  if (force) {
    LinkFontCreateStatus(static_cast<int32_t>(mode.width));
    AppPostWindowMessage(WM_USER_MODE_FORCED, 0, 0);
  } else if (!FitPanel(mode.width)) {
    return 0;
  }
  // The switch marks the game as up; a switch before start-up must not.
  const uint32_t wasUp = GameInitialised;
  const bool switched = LinkGfxFullScreenMode(mode.width, mode.height, mode.bitsPerPixel, mode.refreshHz);
  GameInitialised = wasUp;
  if (!switched) return 0;
  // Coming from the desktop window, the check mark sits on row 0 and not on the remembered mode.
  MoveCheck(wasFullScreen ? AppDisplayModeIndex.load() : 0, n);
  AppDisplayModeIndex = n;
  return ReloadForDepth(depthBefore) ? 1 : 0;
}

uint32_t DesktopWindowMode() {
  if (!GameFullScreen()) return 0;
  const uint32_t depthBefore = GameColourDepth();
  DebugTrace(1, "DesktopWindowMode ++++++++++++++++++++++++++++++");
  const int32_t required = LinkHudRequiredWidth();
  // The current mode is itself too narrow for the panel, so it is set again by force, which makes
  // a font for its width. The game stays full screen and the answer is 1.
  if (static_cast<int32_t>(Gfx.mode.width) < required) {
    Prefs.fullScreen = 0;
    FullScreenMode(AppDisplayModeIndex, 1);
    return 1;
  }
  if (static_cast<int32_t>(DDSetup.desktopWidth) < required) {
    // The dialog is drawn by the desktop, so the desktop's surface has to be showing before the
    // question is asked.
    DDRestoreAndFlipToGDI();
    // Only a pause made here is lifted again, so one set by others survives. If the game was
    // halted while the dialog was up, the pause stays on.
    const bool wasPaused = AppUIPaused != 0 || AppHalted != 0;
    if (!wasPaused) {
      AppUIPaused = 1;
      PlayInputSetActive(0);
    }
    const bool fits = FitPanel(DDSetup.desktopWidth);
    if (!wasPaused && !AppHalted) {
      PlayInputSetActive(1);
      AppUIPaused = 0;
    }
    if (!fits) return 0;
  }
  const uint32_t wasUp = GameInitialised;
  const bool switched = LinkGfxWindowMode();
  GameInitialised = wasUp;
  if (!switched) return 0;
  MoveCheck(AppDisplayModeIndex, 0);
  if (!ReloadForDepth(depthBefore)) return 0;
  LinkFontApplyStatus(1, 0);
  return 1;
}

// The graphics go down before the driver is detached and come up before it is attached again. The
// depth, menu, cue model and scene follow once the mode is set.
void GameRestartRenderer() {
  DebugTrace(1, "GM_PREFERENCES: shutting down");
  LinkGfxTerm();
  DebugTrace(1, "GM_PREFERENCES: closing driver");
  LinkDrvDetach();
  DebugTrace(1, "GM_PREFERENCES: reinitializing gfx");
  if (LinkGfxInit() != 0) AppPostWindowMessage(WM_USER_INIT_RESULT, 0, -1);
  DebugTrace(1, "GM_PREFERENCES: reattaching driver");
  // A failed attach gets one more try on freshly started graphics; a second failure shuts them
  // down and posts -1, the value AppMain treats as a failed start.
  if (!LinkDrvAttach()) {
    LinkGfxTerm();
    if (LinkGfxInit() != 0) AppPostWindowMessage(WM_USER_INIT_RESULT, 0, -1);
    if (!LinkDrvAttach()) {
      LinkGfxTerm();
      AppPostWindowMessage(WM_USER_INIT_RESULT, 0, -1);
    }
  }
  DebugTrace(1, "GM_PREFERENCES: setting the mode");
  if (DDSetMode(Gfx.mode.width, Gfx.mode.height, Gfx.mode.bitsPerPixel, Gfx.mode.refreshHz) != 0) {
    LinkGfxTerm();
    AppPostWindowMessage(WM_USER_INIT_RESULT, 0, -1);
  }
  AppPostWindowMessage(WM_USER_MODE_MENU, 0, 0);
  DebugTrace(1, "GM_PREFERENCES: reinitializing cuestick");
  LinkSceneLoadCueModel();
  if (!GameReloadScene()) AppPostWindowMessage(WM_USER_INIT_RESULT, 0, -1);
  LinkSceneSetTexCoords();
}
