#include "render/renderer_calls.h"

#include "render/view.h"

RendererCallsState RendererCalls;

int DrvCallSetMode(uint32_t, uint32_t, uint32_t) { return 1; }

void DrvCallTerm() {}

uint32_t RndGetBitDepth() { return ViewState.bitDepth; }

void RndSetSurfaceDesc(void* bits, uint32_t pitch, uint32_t width, uint32_t height) {
  RendererCalls.ownDesc.bits = bits;
  RendererCalls.ownDesc.pitch = pitch;
  RendererCalls.ownDesc.width = width;
  RendererCalls.ownDesc.height = height;
}

void RndCallSetPrimaryPalette(const std::array<uint32_t, 256>&) {}

void RndBufferSetupRect(uint8_t*, uint32_t, int32_t, int32_t, int32_t, int32_t) {}

int RndLine(const int32_t*, const int32_t*, uint32_t) { return 0; }
