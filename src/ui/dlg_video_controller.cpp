/*
 * Runs the panel that steers a movie by posting numbered GM_VIDEO_COMMAND messages. It changes its
 * own caption and buttons at once, without waiting for an answer. DlgVideoController.dialog allows
 * one panel at a time and makes the movie driver's calls do nothing while none is open.
 */
#include "ui/dlg_video_controller.h"

#include <algorithm>
#include <array>

#include "app/main_window.h"
#include "app/messages.h"
#include "app/shell.h"
#include "resources/string_table.h"
#include "ui/dlg_framework.h"

DlgVideoControllerState DlgVideoController;

namespace {

constexpr uint32_t kPausedText = 58175, kPlayingText = 58176, kStoppedText = 58177;
constexpr uint16_t kTemplate = 299;

void SetState(DlgWindow* dialog, uint32_t textId) {
  // Builds on the saved caption, so a new state replaces the old one instead of being added after
  // it.
  DlgSetCaption(dialog, DlgVideoController.caption + " - " + std::string(ResLoadString(textId)));
}

// Try Shot is left out because its state changes separately.
void EnableButtons(DlgWindow* dialog, bool stop) {
  for (int32_t id : {kVideoPlayButton, kVideoPreviousButton, kVideoNextButton, kVideoPauseButton})
    DlgEnable(dialog, id, true);
  DlgEnable(dialog, kVideoStopButton, stop);
}

// Clearing the pointer lets the panel be opened again and stops later driver calls from reaching a
// destroyed dialog.
void Close(DlgWindow* dialog, bool resume) {
  DlgRuntime.mainWindowRedraw();
  DlgDestroyModeless(dialog);
  DlgVideoController.dialog = nullptr;
  AppWindow.videoControllerOpen = false;
  if (resume) AppResumePending = 1;
}

}  // namespace

intptr_t DlgVideoControllerProc(DlgWindow* dialog, uint32_t message, uintptr_t w, intptr_t) {
  if (message == WM_INITDIALOG) {
    // Must be read before SetState overwrites the dialog's caption.
    DlgVideoController.caption = dialog->caption.substr(0, 255);
    // At the foot of the window, clear of the movie in its middle.
    DlgMove(dialog, {dialog->rect.x, std::max(0, DlgRuntime.mainHeight - dialog->rect.h), dialog->rect.w, dialog->rect.h});
    SetState(dialog, kPlayingText);
    EnableButtons(dialog, true);
    // Enabled by the driver once the movie has opened and is known to have a position.
    DlgEnable(dialog, kVideoTryShotButton, false);
    return 1;
  }
  if (message != WM_COMMAND) return 0;
  const auto post = [](uint32_t code) { AppPostGameMessage(GM_VIDEO_COMMAND, code, 0); };
  switch (DlgCommandId(w)) {
    case kVideoPlayButton:
      SetState(dialog, kPlayingText);
      post(1);
      EnableButtons(dialog, true);
      return 1;
    case kVideoPreviousButton: post(2); return 1;
    case kVideoNextButton: post(3); return 1;
    case kVideoPauseButton:
      SetState(dialog, kPausedText);
      post(4);
      EnableButtons(dialog, true);
      return 1;
    case kVideoStopButton:
      SetState(dialog, kStoppedText);
      post(0);
      EnableButtons(dialog, false);
      return 1;
    case kVideoTryShotButton: post(7); Close(dialog, true); return 1;
    // OK and Cancel post the same command; only Cancel also asks for the game to resume.
    case IDOK: post(6); Close(dialog, false); return 1;
    case IDCANCEL: post(6); Close(dialog, true); return 1;
    default: return 0;
  }
}

void DlgVideoControllerOpen() {
  if (DlgVideoController.dialog) return;
  DlgVideoController.dialog = DlgCreateModeless(kTemplate, DlgVideoControllerProc, 0);
}

// Goes through the dialog procedure, so a press by the driver has the same effects as a click.
void DlgVideoControllerPress(int32_t controlId) {
  if (DlgVideoController.dialog) DlgSend(DlgVideoController.dialog, WM_COMMAND, DlgCommand(controlId, BN_CLICKED), 0);
}

void DlgVideoControllerEnableTryShot(bool enable) {
  if (DlgVideoController.dialog) DlgEnable(DlgVideoController.dialog, kVideoTryShotButton, enable);
}
