// The Video Controller: the modeless dialog that steers a playing movie. UI thread only.
#pragma once

#include "platform/dialog.h"

inline constexpr int32_t kVideoPlayButton = 1160, kVideoPreviousButton = 1161, kVideoNextButton = 1162,
                         kVideoPauseButton = 1163, kVideoStopButton = 1164, kVideoTryShotButton = 1165;

struct DlgVideoControllerState {
  DlgWindow* dialog = nullptr;  // the open controller, or nullptr
  std::string caption;          // the template's, read when it opens
};
extern DlgVideoControllerState DlgVideoController;

intptr_t DlgVideoControllerProc(DlgWindow* dialog, uint32_t message, uintptr_t w, intptr_t l);
void DlgVideoControllerOpen();
// A button pressed by the movie driver (1 closes it as the driver's own end of the movie).
void DlgVideoControllerPress(int32_t controlId);
void DlgVideoControllerEnableTryShot(bool enable);
