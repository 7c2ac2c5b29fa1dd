#include "display/hud.h"

HudState Hud;

void HudDirtyAll() { ++Hud.dirtyAllCount; }
void HudUpdateRun() { ++Hud.runUpdateCount; }
void HudRedrawPrompt() {}
