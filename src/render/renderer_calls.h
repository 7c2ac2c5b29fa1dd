// Renderer call layer: every call into the renderer library goes through here. The polygon wrappers also
// record into the display list while recording is on; the frame lock, unlock and present fall back to the
// display layer when the library leaves the frame buffer to the program; the lock sets the viewport up on
// whatever was locked. Without a library attached every call answers 0 and draws nothing. Game thread only.
#pragma once

#include "render/rnd_abi.h"

#include <array>
#include <cstdint>

inline constexpr uint32_t kRndBackBuffer = 0;
inline constexpr uint32_t kRndFrontBuffer = 1;

struct RendererCallsState {
  RndFrameDesc ownDesc{};  // the description the display layer fills whenever it locks a surface
  uint32_t locked = 0;
  uint32_t polyMode = 0;
  uint64_t polygons = 0, vertices = 0;  // polygons handed to the library, replayed ones too
};
extern RendererCallsState RendererCalls;

int32_t RndPolyFlat(DrawVertex** list, int32_t n, uint32_t colour);
int32_t RndPolyShaded(DrawVertex** list, int32_t n, uint32_t colour, RndSpanRoutine spans);
int32_t RndPolyGouraud(DrawVertex** list, int32_t n);
int32_t RndPolyGouraudDither(DrawVertex** list, int32_t n);
int32_t RndPolyTexture(DrawVertex** list, int32_t n, uint32_t texture);
int32_t RndPolyTextureTrans(DrawVertex** list, int32_t n, uint32_t texture);

int32_t RndPolyMode(uint32_t mode);
int32_t RndPlotSpan(int32_t x0, int32_t x1, int32_t y, uint32_t pixel);
// A line between two ends in fixed point with 16 fraction bits.
int RndLine(const int32_t end0[2], const int32_t end1[2], uint32_t colour);
int32_t RndLinePoly(uint32_t a, uint32_t b, uint32_t c);
int32_t RndPoint(uint32_t a, uint32_t b);
int32_t RndLoadTextures(uint32_t* set, const char* path);
int32_t RndUnloadTextures(uint32_t set);
uint32_t RndGetTextureHandle(uint32_t set, uint32_t number, uint32_t subNumber);
int32_t RndILockFrameBuffer();
int32_t RndIUnlockFrameBuffer();
uint32_t RndGetPolyColRGB(uint32_t red, uint32_t green, uint32_t blue);
uint32_t RndGetIndexedCol(uint32_t index);
int32_t RndSetOverdraw(uint32_t flag);
uint32_t RndCallGetBufColRGB(uint32_t red, uint32_t green, uint32_t blue);
void RndCallSetPrimaryPalette(const std::array<uint32_t, 256>& lookup);

// 1 when the library took the mode.
int DrvCallSetMode(uint32_t width, uint32_t height, uint32_t bitsPerPixel);
// 1 only when the library put a new size into effect.
int DrvCallSetWindowRes(uint32_t width, uint32_t height);
void DrvCallTerm();
uint32_t RndGetBitDepth();
void RndSetSurfaceDesc(void* bits, uint32_t pitch, uint32_t width, uint32_t height);
// Hands the viewport on the surface to the library: the origin is base + y pitch + x bytes per pixel.
void RndBufferSetupRect(uint8_t* base, uint32_t pitch, int32_t x, int32_t y, int32_t width, int32_t height);

// The frame description, or nullptr when already locked or the lock failed.
RndFrameDesc* RndLockFrame(uint32_t selector);
// Locks the buffer last chosen again, keeping the viewport; nullptr when locked already or the lock failed.
RndFrameDesc* RndLockSameFrame(uint32_t selector);
void RndUnlockFrame();
void RndPresentFrame(int forceBlit);
