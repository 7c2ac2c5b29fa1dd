/*
 * Puts message boxes, dialogs and the font chooser on the UI thread, whichever thread asks for
 * them. A call from another thread becomes a request in the window queue; AppHandleWindowRequest
 * later makes the same call on the UI thread and, for requests that wait, sets AppUIDoneEvent. The
 * game is paused around this UI: boxes restore it themselves, while dialogs raise AppResumePending
 * and leave the resume to AppResumeIfPending. The rest halts and unhalts the program, parks the
 * game thread, works out where dialogs go and looks for the video CD. AppShellReset must run on
 * the UI thread, because it records the calling thread as that one.
 */
#include "app/shell.h"

#include "app/game_files.h"
#include "app/game_loop.h"
#include "app/messages.h"
#include "display/cd_audio.h"
#include "display/dd_access.h"
#include "display/dd_setup.h"
#include "display/gfx.h"
#include "display/fonts.h"
#include "physics/trace.h"
#include "platform/system_info.h"
#include "platform/time.h"
#include "play/keyboard.h"

#include <cmath>
#include <fstream>

std::atomic<uint32_t> AppUIPaused{0};
std::atomic<uint32_t> AppPresentByBlit{0};
std::atomic<uint32_t> AppHalted{0};
std::atomic<uint32_t> AppResumePending{0};
std::atomic<uint32_t> AppUIWaiting{0};
std::atomic<uint32_t> AppActive{0};
// RunDialog stores the result before the request is answered, so a thread waiting on
// AppUIDoneEvent finds it here when it wakes.
std::atomic<int32_t> AppDialogResult{0};

std::filesystem::path AppInstallDir;

// Each event releases one wait per signal, so a signal nobody waited for would let the next wait
// through at once. AppShellReset drains them for that reason.
AutoResetEvent AppUIDoneEvent;
AutoResetEvent AppGameParkedEvent;
AutoResetEvent AppSyncDoneEvent;
AutoResetEvent AppMessageDoneEvent;

AppShellState AppShell;

