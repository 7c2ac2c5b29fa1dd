#include "ui/dlg_small.h"

#include "app/messages.h"
#include "app/shell.h"
#include "display/cd_audio.h"
#include "referee/match_commands.h"
#include "referee/racks.h"
#include "ui/dlg_framework.h"

DlgSmallState DlgSmall;

namespace {

constexpr int32_t kProductName = 1038, kVersion = 1040, kPrivateBuild = 1041, kSpecialBuild = 1042;
constexpr int32_t kCdPlay = 1039, kCdStop = 1040, kCdNext = 1041, kCdEject = 1042, kCdPause = 1043,
                  kCdPrevious = 1044;

void EnableByCdState(DlgWindow* dialog) {
  const uint32_t state = CDGetState();
  if (state > 4) return;
  const bool playing = state == 1, paused = state == 2 || state == 4;
  DlgEnable(dialog, kCdPlay, !playing);
  DlgEnable(dialog, kCdStop, playing);
  DlgEnable(dialog, kCdPause, playing);
  DlgEnable(dialog, kCdNext, playing || paused);
  DlgEnable(dialog, kCdPrevious, playing || paused);
  DlgEnable(dialog, kCdEject, !playing && !paused);
}

}  // namespace

intptr_t DlgAboutProc(DlgWindow* dialog, uint32_t message, uintptr_t w, intptr_t) {
  if (message == WM_INITDIALOG) {
    AppCenterDialog(dialog, 0, 0);
    RefPlayRackSound();
    if (const auto& v = DlgSmall.version) {
      DlgSetText(dialog, kProductName, v->productName);
      DlgSetText(dialog, kVersion, "Version: " + v->productVersion);
      DlgSetText(dialog, kSpecialBuild, v->specialBuild);
      DlgSetText(dialog, kPrivateBuild, v->privateBuild);
    } else {
      DlgSetText(dialog, kProductName, "Zandrel 2");
      for (int32_t id : {kVersion, kSpecialBuild, kPrivateBuild}) DlgSetText(dialog, id, "Unknown version");
    }
    return 1;
  }
  if (message == WM_COMMAND && (DlgCommandId(w) == IDOK || DlgCommandId(w) == IDCANCEL)) {
    DlgEndRedraw(dialog, 1);
    return 1;
  }
  return 0;
}

intptr_t DlgCDAudioProc(DlgWindow* dialog, uint32_t message, uintptr_t w, intptr_t) {
  if (message == WM_INITDIALOG) {
    EnableByCdState(dialog);
    AppCenterDialog(dialog, 0, 0);
    return 1;
  }
  if (message != WM_COMMAND) return 0;
  switch (DlgCommandId(w)) {
    case kCdPlay: CDPlay(); break;
    case kCdStop: CDStop(); break;
    case kCdNext: CDNextTrack(); break;
    case kCdEject: CDEject(); break;
    case kCdPause: CDPause(); break;
    case kCdPrevious: CDPrevTrack(); break;
    case IDOK: DlgEndRedraw(dialog, 1); break;
    case IDCANCEL: DlgEndRedraw(dialog, 0); break;
    default: break;
  }
  EnableByCdState(dialog);
  return 1;
}

intptr_t DlgSpotPocketBallsProc(DlgWindow* dialog, uint32_t message, uintptr_t w, intptr_t) {
  if (message == WM_INITDIALOG) {
    RefGetBallPresence(DlgSmall.balls);
    for (size_t ball = 1; ball <= 15; ++ball) DlgCheck(dialog, kDlgBallBoxes[ball], DlgSmall.balls[ball] != 0);
    AppCenterDialog(dialog, 0, 0);
    return 1;
  }
  if (message != WM_COMMAND) return 0;
  if (DlgCommandId(w) == IDOK) {
    for (size_t ball = 1; ball <= 15; ++ball) DlgSmall.balls[ball] = DlgIsChecked(dialog, kDlgBallBoxes[ball]) ? 1 : 0;
    DlgEndRedraw(dialog, 1);
    AppPostGameMessage(GM_EDIT_BALLS, 0, reinterpret_cast<intptr_t>(DlgSmall.balls.data()));
    return 1;
  }
  if (DlgCommandId(w) == IDCANCEL) {
    DlgEndRedraw(dialog, 0);
    return 1;
  }
  return 0;
}
