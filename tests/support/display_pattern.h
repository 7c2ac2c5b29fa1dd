// A known picture drawn through the display layer, and the check of what a window shows of it:
// 4 x 2 cells in the eight corner colours of the RGB cube (exact at every depth), drawn with palette
// entries 10..17 and the colour lookup, presented by the display layer.
#pragma once

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>
#include <vector>

#include "display/dd_access.h"
#include "display/dd_setup.h"
#include "display/gfx.h"
#include "display/palette.h"
#include "platform/ddraw.h"
#include "platform/frame_picture.h"

inline constexpr std::array<uint32_t, 8> kPatternColours = {0x000000, 0xFF0000, 0x00FF00, 0x0000FF,
                                                            0xFFFF00, 0xFF00FF, 0x00FFFF, 0xFFFFFF};

inline uint32_t PatternCell(uint32_t x, uint32_t y, uint32_t width, uint32_t height) {
  return x * 4 / width + 4 * (y * 2 / height);
}

// DDInit and DDSetMode, then the draw rectangle: the mode full screen, the main window's client area windowed.
// 0 on success, else the failing call's code.
inline uint32_t PatternStartDisplay(bool fullScreen, uint32_t width, uint32_t height, uint32_t bitsPerPixel) {
  DDSetup.fullScreen = fullScreen ? 1 : 0;
  if (const uint32_t r = DDInit()) return r;
  if (const uint32_t r = DDSetMode(width, height, bitsPerPixel, 0)) return r;
  Gfx.mode = {width, height, bitsPerPixel, 0};
  Gfx.clientRect = DxWindowClientRect(kDxMainWindow);
  const GfxRect draw{0, 0, static_cast<int16_t>(Gfx.clientRect.bottom), static_cast<int16_t>(Gfx.clientRect.right)};
  Gfx.drawRect = draw;
  DDSetDrawRect(&draw);
  return 0;
}

// Sets the pattern's palette entries, draws the pattern over the draw rectangle and presents it.
inline bool PatternDrawFrame() {
  for (size_t i = 0; i < kPatternColours.size(); ++i)
    GamePalette[10 + i] = {static_cast<uint8_t>(kPatternColours[i] >> 16),
                           static_cast<uint8_t>(kPatternColours[i] >> 8), static_cast<uint8_t>(kPatternColours[i])};
  if (!DDSetPaletteRange(0, 256, GamePalette.data())) return false;
  if (!DDGetSurface(1)) return false;
  const DDSurfaceDesc& desc = DDSetup.surfaceDesc;
  const auto width = static_cast<uint32_t>(DDSetup.drawRect.width);
  const auto height = static_cast<uint32_t>(DDSetup.drawRect.height);
  for (uint32_t y = 0; y < height; ++y) {
    auto* row = static_cast<uint8_t*>(desc.surface) + static_cast<size_t>(y) * desc.pitch;
    for (uint32_t x = 0; x < width; ++x) {
      const uint32_t pixel = ColorLookup[10 + PatternCell(x, y, width, height)];
      if (PixelFormat.bitsPerPixel == 8) {
        row[x] = static_cast<uint8_t>(pixel);
      } else {
        const auto p16 = static_cast<uint16_t>(pixel);
        std::memcpy(row + 2 * x, &p16, 2);
      }
    }
  }
  DDUnlockSurface();
  DDPresent(0);
  DDAccess.lockedSurface = nullptr;
  return true;
}

// Pixels of a presented picture that differ from the pattern of a frameWidth x frameHeight frame shown
// at place: black outside it, the cell's colour inside, away from the cell edges where scaling may blend.
inline int PatternMismatches(const std::vector<uint32_t>& picture, int width, int height, const PictureRect& place,
                             uint32_t frameWidth, uint32_t frameHeight) {
  int mismatches = 0;
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) {
      const uint32_t shown = picture[static_cast<size_t>(y) * width + x];
      const bool inside = x >= place.x && x < place.x + place.width && y >= place.y && y < place.y + place.height;
      if (!inside) {
        mismatches += shown != 0;
        continue;
      }
      const auto fx = static_cast<uint32_t>((int64_t{2} * (x - place.x) + 1) * frameWidth / (int64_t{2} * place.width));
      const auto fy =
          static_cast<uint32_t>((int64_t{2} * (y - place.y) + 1) * frameHeight / (int64_t{2} * place.height));
      const uint32_t cell = PatternCell(fx, fy, frameWidth, frameHeight);
      bool nearEdge = false;
      for (int d : {-2, 2}) {
        const auto nx = static_cast<uint32_t>(std::clamp<int64_t>(int64_t{fx} + d, 0, frameWidth - 1));
        const auto ny = static_cast<uint32_t>(std::clamp<int64_t>(int64_t{fy} + d, 0, frameHeight - 1));
        nearEdge |= PatternCell(nx, fy, frameWidth, frameHeight) != cell ||
                    PatternCell(fx, ny, frameWidth, frameHeight) != cell;
      }
      if (!nearEdge) mismatches += shown != kPatternColours[cell];
    }
  return mismatches;
}
