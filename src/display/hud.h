// Status panel repaint requests.
#pragma once

#include <cstdint>

struct HudState {
  uint32_t dirtyAllCount = 0;  // repaint requests for both bands since start
};
extern HudState Hud;

// Marks both bands of the status panel for repaint.
void HudDirtyAll();
