// The binary interface between the program and a renderer library: the records both sides read and the
// types of the 33 entry points, which a library exports with C linkage under these names. Laid out for
// 64-bit pointers; both sides are built from this header.
#pragma once

#include <stddef.h>
#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

// A projected, clipped polygon vertex. sx, sy are screen positions with 16 fraction bits, relative to the
// viewport origin handed to RndBufferSetup; w is 1/z. attributes points at two floats (u, v) for the texture
// kinds, or three 16.16 words (red, green, blue, reduced to the channel's bit count) for the Gouraud kinds.
typedef struct DrawVertex {
  float x, y, z, w;
  int32_t sx, sy;
  uint32_t outcode;
  void* attributes;
} DrawVertex;

// One display mode handed to DrvInit: width, height, bits per pixel, refresh, bits per pixel again, 0.
typedef struct DrvModeRow {
  uint32_t width, height, bitsPerPixel, refreshHz, bitsPerPixelAgain, zero;
} DrvModeRow;

// What DrvInit answers; the program reads only deviceCompatible (non-zero: a usable 3D device).
typedef struct DrvInfo {
  uint32_t version;
  uint32_t reserved[2];
  uint32_t deviceCompatible;
} DrvInfo;

typedef struct RndFrameDesc {
  uint32_t width, height, pitch;
  uint32_t reserved[2];
  void* bits;
} RndFrameDesc;

// One row of a shaded polygon: the first and last pixel, inclusive, in viewport columns.
typedef struct RndSpan {
  int32_t xStart, xEnd;
} RndSpan;

// Fills rows y0..y1 itself; spans[y - y0] is row y.
typedef void (*RndSpanRoutine)(const RndSpan* spans, int32_t y0, int32_t y1);

typedef void* (*DrvAllocFn)(size_t size);
typedef void (*DrvReleaseFn)(void* block);

typedef DrvInfo* (*DrvInitFn)(const DrvModeRow* rows, uint32_t rowCount, DrvAllocFn alloc, DrvReleaseFn release,
                              uint32_t bitsPerPixel);
typedef int32_t (*DrvSetModeFn)(uint32_t bitsPerPixel);
typedef int32_t (*DrvSetWindowResFn)(uint32_t width, uint32_t height);
typedef int32_t (*DrvSetFocusFn)(uint32_t word);
typedef void (*DrvTermFn)(void);
typedef void (*DrvCloseFn)(void);
typedef int32_t (*RndPolyModeFn)(uint32_t mode);
typedef int32_t (*RndPolyFlatFn)(DrawVertex** list, int32_t n, uint32_t colour);
typedef int32_t (*RndPolyShadedFn)(DrawVertex** list, int32_t n, uint32_t colour, RndSpanRoutine spans);
typedef int32_t (*RndPolyGouraudFn)(DrawVertex** list, int32_t n);
typedef int32_t (*RndPolyGouraudDitherFn)(DrawVertex** list, int32_t n);
typedef int32_t (*RndPolyTextureFn)(DrawVertex** list, int32_t n, uint32_t texture);
typedef int32_t (*RndPolyTextureTransFn)(DrawVertex** list, int32_t n, uint32_t texture);
typedef int32_t (*RndPlotSpanFn)(int32_t x0, int32_t x1, int32_t y, uint32_t pixel);
// Ends with 16 fraction bits; the colour pair holds two pixel values (low half first), drawn alternately.
typedef int32_t (*RndLineFn)(const int32_t* end0, const int32_t* end1, uint32_t colourPair);
typedef int32_t (*RndLinePolyFn)(uint32_t a, uint32_t b, uint32_t c);
typedef int32_t (*RndPointFn)(uint32_t a, uint32_t b);
// 0 success, 2 texture memory too small, anything else failure.
typedef int32_t (*RndLoadTexturesFn)(uint32_t* set, const char* path);
typedef int32_t (*RndUnloadTexturesFn)(uint32_t set);
typedef uint32_t (*RndGetTextureHandleFn)(uint32_t set, uint32_t number, uint32_t subNumber);
// selector 0 the back buffer, 1 the front; 0 = the program locks the frame itself.
typedef RndFrameDesc* (*RndLockFrameBufferFn)(uint32_t selector);
typedef int32_t (*RndUnlockFrameBufferFn)(void);
typedef int32_t (*RndILockFrameBufferFn)(void);
typedef int32_t (*RndIUnlockFrameBufferFn)(void);
typedef void* (*RndBufferSetupFn)(void* base, void* origin, uint32_t pitch, uint32_t width, uint32_t height,
                                  uint32_t clearMethod);
typedef int32_t (*RndClearBufferFn)(void);
typedef int32_t (*RndSwapBuffersFn)(void);
typedef uint32_t (*RndGetPolyColRGBFn)(uint8_t red, uint8_t green, uint8_t blue);
typedef uint32_t (*RndGetBufColRGBFn)(uint8_t red, uint8_t green, uint8_t blue);
typedef uint32_t (*RndGetIndexedColFn)(uint8_t index);
typedef uint32_t (*RndGetPolyBitCountFn)(void);
typedef int32_t (*RndSetPrimaryPaletteFn)(const uint32_t* lookup);
typedef int32_t (*RndSetOverdrawFn)(uint32_t flag);

#ifdef __cplusplus
}
#endif

// The entry point names in lookup order; a library must export every one.
#define RND_ENTRY_POINTS(X)                                                                                       \
  X(DrvInit) X(DrvSetMode) X(DrvSetWindowRes) X(DrvSetFocus) X(DrvTerm) X(DrvClose) X(RndPolyMode) X(RndPolyFlat) \
  X(RndPolyShaded) X(RndPolyGouraud) X(RndPolyGouraudDither) X(RndPolyTexture) X(RndPolyTextureTrans)           \
  X(RndPlotSpan) X(RndLine) X(RndLinePoly) X(RndPoint) X(RndLoadTextures) X(RndUnloadTextures)                   \
  X(RndGetTextureHandle) X(RndLockFrameBuffer) X(RndUnlockFrameBuffer) X(RndILockFrameBuffer)                    \
  X(RndIUnlockFrameBuffer) X(RndBufferSetup) X(RndClearBuffer) X(RndSwapBuffers) X(RndGetPolyColRGB)             \
  X(RndGetBufColRGB) X(RndGetIndexedCol) X(RndGetPolyBitCount) X(RndSetPrimaryPalette) X(RndSetOverdraw)