namespace {

// Twenty tries with a sleep before all but the first: a full queue holds the caller for 19 x 100
// ms, about 1.9 seconds, before the message is given up.
constexpr int kPostAttempts = 20;
constexpr uint32_t kPostRetryMs = 100;

bool FullScreen() { return (DDBufferMode & kDDBufferFlipChain) != 0; }

// A message box (or the font chooser, which behaves as one) on the UI thread, paused for the UI unless it
// already was. flipToGdi: bring the GDI surface forward in full screen.
void RunAsMessageBox(bool flipToGdi, const std::function<void()>& show) {
  // Remembered before showing, so a box opened over an already paused game leaves the pause to
  // whoever set it.
  const bool wasPaused = AppUIPaused != 0;
  if (!wasPaused) {
    if (flipToGdi && FullScreen()) DDRestoreAndFlipToGDI();
    PlayInputSetActive(0);
    AppUIPaused = 1;
    AppPresentByBlit = 1;
  }
  show();
  // If the program was halted while the box was up, the pause and the inactive input stay in
  // place.
  if (!wasPaused && !AppHalted) {
    PlayInputSetActive(1);
    AppUIPaused = 0;
    AppPresentByBlit = 0;
  }
}

// The plain warning and error boxes bring the GDI surface forward only once the game is initialised.
void RunMessageBox(uint32_t id, uint32_t caption, AppBoxStyle style, bool flipOnlyOnceInitialised) {
  RunAsMessageBox(!flipOnlyOnceInitialised || GameInitialised,
                  [&] { AppShell.host.messageBox(id, caption, style); });
}

// Raising ownPause records that this kind of dialog made the pause. Only the holder of that mark
// asks for a resume when the dialog ends.
void PauseForDialog(std::atomic<uint32_t>& ownPause) {
  ownPause = 1;
  AppPresentByBlit = 1;
  PlayInputSetActive(0);
  AppSetUIPaused(1);
}

int32_t RunDialog(std::atomic<uint32_t>& ownPause, uint32_t id, DlgProcedure proc, intptr_t param) {
  if (FullScreen()) DDRestoreAndFlipToGDI();
  // For a request from an active game thread the pause is already in place and ownPause already
  // raised, so this is skipped and the exchange below still finds the mark.
  if (!AppUIPaused && !AppHalted) PauseForDialog(ownPause);
  const int32_t result = AppShell.host.dialogBox(static_cast<uint16_t>(id), proc, param);
  AppDialogResult = result;
  // Reads and clears the mark in one step, so one pause leads to one resume. The game is not
  // resumed here, only scheduled for AppResumeIfPending.
  if (ownPause.exchange(0)) AppResumePending = 1;
  return result;
}

// A request that the UI could not be told of must not leave the game paused by it.
bool PostRequest(uint32_t message, uintptr_t w, intptr_t l, std::atomic<uint32_t>* ownPause) {
  // A single try. Boxes pass a null ownPause because they take their pause on the UI thread, so
  // there is none to give back.
  if (QueuePost(AppShell.windowQueue, {message, w, l})) return true;
  DebugTrace(1, "UI request 0x%x could not be posted", message);
  if (ownPause && ownPause->exchange(0)) AppResumePending = 1;
  return false;
}

// The waiting flag goes up before the post, so an answer that comes first cannot leave it set.
bool PostRequestAndWait(uint32_t message, uintptr_t w, intptr_t l, std::atomic<uint32_t>* ownPause) {
  AppUIWaiting = 1;
  // Without a posted request no answer will come, so waiting here would block the thread for good.
  if (!PostRequest(message, w, l, ownPause)) {
    AppUIWaiting = 0;
    return false;
  }
  EventWait(AppUIDoneEvent);
  return true;
}

// Returns without waiting for the dialog. An active game is paused before the post, so it does not
// run on until the UI thread reaches the request; otherwise RunDialog decides about the pause.
void ShowDialogRequest(std::atomic<uint32_t>& ownPause, uint32_t message, uint32_t id, intptr_t l) {
  if (AppActive) PauseForDialog(ownPause);
  PostRequest(message, id, l, &ownPause);
}

int32_t AskDialogRequest(std::atomic<uint32_t>& ownPause, uint32_t message, uint32_t id, intptr_t l) {
  if (AppActive) PauseForDialog(ownPause);
  // The result is read only after the answer has arrived; -1 stands for a request that could not
  // be posted.
  return PostRequestAndWait(message, id, l, &ownPause) ? AppDialogResult.load() : -1;
}

void AnswerRequest() {
  // Lowered before the signal: once awake, the other thread may post again and raise the flag, and
  // a late clear would wipe out that new request's flag.
  AppUIWaiting = 0;
  EventSet(AppUIDoneEvent);
}

void Place(DlgWindow* dialog, const AppPlacement& placement) {
  AppShell.host.moveDialog(dialog, placement.rect);
  AppShell.host.setCursorPos(placement.cursorX, placement.cursorY);
}

// Dialogs are placed relative to the main window, or to the whole screen while the program is
// halted.
AppRect PlacementReference() { return AppHalted ? AppShell.host.screenRect() : AppShell.host.mainWindowRect(); }

}  // namespace

void AppShellReset() {
  for (auto* flag : {&AppUIPaused, &AppPresentByBlit, &AppHalted, &AppResumePending, &AppUIWaiting, &AppActive,
                     &AppShell.showDialogPaused, &AppShell.showDialogParamPaused, &AppShell.askDialogPaused,
                     &AppShell.askDialogParamPaused, &AppShell.showDialogProcPaused, &AppShell.askDialogProcPaused})
    *flag = 0;
  AppDialogResult = 0;
  // A wait of 0 ms returns at once and consumes any signal left over from earlier use.
  for (auto* event : {&AppUIDoneEvent, &AppGameParkedEvent, &AppSyncDoneEvent, &AppMessageDoneEvent})
    EventWaitMs(*event, 0);
  AppShell.host = AppUIHost{};
  AppShell.uiThread = std::this_thread::get_id();
  AppShell.gameThreadRunning = false;
  QueueClear(AppShell.gameQueue);
  QueueClear(AppShell.windowQueue);
  AppShell.desktopWidth = 640;
  AppShell.autosavePath.clear();
  AppShell.videoCDRoot.clear();
}

void AppWarningBox(uint32_t id) {
  // From another thread the call returns once the box has been closed, or straight away, with no
  // box shown, if the post fails.
  if (AppIsUIThread()) RunMessageBox(id, kAppCaptionWarning, AppBoxStyle::Ok, true);
  else PostRequestAndWait(WM_USER_WARNING_BOX, id, 0, nullptr);
}

