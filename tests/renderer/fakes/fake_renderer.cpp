// A stand-alone renderer library for the loader's test: every entry point answers 0, DrvInit answers an
// info, and with FAKE_MISSING_OVERDRAW the last entry point is left out.
#include "render/rnd_abi.h"

#define FAKE_EXPORT extern "C" __attribute__((visibility("default")))

static DrvInfo Info{7, {0, 0}, 0};

FAKE_EXPORT DrvInfo* DrvInit(const DrvModeRow*, uint32_t, DrvAllocFn, DrvReleaseFn, uint32_t) { return &Info; }
FAKE_EXPORT void DrvClose() {}
#define FAKE_ENTRY(name) FAKE_EXPORT int32_t name() { return 0; }
FAKE_ENTRY(DrvSetMode) FAKE_ENTRY(DrvSetWindowRes) FAKE_ENTRY(DrvSetFocus) FAKE_ENTRY(DrvTerm) FAKE_ENTRY(RndPolyMode)
FAKE_ENTRY(RndPolyFlat) FAKE_ENTRY(RndPolyShaded) FAKE_ENTRY(RndPolyGouraud) FAKE_ENTRY(RndPolyGouraudDither)
FAKE_ENTRY(RndPolyTexture) FAKE_ENTRY(RndPolyTextureTrans) FAKE_ENTRY(RndPlotSpan) FAKE_ENTRY(RndLine)
FAKE_ENTRY(RndLinePoly) FAKE_ENTRY(RndPoint) FAKE_ENTRY(RndLoadTextures) FAKE_ENTRY(RndUnloadTextures)
FAKE_ENTRY(RndGetTextureHandle) FAKE_ENTRY(RndLockFrameBuffer) FAKE_ENTRY(RndUnlockFrameBuffer)
FAKE_ENTRY(RndILockFrameBuffer) FAKE_ENTRY(RndIUnlockFrameBuffer) FAKE_ENTRY(RndBufferSetup) FAKE_ENTRY(RndClearBuffer)
FAKE_ENTRY(RndSwapBuffers) FAKE_ENTRY(RndGetPolyColRGB) FAKE_ENTRY(RndGetBufColRGB) FAKE_ENTRY(RndGetIndexedCol)
FAKE_ENTRY(RndGetPolyBitCount) FAKE_ENTRY(RndSetPrimaryPalette)
#ifndef FAKE_MISSING_OVERDRAW
FAKE_ENTRY(RndSetOverdraw)
#endif
