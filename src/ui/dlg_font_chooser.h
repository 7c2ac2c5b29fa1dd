// The font chooser of the status and chat fonts: a face from the installed ones, a point size within the caller's
// limits, bold and italic. It opens on the current choice.
#pragma once

#include "platform/dialog.h"

#include <cstdint>
#include <string>
#include <vector>

inline constexpr uint16_t kDlgFontChooser = 9004;

struct DlgFontChoice {
  std::string face;
  int32_t points = 8;
  uint32_t weight = 400;  // 700 and above is bold
  uint32_t italic = 0;
};

struct DlgFontRequest {
  std::vector<std::string> faces;  // the faces the font back end can make
  int32_t minPoints = 4, maxPoints = 64;
  DlgFontChoice choice;  // the current font; the chosen one when the chooser returns true
};

// true with request.choice set to the chosen font; false when cancelled.
bool DlgChooseFont(DlgFontRequest& request);
intptr_t DlgFontChooserProc(DlgWindow* dialog, uint32_t message, uintptr_t w, intptr_t l);
