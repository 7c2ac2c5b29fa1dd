#include "display/gfx.h"

GfxState Gfx;

void GfxRedrawOverlays() {}

void GfxUpdateClientRect() {}
