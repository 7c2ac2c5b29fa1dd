/*
 * Runs the program on the main thread, from the command line to the exit code. AppMain claims the
 * single instance, reads the preferences, opens the window and starts the game thread, then
 * repeats AppLoopTurn until a quit is posted and the window queue is empty. The two threads talk
 * through message queues, one for the window and one for the game. Boxes run nested turns of the
 * same loop, so window messages are still handled while one is open. The shutdown stops the game
 * thread first, because what may be freed afterwards depends on whether it ended.
 */
#include "app/app_main.h"

#include <cstdio>
#include <cstdlib>
#include <utility>

#include "app/display_modes.h"
#include "app/game_links.h"
#include "app/game_loop.h"
#include "app/game_messages.h"
#include "app/main_window.h"
#include "app/messages.h"
#include "app/prefs.h"
#include "app/shell.h"
#include "app/sound_warning.h"
#include "display/bmp.h"
#include "display/cd_audio.h"
#include "display/dd_setup.h"
#include "display/fonts.h"
#include "display/wc_driver.h"
#include "physics/trace.h"
#include "platform/ddraw.h"
#include "platform/pref_store.h"
#include "platform/single_instance.h"
#include "platform/system_info.h"
#include "platform/ui_box.h"
#include "platform/ui_frame.h"
#include "platform/window_host.h"
#include "platform/window_messages.h"
#include "play/keyboard.h"
#include "play/keymap.h"
#include "resources/string_table.h"
#include "platform/dialog.h"
#include "ui/dlg_framework.h"
#include "ui/dlg_logon.h"
#include "ui/player_db.h"

AppMainState AppMainLoop;