void AppWarningBoxIcon(uint32_t id) {
  // The 1 in the last parameter is what makes AppHandleWindowRequest pick this variant over the
  // plain box; the error boxes use the same scheme.
  if (AppIsUIThread()) RunMessageBox(id, kAppCaptionWarning, AppBoxStyle::IconExclamation, false);
  else PostRequestAndWait(WM_USER_WARNING_BOX, id, 1, nullptr);
}

void AppErrorBox(uint32_t id) {
  if (AppIsUIThread()) RunMessageBox(id, kAppCaptionError, AppBoxStyle::Ok, true);
  else PostRequestAndWait(WM_USER_ERROR_BOX, id, 0, nullptr);
}

void AppFatalErrorBox(uint32_t id) {
  if (AppIsUIThread()) RunMessageBox(id, kAppCaptionFatalError, AppBoxStyle::IconHand, false);
  else PostRequestAndWait(WM_USER_ERROR_BOX, id, 1, nullptr);
}

void AppShowDialog(uint32_t id) {
  if (AppIsUIThread()) RunDialog(AppShell.showDialogPaused, id, DlgAcknowledgeProc, 0);
  else ShowDialogRequest(AppShell.showDialogPaused, WM_USER_SHOW_DIALOG, id, 0);
}

// A parameter of 0 travels as "no parameter", so on the game thread it is the plain request, whose own
// pause flag the UI side then clears.
void AppShowDialogParam(uint32_t id, intptr_t param) {
  if (AppIsUIThread()) RunDialog(AppShell.showDialogParamPaused, id, DlgAcknowledgeProc, param);
  else if (param == 0) AppShowDialog(id);
  else ShowDialogRequest(AppShell.showDialogParamPaused, WM_USER_SHOW_DIALOG, id, param);
}

int32_t AppAskDialog(uint32_t id) {
  if (AppIsUIThread()) return RunDialog(AppShell.askDialogPaused, id, DlgAcknowledgeProc, 0);
  return AskDialogRequest(AppShell.askDialogPaused, WM_USER_ASK_DIALOG, id, 0);
}

int32_t AppAskDialogParam(uint32_t id, intptr_t param) {
  if (AppIsUIThread()) return RunDialog(AppShell.askDialogParamPaused, id, DlgAcknowledgeProc, param);
  // A 0 arrives on the UI side as the plain request, which runs AppAskDialog and clears
  // askDialogPaused. The pause must therefore be marked in that flag, or it would never be lifted.
  if (param == 0) return AppAskDialog(id);
  return AskDialogRequest(AppShell.askDialogParamPaused, WM_USER_ASK_DIALOG, id, param);
}

void AppShowDialogProc(uint32_t id, DlgProcedure proc) {
  // The procedure's address travels in the message's last parameter and is cast back in
  // AppHandleWindowRequest.
  if (AppIsUIThread()) RunDialog(AppShell.showDialogProcPaused, id, proc, 0);
  else ShowDialogRequest(AppShell.showDialogProcPaused, WM_USER_SHOW_DIALOG_PROC, id, reinterpret_cast<intptr_t>(proc));
}

int32_t AppAskDialogProc(uint32_t id, DlgProcedure proc) {
  if (AppIsUIThread()) return RunDialog(AppShell.askDialogProcPaused, id, proc, 0);
  return AskDialogRequest(AppShell.askDialogProcPaused, WM_USER_ASK_DIALOG_PROC, id,
                          reinterpret_cast<intptr_t>(proc));
}

void AppFontDialog() {
  if (AppIsUIThread()) RunAsMessageBox(true, [] { FontChooseStatus(0, AppShell.desktopWidth); });
  else PostRequestAndWait(WM_USER_FONT_DIALOG, 0, 0, nullptr);
}

// Must run on the UI thread; elsewhere the calls below would post the request again instead of
// showing anything. Returns false for messages that are not UI requests, so the caller can deal
// with them.
bool AppHandleWindowRequest(const QueueMessage& m) {
  const auto id = static_cast<uint32_t>(m.w);
  const auto proc = reinterpret_cast<DlgProcedure>(m.l);
  switch (m.message) {
    case WM_USER_SHOW_DIALOG:
      m.l != 0 ? AppShowDialogParam(id, m.l) : AppShowDialog(id);
      // Show requests return without an answer because nobody waits for them. Signalling here
      // would leave AppUIDoneEvent set, and the next ask would return before its dialog had been
      // shown.
      return true;
    case WM_USER_SHOW_DIALOG_PROC:
      AppShowDialogProc(id, proc);
      return true;
    case WM_USER_ASK_DIALOG:
      m.l != 0 ? AppAskDialogParam(id, m.l) : AppAskDialog(id);
      break;
    case WM_USER_ASK_DIALOG_PROC:
      AppAskDialogProc(id, proc);
      break;
    case WM_USER_ERROR_BOX:
      m.l == 1 ? AppFatalErrorBox(id) : AppErrorBox(id);
      break;
    case WM_USER_WARNING_BOX:
      m.l == 1 ? AppWarningBoxIcon(id) : AppWarningBox(id);
      break;
    case WM_USER_FONT_DIALOG:
      AppFontDialog();
      break;
    default:
      return false;
  }
  AnswerRequest();
  return true;
}

