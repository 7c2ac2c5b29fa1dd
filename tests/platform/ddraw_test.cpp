/*
 * Tests the surface, clipper, palette and display-mode calls by drawing small patterns of 16-bit
 * values and reading the pixels back through locks. The fixture creates one display object per
 * test, releases what the test made and then checks that no object is left alive. Tests that need
 * to know what reaches the window take frames from the mailbox, and the frame-rate test also
 * drives a fake clock and captures the trace lines. Display settings and the mailbox are shared
 * state outside the fixture, so they are reset before each test.
 */
#include "platform/ddraw.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "physics/trace.h"
#include "platform/frame_mailbox.h"
#include "platform/headless/fake_time.h"

namespace {
// A windowed display object on the default 1024x768 16-bit desktop, and helpers to make and read surfaces.
class SurfaceTest : public ::testing::Test {
 protected:
  void SetUp() override {
    DxDisplayReset();
    FrameMailboxReset();
    ASSERT_EQ(DxCreate(0, &dd), DD_OK);
    ASSERT_EQ(DxSetCooperativeLevel(dd, kDxMainWindow, DDSCL_NORMAL), DD_OK);
  }
  // Surfaces go before the display object that made them. The live count then catches leaks, so a
  // clipper or palette created in a test must be released there. The last reset drops display
  // settings a test changed, such as the pitch padding or the desktop.
  void TearDown() override {
    for (DxSurface* s : made) DxRelease(s);
    DxRelease(dd);
    EXPECT_EQ(DxDisplay.liveObjects, 0u);
    DxDisplayReset();
  }

  // The fixture keeps the surface in its list and releases it in TearDown, so a caller must not
  // release it as well.
  DxSurface* Make(uint32_t width, uint32_t height) {
    DDSurfaceDesc desc;
    desc.flags = DDSD_CAPS | DDSD_WIDTH | DDSD_HEIGHT;
    desc.caps = DDSCAPS_OFFSCREENPLAIN;
    desc.width = width;
    desc.height = height;
    DxSurface* s = nullptr;
    EXPECT_EQ(DxCreateSurface(dd, desc, &s), DD_OK);
    made.push_back(s);
    return s;
  }

  // Sets pixels from rows of raw values.
  static void Put(DxSurface* s, const std::vector<std::vector<uint16_t>>& rows) {
    // Rows are placed by the pitch the lock reports, which can be larger than the pixel bytes of a
    // row. Pixels beyond the given rows and columns keep their values.
    DDSurfaceDesc desc;
    ASSERT_EQ(DxLock(s, &desc, DDLOCK_WAIT), DD_OK);
    for (size_t y = 0; y < rows.size(); ++y)
      std::memcpy(static_cast<uint8_t*>(desc.surface) + y * desc.pitch, rows[y].data(), rows[y].size() * 2);
    DxUnlock(s);
  }

  // The size comes from the description the lock fills in, and the rows are packed without the
  // pitch's padding, so results compare directly with literal tables.
  static std::vector<std::vector<uint16_t>> Get(DxSurface* s) {
    DDSurfaceDesc desc;
    EXPECT_EQ(DxLock(s, &desc, DDLOCK_WAIT), DD_OK);
    std::vector<std::vector<uint16_t>> rows(desc.height, std::vector<uint16_t>(desc.width));
    for (size_t y = 0; y < desc.height; ++y)
      std::memcpy(rows[y].data(), static_cast<uint8_t*>(desc.surface) + y * desc.pitch, desc.width * 2);
    DxUnlock(s);
    return rows;
  }

