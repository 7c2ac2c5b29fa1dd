/*
 * Locks, draws on and presents the front and back buffers, restoring surfaces whose memory was
 * lost. A successful lock or DC records its surface in DDAccess.lockedSurface; the unlock and
 * release calls act on that record rather than on an argument. Unlocking leaves the record set,
 * and DDPresent relies on it: it shows a frame just when the back buffer was the last one taken.
 * Fills and copies between surfaces go through DoTheBlit, which holds their restore and retry.
 * Locks share DDSetup.surfaceDesc, so each new one overwrites the last description, except in
 * DDBlitToGDI.
 */
#include "display/dd_access.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "display/bmp.h"
#include "display/dd_setup.h"
#include "display/dx_errors.h"
#include "physics/trace.h"
#include "render/renderer_calls.h"

DDAccessState DDAccess;

namespace {
// Copies may still be running when the call returns, so DDGetGDISurface polls the blit status
// before it asks for a DC.
constexpr uint32_t kCopyFlags = DDBLT_WAIT | DDBLT_ASYNC;

DxSurface* Buffer(SURF which) { return which ? BackBuffer : FrontBuffer; }
const char* BufferName(SURF which) { return which ? "back" : "front"; }

// DDRect holds edges, not sizes, and right and bottom lie just outside: x 10 with width 30 gives
// left 10 and right 40.
DDRect ToRect(const GfxRect& r) { return {r.x, r.y, r.x + r.width, r.y + r.height}; }

DDRect Moved(DDRect r, int32_t dx, int32_t dy) { return {r.left + dx, r.top + dy, r.right + dx, r.bottom + dy}; }

// The client origin counts only for the front buffer of a windowed game: that primary is the whole desktop.
DDPoint FrontOrigin() { return DDSetup.fullScreen ? DDPoint{} : Gfx.clientOrigin; }

// One attempt (a lock or a DC) on a buffer, with one restore and one more attempt when it was lost.
template <typename Attempt>
DDResult RetryIfLost(DxSurface* surface, SURF which, Attempt attempt) {
  // Errors other than a lost surface go straight back to the caller. After a loss the second
  // attempt is made even if the restore failed, and its result is the one returned.
  const DDResult r = attempt();
  if (r != DDERR_SURFACELOST) return r;
  if (DxIsLost(surface) != DDERR_SURFACELOST)
    DebugTrace(1, which ? "Back buffer lock returned DDERR_SURFACELOST, but IsLost did not"
                        : "Front buffer lock returned DDERR_SURFACELOST, but IsLost did not");
  if (DxRestore(surface) != DD_OK) DebugTrace(1, "Restore failed");
  return attempt();
}

int LockBuffer(SURF which) {
  if (!DDRestoreSurfaces()) {
    DebugTrace(1, "DDGetSurface - DDRestore failed");
    return 0;
  }
  DxSurface* surface = Buffer(which);
  DDSurfaceDesc& desc = DDSetup.surfaceDesc;
  // DirectDraw wants the structure's size filled in before it writes a description.
  desc.size = sizeof(DDSurfaceDesc);
  const DDResult r = RetryIfLost(surface, which, [&] { return DxLock(surface, &desc, DDLOCK_WAIT); });
  if (r != DD_OK) {
    DebugTrace(1, "DDGetSurface - Lock %s buffer failed, %s", BufferName(which), DDErrorString(r));
    return 0;
  }
  // Recorded only after success, so a failed lock leaves the former record as it was.
  DDAccess.lockedSurface = surface;
  RndSetSurfaceDesc(desc.surface, static_cast<uint32_t>(desc.pitch), desc.width, desc.height);
  return 1;
}

// Unlocks a buffer the caller may hold, fills, and locks it again if it was held, so the caller keeps
// its lock. 0 when the fill failed, or when the lock could not be taken back (the caller holds nothing then).
int FillKeepingLock(DxSurface* surface, const DDRect* rect, uint32_t colour, int async) {
  // DirectDraw will not blit to a locked surface, so the lock is given up first. The result also
  // tells whether there was one: DDERR_NOTLOCKED means nothing has to be taken back afterwards.
  const DDResult unlocked = DxUnlock(surface);
  DDBltFx fx;
  fx.size = 100;
  fx.fillColor = colour;
  const int filled =
      DoTheBlit(surface, rect, nullptr, nullptr, DDBLT_COLORFILL | DDBLT_WAIT | (async ? DDBLT_ASYNC : 0), &fx);
  if (unlocked == DDERR_NOTLOCKED) return filled;
  DDSurfaceDesc& desc = DDSetup.surfaceDesc;
  desc.size = sizeof(DDSurfaceDesc);
  const DDResult relocked = DxLock(surface, &desc, DDLOCK_WAIT);
  if (relocked == DD_OK) return filled;
  DebugTrace(1, "Fill - relock failed, %s", DDErrorString(relocked));
  // The caller's lock is gone, so the record must not let a later unlock or present act on it.
  if (DDAccess.lockedSurface == surface) DDAccess.lockedSurface = nullptr;
  return 0;
}

// The part of a rectangle that lies on a locked surface.
DDRect OnSurface(const GfxRect& rect, const DDSurfaceDesc& desc) {
  DDRect r = ToRect(rect);
  // Each second edge is clamped no lower than the first, so sizes are never negative. On a surface
  // 640 wide, a rectangle from 700 to 750 becomes 640 to 640, which is empty.
  r.left = std::clamp(r.left, 0, static_cast<int32_t>(desc.width));
  r.right = std::clamp(r.right, r.left, static_cast<int32_t>(desc.width));
  r.top = std::clamp(r.top, 0, static_cast<int32_t>(desc.height));
  r.bottom = std::clamp(r.bottom, r.top, static_cast<int32_t>(desc.height));
  return r;
}

void TraceRect(const char* format, const char* whenNull, const DDRect* r) {
  if (r)
    DebugTrace(1, format, r->left, r->top, r->right, r->bottom);
  else
    DebugTrace(1, "%s", whenNull);
}
}  // namespace