void AppResumeIfPending() {
  // The exchange lets one caller act on a pending resume; further calls do nothing until another
  // dialog ends.
  if (!AppResumePending.exchange(0)) return;
  AppPresentByBlit = 0;
  AppSetUIPaused(0);
  AppPostGameMessage(GM_RESUME, 0, 0);
}

// Gives 1 when posted, 0 when no game thread runs and kAppPostDropped when every try failed.
// Callers must compare with 1 rather than test for non-zero.
int32_t AppPostGameMessage(uint32_t message, uintptr_t w, intptr_t l) {
  if (!AppShell.gameThreadRunning) return 0;
  for (int attempt = 0; attempt < kPostAttempts; ++attempt) {
    if (attempt > 0) PlatformSleepMs(kPostRetryMs);
    if (QueuePost(AppShell.gameQueue, {message, w, l})) return 1;
  }
  DebugTrace(1, "!!!!!!!!! PostThreadMessage Failed !!!!!!!!!!");
  return kAppPostDropped;
}

bool AppPostWindowMessage(uint32_t message, uintptr_t w, intptr_t l) {
  return QueuePost(AppShell.windowQueue, {message, w, l});
}

int32_t AppPostMenuCommand(int32_t id, intptr_t l) {
  return QueuePost(AppShell.windowQueue, {WM_COMMAND, static_cast<uintptr_t>(id), l}) ? 1 : 0;
}

void AppSetUIPaused(uint32_t paused) {
  // Flipping and redrawing happen only on a change of state, so repeated calls with the same value
  // cost nothing.
  if (AppUIPaused == paused) return;
  if (paused) {
    DDFlipToGDI();
    AppUIPaused = 1;
  } else {
    AppShell.host.redrawWindow();
    AppUIPaused = 0;
  }
}

void AppHalt() {
  DebugTrace(1, "**** HALT");
  AppHalted = 1;
  AppShell.host.invalidateWindow();
  CDSuspend(1);
}

void AppUnhalt() {
  // Stays halted, with the CD still suspended, until the program is in the foreground.
  if (!AppShell.host.isForeground()) return;
  DebugTrace(1, "**** UNHALT");
  AppHalted = 0;
  CDResume(1);
}

uint32_t AppIsUIThread() { return std::this_thread::get_id() == AppShell.uiThread ? 1 : 0; }

// Only a regular file counts: opening a pipe or a device named on the command line would block or worse.
uint32_t AppFileExists(const std::filesystem::path& path) {
  // With an error code the check reports a missing or unreachable path as "not a regular file"
  // instead of throwing. The open that follows makes sure the file can also be read.
  std::error_code ec;
  if (!std::filesystem::is_regular_file(path, ec)) return 0;
  std::ifstream in(path, std::ios::binary);
  return in.is_open() ? 1 : 0;
}

void AppAutosave() { GameFileSave(AppShell.autosavePath); }

void AppEnableDlgItem(DlgWindow* dialog, int32_t controlId, bool enable) {
  AppShell.host.enableDialogItem(dialog, controlId, enable);
}

void AppEnableMenuBar(uint32_t grey) {
  // Position 3 is left out, so that menu keeps its state whatever is asked. The bar is redrawn
  // once, after all the changes.
  for (int32_t position : {0, 1, 2, 4, 5}) AppShell.host.enableMenuBarItem(position, grey == 0);
  AppShell.host.drawMenuBar();
}

