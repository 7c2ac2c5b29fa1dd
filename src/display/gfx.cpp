/*
 * Manages what the game draws on: the client and view rectangles, the switch between full screen
 * and desktop window, access to the frame's pixels or device context, and a table of off-screen
 * bitmaps. Gfx.access is the gate. The functions that take a surface or DC refuse while it is set,
 * the release functions clear it, and the rectangle, line and text calls check it before drawing.
 * A mode switch releases everything, then rebuilds the display object, the mode, the window
 * placement and finally the palette, panel and input. GfxUpdateClientRect carries a change of
 * window size on to the view, the projection and the renderer.
 */
#include "display/gfx.h"

#include <algorithm>
#include <cstring>

#include "app/game_loop.h"
#include "app/shell.h"
#include "display/chat.h"
#include "display/dd_access.h"
#include "display/dd_setup.h"
#include "display/dx_errors.h"
#include "display/fonts.h"
#include "display/hud.h"
#include "display/hud_texts.h"
#include "display/palette.h"
#include "physics/trace.h"
#include "play/camera_moves.h"
#include "play/keyboard.h"
#include "render/frame_prims.h"
#include "render/renderer_calls.h"
#include "render/view.h"

GfxState Gfx;

namespace {
constexpr uint32_t kCopyFlags = DDBLT_WAIT | DDBLT_ASYNC;
constexpr size_t kMaxLinePoints = 64;

DDRect ToRect(const GfxRect& r) { return {r.x, r.y, r.x + r.width, r.y + r.height}; }
// The height is given third and the width fourth, and each value is narrowed to 16 bits, so
// coordinates must lie within -32768 to 32767.
GfxRect FromRect(const DDRect& r) {
  return {static_cast<int16_t>(r.left), static_cast<int16_t>(r.top), static_cast<int16_t>(r.bottom - r.top),
          static_cast<int16_t>(r.right - r.left)};
}

bool HoldsDC() { return (Gfx.access & kGfxHeldDC) != 0; }

// A bitmap goes to the back buffer at (x, y), or to the front buffer at the client origin windowed.
DxSurface* Destination(int toBack, int32_t& x, int32_t& y) {
  if (toBack) return BackBuffer;
  // With the client area at (100, 50) on the desktop, a bitmap for (10, 20) lands at (110, 70).
  // Full screen needs no shift.
  if (!DDSetup.fullScreen) {
    x += Gfx.clientOrigin.x;
    y += Gfx.clientOrigin.y;
  }
  return FrontBuffer;
}

// Null covers both an id out of range and an empty slot, so the -1 of a failed GfxLoadBitmap can
// be passed in.
GfxBitmap* Slot(int id) {
  if (id < 0 || id >= kGfxBitmapSlots || !Gfx.bitMaps[static_cast<size_t>(id)].image) return nullptr;
  return &Gfx.bitMaps[static_cast<size_t>(id)];
}

int BlitSlot(int id, const DDRect& from, int32_t x, int32_t y, int32_t width, int32_t height, int toBack, bool keyed) {
  GfxBitmap* slot = Slot(id);
  if (!slot) {
    DebugTrace(1, "DDBlitBitMap failed, id = %d, bitMaps[id].image[0] = %d", id, 0);
    return 0;
  }
  // Destination may shift x and y through its references, so it must run before the target
  // rectangle is built from them.
  DxSurface* dest = Destination(toBack, x, y);
  const DDRect to{x, y, x + width, y + height};
  const int done = DoTheBlit(dest, &to, slot->image, &from, kCopyFlags | (keyed ? DDBLT_KEYSRC : 0), nullptr);
  if (!done) DebugTrace(1, "DDBlitBitMap failed, id = %d, bitMaps[id].image[0] = %d", id, 1);
  return done;
}

// Draws a slot's source into its surface.
bool DrawSlot(GfxBitmap& slot) {
  if (DDAccess.lockedSurface == slot.image) DebugTrace(1, "DDGetBitmapSurface - surface already allocated");
  if (DxIsLost(slot.image) == DDERR_SURFACELOST) DxRestore(slot.image);
  DDSurfaceDesc desc;
  desc.size = sizeof(DDSurfaceDesc);
  if (DxLock(slot.image, &desc, DDLOCK_WAIT) != DD_OK) return false;
  // The source rows are packed without padding, so source.right serves as both pitch and width.
  GfxDrawIndexed(desc, 0, 0, slot.pixels.data(), slot.source.right, slot.source.right, slot.source.bottom,
                 slot.table.data());
  DxUnlock(slot.image);
  return true;
}

// The last steps shared by both mode switches, run once the window has its new client area.
// GameInitialised returns to 1 only after the palette, panel bitmaps, input and layout are ready.
void ClearPlacementTail() {
  DDCreatePalette(GamePalette.data());
  DDBuildColorLookup(GamePalette.data());
  HudRecreateBitmaps();
  PlayInputInit();
  GfxUpdateClientRect();
  ChatRelayout();
  GameInitialised = 1;
}

// The text operations: the DC must be held; font, colours and alignment are the call's.
GdiContext* TextContext(const char* caller, FontId font, uint32_t align) {
  if (!HoldsDC()) {
    DebugTrace(1, "!!!!!!!! ERROR - %s, GDI not allocated", caller);
    return nullptr;
  }
  GdiContext& c = Gfx.gdi;
  // An id beyond the table gives a null font instead of reading past its end.
  c.font = font < kFontCount ? Fonts.font[font] : nullptr;
  c.textAlign = align;
  return &c;
}
}  // namespace