namespace {
constexpr const char* kWindowTitle = "Zandrel 2 (TM)";
constexpr uint32_t kDialogNoMemory = 326, kDialogNeedsDirectX = 368, kDialogVideoFailed = 214,
                   kDialogSoundAllocated = 369;
constexpr uint32_t kThreadStopMs = 2000;
constexpr int kMessagesPerTurn = 64;  // so a flood of posts still leaves the window its frames
constexpr int32_t kButtonOk = 1, kButtonCancel = 2;


bool IsKeyboardMessage(uint32_t message) {
  return message == WM_KEYDOWN || message == WM_KEYUP || message == WM_CHAR || message == WM_SYSKEYDOWN ||
         message == WM_SYSKEYUP || message == WM_SYSCHAR;
}

// Boxes are counted in modalDepth, while dialogs are found in the runtime's open list, so both
// must be asked.
bool ModalUp() { return AppWindow.modalDepth > 0 || !DlgRuntime.open.empty(); }

// Blocks the caller but not the program, as nested turns run until the box has an answer. If the
// program quits first there is none, and Cancel is returned. The answer is read before the handle
// is closed.
int32_t RunBox(const std::string& caption, const std::string& text, const std::vector<UiBoxButton>& buttons) {
  const int handle = UiBoxOpen(caption, text, buttons);
  ++AppWindow.modalDepth;
  AppRunModal([handle] { return UiBoxAnswer(handle).has_value(); });
  --AppWindow.modalDepth;
  const int32_t answer = UiBoxAnswer(handle).value_or(kButtonCancel);
  UiBoxClose(handle);
  return answer;
}

// The style is ignored: the box has a single OK button and its answer is dropped. The text also
// goes to stderr.
void MessageBox(uint32_t textId, uint32_t captionId, AppBoxStyle) {
  const std::string text(ResLoadString(textId)), caption(ResLoadString(captionId));
  std::fprintf(stderr, "Zandrel 2: %s\n", text.c_str());
  RunBox(caption.empty() ? "Zandrel 2" : caption, text, {{"OK", kButtonOk}});
}

void OpenHost() {
  AppShell.host.messageBox = MessageBox;
  DlgConnectShell();
  // Passing false keeps the resume rule from running inside a dialog's own loop.
  DlgRuntime.pump = [] { AppLoopTurn(false); };
  DlgLogon.quit = [] { AppWindow.logonQuit = true; };
  // The capture copies the handler installed so far before the assignment replaces it, so the
  // wrapper forwards to that one and does not call itself.
  AppShell.host.dialogBox = [run = AppShell.host.dialogBox](uint16_t templateId, DlgProcedure proc, intptr_t param) {
    DebugTrace(1, "dialog %u shown", templateId);
    const int32_t result = run(templateId, proc, param);
    DebugTrace(1, "dialog %u closed: %d", templateId, result);
    return result;
  };
  AppShell.host.enableMenuBarItem = [](int32_t position, bool enable) { MenuEnableAt(kMenuBar, position, enable); };
  AppShell.host.isForeground = [] { return AppActive != 0; };
  AppShell.host.mainWindowRect = [] {
    const UiPlacement p = UiWindowPlacement();
    return AppRect{p.left, p.top, p.right, p.bottom};
  };
  AppShell.host.screenRect = [] {
    const DxDisplayMode d = DxDesktop();
    return AppRect{0, 0, static_cast<int32_t>(d.width), static_cast<int32_t>(d.height)};
  };
}

// A request without a path only raises the window. The path is stored before the message is
// posted, so the handler finds it; a second request replaces a path not yet taken.
void ServeOtherInstances() {
  const auto request = SingleInstancePoll();
  if (!request) return;
  UiRaiseWindow();
  if (request->path.empty()) return;
  AppMainLoop.handoffPath = request->path;
  AppPostWindowMessage(WM_USER_LOAD_HANDOFF, 0, 0);
}

// The game thread is asked to stop; one that does not end in time is left to the end of the process.
void StopGameThread() {
  if (!AppMainLoop.gameThread.thread.joinable()) return;
  AppPostGameMessage(GM_QUIT, 0, 0);
  AppGameThreadWaitMs(kThreadStopMs);
}

// Result -2 selects the DirectX dialog, and other values the video one.
void ShowStartFailure(int32_t result) {
  PlayInputSetActive(0);
  const uint32_t dialog = result == -2 ? kDialogNeedsDirectX : kDialogVideoFailed;
  std::fprintf(stderr, "Zandrel 2: %s\n",
               dialog == kDialogNeedsDirectX
                   ? "Zandrel 2 requires DirectX 5 to run.  Please install DirectX 5 and try again.  Aborting Zandrel 2."
                   : "A problem was encountered while trying to initialize your video hardware.  Aborting Zandrel 2.");
  AppShell.host.dialogBox(static_cast<uint16_t>(dialog), DlgAcknowledgeProc, 0);
}

void CloseWindow() {
  UiFrameClose();
  WindowHostClose();
}
}  // namespace

// A path of exactly 4095 characters is accepted; one of 4096 is reported and dropped, and the
// program starts as if none were given.
std::string AppCommandLineFileOf(int argc, const char* const* argv) {
  if (argc < 2 || !argv[1]) return {};
  const std::string file = argv[1];
  if (file.size() > kAppPathMax) {
    std::fprintf(stderr, "Zandrel 2: the file named on the command line is too long; starting without it\n");
    return {};
  }
  return file;
}

std::filesystem::path AppUserDataDir() {
  std::filesystem::path dir;
  // A relative XDG_DATA_HOME is passed over, as the XDG rules call for an absolute path. Without a
  // usable HOME either, the temporary folder serves.
  if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg == '/') dir = xdg;
  else if (const char* home = std::getenv("HOME"); home && *home) dir = std::filesystem::path(home) / ".local/share";
  else dir = std::filesystem::temp_directory_path();
  dir /= "zandrel2";
  std::error_code ec;
  // The error code form does not throw when the folder cannot be made; the path is returned all
  // the same.
  std::filesystem::create_directories(dir, ec);
  return dir;
}