// Centres the dialog on reference, keeps it on the screen, then shifts it by dx and dy. A 300 x
// 200 dialog over a window at (100, 100) of 640 x 480 goes to x = 100 + 170 = 270 and y = 100 +
// 140 = 240, with the cursor in its middle at (420, 340).
AppPlacement AppCenterPlacement(const AppRect& reference, const AppRect& screen, const AppRect& dialog, int32_t dx,
                                int32_t dy) {
  const int32_t w = dialog.Width(), h = dialog.Height();
  int32_t x = std::max(reference.left + ((reference.Width() - w) >> 1), 0);
  int32_t y = std::max(reference.top + ((reference.Height() - h) >> 1), 0);
  // The right and bottom limits come after the limit at 0 and win over it: a dialog 700 wide on a
  // 640 screen starts at -60. The offsets are added later and are not limited.
  if (x + w > screen.right) x = screen.right - w;
  if (y + h > screen.bottom) y = screen.bottom - h;
  AppPlacement placement;
  placement.rect = {x + dx, y + dy, x + dx + w, y + dy + h};
  placement.cursorX = x + dx + w / 2;
  placement.cursorY = y + dy + h / 2;
  return placement;
}

// A dialog that is all fixed border keeps its height: there is nothing to scale.
AppPlacement AppScaledPlacement(const AppRect& reference, const AppRect& screen, const AppRect& dialog,
                                double fraction, int32_t fixedW, int32_t fixedH) {
  // The new width is a fraction of the reference; the height without its fixed part grows by newW
  // / scalable. With a reference width of 640, a fraction of 0.5 and a 170 x 120 dialog whose
  // fixed parts are 10 and 20, the width is 320 and the height 100 * (320 / 160) + 20 = 220.
  const double newW = reference.Width() * fraction;
  const int32_t scalable = dialog.Width() - fixedW;
  const double newH = scalable > 0 ? (dialog.Height() - fixedH) * (newW / scalable) + fixedH : dialog.Height();
  const AppRect sized{0, 0, static_cast<int32_t>(std::lround(newW)), static_cast<int32_t>(std::lround(newH))};
  return AppCenterPlacement(reference, screen, sized, 0, 0);
}

void AppCenterDialog(DlgWindow* dialog, int32_t dx, int32_t dy) {
  Place(dialog, AppCenterPlacement(PlacementReference(), AppShell.host.screenRect(),
                                   AppShell.host.dialogRect(dialog), dx, dy));
}

void AppPlaceDialog(DlgWindow* dialog, double fraction, int32_t fixedW, int32_t fixedH) {
  // The display mode serves as both reference and screen, so the placement ignores where the main
  // window is and whether the program is halted.
  const AppRect mode{0, 0, static_cast<int32_t>(Gfx.mode.width), static_cast<int32_t>(Gfx.mode.height)};
  Place(dialog, AppScaledPlacement(mode, mode, AppShell.host.dialogRect(dialog), fraction, fixedW, fixedH));
}

void AppPlaceDialogScaled(DlgWindow* dialog, double fraction, int32_t fixedW, int32_t fixedH) {
  Place(dialog, AppScaledPlacement(PlacementReference(), AppShell.host.screenRect(),
                                   AppShell.host.dialogRect(dialog), fraction, fixedW, fixedH));
}

bool AppVideoCDAt(const std::filesystem::path& root) { return AppFileExists(root / "zd2d" / "plbreaks.rvf") != 0; }

uint32_t AppFindVideoCDIn(const std::vector<std::filesystem::path>& roots) {
  for (const auto& root : roots) {
    // Stored before the test, so when no root holds the file the last one tried remains. The
    // result is 1 either way and does not tell whether the file was found.
    AppShell.videoCDRoot = root;
    if (AppVideoCDAt(root)) break;
  }
  return 1;
}

uint32_t AppFindVideoCD() {
  // After the drives, the install folder's video folder stands in for the video CD.
  std::vector<std::filesystem::path> roots = PlatformRemovableMediaRoots();
  // Being last, this folder is also the root that remains when the search finds nothing.
  roots.push_back(AppInstallDir / "video");
  return AppFindVideoCDIn(roots);
}

// Called from a thread other than the game's; returns once the game thread has reached
// AppSyncHoldGame. After true the caller must call AppSyncReleaseGame, or the game thread stays
// parked. After false it must not, since the unused signal would let the next hold pass straight
// through.
bool AppSyncParkGame() {
  if (AppPostGameMessage(GM_SYNC, 0, 0) != 1) return false;
  EventWait(AppGameParkedEvent);
  return true;
}

void AppSyncReleaseGame() { EventSet(AppSyncDoneEvent); }

// The game thread's half of the handshake: it reports itself parked, then sleeps until
// AppSyncReleaseGame.
void AppSyncHoldGame() {
  EventSet(AppGameParkedEvent);
  EventWait(AppSyncDoneEvent);
}
