// A clean display for each test: the emulated desktop at its defaults (1024x768, 16 bits), a 640x480
// main window, and every display module's state reset; at the end everything made must have been released.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>

#include "display/bmp.h"
#include "display/chat.h"
#include "display/dd_access.h"
#include "display/dd_setup.h"
#include "display/fonts.h"
#include "display/gfx.h"
#include "display/hud.h"
#include "display/hud_texts.h"
#include "display/palette.h"
#include "display/wc_driver.h"
#include "platform/ddraw.h"
#include "platform/frame_mailbox.h"
#include "render/ball_pixels.h"
#include "render/frame_prims.h"
#include "render/renderer_binding.h"
#include "render/renderer_calls.h"
#include "render/view.h"

class DisplayTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ResetAll();
    DxWindowSetClientRect(kDxMainWindow, {0, 0, 640, 480});
  }

  void TearDown() override {
    GfxTerm();
    EXPECT_EQ(DxDisplay.liveObjects, 0u);
    ResetAll();
  }

  static void ResetAll() {
    DxDisplayReset();
    FrameMailboxReset();
    DDSetup = DDSetupState{};
    DDAccess = DDAccessState{};
    PixelFormat = PixelFormatRecord{};
    DDBufferMode = 0;
    DrvFlags = DrvFlagsRecord{};
    Gfx = GfxState{};
    Fonts = FontsState{};
    Bmp = BmpState{};
    Hud = HudState{};
    HudImages = HudImagesState{};
    Chat = ChatState{};
    ViewState = ViewStateRecord{};
    Palette = PaletteState{};
    GamePalette = {};
    WCDriver = WCDriverState{};
    FramePrims = FramePrimsState{};
    BallPixels = BallPixelsState{};
    RendererCalls = RendererCallsState{};
  }

  // Starts the display and sets a mode, with the Gfx layer's view of it: the draw rectangle is the mode
  // full screen and the window's client area windowed.
  static void StartMode(bool fullScreen, uint32_t width, uint32_t height, uint32_t bitsPerPixel) {
    DDSetup.fullScreen = fullScreen ? 1 : 0;
    ASSERT_EQ(DDInit(), 0u);
    ASSERT_EQ(DDSetMode(width, height, bitsPerPixel, 0), 0u);
    Gfx.mode = {width, height, bitsPerPixel, 0};
    Gfx.clientRect = DxWindowClientRect(kDxMainWindow);
    const GfxRect draw{0, 0, static_cast<int16_t>(Gfx.clientRect.bottom), static_cast<int16_t>(Gfx.clientRect.right)};
    Gfx.drawRect = draw;
    DDSetDrawRect(&draw);
  }

  static std::vector<uint8_t> ReadFileBytes(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  }

  // A golden picture's checksum; with ZANDREL_WRITE_IMAGES=<folder> the picture is written there to look at.
  static uint64_t ImageChecksum(const char* name, const std::vector<uint8_t>& bmp) {
    if (const char* folder = std::getenv("ZANDREL_WRITE_IMAGES"))
      std::ofstream(std::filesystem::path(folder) / name, std::ios::binary)
          .write(reinterpret_cast<const char*>(bmp.data()), static_cast<std::streamsize>(bmp.size()));
    uint64_t h = 1469598103934665603ull;  // FNV-1a
    for (const uint8_t b : bmp) h = (h ^ b) * 1099511628211ull;
    return h;
  }

  // Pixel (x, y) of a locked surface description, as a raw value.
  static uint32_t PixelAt(const DDSurfaceDesc& desc, int x, int y) {
    const auto* row = static_cast<const uint8_t*>(desc.surface) + static_cast<size_t>(y) * desc.pitch;
    if (desc.pixelFormat.rgbBitCount == 8) return row[x];
    uint16_t value;
    std::memcpy(&value, row + 2 * x, 2);
    return value;
  }

  // Reads one pixel of a surface through a lock.
  static uint32_t ReadPixel(DxSurface* surface, int x, int y) {
    DDSurfaceDesc desc;
    EXPECT_EQ(DxLock(surface, &desc, DDLOCK_WAIT), DD_OK);
    const uint32_t value = PixelAt(desc, x, y);
    DxUnlock(surface);
    return value;
  }

  // Fills a whole surface through a lock with one raw value.
  static void Paint(DxSurface* surface, uint32_t value) {
    DDSurfaceDesc desc;
    ASSERT_EQ(DxLock(surface, &desc, DDLOCK_WAIT), DD_OK);
    for (uint32_t y = 0; y < desc.height; ++y)
      for (uint32_t x = 0; x < desc.width; ++x) {
        auto* row = static_cast<uint8_t*>(desc.surface) + static_cast<size_t>(y) * desc.pitch;
        if (desc.pixelFormat.rgbBitCount == 8) {
          row[x] = static_cast<uint8_t>(value);
        } else {
          const auto v = static_cast<uint16_t>(value);
          std::memcpy(row + 2 * x, &v, 2);
        }
      }
    DxUnlock(surface);
  }
};
