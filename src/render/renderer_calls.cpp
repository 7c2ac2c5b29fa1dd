/*
 * Stands between the program and the attached renderer library, so that callers need not know
 * whether one is loaded. Polygon calls are recorded while the draw list is recording, counted, and
 * then passed on. Locking, unlocking and presenting ask the library first and fall back to the
 * display layer when it answers zero or null. RendererCalls.locked ties lock and unlock together:
 * a lock is refused while it is set, and an unlock does nothing while it is clear.
 */
#include "render/renderer_calls.h"

#include "display/dd_access.h"
#include "render/draw_list.h"
#include "render/frame_prims.h"
#include "render/renderer_binding.h"
#include "render/view.h"

#include <type_traits>

RendererCallsState RendererCalls;

namespace {

// Read on each call, so a library attached later takes effect at once.
const RndEntryPoints& Lib() { return RndDriver.entry; }

// The entry point's answer, or 0 without a library.
template <typename Fn, typename... Args>
auto Call(Fn fn, Args... args) -> decltype(fn(args...)) {
  using Result = decltype(fn(args...));
  if constexpr (std::is_void_v<Result>) {
    if (fn) fn(args...);
  } else {
    // Result{} is zero for a number and null for a pointer.
    return fn ? fn(args...) : Result{};
  }
}

void Count(int32_t n) {
  // Counted even when no library draws; a negative n adds a polygon but no vertices.
  ++RendererCalls.polygons;
  RendererCalls.vertices += static_cast<uint64_t>(n > 0 ? n : 0);
}

SURF SurfaceOf(uint32_t selector) { return selector == kRndBackBuffer ? 1 : 0; }

}  // namespace

int32_t RndPolyFlat(DrawVertex** list, int32_t n, uint32_t colour) {
  // Recording comes before the library call and does not depend on its answer; the other polygon
  // calls keep this order.
  if (DrawList.recording) DrawListAddFlat(list, n, colour);
  Count(n);
  return Call(Lib().RndPolyFlat, list, n, colour);
}

int32_t RndPolyShaded(DrawVertex** list, int32_t n, uint32_t colour, RndSpanRoutine spans) {
  if (DrawList.recording) DrawListAddShaded(list, n, colour, spans);
  Count(n);
  return Call(Lib().RndPolyShaded, list, n, colour, spans);
}

int32_t RndPolyGouraud(DrawVertex** list, int32_t n) {
  if (DrawList.recording) DrawListAddGouraud(list, n);
  Count(n);
  return Call(Lib().RndPolyGouraud, list, n);
}

int32_t RndPolyGouraudDither(DrawVertex** list, int32_t n) {
  if (DrawList.recording) DrawListAddGouraudDither(list, n);
  Count(n);
  return Call(Lib().RndPolyGouraudDither, list, n);
}

int32_t RndPolyTexture(DrawVertex** list, int32_t n, uint32_t texture) {
  if (DrawList.recording) DrawListAddTexture(list, n, texture);
  Count(n);
  return Call(Lib().RndPolyTexture, list, n, texture);
}

int32_t RndPolyTextureTrans(DrawVertex** list, int32_t n, uint32_t texture) {
  if (DrawList.recording) DrawListAddTextureTrans(list, n, texture);
  Count(n);
  return Call(Lib().RndPolyTextureTrans, list, n, texture);
}

int32_t RndPolyMode(uint32_t mode) {
  RendererCalls.polyMode = mode;
  return Call(Lib().RndPolyMode, mode);
}

int32_t RndPlotSpan(int32_t x0, int32_t x1, int32_t y, uint32_t pixel) { return Call(Lib().RndPlotSpan, x0, x1, y, pixel); }
int RndLine(const int32_t end0[2], const int32_t end1[2], uint32_t colour) { return Call(Lib().RndLine, end0, end1, colour); }
int32_t RndLinePoly(uint32_t a, uint32_t b, uint32_t c) { return Call(Lib().RndLinePoly, a, b, c); }
int32_t RndPoint(uint32_t a, uint32_t b) { return Call(Lib().RndPoint, a, b); }

int32_t RndLoadTextures(uint32_t* set, const char* path) {
  // The plain 0 of Call is not used here: without a library the answer is 1, with the set cleared
  // so the caller holds no stray handle.
  if (!Lib().RndLoadTextures) {
    *set = 0;
    return 1;
  }
  return Lib().RndLoadTextures(set, path);
}

int32_t RndUnloadTextures(uint32_t set) { return Call(Lib().RndUnloadTextures, set); }
uint32_t RndGetTextureHandle(uint32_t set, uint32_t number, uint32_t subNumber) {
  return Call(Lib().RndGetTextureHandle, set, number, subNumber);
}
int32_t RndILockFrameBuffer() { return Call(Lib().RndILockFrameBuffer); }
int32_t RndIUnlockFrameBuffer() { return Call(Lib().RndIUnlockFrameBuffer); }