void AppDispatchWindowMessage(const QueueMessage& m) {
  // The game thread's first report is answered with the order to set up the display, so that setup
  // waits until this loop is running. It is handled ahead of the keyboard filter and does not
  // reach the window procedure.
  if (m.message == GM_THREAD_STARTED) {
    AppPostGameMessage(GM_INIT_DISPLAY, 0, 0);
    return;
  }
  // While a dialog or box is up the keyboard is its own, as it has the focus.
  if (ModalUp() && IsKeyboardMessage(m.message)) return;
  AppWndProc(m.message, m.w, m.l);
}

// Input state, client size and menu state are refreshed before events are pumped and messages
// dispatched, so the handlers work with this turn's values. A handler may open a dialog and so
// enter this function again.
void AppLoopTurn(bool topLevel) {
  UiSetUserHasInput(AppUIPaused || Keyboard.chatTyping || ModalUp(), ModalUp());
  const DDRect client = DxWindowClientRect(kDxMainWindow);
  DlgRuntime.mainWidth = client.right - client.left;
  DlgRuntime.mainHeight = client.bottom - client.top;
  UiSetFullScreenMenu((DDBufferMode & kDDBufferFlipChain) != 0);
  if (!AppWindow.windowCreating) AppWndProc(WM_SETCURSOR, 0, 0);
  WindowHostPump();
  UiFrameFinish();
  ServeOtherInstances();
  QueueMessage message;
  for (int i = 0; i < kMessagesPerTurn && QueuePeek(AppShell.windowQueue, &message, true); ++i) {
    AppDispatchWindowMessage(message);
    if (topLevel) AppResumeIfPending();
  }
}

// The condition is tested before each turn, so one that already holds runs none.
void AppRunModal(const std::function<bool()>& done) {
  while (!done() && !AppWindow.quitPosted) AppLoopTurn(false);
}

// True also when no thread was started. After a timeout the flag stays set, and the shutdown then
// skips freeing what the thread may still use.
bool AppGameThreadWaitMs(uint32_t ms) {
  if (!AppMainLoop.gameThread.thread.joinable()) return true;
  if (ThreadWaitExitMs(AppMainLoop.gameThread, ms)) return true;
  AppMainLoop.gameThreadLeftBehind = true;
  return false;
}

// The exchange leaves the stored path empty, so each handed-over file is delivered once.
std::string AppTakeHandoffPath() { return std::exchange(AppMainLoop.handoffPath, std::string()); }

