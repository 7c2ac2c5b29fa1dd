// The 33 entry points. The library leaves locking, unlocking and presenting the frame to the program and
// draws straight into the surface the program hands it, so the program's own pixel drawing needs no
// hand-over either.
#include "rendsoft.h"

#include "raster.h"
#include "textures.h"

#include <cstring>

// C linkage keeps the exported names free of C++ mangling, so the program can look them up by
// plain string. Default visibility exports them even when the rest of the library is built hidden.
#define RND_EXPORT extern "C" __attribute__((visibility("default")))

namespace {
DrvInfo Info{1, {0, 0}, 0};  // no 3D device
}

// Starts from an empty target: no surface, no size and an all-zero lookup until RndBufferSetup and
// RndSetPrimaryPalette fill them. A depth other than 15 or 16 becomes 8 here, so 24 or 32 ends as
// 8.
RND_EXPORT DrvInfo* DrvInit(const DrvModeRow*, uint32_t, DrvAllocFn, DrvReleaseFn, uint32_t bitsPerPixel) {
  Soft = {};
  Soft.bitsPerPixel = bitsPerPixel == 15 || bitsPerPixel == 16 ? bitsPerPixel : 8;
  return &Info;
}

// Unlike DrvInit, this refuses a depth it does not know with -1 and keeps the previous one.
RND_EXPORT int32_t DrvSetMode(uint32_t bitsPerPixel) {
  if (bitsPerPixel != 8 && bitsPerPixel != 15 && bitsPerPixel != 16) return -1;
  Soft.bitsPerPixel = bitsPerPixel;
  return 0;
}

RND_EXPORT int32_t DrvSetWindowRes(uint32_t, uint32_t) { return 0; }
RND_EXPORT int32_t DrvSetFocus(uint32_t) { return 0; }
// The surfaces are about to go.
RND_EXPORT void DrvTerm() { Soft.origin = nullptr; }
// DrvTerm leaves the texture sets loaded; this frees them too. Set numbers then start again at 1,
// so no handle may be kept across it.
RND_EXPORT void DrvClose() {
  Soft.origin = nullptr;
  SoftTexturesClear();
}
RND_EXPORT int32_t RndPolyMode(uint32_t) { return 0; }

RND_EXPORT int32_t RndPolyFlat(DrawVertex** list, int32_t n, uint32_t colour) {
  SoftPolyFlat(list, n, colour);
  return 0;
}

// The unnamed third argument is accepted for the signature and ignored; the span routine is passed
// on instead.
RND_EXPORT int32_t RndPolyShaded(DrawVertex** list, int32_t n, uint32_t, RndSpanRoutine spans) {
  SoftPolyShaded(list, n, spans);
  return 0;
}

RND_EXPORT int32_t RndPolyGouraud(DrawVertex** list, int32_t n) {
  SoftPolyGouraud(list, n, false);
  return 0;
}

RND_EXPORT int32_t RndPolyGouraudDither(DrawVertex** list, int32_t n) {
  SoftPolyGouraud(list, n, true);
  return 0;
}

RND_EXPORT int32_t RndPolyTexture(DrawVertex** list, int32_t n, uint32_t texture) {
  SoftPolyTexture(list, n, texture, false);
  return 0;
}

RND_EXPORT int32_t RndPolyTextureTrans(DrawVertex** list, int32_t n, uint32_t texture) {
  SoftPolyTexture(list, n, texture, true);
  return 0;
}

RND_EXPORT int32_t RndPlotSpan(int32_t x0, int32_t x1, int32_t y, uint32_t pixel) {
  SoftPlotSpan(x0, x1, y, pixel);
  return 0;
}

// Answers 1, where the other drawing entries answer 0.
RND_EXPORT int32_t RndLine(const int32_t* end0, const int32_t* end1, uint32_t colourPair) {
  SoftLine(end0, end1, colourPair);
  return 1;
}

RND_EXPORT int32_t RndLinePoly(uint32_t, uint32_t, uint32_t) { return 0; }
RND_EXPORT int32_t RndPoint(uint32_t, uint32_t) { return 0; }

// A null set gives 1 with nothing written. A null path also gives 1, but the handle is cleared
// first.
RND_EXPORT int32_t RndLoadTextures(uint32_t* set, const char* path) {
  if (!set) return 1;
  return path ? SoftTexturesLoad(set, path) : (*set = 0, 1);
}

RND_EXPORT int32_t RndUnloadTextures(uint32_t set) { return SoftTexturesUnload(set); }

RND_EXPORT uint32_t RndGetTextureHandle(uint32_t set, uint32_t number, uint32_t subNumber) {
  return SoftTextureHandle(set, number, subNumber);
}

RND_EXPORT RndFrameDesc* RndLockFrameBuffer(uint32_t) { return nullptr; }
RND_EXPORT int32_t RndUnlockFrameBuffer() { return 0; }
RND_EXPORT int32_t RndILockFrameBuffer() { return 0; }
RND_EXPORT int32_t RndIUnlockFrameBuffer() { return 0; }

// The surface stays the caller's. Its address and layout are only remembered, so this must be
// called again whenever either changes.
RND_EXPORT void* RndBufferSetup(void*, void* origin, uint32_t pitch, uint32_t width, uint32_t height, uint32_t) {
  Soft.origin = static_cast<uint8_t*>(origin);
  Soft.pitch = pitch;
  Soft.width = width;
  Soft.height = height;
  return origin;
}

RND_EXPORT int32_t RndClearBuffer() { return 0; }
RND_EXPORT int32_t RndSwapBuffers() { return 0; }
// Polygon colour values are pixel values.
RND_EXPORT uint32_t RndGetPolyColRGB(uint8_t red, uint8_t green, uint8_t blue) { return SoftPackRGB(red, green, blue); }
RND_EXPORT uint32_t RndGetBufColRGB(uint8_t red, uint8_t green, uint8_t blue) { return SoftPackRGB(red, green, blue); }
// An 8-bit index cannot run past the 256 entries.
RND_EXPORT uint32_t RndGetIndexedCol(uint8_t index) { return Soft.lookup[index]; }
RND_EXPORT uint32_t RndGetPolyBitCount() { return Soft.bitsPerPixel; }

// Copies all 256 entries, 1024 bytes, so the caller must pass a full table and may reuse it
// afterwards. Null keeps the current one.
RND_EXPORT int32_t RndSetPrimaryPalette(const uint32_t* lookup) {
  if (lookup) std::memcpy(Soft.lookup.data(), lookup, sizeof(Soft.lookup));
  return 0;
}

// Nothing is drawn twice here, so there is no overdraw to switch.
RND_EXPORT int32_t RndSetOverdraw(uint32_t) { return 0; }

// The macro expands to one comparison per entry point. Name and address come from the same token,
// so they cannot drift apart. The name must not be null, as strcmp reads it.
void* RndSoftSymbol(const char* name) {
#define RND_SOFT_ENTRY(entry) \
  if (std::strcmp(name, #entry) == 0) return reinterpret_cast<void*>(&entry);
  RND_ENTRY_POINTS(RND_SOFT_ENTRY)
#undef RND_SOFT_ENTRY
  return nullptr;
}