uint32_t RndGetPolyColRGB(uint32_t red, uint32_t green, uint32_t blue) {
  // Only the low eight bits of each part go through, so 256 becomes 0.
  return Call(Lib().RndGetPolyColRGB, static_cast<uint8_t>(red), static_cast<uint8_t>(green), static_cast<uint8_t>(blue));
}

uint32_t RndGetIndexedCol(uint32_t index) { return Call(Lib().RndGetIndexedCol, static_cast<uint8_t>(index)); }
int32_t RndSetOverdraw(uint32_t flag) { return Call(Lib().RndSetOverdraw, flag); }

uint32_t RndCallGetBufColRGB(uint32_t red, uint32_t green, uint32_t blue) {
  return Call(Lib().RndGetBufColRGB, static_cast<uint8_t>(red), static_cast<uint8_t>(green), static_cast<uint8_t>(blue));
}

void RndCallSetPrimaryPalette(const std::array<uint32_t, 256>& lookup) {
  Call(Lib().RndSetPrimaryPalette, lookup.data());
}

int DrvCallSetMode(uint32_t, uint32_t, uint32_t bitsPerPixel) {
  const int32_t r = Call(Lib().DrvSetMode, bitsPerPixel);
  // Both 0 and 1 become 1, so with no library attached the answer is 1 as well. Width and height
  // are ignored.
  return r == 0 || r == 1 ? 1 : 0;
}

int DrvCallSetWindowRes(uint32_t width, uint32_t height) {
  // Here only 1 counts, so no library means 0.
  return Call(Lib().DrvSetWindowRes, width, height) == 1 ? 1 : 0;
}

void DrvCallTerm() { Call(Lib().DrvTerm); }

uint32_t RndGetBitDepth() { return ViewState.bitDepth; }

void RndSetSurfaceDesc(void* bits, uint32_t pitch, uint32_t width, uint32_t height) {
  // Lock hands this out when the library supplies no frame, so it must describe the current
  // surface by then.
  RndFrameDesc& d = RendererCalls.ownDesc;
  d.bits = bits;
  d.pitch = pitch;
  d.width = width;
  d.height = height;
}

void RndBufferSetupRect(uint8_t* base, uint32_t pitch, int32_t x, int32_t y, int32_t width, int32_t height) {
  // Rounded up to whole bytes, so 15 and 16 bits both give 2. At 16 bits with pitch 1600, x 10 and
  // y 2 put the origin 3200 + 20 = 3220 bytes past base.
  const uint32_t bytesPerPixel = (ViewState.bitDepth + 7) / 8;
  uint8_t* origin = base ? base + static_cast<intptr_t>(y) * pitch + static_cast<intptr_t>(x) * bytesPerPixel : nullptr;
  Call(Lib().RndBufferSetup, static_cast<void*>(base), static_cast<void*>(origin), pitch, static_cast<uint32_t>(width),
       static_cast<uint32_t>(height), FramePrims.clearMethod);
}

namespace {
// The library's own frame, or the display layer's lock of the buffer with the program's description.
RndFrameDesc* Lock(uint32_t selector, int (*lockSurface)(SURF)) {
  if (RendererCalls.locked) return nullptr;
  RndFrameDesc* desc = Call(Lib().RndLockFrameBuffer, selector);
  if (!desc) {
    if (!lockSurface(SurfaceOf(selector))) return nullptr;
    desc = &RendererCalls.ownDesc;
  }
  // Set only after a frame was obtained, so a failed attempt leaves nothing to unlock.
  RendererCalls.locked = 1;
  return desc;
}
}  // namespace

RndFrameDesc* RndLockFrame(uint32_t selector) {
  RndFrameDesc* desc = Lock(selector, DDGetSurface);
  if (!desc) return nullptr;
  // The address tells whose frame it is: the library is given the buffer only when it did not
  // supply it.
  if (desc == &RendererCalls.ownDesc)
    Call(Lib().RndBufferSetup, desc->bits, desc->bits, desc->pitch, desc->width, desc->height, FramePrims.clearMethod);
  // A new lock resets the viewport to the whole frame; RndLockSameFrame does not touch it.
  ViewSetupViewport(static_cast<uint8_t*>(desc->bits), desc->pitch,
                    {0, 0, static_cast<int32_t>(desc->width), static_cast<int32_t>(desc->height)});
  return desc;
}

// A relock that fails reports the failure and leaves the flag clear, so nothing draws into a surface that is
// not locked.
RndFrameDesc* RndLockSameFrame(uint32_t selector) { return Lock(selector, DDGetSameSurface); }

void RndUnlockFrame() {
  if (!RendererCalls.locked) return;
  RendererCalls.locked = 0;
  // A zero answer, also given without a library, passes the unlock to the display layer.
  if (!Call(Lib().RndUnlockFrameBuffer)) DDUnlockSurface();
}

void RndPresentFrame(int forceBlit) {
  if (!Call(Lib().RndSwapBuffers)) DDPresent(forceBlit);
}