// The slots are emptied without releasing their surfaces, so after earlier use GfxTerm has to come
// first, as the mode switches do.
uint32_t GfxInit() {
  for (GfxBitmap& slot : Gfx.bitMaps) slot = GfxBitmap{};
  return DDInit();
}

// The bitmaps go before DDTerm, while the display object that made them still exists.
void GfxTerm() {
  for (int id = 0; id < kGfxBitmapSlots; ++id) GfxFreeBitmap(id);
  DDTerm();
}

int GfxDesktopDepthOk() {
  const uint32_t bits = DxDesktop().bitsPerPixel;
  return bits == 8 || bits == 16 ? 1 : 0;
}

int GfxDesktopSizeOk() {
  // Before the first mode set both sizes are 0 and there is nothing to compare, which counts as a
  // match.
  if (DDSetup.screenWidth == 0 && DDSetup.screenHeight == 0) return 1;
  const DxDisplayMode screen = DxScreenMode();
  return screen.width == DDSetup.screenWidth && screen.height == DDSetup.screenHeight ? 1 : 0;
}

// The rectangle is in client coordinates with noOffset and in desktop coordinates without it: a
// 640 by 480 client at (100, 50) becomes (100, 50) to (740, 530). A flip chain overrides both with
// the whole mode. With updateView 0 only the draw rectangle changes, and the view and panel layout
// stay.
void GfxSetViewport(int updateView, int noOffset) {
  DDRect r = Gfx.clientRect;
  if (!DDSetup.fullScreen && !noOffset)
    r = {r.left + Gfx.clientOrigin.x, r.top + Gfx.clientOrigin.y, r.right + Gfx.clientOrigin.x,
         r.bottom + Gfx.clientOrigin.y};
  if (DDBufferMode & kDDBufferFlipChain)
    r = {0, 0, static_cast<int32_t>(Gfx.mode.width), static_cast<int32_t>(Gfx.mode.height)};
  Gfx.drawRect = FromRect(r);
  if (!updateView) {
    DDSetDrawRect(&Gfx.drawRect);
    return;
  }
  Gfx.viewRect = Gfx.drawRect;
  HudLayout(&Gfx.viewRect);
  DDSetDrawRect(&Gfx.viewRect);
  // Read after HudLayout, which is handed viewRect by pointer, so the size includes what the
  // layout does to it.
  Gfx.viewWidth = static_cast<uint32_t>(Gfx.viewRect.width);
  Gfx.viewHeight = static_cast<uint32_t>(Gfx.viewRect.height);
}