int AppMain(int argc, const char* const* argv) {
  AppShellReset();
  AppWindowReset();
  AppMainLoop.commandLineFile = AppCommandLineFileOf(argc, argv);
  if (!PrefGetInstallPath()) AppInstallDir = std::filesystem::current_path();
  const std::filesystem::path userData = AppUserDataDir();
  AppShell.autosavePath = userData / "zd_save.zdx";
  Bmp.screenshotFolder = userData;
  PlayerDbSetFolder(userData);

  const std::filesystem::path instanceFolder = SingleInstanceFolder();
  switch (SingleInstanceAcquire(instanceFolder)) {
    case InstanceRole::First: break;
    case InstanceRole::Second:
      // The second instance passes on its file, or an empty path that just raises the first one's
      // window, and ends with 0 even when the hand-over fails.
      if (!SingleInstanceHandOff(instanceFolder, AppMainLoop.commandLineFile))
        std::fprintf(stderr, "Zandrel 2 is already running; it did not take the request\n");
      return 0;
    case InstanceRole::Failed:
      std::fprintf(stderr, "Zandrel 2: cannot use %s to make sure only one game runs\n", instanceFolder.c_str());
      return 1;
  }
  // Checked only where the platform reports a figure; the limit of 12582912 bytes is 12 MiB.
  if (const auto memory = PlatformAvailableMemory(); memory && *memory < kAppMemoryNeeded) {
    std::fprintf(stderr, "Zandrel 2: Not enough memory is available.  Try closing all other applications that are "
                         "running.  Aborting Zandrel 2.\n");
    SingleInstanceRelease();
    return 1;
  }

  // While this is set, AppLoopTurn sends no cursor messages, which matters if a box runs the loop
  // during the set-up.
  AppWindow.windowCreating = true;
  KeyMapInit();
  if (PrefStore.file.empty()) PrefStoreSetPath(PrefStoreDefaultPath());
  // The preferences must be read first, as they hold the window's size. Each failure from here on
  // undoes the steps already taken before returning 1.
  if (!PrefRead() || !WindowHostOpen(kWindowTitle, Prefs.windowRect.Width(), Prefs.windowRect.Height())) {
    KeyMapFree();
    SingleInstanceRelease();
    return 1;
  }
  OpenHost();
  // Frame events are queued for a later turn, but a popup about to open is handled at once.
  if (!UiFrameOpen([](uint32_t m, uintptr_t w, intptr_t l) { AppPostWindowMessage(m, w, l); },
                   [](MenuHandle popup) { AppWndProc(WM_INITMENUPOPUP, static_cast<uintptr_t>(popup), 0); })) {
    CloseWindow();
    KeyMapFree();
    SingleInstanceRelease();
    return 1;
  }
  AppBuildMenu();
  AppInitKeyMapMenuTexts();
  AppShell.desktopWidth = static_cast<int32_t>(DxDesktop().width);
  PrefSetOptions(PrefCurrentOptions());
  AppFindVideoCD();
  AppWindow.windowCreating = false;

  // Set before the thread starts, so the thread cannot find it still false.
  AppShell.gameThreadRunning = true;
  ThreadStart(AppMainLoop.gameThread, [] { GameThread(); });
  WC_LoadVXD();

  // Phase 1: until the game thread reports the display.
  while (AppWindow.initResult == 0 && !AppWindow.quitPosted) AppLoopTurn(false);
  // The result is 0 while waiting, positive once the display is up and negative on failure. A quit
  // during the wait skips the failure dialog and goes on to the normal shutdown.
  if (AppWindow.initResult <= 0 && !AppWindow.quitPosted) {
    ShowStartFailure(AppWindow.initResult);
    StopGameThread();
    WC_UnLoadVXD();
    if (!AppMainLoop.gameThreadLeftBehind) KeyMapFree();
    CDClose();
    CloseWindow();
    SingleInstanceRelease();
    // Ends without running static destructors, as the remaining thread may still use those
    // objects.
    if (AppMainLoop.gameThreadLeftBehind) std::_Exit(1);
    return 1;
  }
  if (!AppWindow.quitPosted) {
    if (AppSoundDeviceAllocated()) AppShell.host.dialogBox(kDialogSoundAllocated, DlgAcknowledgeProc, 0);
    AppBuildDisplayModeMenu(1);
    LinkDlgUpdateMenuBar();
    const std::string& file = AppMainLoop.commandLineFile;
    // Posted ahead of GM_INIT so that the splash comes first. A file that was named but does not
    // exist gives neither splash nor path.
    if (file.empty()) AppPostGameMessage(GM_SPLASH, 0, 0);
    AppPostPathMessage(GM_INIT, 0, !file.empty() && AppFileExists(file) ? std::filesystem::path(file) : std::filesystem::path());
  }

  // Phase 2: until the quit, once what was posted before it has been handled.
  for (;;) {
    QueueMessage pending;
    // This peek leaves the message in the queue for the next turn. With 150 messages waiting at
    // the quit and 64 handled per turn, it takes three more turns to leave.
    if (AppWindow.quitPosted && !QueuePeek(AppShell.windowQueue, &pending, false)) break;
    AppLoopTurn(true);
  }

  StopGameThread();
  WC_UnLoadVXD();
  if (!AppMainLoop.gameThreadLeftBehind) KeyMapFree();
  // Written after the game thread was told to stop and given up to two seconds, so changes it
  // makes while ending can still be saved.
  PrefWrite();
  CDClose();
  if (!AppMainLoop.gameThreadLeftBehind) FontFreeAll();
  CloseWindow();
  SingleInstanceRelease();
  // A game thread still running may use what the process would now free: end without freeing.
  if (AppMainLoop.gameThreadLeftBehind) std::_Exit(0);
  return 0;
}
