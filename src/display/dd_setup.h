// The bottom of the display: the display object, the display modes, and a mode set full screen (a flip
// chain) or in a desktop window (a desktop-sized primary and a separate back buffer), with the pixel
// format and the clipper. Game thread.
#pragma once

#include <atomic>
#include <cstdint>
#include <vector>

#include "display/gfx.h"
#include "platform/ddraw.h"

struct DisplayMode {
  uint32_t width = 0, height = 0, bitsPerPixel = 0, refreshHz = 0;  // refresh 0: none given
};

// Bits per pixel (8, 15 or 16); for RGB modes the channel masks, the zero bits below each mask and its one bits.
struct PixelFormatRecord {
  uint32_t bitsPerPixel = 0;
  uint32_t redMask = 0, greenMask = 0, blueMask = 0;
  uint32_t redShift = 0, greenShift = 0, blueShift = 0;
  uint32_t redBits = 0, greenBits = 0, blueBits = 0;
};
extern PixelFormatRecord PixelFormat;

// How the buffers were made (DDBufferMode); bit 0x100 marks a full-screen flip chain.
inline constexpr uint32_t kDDBufferTriple = 0x110;
inline constexpr uint32_t kDDBufferDouble = 0x100;
inline constexpr uint32_t kDDBufferDoubleNoVideo = 0x101;
inline constexpr uint32_t kDDBufferWindowVideo = 0x10;
inline constexpr uint32_t kDDBufferWindowPlain = 0x11;
inline constexpr uint32_t kDDBufferFlipChain = 0x100;
// Read by the UI thread too (the pause rule asks whether the game is full screen).
extern std::atomic<uint32_t> DDBufferMode;

extern DxSurface* FrontBuffer;
// The renderer libraries find these two by name.
extern "C" {
extern DxObject* dd;
extern DxSurface* BackBuffer;
}

struct DDSetupState {
  DxPalette* palette = nullptr;  // the 8-bit palette
  DxClipper* clipper = nullptr;  // attached to the front buffer
  DDSurfaceDesc surfaceDesc;     // shared by surface creation and every lock; the frame code reads it
  uint32_t fullScreen = 0;       // 1 full screen, 0 desktop window
  uint8_t tripleAllowed = 0;
  uint32_t desktopWidth = 0, desktopHeight = 0;
  uint32_t screenWidth = 0, screenHeight = 0;  // after the last mode set
  DisplayMode* modeList = nullptr;
  uint32_t modeCapacity = 0, modeCount = 0;
  GfxRect drawRect;  // the part of the back buffer that is presented
};
extern DDSetupState DDSetup;

// 0 on success; 1 when the display object cannot be made or its cooperative level cannot be set.
uint32_t DDInit();
void DDTerm();
uint32_t DDEnumDisplayModes(DisplayMode* list, uint32_t capacity);
// 0 on success; 1 when a surface, the clipper, the renderer's mode or the speed test fails.
uint32_t DDSetMode(uint32_t width, uint32_t height, uint32_t bitsPerPixel, uint32_t refreshHz);
void DDSetDrawRect(const GfxRect* rect);
int DDAttachClipper(int attach);
int DDSetClippperRegion(const std::vector<DDRect>& rects);
int DDSetClipperWindow(DxWindow window);