void GfxUpdateClientRect() {
  const DDRect screen = DxWindowClientRect(kDxMainWindow);
  Gfx.clientOrigin = {screen.left, screen.top};
  Gfx.clientRect = {0, 0, screen.right - screen.left, screen.bottom - screen.top};
  // Kept before GfxSetViewport overwrites them, since the projection centre moves by the
  // difference.
  const auto earlierWidth = static_cast<int32_t>(Gfx.viewWidth), earlierHeight = static_cast<int32_t>(Gfx.viewHeight);
  GfxSetViewport(1, 1);
  // The projection centre stays where it was in the view, moved by half the change of size.
  const auto width = static_cast<int32_t>(Gfx.viewWidth), height = static_cast<int32_t>(Gfx.viewHeight);
  ViewStateRecord& v = ViewState;
  if (earlierWidth > 0 && earlierHeight > 0) {
    // Going from 640 to 800 wide moves a centre at 320 by 80 to 400. The clamp keeps it at least
    // one pixel inside the view after a strong shrink.
    v.projCentreX = std::clamp(v.projCentreX + (width - earlierWidth) / 2, 1, std::max(1, width - 1));
    v.projCentreY = std::clamp(v.projCentreY + (height - earlierHeight) / 2, 1, std::max(1, height - 1));
  } else {
    // With no earlier size the centre starts midway across and three quarters down: 640 by 480
    // gives (320, 360).
    v.projCentreX = width / 2;
    v.projCentreY = height * 3 / 4;
  }
  // The focal length grows with the width, so the horizontal field of view stays the same: 320
  // wide gives 768, 640 gives 1536.
  v.focal = width / 320.0 * 768.0;
  // drawRect was just set without the desktop offset, so the client origin is added here to get
  // the middle in screen coordinates.
  Gfx.pointerCentreX = Gfx.clientOrigin.x + Gfx.drawRect.x + Gfx.drawRect.width / 2.0;
  Gfx.pointerCentreY = Gfx.clientOrigin.y + Gfx.drawRect.y + Gfx.drawRect.height / 2.0;
  ViewRequestRedraw();
  CamStoreRelativeView();
  DrvCallSetWindowRes(static_cast<uint32_t>(Gfx.drawRect.width), static_cast<uint32_t>(Gfx.drawRect.height));
}

int GfxFullScreenMode(uint32_t width, uint32_t height, uint32_t bitsPerPixel, uint32_t refreshHz) {
  // Cleared before anything is torn down. A failure below returns with it still 0 and with input
  // closed, so the caller must set up another mode.
  GameInitialised = 0;
  PlayInputTerm();
  // Saved only when leaving the window; a change from one full-screen mode to another would
  // otherwise replace the window's rectangle with the screen's.
  if (!DDSetup.fullScreen) {
    Gfx.savedMaximised = Gfx.windowMaximised;
    Gfx.savedNormalRect = DxWindowClientRect(kDxMainWindow);
  }
  DDSetup.fullScreen = 1;
  GfxTerm();
  if (const uint32_t r = GfxInit()) {
    DebugTrace(1, "GfxFullScreenMode - GfxInit failed, %u", r);
    return 0;
  }
  Gfx.mode = {width, height, bitsPerPixel, refreshHz};
  // The next frame would draw on surfaces that do not exist: report the failure so the caller can fall back.
  if (DDSetMode(width, height, bitsPerPixel, refreshHz) != 0) {
    DebugTrace(1, "GfxFullScreenMode - DDSetMode %ux%ux%u failed", width, height, bitsPerPixel);
    return 0;
  }
  DxWindowSetClientRect(kDxMainWindow, {0, 0, static_cast<int32_t>(width), static_cast<int32_t>(height)});
  ClearPlacementTail();
  return 1;
}

