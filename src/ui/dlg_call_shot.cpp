/*
 * Runs the dialogs that name a ball and a pocket, chosen by clicks or, for the computer, set
 * beforehand. The choice lives in the shared DlgCallShot, whose atomic members both threads use.
 * Each draw or hit test tries to park the game thread first and releases it afterwards if that
 * worked. OK sends the choice to the game thread as a message, and a close request for the
 * computer's call takes the same path.
 */
#include "ui/dlg_call_shot.h"

#include "app/game_loop.h"
#include "app/messages.h"
#include "app/shell.h"
#include "physics/clock.h"
#include "platform/frame_picture.h"
#include "play/keyboard.h"
#include "referee/match_state.h"
#include "render/renderer_binding.h"
#include "ui/dlg_framework.h"

#include <vector>

DlgCallShotState DlgCallShot;

namespace {

// The view fills the client area but for these borders; the buttons sit in the top one.
constexpr int32_t kInsetLeft = 5, kInsetTop = 45, kInsetRight = 5, kInsetBottom = 5;
constexpr uint32_t kParkPollMs = 10;

void Result(intptr_t code) { AppPostGameMessage(GM_CALL_SHOT_RESULT, 0, code); }

// Placement, drawing and hit testing share this rectangle, so clicks match the picture. With a
// dialog 400 wide and 300 high below its caption, the view is 390 by 250 at (5, 45).
DlgRect ViewRect(DlgWindow* dialog) {
  const int32_t clientH = dialog->rect.h - kDlgCaptionHeight;
  return {kInsetLeft, kInsetTop, dialog->rect.w - kInsetLeft - kInsetRight, clientH - kInsetTop - kInsetBottom};
}

// The game is parked around it; the picture reaches the view control.
void Render(DlgWindow* dialog, const DlgRect& r) {
  Frame frame;
  DlgCallShot.render(r.w, r.h, DlgCallShot.ball, DlgCallShot.pocket, frame);
  DlgPicture picture{frame.width, frame.height, {}, 0};
  FrameToXrgb(frame, picture.pixels);
  DlgSetPicture(dialog, kDlgCallShotView, std::move(picture));
}

// DlgCallShotSync can handle window requests while it waits, so the flag keeps one draw from
// starting inside another.
void Draw(DlgWindow* dialog) {
  DlgCallShotState& c = DlgCallShot;
  if (c.drawing) return;
  c.drawing = true;
  const bool parked = DlgCallShotSync(true);
  Render(dialog, ViewRect(dialog));
  if (parked) DlgCallShotSync(false);
  c.drawing = false;
}

void Forget() {
  DlgCallShot.window = nullptr;
  DlgCallShot.ball = -1;
  DlgCallShot.pocket = -1;
}

void Click(DlgWindow* dialog, int32_t x, int32_t y) {
  DlgCallShotState& c = DlgCallShot;
  if (c.interactive && !c.drawing) {
    c.drawing = true;
    const bool parked = DlgCallShotSync(true);
    const DlgRect r = ViewRect(dialog);
    const int32_t hit = c.hitTest(x, y, r.w, r.h);
    // Hits 16 to 21 become pockets 0 to 5, so 18 is pocket 2. A miss (-1) changes neither choice.
    if (hit >= 16 && hit <= 21) c.pocket = hit - 16;
    else if (hit >= 1 && hit <= 15 && !c.ballFixed) c.ball = hit;
    // Only pockets 2 and 3 count in this mode: a hit of 16 gives pocket 0, which becomes -1 and
    // leaves OK disabled.
    if (c.pocketOnly) {
      c.ball = -1;
      if (c.pocket != 2 && c.pocket != 3) c.pocket = -1;
    }
    if (c.ball >= 0 || c.pocket >= 0) Render(dialog, r);
    if (parked) DlgCallShotSync(false);
    c.drawing = false;
    DlgEnable(dialog, IDOK, c.pocketOnly ? c.pocket >= 0 : c.ball >= 0 && c.pocket >= 0);
  }
  Result(1);
}

void Init(DlgWindow* dialog, bool pocketOnly) {
  DlgCallShotState& c = DlgCallShot;
  c.pocketOnly = pocketOnly;
  c.interactive = dialog->t->id != 212;
  c.window = dialog;
  // The ball must be set before the dialog opens: an 8 found here stays, and clicks can change
  // only the pocket.
  c.ballFixed = c.ball == 8;
  // Zero marks a player's dialog, which close requests pass over.
  c.shownCall = c.interactive ? 0 : c.callNumber.load();
  const bool computerToShoot = RefMatch.playMode == kRefVsComputer && RefMatch.game.player == 1;
  if (!pocketOnly || !c.interactive) {
    Result(0);
  } else {
    Result(4);
  }
  if (!computerToShoot || (pocketOnly && c.interactive)) DlgEnable(dialog, IDOK, false);
  if (DrvFlags.separate3DDevice) AppPlaceDialog(dialog, 0.85, 10, 50);
  else AppPlaceDialogScaled(dialog, 0.85, 10, 50);
  DlgMoveItem(dialog, kDlgCallShotView, ViewRect(dialog));
  // A close that came before the dialog could open.
  if (c.shownCall != 0 && c.closeNumber == c.shownCall) DlgSend(dialog, WM_COMMAND, DlgCommand(IDOK, BN_CLICKED), 0);
  else Draw(dialog);
}

}  // namespace

