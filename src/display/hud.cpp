#include "display/hud.h"

HudState Hud;

void HudDirtyAll() { ++Hud.dirtyAllCount; }
