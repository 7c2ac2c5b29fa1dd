// Modal requests that either thread may make, the pause of the game for the UI, the game thread's message
// post, and the shell's small helpers. On the UI thread a request runs at once; on the game thread it is
// posted to the main window and, when an answer is needed, the game thread waits for it.
#pragma once

#include "platform/message_queue.h"
#include "platform/thread_sync.h"
#include "ui/dlg_framework.h"

#include <atomic>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <thread>
#include <vector>

// Flags written by both threads.
extern std::atomic<uint32_t> AppUIPaused;       // the UI holds control: no game input, no computer shot
extern std::atomic<uint32_t> AppPresentByBlit;  // frames are blitted so that menus and dialogs stay visible
extern std::atomic<uint32_t> AppHalted;         // the window is minimised
extern std::atomic<uint32_t> AppResumePending;  // the UI loop is to resume the game after this message
extern std::atomic<uint32_t> AppUIWaiting;      // the game thread waits for a UI request
extern std::atomic<uint32_t> AppActive;         // the main window is active and not minimised
extern std::atomic<int32_t> AppDialogResult;    // result of the last dialog run for a request

extern std::filesystem::path AppInstallDir;  // the installed data; set at start-up

extern AutoResetEvent AppUIDoneEvent;      // the UI has answered a request
extern AutoResetEvent AppGameParkedEvent;  // the game thread has parked for the call-shot drawing
extern AutoResetEvent AppSyncDoneEvent;    // the call-shot drawing is done: the parked game thread goes on
extern AutoResetEvent AppMessageDoneEvent; // set after a game message that asks for it

enum class AppBoxStyle : uint8_t { Ok, IconExclamation, IconHand };

inline constexpr uint32_t kAppCaptionWarning = 58174;
inline constexpr uint32_t kAppCaptionError = 102;
inline constexpr uint32_t kAppCaptionFatalError = 103;

struct AppRect {
  int32_t left = 0, top = 0, right = 0, bottom = 0;
  int32_t Width() const { return right - left; }
  int32_t Height() const { return bottom - top; }
  bool operator==(const AppRect&) const = default;
};

// What the UI side offers the shell: the window host and the dialog runner fill it in; tests script it.
struct AppUIHost {
  std::function<void(uint32_t textId, uint32_t captionId, AppBoxStyle style)> messageBox = [](auto...) {};
  // Runs a dialog to its end; returns its result, -1 when it could not be shown.
  std::function<int32_t(uint16_t templateId, DlgProcedure proc, intptr_t param)> dialogBox = [](auto...) {
    return -1;
  };
  std::function<void()> redrawWindow = [] {};      // the whole window with its children, at once
  std::function<void()> invalidateWindow = [] {};  // the whole window, at the next paint
  std::function<bool()> isForeground = [] { return true; };
  std::function<void(DlgWindow* dialog, int32_t controlId, bool enable)> enableDialogItem = [](auto...) {};
  std::function<void(int32_t position, bool enable)> enableMenuBarItem = [](auto...) {};
  std::function<void()> drawMenuBar = [] {};
  std::function<AppRect()> mainWindowRect = [] { return AppRect{0, 0, 640, 480}; };
  std::function<AppRect()> screenRect = [] { return AppRect{0, 0, 640, 480}; };
  std::function<AppRect(DlgWindow* dialog)> dialogRect = [](auto...) { return AppRect{}; };
  std::function<void(DlgWindow* dialog, const AppRect& rect)> moveDialog = [](auto...) {};
  std::function<void(int32_t x, int32_t y)> setCursorPos = [](auto...) {};
};