int DDRestoreSurfaces() {
  // Buffers that do not exist yet are skipped. A restore gives back the memory, not the picture,
  // so whatever was on the surface has to be drawn again.
  for (DxSurface* surface : {FrontBuffer, BackBuffer})
    if (surface && DxIsLost(surface) == DDERR_SURFACELOST && DxRestore(surface) != DD_OK) return 0;
  return 1;
}

int DDGetSurface(SURF which) { return LockBuffer(which); }

// Hands the description over too: after a flip the buffer's memory has moved, and the renderer's own
// description must follow it.
int DDGetSameSurface(SURF which) { return LockBuffer(which); }

int DDReleaseSurface() {
  // The result is dropped and 1 returned in any case; DDUnlockSurface is the variant that reports
  // a failure.
  DxUnlock(DDAccess.lockedSurface);
  return 1;
}

int DDUnlockSurface() {
  // Must come before the unlock, because desc.surface points into the buffer only while it is
  // locked.
  if (DDAccess.screenshotRequest) {
    const DDSurfaceDesc& desc = DDSetup.surfaceDesc;
    // Windowed, the frame is drawn from the buffer's top-left corner at the draw rectangle's size.
    const uint32_t width = DDSetup.fullScreen ? desc.width : static_cast<uint32_t>(Gfx.drawRect.width);
    const uint32_t height = DDSetup.fullScreen ? desc.height : static_cast<uint32_t>(Gfx.drawRect.height);
    BmpWriteScreenshot(desc.surface, width, height, desc.pitch, PixelFormat.bitsPerPixel);
    DDAccess.screenshotRequest = 0;
  }
  return DxUnlock(DDAccess.lockedSurface) == DD_OK ? 1 : 0;
}

int DDPresent(int forceBlit) {
  // Nothing was drawn on the back buffer since the record was last set, which counts as success.
  if (!BackBuffer || DDAccess.lockedSurface != BackBuffer) return 1;
  if (!DDSetup.fullScreen || forceBlit) {
    // The source lies at the draw rectangle inside the back buffer; windowed, the destination is
    // the same rectangle moved to where the client area sits on the desktop.
    const DDRect source = ToRect(DDSetup.drawRect);
    const DDPoint origin = FrontOrigin();
    const DDRect dest = Moved(source, origin.x, origin.y);
    DoTheBlit(FrontBuffer, &dest, BackBuffer, &source, kCopyFlags, nullptr);
    return 1;
  }
  DDResult r;
  // A flip is refused while an earlier one is still pending, so it is repeated until the hardware
  // is free.
  do r = DxFlip(FrontBuffer);
  while (r == DDERR_WASSTILLDRAWING);
  if (r == DDERR_SURFACELOST) DxRestore(FrontBuffer);  // nothing is shown for this frame
  return r == DD_OK ? 1 : 0;
}