int GfxWindowMode() {
  // 0 here means there was nothing to switch, not that the display was lost.
  if (!DDSetup.fullScreen) return 0;
  GameInitialised = 0;
  PlayInputTerm();
  GfxTerm();
  DDSetup.fullScreen = 0;
  // An unsuitable desktop depth shows the error box and goes back to the last full-screen mode.
  // The result is 0 even when that return succeeds.
  if (!GfxDesktopDepthOk()) {
    AppFatalErrorBox(100);
    GfxFullScreenMode(Gfx.mode.width, Gfx.mode.height, Gfx.mode.bitsPerPixel, Gfx.mode.refreshHz);
    return 0;
  }
  if (GfxInit() != 0 || DDSetMode(Gfx.mode.width, Gfx.mode.height, 0, Gfx.mode.refreshHz) != 0) {
    DebugTrace(1, "GfxWindowMode - the desktop window could not be set up");
    return 0;
  }
  // The saved rectangle only when it still lies on the screen and fits it.
  const DxDisplayMode screen = DxDesktop();
  const DDRect& saved = Gfx.savedNormalRect;
  // Only the top left corner and the size are tested. On a 1024 by 768 screen a window 800 wide at
  // left 900 passes, though part of it hangs over the edge, while one at left 1100 is replaced by
  // 640 by 480 at the origin.
  const bool fits = saved.top < static_cast<int32_t>(screen.height) &&
                    saved.left < static_cast<int32_t>(screen.width) &&
                    saved.right - saved.left <= static_cast<int32_t>(screen.width) &&
                    saved.bottom - saved.top <= static_cast<int32_t>(screen.height);
  DxWindowSetClientRect(kDxMainWindow, fits ? saved : DDRect{0, 0, 640, 480});
  Gfx.windowMaximised = Gfx.savedMaximised;
  ClearPlacementTail();
  return 1;
}

int GfxGetSurface(int back, int updateView) {
  if (Gfx.access) {
    DebugTrace(1, "GfxGetSurface - surface already allocated");
    return 0;
  }
  // The renderer's selector: 0 the back buffer, 1 the front.
  if (!RndLockFrame(back ? 0 : 1)) {
    DebugTrace(1, "GfxGetSurface - DDGetSurface failed");
    return 0;
  }
  // The low bit records which buffer is held, 1 for the back; GfxPlotRectangle reads it to pick
  // its target.
  Gfx.access = kGfxHeldPixels | (back ? 1u : 0u);
  // back doubles as noOffset: the back buffer is addressed from the client's corner, the front
  // buffer in a window from the desktop's.
  GfxSetViewport(updateView, back);
  Gfx.lastBack = back ? 1 : 0;
  return 1;
}

// Takes the buffer last chosen by GfxGetSurface and leaves the rectangles as they were, so drawing
// can resume after a release without a new layout.
int GfxGetSameSurface() {
  if (Gfx.access) {
    DebugTrace(1, "GfxGetSurface - surface already allocated");
    return 0;
  }
  if (!RndLockSameFrame(Gfx.lastBack ? 0 : 1)) return 0;
  Gfx.access = kGfxHeldPixels | Gfx.lastBack;
  return 1;
}

int GfxReleaseSurfaceSwap() {
  if (!(Gfx.access & kGfxHeldPixels)) return 0;
  // Unlocked before presenting, because DirectDraw cannot flip or blit a surface that is still
  // locked.
  RndUnlockFrame();
  RndPresentFrame(AppPresentByBlit ? 1 : 0);
  DDAccess.lockedSurface = nullptr;
  Gfx.access = 0;
  return 1;
}

// Gives the pixels back without presenting them, for drawing that continues later or went straight
// to the front buffer.
int GfxReleaseSurface() {
  if (!(Gfx.access & kGfxHeldPixels)) return 0;
  RndUnlockFrame();
  DDAccess.lockedSurface = nullptr;
  Gfx.access = 0;
  return 1;
}

int GfxGetGDI(int back) {
  if (Gfx.access) {
    DebugTrace(1, "GfxGetGDI - surface allocated");
    return 0;
  }
  DxDC* dc = nullptr;
  if (!DDGetGDISurface(back ? 1 : 0, &dc)) {
    DebugTrace(1, "GfxGetGDI - DDGetGDISurface failed");
    return 0;
  }
  Gfx.access = kGfxHeldDC | (back ? 1u : 0u);
  // Each DC starts with a fresh context, so no font, colour or alignment carries over from the
  // last one.
  Gfx.gdi = GdiContext{};
  Gfx.gdi.dc = dc;
  return 1;
}

int GfxReleaseGDI() {
  // Nothing held counts as success, unlike GfxReleaseSurface, which answers 0.
  if (!HoldsDC()) return 1;
  const int released = DDReleaseGDISurface(Gfx.gdi.dc);
  // The state is cleared even when the release fails, so the next request is not refused because
  // of this one.
  Gfx.gdi = GdiContext{};
  DDAccess.lockedSurface = nullptr;
  Gfx.access = 0;
  return released;
}

