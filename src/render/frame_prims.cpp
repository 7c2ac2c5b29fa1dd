#include "render/frame_prims.h"

FramePrimsState FramePrims;

void DrawInitTables() {}

void DrawSelectClearMethod(void*) { FramePrims.clearMethod = 0; }