int DDGetGDISurface(SURF which, DxDC** out) {
  *out = nullptr;
  if (!DDRestoreSurfaces()) {
    DebugTrace(1, "DDGetSurface - DDRestore failed");
    return 0;
  }
  DxSurface* surface = Buffer(which);
  // Waits for blits still running on this buffer, such as the asynchronous copies, before GDI
  // draws on it.
  while (DxGetBltStatus(surface) == DDERR_WASSTILLDRAWING) {
  }
  const DDResult r = RetryIfLost(surface, which, [&] { return DxGetDC(surface, out); });
  if (r != DD_OK) {
    DebugTrace(1, "DDGetGDISurface - Lock %s buffer failed, %s", BufferName(which), DDErrorString(r));
    return 0;
  }
  // DDReleaseGDISurface gives the DC back to this surface, so no other lock or DC may be taken in
  // between.
  DDAccess.lockedSurface = surface;
  DDAccess.dcInUse = *out;
  ++DDAccess.dcCount;
  ++DDAccess.dcTotal;
  return 1;
}

int DDReleaseGDISurface(DxDC* dc) {
  // A foreign DC is only traced; the release is tried all the same. The record and the count
  // change just when it succeeds, so dcCount keeps matching the DCs still out.
  if (dc != DDAccess.dcInUse) DebugTrace(1, "HDC Surface Error");
  const DDResult r = DxReleaseDC(DDAccess.lockedSurface, dc);
  if (r != DD_OK) return 0;
  DDAccess.dcInUse = nullptr;
  --DDAccess.dcCount;
  return 1;
}

void DDFlipToGDI() {
  if (!DDSetup.fullScreen) return;
  DDRestoreSurfaces();
  DxFlipToGDISurface(dd);  // the menu bar is drawn over every presented frame, so it shows by itself
}

int DDRestoreAndFlipToGDI() {
  // Unlike DDFlipToGDI, this gives up when a buffer cannot be restored, and it does not look at
  // fullScreen.
  if (!DDRestoreSurfaces()) return 0;
  DxFlipToGDISurface(dd);
  return 1;
}

int DoTheBlit(DxSurface* dest, const DDRect* destRect, DxSurface* source, const DDRect* sourceRect, uint32_t flags,
              const DDBltFx* fx) {
  DDResult r = DxBlt(dest, destRect, source, sourceRect, flags, fx);
  if (r == DDERR_SURFACELOST) {
    DebugTrace(1, "DoTheBlit - surface lost on blit");
    if (!DDRestoreSurfaces()) {
      DebugTrace(1, "DoTheBlit - restore failed");
      return 0;
    }
    // Source and destination may both have been lost, which is why both buffers were restored
    // before this second try.
    r = DxBlt(dest, destRect, source, sourceRect, flags, fx);
  }
  if (r == DD_OK) return 1;
  DebugTrace(1, "DoTheBlit - can't blit, status = %x", r);
  TraceRect("Dest Rect = %d, %d, %d, %d", "destRect is NULL", destRect);
  TraceRect("Src Rect = %d, %d, %d, %d", "srcRect is NULL", sourceRect);
  return 0;
}

int DDClearSurface(SURF which, uint32_t colour, int async) {
  if (which != 0 && which != 1) return 0;
  if (which == 0 && !DDSetup.fullScreen) {
    // Windowed, the front buffer is the desktop, so the fill is held to the client area.
    const DDRect client = Moved(Gfx.clientRect, Gfx.clientOrigin.x, Gfx.clientOrigin.y);
    return FillKeepingLock(FrontBuffer, &client, colour, async);
  }
  const DDRect whole =
      DDSetup.fullScreen
          ? DDRect{0, 0, static_cast<int32_t>(Gfx.mode.width), static_cast<int32_t>(Gfx.mode.height)}
          : DDRect{0, 0, static_cast<int32_t>(DDSetup.desktopWidth), static_cast<int32_t>(DDSetup.desktopHeight)};
  // An attached clipper would confine a fill of the front buffer to its clip region. It is taken
  // off for this one fill and put back whatever the result.
  DDAttachClipper(0);
  const int result = FillKeepingLock(Buffer(which), &whole, colour, async);
  DDAttachClipper(1);
  return result;
}

void DDFillRect(const GfxRect* rect, SURF which, uint32_t colour, int async) {
  // No client origin is added here: the rectangle is used in the buffer's own coordinates.
  const DDRect r = ToRect(*rect);
  FillKeepingLock(Buffer(which), &r, colour, async);
}