intptr_t DlgCallShotProc(DlgWindow* dialog, uint32_t message, uintptr_t w, intptr_t l) {
  DlgCallShotState& c = DlgCallShot;
  if (message == WM_INITDIALOG) {
    Init(dialog, l != 0);
    return 1;
  }
  if (message == WM_LBUTTONDOWN) {
    Click(dialog, static_cast<int16_t>(l & 0xFFFF), static_cast<int16_t>((l >> 16) & 0xFFFF));
    return 0;
  }
  if (message != WM_COMMAND) return 0;
  const int32_t id = DlgCommandId(w);
  if (id == IDOK) {
    Result(2);
    // The referee is the game thread's: the call goes there as a message.
    AppPostGameMessage(GM_SET_CALLED_SHOT, static_cast<uintptr_t>(c.ball.load()), c.pocket);
    GameLoop.timedCallShotOpen = 0;
    // The choice is wiped only after the post above has read it.
    Forget();
    DlgEndRedraw(dialog, 1);
  } else if (id == IDCANCEL) {
    Result(3);
    Forget();
    DlgEndRedraw(dialog, 0);
  }
  return 0;
}

void DlgCallShotCloseRequested() {
  DlgCallShotState& c = DlgCallShot;
  // With call 4 on show, a late close for call 3 does nothing.
  if (c.window != nullptr && c.shownCall != 0 && c.closeNumber == c.shownCall)
    DlgSend(c.window, WM_COMMAND, DlgCommand(IDOK, BN_CLICKED), 0);
}

void DlgShowComputerCallShot(int32_t ball, int32_t pocket) {
  DlgCallShotState& c = DlgCallShot;
  c.ball = ball;
  c.pocket = pocket;
  // The choice and its new number must be in place before the message is posted, since Init reads
  // them on the UI thread.
  ++c.callNumber;
  GameLoop.timedCallShotDeadline = ClockNowMs() + kDlgComputerCallMs;
  GameLoop.timedCallShotOpen = 1;
  AppPresentByBlit = 1;
  PlayInputSetActive(0);
  AppSetUIPaused(1);
  QueuePost(AppShell.windowQueue, {WM_USER_CALL_SHOT, 0, 0});
}

void DlgCloseCallShot() {
  DlgCallShotState& c = DlgCallShot;
  GameLoop.timedCallShotOpen = 0;
  c.closeNumber = c.callNumber.load();
  QueuePost(AppShell.windowQueue, {WM_USER_CLOSE_CALL_SHOT, 0, 0});
}

bool DlgCallShotSync(bool on) {
  if (!AppShell.gameThreadRunning) return false;
  if (!on) {
    AppSyncReleaseGame();
    return true;
  }
  if (AppPostGameMessage(GM_SYNC, 0, 0) != 1) return false;
  // The game thread may be waiting on a request of its own before it reaches GM_SYNC: answer it, and keep the
  // other window messages for the main loop in their order.
  std::vector<QueueMessage> kept;
  while (!EventWaitMs(AppGameParkedEvent, kParkPollMs)) {
    if (!AppUIWaiting) continue;
    QueueMessage m;
    while (QueuePeek(AppShell.windowQueue, &m, true))
      if (!AppHandleWindowRequest(m)) kept.push_back(m);
  }
  // Put back only after the wait: requeued inside the loop, they would be peeked again without
  // end.
  for (const QueueMessage& m : kept) QueuePost(AppShell.windowQueue, m);
  return true;
}
