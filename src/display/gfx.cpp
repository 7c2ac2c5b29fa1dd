#include "display/gfx.h"

GfxState Gfx;