void GfxClearView(int which, uint32_t colour, int async) { DDFillRect(&Gfx.viewRect, which, colour, async); }

int GfxBlitBackToFront() {
  // Full screen copies the whole buffer, marked by null; a window copies just its draw rectangle.
  DDCopyBackToFront(DDSetup.fullScreen ? nullptr : &Gfx.drawRect);
  return 1;
}

// Returns the slot number, or -1 when the slots are full, a size is not positive or no surface can
// be made. The source must hold width * height bytes without row padding and the table 256
// entries. Both are copied, so that GfxRestore can draw the bitmap again after the caller has
// dropped them.
int GfxLoadBitmap(const uint8_t* source, int32_t width, int32_t height, uint32_t caps, uint32_t key,
                  const uint32_t* table) {
  auto free = std::find_if(Gfx.bitMaps.begin(), Gfx.bitMaps.end(), [](const GfxBitmap& b) { return !b.image; });
  if (free == Gfx.bitMaps.end() || width <= 0 || height <= 0) return -1;
  DDSurfaceDesc desc;
  desc.size = sizeof(DDSurfaceDesc);
  desc.flags = DDSD_CAPS | DDSD_WIDTH | DDSD_HEIGHT;
  desc.width = static_cast<uint32_t>(width);
  desc.height = static_cast<uint32_t>(height);
  desc.caps = DDSCAPS_OFFSCREENPLAIN | (caps & kGfxBitmapVideoMemory ? DDSCAPS_VIDEOMEMORY : DDSCAPS_SYSTEMMEMORY);
  DxSurface* surface = nullptr;
  DDResult r = DxCreateSurface(dd, desc, &surface);
  // When video memory was asked for and refused, a second try names no memory type and lets
  // DirectDraw place the surface.
  if (r != DD_OK && (caps & kGfxBitmapVideoMemory)) {
    desc.caps = DDSCAPS_OFFSCREENPLAIN;
    r = DxCreateSurface(dd, desc, &surface);
  }
  if (r != DD_OK) {
    DebugTrace(1, "Can't bitmap create surface, %s", DDErrorString(r));
    DebugTrace(1, "width=%d, height=%d", width, height);
    return -1;
  }
  GfxBitmap& slot = *free;
  slot.image = surface;
  slot.source = {0, 0, width, height};
  slot.pixels.assign(source, source + static_cast<size_t>(width) * static_cast<size_t>(height));
  std::copy_n(table, 256, slot.table.begin());
  slot.key = key;
  DxSetColorKey(surface, key);
  DrawSlot(slot);
  return static_cast<int>(free - Gfx.bitMaps.begin());
}

// An empty slot or a bad id is ignored. The freed number can be given out again by the next load,
// so callers must not keep it.
void GfxFreeBitmap(int id) {
  if (GfxBitmap* slot = Slot(id)) {
    DxRelease(slot->image);
    *slot = GfxBitmap{};
  }
}

// Copies the top left width by height part at its own size, whereas the stretch variants scale the
// whole bitmap to that size.
int DDBlitBitMap(int id, int32_t x, int32_t y, int32_t width, int32_t height, int toBack) {
  return BlitSlot(id, {0, 0, width, height}, x, y, width, height, toBack, false);
}

int GfxBlitBitmapTransparency(int id, int32_t x, int32_t y, int toBack) {
  const GfxBitmap* slot = Slot(id);
  // An empty slot gives an empty rectangle here and leaves the failure to BlitSlot, which traces
  // it.
  const DDRect whole = slot ? slot->source : DDRect{};
  return BlitSlot(id, whole, x, y, whole.right, whole.bottom, toBack, true);
}

int DDBlitBitmapStretch_Transparency(int id, int32_t x, int32_t y, int32_t width, int32_t height, int toBack) {
  const GfxBitmap* slot = Slot(id);
  return BlitSlot(id, slot ? slot->source : DDRect{}, x, y, width, height, toBack, true);
}