struct AppShellState {
  AppUIHost host;
  std::thread::id uiThread;                 // recorded by AppShellReset on the UI thread
  std::atomic<bool> gameThreadRunning{false};
  MessageQueue gameQueue;                   // messages to the game thread
  MessageQueue windowQueue;                 // messages to the main window
  // Set by a dialog operation that paused the game, so that it asks for the resume afterwards.
  std::atomic<uint32_t> showDialogPaused{0}, showDialogParamPaused{0}, askDialogPaused{0},
      askDialogParamPaused{0}, showDialogProcPaused{0}, askDialogProcPaused{0};
  std::atomic<int32_t> desktopWidth{640};   // recorded at start-up, the width the font chooser may use
  std::filesystem::path autosavePath;       // set at start-up
  std::filesystem::path videoCDRoot;        // the CD root movie paths are built from; empty: none
};
extern AppShellState AppShell;

// Back to the starting state, with the calling thread as the UI thread and a host that shows nothing.
void AppShellReset();

void AppWarningBox(uint32_t id);
void AppWarningBoxIcon(uint32_t id);
void AppErrorBox(uint32_t id);
void AppFatalErrorBox(uint32_t id);
void AppShowDialog(uint32_t id);
void AppShowDialogParam(uint32_t id, intptr_t param);
int32_t AppAskDialog(uint32_t id);
int32_t AppAskDialogParam(uint32_t id, intptr_t param);
void AppShowDialogProc(uint32_t id, DlgProcedure proc);
int32_t AppAskDialogProc(uint32_t id, DlgProcedure proc);
void AppFontDialog();

// The UI side of a request posted by the game thread: runs it and answers a waiting one.
// false when the message is not a request.
bool AppHandleWindowRequest(const QueueMessage& message);

// After each message the UI loop dispatches: performs a resume that was asked for.
void AppResumeIfPending();

inline constexpr int32_t kAppPostDropped = -1;
// 1 when posted; 0 when there is no game thread yet; kAppPostDropped after 20 failed attempts.
int32_t AppPostGameMessage(uint32_t message, uintptr_t w, intptr_t l);

// A message to the main window from either thread; false when its queue is full.
bool AppPostWindowMessage(uint32_t message, uintptr_t w, intptr_t l);

// A menu command for the main window, as if chosen from the menu: 1 when posted.
int32_t AppPostMenuCommand(int32_t id, intptr_t l);

void AppSetUIPaused(uint32_t paused);
void AppHalt();
void AppUnhalt();
uint32_t AppIsUIThread();
uint32_t AppFileExists(const std::filesystem::path& path);
void AppAutosave();
void AppEnableDlgItem(DlgWindow* dialog, int32_t controlId, bool enable);
void AppEnableMenuBar(uint32_t grey);

// Where a dialog goes and where the cursor is put (its centre).
struct AppPlacement {
  AppRect rect;
  int32_t cursorX = 0, cursorY = 0;
};
AppPlacement AppCenterPlacement(const AppRect& reference, const AppRect& screen, const AppRect& dialog, int32_t dx,
                                int32_t dy);
AppPlacement AppScaledPlacement(const AppRect& reference, const AppRect& screen, const AppRect& dialog,
                                double fraction, int32_t fixedW, int32_t fixedH);
void AppCenterDialog(DlgWindow* dialog, int32_t dx, int32_t dy);
void AppPlaceDialog(DlgWindow* dialog, double fraction, int32_t fixedW, int32_t fixedH);
void AppPlaceDialogScaled(DlgWindow* dialog, double fraction, int32_t fixedW, int32_t fixedH);

// Whether the movies are under root (a disc or the install folder's video folder).
bool AppVideoCDAt(const std::filesystem::path& root);
// Keeps the first of roots holding the movie folder as the CD root, else the last one tried. Always 1.
uint32_t AppFindVideoCDIn(const std::vector<std::filesystem::path>& roots);
uint32_t AppFindVideoCD();

// The call-shot drawing: the UI parks the game thread, draws, then lets it go on.
bool AppSyncParkGame();     // UI thread; false when the game thread could not be asked
void AppSyncReleaseGame();  // UI thread
void AppSyncHoldGame();     // game thread, for GM_SYNC