  DxObject* dd = nullptr;
  // A surface created without Make, such as the primary, has to be added here too or the live
  // count in TearDown fails.
  std::vector<DxSurface*> made;
};

TEST_F(SurfaceTest, LockAnswersAsTheDisplayCodeExpects) {
  DxDisplay.pitchPadding = 64;
  DxSurface* s = Make(10, 4);
  DDSurfaceDesc desc;
  EXPECT_EQ(DxUnlock(s), DDERR_NOTLOCKED);
  ASSERT_EQ(DxLock(s, &desc, DDLOCK_WAIT), DD_OK);
  EXPECT_EQ(desc.pitch, 24 + 64);  // 20 bytes rounded up to 8, and the padding
  EXPECT_EQ(desc.pixelFormat.redMask, 0xF800u);
  // While the first lock is held, both a second lock and a fill are refused as busy.
  EXPECT_EQ(DxLock(s, &desc, DDLOCK_WAIT), DDERR_SURFACEBUSY);
  DDBltFx fx;
  EXPECT_EQ(DxBlt(s, nullptr, nullptr, nullptr, DDBLT_COLORFILL, &fx), DDERR_SURFACEBUSY);
  EXPECT_EQ(DxUnlock(s), DD_OK);
  // Loss is reported by the query, the lock and the blit alike until the surface is restored;
  // after that, locking works again.
  DxSetLost(s);
  EXPECT_EQ(DxIsLost(s), DDERR_SURFACELOST);
  EXPECT_EQ(DxLock(s, &desc, DDLOCK_WAIT), DDERR_SURFACELOST);
  EXPECT_EQ(DxBlt(s, nullptr, nullptr, nullptr, DDBLT_COLORFILL, &fx), DDERR_SURFACELOST);
  EXPECT_EQ(DxRestore(s), DD_OK);
  EXPECT_EQ(DxLock(s, &desc, DDLOCK_WAIT), DD_OK);
  EXPECT_EQ(DxUnlock(s), DD_OK);
}

TEST_F(SurfaceTest, CopiesStretchAndSkipTheColourKey) {
  DxSurface* source = Make(2, 2);
  Put(source, {{1, 2}, {3, 9}});
  DxSurface* dest = Make(4, 4);
  DxSetColorKey(source, 9);
  const DDRect to{0, 0, 4, 4};
  ASSERT_EQ(DxBlt(dest, &to, source, nullptr, DDBLT_WAIT | DDBLT_KEYSRC, nullptr), DD_OK);
  // Each source pixel covers a 2x2 block. The 9 at source (1, 1) is the key, so the lower right
  // block keeps the 0 it had.
  const std::vector<std::vector<uint16_t>> expected = {{1, 1, 2, 2}, {1, 1, 2, 2}, {3, 3, 0, 0}, {3, 3, 0, 0}};
  EXPECT_EQ(Get(dest), expected);
  // Without the key flag every pixel is copied.
  const DDRect corner{2, 2, 3, 3};
  // Right and bottom are exclusive, so this is the single pixel holding 9.
  const DDRect keyPixel{1, 1, 2, 2};
  ASSERT_EQ(DxBlt(dest, &corner, source, &keyPixel, DDBLT_WAIT, nullptr), DD_OK);
  EXPECT_EQ(Get(dest)[2][2], 9);
}

TEST_F(SurfaceTest, RectanglesOutsideASurfaceWithoutClipperAreRefused) {
  DxSurface* source = Make(4, 4);
  DxSurface* dest = Make(4, 4);
  const DDRect outside{2, 2, 6, 6};
  const DDRect empty{2, 2, 2, 3};
  // The same rectangle, reaching 6 on a surface of 4, is refused as destination and as source; one
  // with equal left and right is refused as empty.
  EXPECT_EQ(DxBlt(dest, &outside, source, nullptr, DDBLT_WAIT, nullptr), DDERR_INVALIDRECT);
  EXPECT_EQ(DxBlt(dest, nullptr, source, &outside, DDBLT_WAIT, nullptr), DDERR_INVALIDRECT);
  EXPECT_EQ(DxBlt(dest, &empty, source, nullptr, DDBLT_WAIT, nullptr), DDERR_INVALIDRECT);
}

TEST_F(SurfaceTest, ClipperLimitsFillsAndCopiesToItsRectangles) {
  DxSurface* dest = Make(6, 3);
  DxClipper* clipper = nullptr;
  ASSERT_EQ(DxCreateClipper(dd, &clipper), DD_OK);
  ASSERT_EQ(DxClipperSetClipList(clipper, {{0, 0, 2, 3}, {4, 1, 9, 2}}), DD_OK);
  ASSERT_EQ(DxSetClipper(dest, clipper), DD_OK);
  DDBltFx fx;
  fx.fillColor = 0x10005;           // only the low 16 bits are a pixel
  const DDRect beyond{1, 0, 8, 3};  // clipped to the surface too
  ASSERT_EQ(DxBlt(dest, &beyond, nullptr, nullptr, DDBLT_COLORFILL, &fx), DD_OK);
  // The fill covers columns 1 to 5 once cut to the surface. The first clip rectangle leaves column
  // 1 in all three rows, the second columns 4 and 5 in row 1.
  const std::vector<std::vector<uint16_t>> filled = {{0, 5, 0, 0, 0, 0}, {0, 5, 0, 0, 5, 5}, {0, 5, 0, 0, 0, 0}};
  EXPECT_EQ(Get(dest), filled);
  // A stretched copy keeps its scale when clipped: each destination pixel samples where it would have.
  DxSurface* source = Make(3, 1);
  Put(source, {{7, 8, 9}});
  const DDRect wide{0, 1, 6, 2};
  ASSERT_EQ(DxBlt(dest, &wide, source, nullptr, DDBLT_WAIT, nullptr), DD_OK);
  // Unclipped, the row would be 7, 7, 8, 8, 9, 9. Columns 2 and 3 lie outside the clip list, and
  // column 4 still reads 9 instead of restarting at the source's left edge.
  EXPECT_EQ(Get(dest)[1], (std::vector<uint16_t>{7, 7, 0, 0, 9, 9}));
  DxRelease(clipper);
  EXPECT_EQ(DxBlt(dest, &beyond, nullptr, nullptr, DDBLT_COLORFILL, &fx), DDERR_INVALIDRECT);  // detached
}

// A present's case: the same size both sides, from inside the source to elsewhere in the destination, cut by
// a clip list that starts inside the destination rectangle.
TEST_F(SurfaceTest, AnUnscaledCopyKeepsEachPixelsOffsetWhenClipped) {
  DxSurface* source = Make(5, 3);
  Put(source, {{1, 2, 3, 4, 5}, {6, 7, 8, 9, 10}, {11, 12, 13, 14, 15}});
  DxSurface* dest = Make(6, 3);
  DxClipper* clipper = nullptr;
  ASSERT_EQ(DxCreateClipper(dd, &clipper), DD_OK);
  ASSERT_EQ(DxClipperSetClipList(clipper, {{3, 0, 9, 1}, {0, 1, 9, 3}}), DD_OK);
  ASSERT_EQ(DxSetClipper(dest, clipper), DD_OK);
  const DDRect from{1, 1, 4, 3}, to{2, 0, 5, 2};
  ASSERT_EQ(DxBlt(dest, &to, source, &from, DDBLT_WAIT, nullptr), DD_OK);
  // Destination (x, y) reads source (x - 1, y + 1). Row 0 may only be written from column 3, which
  // reads source (2, 1) = 8; the 7 meant for column 2 is dropped.
  const std::vector<std::vector<uint16_t>> copied = {{0, 0, 0, 8, 9, 0}, {0, 0, 12, 13, 14, 0}, {0, 0, 0, 0, 0, 0}};
  EXPECT_EQ(Get(dest), copied);
  // Keyed, the key's pixels are left as they were.
  DxSetColorKey(source, 13);
  const DDRect row{0, 2, 3, 3}, to2{0, 2, 3, 3};
  ASSERT_EQ(DxBlt(dest, &to2, source, &row, DDBLT_WAIT | DDBLT_KEYSRC, nullptr), DD_OK);
  EXPECT_EQ(Get(dest)[2], (std::vector<uint16_t>{11, 12, 0, 0, 0, 0}));
  DxRelease(clipper);
}

TEST_F(SurfaceTest, ACopyWithinOneSurfaceReadsTheOriginal) {
  DxSurface* s = Make(4, 1);
  Put(s, {{1, 2, 3, 4}});
  const DDRect from{0, 0, 3, 1};
  const DDRect to{1, 0, 4, 1};
  ASSERT_EQ(DxBlt(s, &to, s, &from, DDBLT_WAIT, nullptr), DD_OK);
  // The rectangles overlap by two pixels. Copying in place from left to right would spread the
  // first pixel and give 1, 1, 1, 1.
  EXPECT_EQ(Get(s)[0], (std::vector<uint16_t>{1, 1, 2, 3}));
}

TEST_F(SurfaceTest, ModesAreTheFourThreeSizesUpToTheDesktop) {
  DxDisplay.desktop = {1280, 1024, 16, 75};
  std::vector<DxDisplayMode> modes;
  DxEnumDisplayModes(dd, [&](const DxDisplayMode& m) {
    modes.push_back(m);
    return true;
  });
  // Ten modes over five widths make two for each width. The largest is 1280x960, since the
  // desktop's own 1280x1024 is not a four-three size; setting it is refused below for the same
  // reason.
  ASSERT_EQ(modes.size(), 10u);  // 640, 800, 1024, 1152 and 1280 wide
  EXPECT_EQ(modes.back().width, 1280u);
  EXPECT_EQ(modes.back().height, 960u);
  EXPECT_EQ(modes.back().refreshHz, 75u);
  EXPECT_EQ(DxSetDisplayMode(dd, 640, 480, 8, 0), DDERR_NOEXCLUSIVEMODE);
  ASSERT_EQ(DxSetCooperativeLevel(dd, kDxMainWindow, DDSCL_EXCLUSIVE | DDSCL_FULLSCREEN), DD_OK);
  EXPECT_EQ(DxSetDisplayMode(dd, 1280, 1024, 16, 0), DDERR_INVALIDMODE);
  EXPECT_EQ(DxSetDisplayMode(dd, 800, 600, 8, 60), DDERR_INVALIDMODE);
  EXPECT_EQ(DxSetDisplayMode(dd, 800, 600, 8, 75), DD_OK);
  EXPECT_EQ(DxScreenMode().width, 800u);
  EXPECT_EQ(DxScreenMode().bitsPerPixel, 8u);
  // Leaving exclusive mode brings the desktop's mode back without a separate call.
  ASSERT_EQ(DxSetCooperativeLevel(dd, kDxMainWindow, DDSCL_NORMAL), DD_OK);
  EXPECT_EQ(DxScreenMode().width, 1280u);
}

TEST_F(SurfaceTest, PaletteEntriesStayInsideTheTable) {
  DxPalette* palette = nullptr;
  ASSERT_EQ(DxCreatePalette(dd, {}, &palette), DD_OK);
  const std::vector<DDPaletteEntry> entries(20, DDPaletteEntry{1, 2, 3, 0});
  // 250 + 7 = 257 would pass the 256 entries; 250 + 6 = 256 ends exactly on entry 255, which the
  // next check reads.
  EXPECT_EQ(DxSetEntries(palette, 250, 7, entries.data()), DDERR_INVALIDPARAMS);
  EXPECT_EQ(DxSetEntries(palette, 250, 6, entries.data()), DD_OK);
  EXPECT_EQ(DxGetEntries(palette)[255].blue, 3);
  DxSurface* sixteen = Make(2, 2);
  EXPECT_EQ(DxSetPalette(sixteen, palette), DDERR_NOTPALETTIZED);
  DxRelease(palette);
}

TEST_F(SurfaceTest, WhatTheWindowShowsIsTheClientAreaOfTheDesktop) {
  DxWindowSetClientRect(kDxMainWindow, {0, 0, 3, 2});
  DDSurfaceDesc desc;
  desc.flags = DDSD_CAPS;
  desc.caps = DDSCAPS_PRIMARYSURFACE;
  DxSurface* primary = nullptr;
  ASSERT_EQ(DxCreateSurface(dd, desc, &primary), DD_OK);
  made.push_back(primary);
  // Creating the primary already hands over a frame. Taking it here ensures the next one comes
  // from the fill.
  FrameMailboxTake();
  DDBltFx fx;
  fx.fillColor = 0x1234;
  const DDRect cell{1, 1, 2, 2};
  ASSERT_EQ(DxBlt(primary, &cell, nullptr, nullptr, DDBLT_COLORFILL, &fx), DD_OK);
  const Frame* frame = FrameMailboxTake();
  ASSERT_NE(frame, nullptr);
  EXPECT_EQ(frame->width, 3u);
  EXPECT_EQ(frame->height, 2u);
  EXPECT_EQ(frame->bitsPerPixel, 16u);
  EXPECT_FALSE(frame->fullScreen);
  uint16_t shown;
  // The frame holds packed rows of the client area: row 1 of 3 pixels plus column 1 is pixel 4, at
  // byte 8.
  std::memcpy(&shown, &frame->pixels[(3 + 1) * 2], 2);
  EXPECT_EQ(shown, 0x1234);
  // A frame drawn straight on the locked screen shows when the lock is let go, not before.
  DDSurfaceDesc locked;
  ASSERT_EQ(DxLock(primary, &locked, DDLOCK_WAIT), DD_OK);
  std::memset(locked.surface, 0x11, 6);
  // Setting the client area during the lock must not hand over the half-drawn screen, so the
  // mailbox stays empty until the unlock.
  DxWindowSetClientRect(kDxMainWindow, {0, 0, 3, 2});
  EXPECT_EQ(FrameMailboxTake(), nullptr);
  ASSERT_EQ(DxUnlock(primary), DD_OK);
  ASSERT_NE((frame = FrameMailboxTake()), nullptr);
  EXPECT_EQ(frame->pixels[0], 0x11);
  // Drawing on an off-screen surface shows nothing.
  ASSERT_EQ(DxBlt(Make(2, 2), nullptr, nullptr, nullptr, DDBLT_COLORFILL, &fx), DD_OK);
  EXPECT_EQ(FrameMailboxTake(), nullptr);
}
// The frame-rate trace: frames handed 10 ms apart are counted from the first one; a pause past the gap starts over,
// so time without frames never lowers the rate.
TEST_F(SurfaceTest, TheTraceCountsFramesHandedAndShownOnceASecond) {
  std::vector<std::string> lines;
  DebugTraceSetSink([&](int, const std::string& text) {
    if (text.rfind("display:", 0) == 0) lines.push_back(text);
  });
  DxWindowSetClientRect(kDxMainWindow, {0, 0, 2, 2});
  DDSurfaceDesc desc;
  desc.flags = DDSD_CAPS;
  desc.caps = DDSCAPS_PRIMARYSURFACE;
  DxSurface* primary = nullptr;
  FakeTimeSetMs(5000);
  ASSERT_EQ(DxCreateSurface(dd, desc, &primary), DD_OK);  // the first frame starts the count
  made.push_back(primary);
  // One millisecond beyond the gap makes the next frame start a new count, leaving the creation
  // frame out of the figures.
  FakeTimeAdvanceMs(kDxFrameCountGapMs + 1);
  DDBltFx fx;
  // The clock moves before each fill, so frames are 10 ms apart. With take set, every second frame
  // is taken, starting with the first of the call.
  const auto hand = [&](int frames, bool take) {
    for (int i = 0; i < frames; ++i) {
      FakeTimeAdvanceMs(10);
      ASSERT_EQ(DxBlt(primary, nullptr, nullptr, nullptr, DDBLT_COLORFILL, &fx), DD_OK);
      if (take && i % 2 == 0) FrameMailboxTake();
    }
  };
  hand(1, false);  // after the pause: a new count
  hand(99, true);
  // The 99 frames after the starting one reach only 990 ms, so no line is due yet.
  EXPECT_TRUE(lines.empty());
  hand(1, true);
  ASSERT_EQ(lines.size(), 1u);
  // The last frame completes 100 steps of 10 ms. The 50 shown are the takes at i = 0, 2, ... 98 of
  // the 99-frame call; the final call takes its frame only after the fill.
  EXPECT_EQ(lines[0], "display: 100 frames handed to the window and 50 shown in 1000 ms");
  DebugTraceSetSink(nullptr);
}
}  // namespace