int DDBlitBitMapStretch(int id, int32_t x, int32_t y, int32_t width, int32_t height, int toBack) {
  const GfxBitmap* slot = Slot(id);
  return BlitSlot(id, slot ? slot->source : DDRect{}, x, y, width, height, toBack, false);
}

// The display's own surfaces come back first, then each lost bitmap. Restoring returns the memory
// but not its contents, so the colour key is set and the pixels are drawn again from the kept
// copy. The first failure ends the pass with 0.
int GfxRestore() {
  if (!DDRestoreSurfaces()) return 0;
  for (int id = 0; id < kGfxBitmapSlots; ++id) {
    GfxBitmap& slot = Gfx.bitMaps[static_cast<size_t>(id)];
    if (!slot.image || DxIsLost(slot.image) != DDERR_SURFACELOST) continue;
    DebugTrace(1, "Surface Lost, ID = %d", id);
    if (DxRestore(slot.image) != DD_OK) {
      DebugTrace(1, "error restoring bitmap surface for bitmap with id %d", id);
      return 0;
    }
    DxSetColorKey(slot.image, slot.key);
    if (!DrawSlot(slot)) {
      DebugTrace(1, "error drawing bitmap with id %d", id);
      return 0;
    }
  }
  return 1;
}

void GfxDrawIndexed(const DDSurfaceDesc& dest, int32_t x, int32_t y, const uint8_t* source, int32_t sourcePitch,
                    int32_t width, int32_t height, const uint32_t* table) {
  // Clips to the surface: x = -10 with width 50 gives columns 0 to 40, and a bitmap wholly outside
  // draws nothing.
  const int32_t x0 = std::max(0, x), y0 = std::max(0, y);
  const int32_t x1 = std::min(x + width, static_cast<int32_t>(dest.width));
  const int32_t y1 = std::min(y + height, static_cast<int32_t>(dest.height));
  if (x1 <= x0 || y1 <= y0) return;
  // The frame's row table is borrowed for the copy and given back, so the 3D view never draws into this surface.
  const std::vector<uint8_t*> frameRows = FramePrims.rows;
  const uint32_t bytesPerPixel = dest.pixelFormat.rgbBitCount == 8 ? 1 : 2;
  DrawSetPixelFormat(bytesPerPixel, dest.pixelFormat.redMask, dest.pixelFormat.greenMask, dest.pixelFormat.blueMask);
  DrawSetRowTable(static_cast<uint32_t>(dest.pitch), dest.height, static_cast<uint8_t*>(dest.surface));
  const DrawRect rect{static_cast<uint32_t>(x0), static_cast<uint32_t>(y0), static_cast<uint32_t>(x1 - x0),
                      static_cast<uint32_t>(y1 - y0)};
  // The source start skips what was clipped at the top and left: x = -10 and y = -3 with a pitch
  // of 64 skip 3 * 64 + 10 = 202 bytes.
  DrawBlit(source + static_cast<ptrdiff_t>(y0 - y) * sourcePitch + (x0 - x), rect, static_cast<uint32_t>(sourcePitch),
           table);
  FramePrims.rows = frameRows;
}

// The rectangle is relative to the draw rectangle. The colour is a palette index in an 8-bit mode
// and an RGB value otherwise, converted to the surface's pixel layout.
void GfxPlotRectangle(const GfxRect* rect, uint32_t colour) {
  if (!(Gfx.access & kGfxHeldPixels)) {
    DebugTrace(1, "!!!!!!!! ERROR - GfxPlotRectangle, surface not allocated");
    return;
  }
  uint32_t value = colour;
  if (PixelFormat.bitsPerPixel > 8) {
    DxDCPixels format;
    format.format = {DDPF_RGB, 16, PixelFormat.redMask, PixelFormat.greenMask, PixelFormat.blueMask};
    value = GdiPixelValue(format, colour & 0xFFFFFF);
  }
  // Works on a copy, so the caller's rectangle is not shifted.
  GfxRect at = *rect;
  at.x = static_cast<int16_t>(at.x + Gfx.drawRect.x);
  at.y = static_cast<int16_t>(at.y + Gfx.drawRect.y);
  DDFillRect(&at, static_cast<SURF>(Gfx.access & 1), value, 1);
}

