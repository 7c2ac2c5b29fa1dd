/*
 * Serves four small dialogs: version details, CD control, video statistics and the choice of balls
 * on the table. The version and video dialogs fill their texts once and then only wait to be
 * closed, while the CD dialog sets its buttons anew after each command. The ball dialog copies
 * presence flags into DlgSmall, edits them at OK and posts their address to the game thread, so
 * the flags have to stay in place after the dialog has ended.
 */
#include "ui/dlg_small.h"

#include "app/messages.h"
#include "app/shell.h"
#include "display/cd_audio.h"
#include "display/dd_setup.h"
#include "display/gfx.h"
#include "physics/shot_control.h"
#include "render/renderer_binding.h"
#include "render/renderer_calls.h"
#include "resources/string_table.h"
#include "referee/match_commands.h"
#include "referee/racks.h"
#include "ui/dlg_framework.h"

DlgSmallState DlgSmall;

namespace {

constexpr int32_t kProductName = 1038, kVersion = 1040, kPrivateBuild = 1041, kSpecialBuild = 1042;
// Ids 1040 to 1042 also name text lines of the about box; an id has a meaning only together with
// its dialog.
constexpr int32_t kCdPlay = 1039, kCdStop = 1040, kCdNext = 1041, kCdEject = 1042, kCdPause = 1043,
                  kCdPrevious = 1044;

void EnableByCdState(DlgWindow* dialog) {
  const uint32_t state = CDGetState();
  // A state above 4 leaves the buttons as they were. State 1 counts as playing, 2 and 4 as paused,
  // 0 and 3 as neither. In state 2, for example, Play, Next and Previous are enabled while Stop,
  // Pause and Eject are not.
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
      // Without version data the product name is fixed and the three other lines share one text.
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
  // Any command may have changed the drive's state, so the buttons are set from it again, even
  // after an id the switch does not know.
  EnableByCdState(dialog);
  return 1;
}

intptr_t DlgVideoStatsProc(DlgWindow* dialog, uint32_t message, uintptr_t w, intptr_t) {
  if (message == WM_INITDIALOG) {
    const auto text = [](uint32_t id) { return std::string(ResLoadString(id)); };
    const auto size = [](uint32_t width, uint32_t height) {
      return std::to_string(width) + "x" + std::to_string(height);
    };
    if (DDSetup.fullScreen) {
      DlgSetText(dialog, 1046, text(85));
      const GfxMode& m = Gfx.mode;
      // A refresh rate of 0 is left out: 640 by 480 at 60 reads "640x480 60Hz", at 0 just
      // "640x480".
      DlgSetText(dialog, 1045, size(m.width, m.height) + (m.refreshHz ? " " + std::to_string(m.refreshHz) + "Hz" : ""));
    } else {
      DlgSetText(dialog, 1046, text(84));
      // A window has no display mode of its own to show, so the main window's rectangle gives the
      // size.
      const AppRect r = AppShell.host.mainWindowRect();
      DlgSetText(dialog, 1045, size(static_cast<uint32_t>(r.Width()), static_cast<uint32_t>(r.Height())));
    }
    uint32_t buffering = 0, memory = 0;
    // Each mode picks two string ids: 0x11, for example, gives 86 for the buffering and 89 for the
    // memory. A mode not listed leaves both at 0, which blanks the two fields below.
    switch (DDBufferMode) {
      case 0x10: buffering = 86, memory = 90; break;
      case 0x11: buffering = 86, memory = 89; break;
      case 0x100: buffering = 87, memory = 90; break;
      case 0x101: buffering = 87, memory = 89; break;
      case 0x110: buffering = 88, memory = 90; break;
      default: break;
    }
    DlgSetText(dialog, 1044, buffering ? text(buffering) : "");
    DlgSetText(dialog, 1047, memory ? text(memory) : "");
    DlgSetText(dialog, 1043, std::to_string(PhysShot.playbackFps));
    DlgSetText(dialog, 1049, std::to_string(RndGetBitDepth()));
    // Detection comes before compatibility, as on the graphics preferences page. Compatible
    // hardware with a Direct3D scene shows text 58172 followed by 58170 in brackets.
    const uint32_t hardware = !DrvFlags.hwDetected ? 58168 : DrvFlags.hwCompatible ? 58170 : 58169;
    DlgSetText(dialog, 1050, text(DrvFlags.direct3DScene ? 58172 : 58173) + " (" + text(hardware) + ")");
    AppCenterDialog(dialog, 0, 0);
    return 1;
  }
  if (message == WM_COMMAND && (DlgCommandId(w) == IDOK || DlgCommandId(w) == IDCANCEL)) {
    DlgEndRedraw(dialog, 1);
    return 1;
  }
  return 0;
}

intptr_t DlgSpotPocketBallsProc(DlgWindow* dialog, uint32_t message, uintptr_t w, intptr_t) {
  if (message == WM_INITDIALOG) {
    RefGetBallPresence(DlgSmall.balls);
    // Ball numbers index the boxes directly and entry 0 is skipped, so the flag read for ball 0
    // goes back to the game thread unchanged.
    for (size_t ball = 1; ball <= 15; ++ball) DlgCheck(dialog, kDlgBallBoxes[ball], DlgSmall.balls[ball] != 0);
    AppCenterDialog(dialog, 0, 0);
    return 1;
  }
  if (message != WM_COMMAND) return 0;
  if (DlgCommandId(w) == IDOK) {
    // The boxes are read only at OK, all of them before the message is posted; Cancel posts
    // nothing.
    for (size_t ball = 1; ball <= 15; ++ball) DlgSmall.balls[ball] = DlgIsChecked(dialog, kDlgBallBoxes[ball]) ? 1 : 0;
    DlgEndRedraw(dialog, 1);
    // The message carries the address of DlgSmall.balls, not a copy. The receiver must not free
    // it, a failed post leaves nothing to clean up, and the flags must stay unchanged until the
    // game thread has read them.
    AppPostGameMessage(GM_EDIT_BALLS, 0, reinterpret_cast<intptr_t>(DlgSmall.balls.data()));
    return 1;
  }
  if (DlgCommandId(w) == IDCANCEL) {
    DlgEndRedraw(dialog, 0);
    return 1;
  }
  return 0;
}
