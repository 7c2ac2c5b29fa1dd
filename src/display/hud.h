// Status panel repaint requests.
#pragma once

#include <cstdint>

struct HudState {
  uint32_t dirtyAllCount = 0;  // repaint requests for both bands since start
  uint32_t runUpdateCount = 0;  // straight-pool run updates since start
};
extern HudState Hud;

// The prompt band: play control's prompt, hint or mouse scale changed. Nothing to repaint yet.
void HudRedrawPrompt();
// Marks both bands of the status panel for repaint.
void HudDirtyAll();
// The straight-pool run counters, after each straight-pool shot.
void HudUpdateRun();
