#include "render/frame_prims.h"

FramePrimsState FramePrims;

void DrawInitTables() {}

void DrawSelectClearMethod(void*) { FramePrims.clearMethod = 0; }

void DrawSetPixelFormat(uint32_t, uint32_t, uint32_t, uint32_t) {}

void DrawSetRowTable(uint32_t, uint32_t, uint8_t*) {}