int GfxForeStringGDI(std::string_view text, int32_t x, int32_t y, GdiColor colour, FontId font, uint32_t align) {
  GdiContext* c = TextContext("GfxForeStringGDI", font, align);
  if (!c) return 0;
  // Transparent mode leaves the pixels between the strokes as they are; GfxStringGDI paints them
  // in the back colour.
  c->backMode = kGdiTransparent;
  c->textColor = colour;
  return GdiTextOut(*c, x, y, text);
}

int GfxStringGDI(std::string_view text, int32_t x, int32_t y, GdiColor back, GdiColor colour, FontId font,
                 uint32_t align) {
  GdiContext* c = TextContext("GfxStringGDI", font, align);
  if (!c) return 0;
  c->backMode = kGdiOpaque;
  c->backColor = back;
  c->textColor = colour;
  return GdiTextOut(*c, x, y, text);
}

int GfxStringRectGDI(std::string_view text, const GfxRect* rect, int32_t x, int32_t y, GdiColor back, GdiColor colour,
                     FontId font, uint32_t align, int clip) {
  GdiContext* c = TextContext("GfxStringRectGDI", font, align);
  if (!c) return 0;
  c->backMode = kGdiOpaque;
  c->backColor = back;
  c->textColor = colour;
  const DDRect r = ToRect(*rect);
  // The opaque flag fills the whole rectangle with the back colour, even where the text does not
  // reach; clip also cuts the text at its edges.
  return GdiExtTextOut(*c, x, y, kGdiTextOpaque | (clip ? kGdiTextClipped : 0), &r, text);
}

// Needs no DC, so text can be measured outside a GfxGetGDI pair. Returning out lets the call stand
// inside an expression.
GfxSize* GfxTextExtent(std::string_view text, FontId font, GfxSize* out) {
  GdiFontExtent(font < kFontCount ? Fonts.font[font] : nullptr, text, out->cx, out->cy);
  return out;
}

void GfxPlotRectangleGDI(const GfxRect* rect, int pen) {
  if (!HoldsDC()) {
    DebugTrace(1, "!!!!!!!! ERROR - GfxPlotRectangleGDI, GDI not allocated");
    return;
  }
  Gfx.gdi.brushColor = Gfx.brushColor;
  Gfx.gdi.penColor = pen ? Gfx.pen2Color : Gfx.penColor;
  const DDRect r = ToRect(*rect);
  GdiRectangle(Gfx.gdi, r.left, r.top, r.right, r.bottom);
}

// Points are x, y pairs, so the array needs 2 * count values. Fractions are cut off towards zero,
// and points beyond the 64th are dropped after a trace.
void GfxPlotLineGDI(const double* points, int count, int pen) {
  if (!HoldsDC()) {
    DebugTrace(1, "!!!!!!!! ERROR - GfxPlotLineGDI, GDI not allocated");
    return;
  }
  if (count > static_cast<int>(kMaxLinePoints)) {
    DebugTrace(1, "GfxPlotLineGDI - max points exceeded");
    count = static_cast<int>(kMaxLinePoints);
  }
  std::array<DDPoint, kMaxLinePoints> at;
  for (int i = 0; i < count; ++i)
    at[static_cast<size_t>(i)] = {static_cast<int32_t>(points[2 * i]), static_cast<int32_t>(points[2 * i + 1])};
  // Pen 0 is black and pen 1 white; any other value takes the colour set by GfxSetPen2Color.
  Gfx.gdi.penColor = pen == 0 ? GdiRgb(0, 0, 0) : pen == 1 ? GdiRgb(255, 255, 255) : Gfx.pen2Color;
  GdiPolyline(Gfx.gdi, at.data(), count);
}

// The three colours live in Gfx, not in the context, so they survive the reset in GfxGetGDI and
// can be set before a DC is held.
void GfxSetBrushColor(GdiColor colour) { Gfx.brushColor = colour; }
void GfxSetPenColor(GdiColor colour) { Gfx.penColor = colour; }
void GfxSetPen2Color(GdiColor colour) { Gfx.pen2Color = colour; }

// Each of the three rounds updates the panel before the chat, so the chat is drawn last.
void GfxRedrawOverlays() {
  for (int i = 0; i < 3; ++i) {
    HudUpdate();
    ChatDraw();
  }
}
