// Gfx layer: what the rest of the program draws through. It starts and stops the display, switches between
// full screen and the desktop window, keeps the draw and view rectangles in step with the window, holds the
// frame buffer or a device context (one at a time), keeps 32 off-screen bitmaps that survive lost surfaces,
// and draws text, rectangles and lines. Game thread.
#pragma once

#include <array>
#include <cstdint>
#include <string_view>
#include <vector>

#include "platform/ddraw.h"
#include "platform/gdi.h"

// A screen rectangle, in this field order.
struct GfxRect {
  int16_t x = 0, y = 0, height = 0, width = 0;
};

struct GfxMode {
  uint32_t width = 640, height = 480, bitsPerPixel = 8, refreshHz = 0;
};

// What is held: a DC (bit 0x10) or the pixels (bit 0x20) of the front (+0) or back (+1) buffer.
inline constexpr uint32_t kGfxHeldDC = 0x10;
inline constexpr uint32_t kGfxHeldPixels = 0x20;

inline constexpr int kGfxBitmapSlots = 32;
inline constexpr uint32_t kGfxBitmapVideoMemory = 0x4000;

// An off-screen picture, kept with its source so that a lost surface can be drawn again.
struct GfxBitmap {
  DxSurface* image = nullptr;         // null: the slot is free
  DDRect source;                      // 0, 0, width, height
  std::vector<uint8_t> pixels;        // one index per pixel, rows of width
  uint32_t key = 0;                   // the value of colour-table entry 0
  std::array<uint32_t, 256> table{};  // index to surface pixel
};

// Font ids of the interface fonts.
enum FontId : uint32_t { kFontStatus, kFontStatusLarger, kFontStatusLargest, kFontChat, kFontFixed, kFontCount };

struct GfxState {
  GfxMode mode;          // the mode asked for
  DDRect clientRect;     // the main window's client area
  DDPoint clientOrigin;  // its top-left corner in screen coordinates
  GfxRect drawRect;      // the whole mode full screen, else the client area
  GfxRect viewRect;      // the draw rectangle less the status panel and chat rows: the 3D view
  uint32_t viewWidth = 0, viewHeight = 0;
  uint32_t access = 0;  // kGfxHeld* | back
  uint32_t lastBack = 0;
  bool windowMaximised = false;  // kept by the window host
  bool savedMaximised = false;   // when the desktop window was left
  DDRect savedNormalRect{0, 0, 640, 480};
  double pointerCentreX = 100.0, pointerCentreY = 100.0;  // the draw rectangle's centre on the screen
  std::array<GfxBitmap, kGfxBitmapSlots> bitMaps;
  GdiContext gdi;  // the held DC's drawing state, new at every hold
  GdiColor brushColor = 0xFFFFFF, penColor = 0, pen2Color = 0;
};
extern GfxState Gfx;

// DDInit's code, 0 ok; every bitmap slot free.
uint32_t GfxInit();
void GfxTerm();
int GfxDesktopDepthOk();
int GfxDesktopSizeOk();
void GfxSetViewport(int updateView, int noOffset);
void GfxUpdateClientRect();
// 1 switched, 0 when the mode could not be set.
int GfxFullScreenMode(uint32_t width, uint32_t height, uint32_t bitsPerPixel, uint32_t refreshHz);
// 1 switched, 0 when not full screen or the desktop depth cannot run a window (then back to full screen).
int GfxWindowMode();

int GfxGetSurface(int back, int updateView);
int GfxGetSameSurface();
int GfxReleaseSurfaceSwap();
int GfxReleaseSurface();
int GfxGetGDI(int back);
int GfxReleaseGDI();
void GfxClearView(int which, uint32_t colour, int async);
int GfxBlitBackToFront();

// Slot id, or -1 when no slot is free or the surface cannot be made.
int GfxLoadBitmap(const uint8_t* source, int32_t width, int32_t height, uint32_t caps, uint32_t key,
                  const uint32_t* table);
void GfxFreeBitmap(int id);
int DDBlitBitMap(int id, int32_t x, int32_t y, int32_t width, int32_t height, int toBack);
int GfxBlitBitmapTransparency(int id, int32_t x, int32_t y, int toBack);
int DDBlitBitmapStretch_Transparency(int id, int32_t x, int32_t y, int32_t width, int32_t height, int toBack);
int DDBlitBitMapStretch(int id, int32_t x, int32_t y, int32_t width, int32_t height, int toBack);
int GfxRestore();

// Indexed pixels through a table into a locked surface at (x, y), clipped to it.
void GfxDrawIndexed(const DDSurfaceDesc& dest, int32_t x, int32_t y, const uint8_t* source, int32_t sourcePitch,
                    int32_t width, int32_t height, const uint32_t* table);

// On the held frame buffer: a palette index at 8 bits, a 0x00BBGGRR colour above.
void GfxPlotRectangle(const GfxRect* rect, uint32_t colour);
int GfxForeStringGDI(std::string_view text, int32_t x, int32_t y, GdiColor colour, FontId font, uint32_t align);
int GfxStringGDI(std::string_view text, int32_t x, int32_t y, GdiColor back, GdiColor colour, FontId font,
                 uint32_t align);
int GfxStringRectGDI(std::string_view text, const GfxRect* rect, int32_t x, int32_t y, GdiColor back, GdiColor colour,
                     FontId font, uint32_t align, int clip);
struct GfxSize {
  int32_t cx = 0, cy = 0;
};
// Measured with the font alone, whatever is held.
GfxSize* GfxTextExtent(std::string_view text, FontId font, GfxSize* out);
void GfxPlotRectangleGDI(const GfxRect* rect, int pen);
// At most 64 points; pen 0 black, 1 white, 2 the second pen.
void GfxPlotLineGDI(const double* points, int count, int pen);
void GfxSetBrushColor(GdiColor colour);
void GfxSetPenColor(GdiColor colour);
void GfxSetPen2Color(GdiColor colour);
// Three times the status panel, the chat console and the scene, so that every buffer of a flip chain has them
// before the UI takes the screen.
void GfxRedrawOverlays();
