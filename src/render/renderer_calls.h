// Renderer call layer. Only the calls the display layer makes exist so far, answering as a renderer
// library that leaves the frame buffer to the display layer.
#pragma once

#include <array>
#include <cstdint>

struct RndFrameDesc {
  uint32_t width = 0, height = 0, pitch = 0;
  uint32_t reserved[2] = {0, 0};
  void* bits = nullptr;
};

struct RendererCallsState {
  RndFrameDesc ownDesc;  // the description the display layer fills whenever it locks a surface
};
extern RendererCallsState RendererCalls;

// 1 when the library took the mode.
int DrvCallSetMode(uint32_t width, uint32_t height, uint32_t bitsPerPixel);
void DrvCallTerm();
uint32_t RndGetBitDepth();
void RndSetSurfaceDesc(void* bits, uint32_t pitch, uint32_t width, uint32_t height);
void RndCallSetPrimaryPalette(const std::array<uint32_t, 256>& lookup);
// Hands the viewport on the surface to the library: the origin is base + y pitch + x bytes per pixel. Nothing
// to hand over until a library is bound.
void RndBufferSetupRect(uint8_t* base, uint32_t pitch, int32_t x, int32_t y, int32_t width, int32_t height);
// A line between two ends in fixed point with 16 fraction bits; 0 (nothing drawn) until a library is bound.
int RndLine(const int32_t end0[2], const int32_t end1[2], uint32_t colour);