int DDCopyBackToFront(const GfxRect* rect) {
  const DDPoint origin = FrontOrigin();
  if (!rect) return DoTheBlit(FrontBuffer, nullptr, BackBuffer, nullptr, kCopyFlags, nullptr);
  const DDRect from = ToRect(*rect);
  const DDRect to = Moved(from, origin.x, origin.y);
  return DoTheBlit(FrontBuffer, &to, BackBuffer, &from, kCopyFlags, nullptr);
}

int DDCopyFrontToBack(const GfxRect* rect) {
  const DDPoint origin = FrontOrigin();
  if (!rect) return DoTheBlit(BackBuffer, nullptr, FrontBuffer, nullptr, kCopyFlags, nullptr);
  const DDRect to = ToRect(*rect);
  // Here the source is the side that moves. With the client at (100, 50), the rectangle from (10,
  // 20) to (40, 60) is read from (110, 70) to (140, 110) of the desktop.
  const DDRect from = Moved(to, origin.x, origin.y);
  return DoTheBlit(BackBuffer, &to, FrontBuffer, &from, kCopyFlags, nullptr);
}

int DDBltRectAtOffset(const GfxRect* rect, const DDPoint* offset, DxSurface* source) {
  const DDRect from = ToRect(*rect);
  const DDPoint origin = FrontOrigin();
  // The source keeps its own coordinates; the offset and the client origin move the destination
  // alone.
  const DDRect to = Moved(from, origin.x + offset->x, origin.y + offset->y);
  return DoTheBlit(FrontBuffer, &to, source, &from, kCopyFlags, nullptr);
}

int DDBltCentered(DxSurface* source, const GfxRect* rect, const DDPoint* offset) {
  const int32_t clientWidth = Gfx.clientRect.right - Gfx.clientRect.left;
  const int32_t clientHeight = Gfx.clientRect.bottom - Gfx.clientRect.top;
  // Centred when it fits beside the offset; otherwise from the offset to the client edge, stretched.
  const auto place = [](int32_t client, int32_t size, int32_t at, int32_t& first, int32_t& last) {
    // In a client 640 wide, a picture of 320 at offset 100 leaves 220 free, half of it on each
    // side: 210 to 530. At offset 400 only 240 remain, so it is squeezed into 400 to 640.
    if (client - at >= size) {
      const int32_t d = (client - size - at) >> 1;
      first = at + d;
      last = at + d + size;
    } else {
      first = at;
      last = client;
    }
  };
  DDRect to;
  place(clientWidth, rect->width, offset->x, to.left, to.right);
  place(clientHeight, rect->height, offset->y, to.top, to.bottom);
  const DDPoint origin = FrontOrigin();
  to = Moved(to, origin.x, origin.y);
  const DDRect from = ToRect(*rect);
  return DoTheBlit(FrontBuffer, &to, source, &from, kCopyFlags, nullptr);
}

void DDBlitToGDI(const GfxRect* rect, const DDPoint* offset) {
  if (PixelFormat.bitsPerPixel <= 8) return;  // the copy reads 16-bit rows
  // A description of its own, so that the shared one in DDSetup stays as the last lock left it.
  DDSurfaceDesc desc;
  desc.size = sizeof(DDSurfaceDesc);
  const DDResult r = DxLock(BackBuffer, &desc, DDLOCK_WAIT | DDLOCK_READONLY | DDLOCK_NOSYSLOCK);
  if (r != DD_OK) {
    DebugTrace(1, "DDBlitToGDI: can't lock backbuffer (%s)", DDErrorString(r));
    return;
  }
  // Clipping comes before both the copy and the target position, so the part that remains still
  // lands in its proper place.
  const DDRect from = OnSurface(*rect, desc);
  const auto width = static_cast<size_t>(from.right - from.left);
  std::vector<uint16_t> rows(width * static_cast<size_t>(from.bottom - from.top));
  // Rows are packed without the surface's padding: the source steps by pitch bytes, the copy by
  // width pixels of 2 bytes.
  for (int32_t y = from.top; y < from.bottom; ++y)
    std::memcpy(&rows[static_cast<size_t>(y - from.top) * width],
                static_cast<const uint8_t*>(desc.surface) + static_cast<size_t>(y) * desc.pitch + from.left * 2u,
                width * 2);
  // The rows are a private copy by now, so the buffer is unlocked before anything is written to
  // the screen.
  DxUnlock(BackBuffer);
  const DDPoint origin = FrontOrigin();
  const DDPoint at{from.left + origin.x + offset->x, from.top + origin.y + offset->y};
  if (DxScreenWrite16(rows.data(), static_cast<uint32_t>(width), from, at) != DD_OK)
    DebugTrace(1, "DDBlitToGDI: BitBlt failed");
}
