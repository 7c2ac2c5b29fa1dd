/*
 * Checks locking, presenting, filling, blitting and device contexts on the DirectDraw buffers by
 * reading pixels back and counting calls. StartMode builds the buffers first; a test then takes a
 * surface with DDGetSurface, writes through DDSetup.surfaceDesc, unlocks it and presents.
 * DxScriptAnswer queues results for the next calls of one operation, so a lock, flip, blit or
 * restore can be made to fail at a chosen moment. Call counts run on from the set-up, which is why
 * many tests note a count just before the step they measure.
 */
#include <gtest/gtest.h>

#include <vector>

#include "display/bmp.h"
#include "display_fixture.h"
#include "support/temp_dir.h"
#include "support/trace_capture.h"

namespace {
// A flip chain of three buffers at 640x480, 8 bits.
class FullScreenTest : public DisplayTest {
 protected:
  void SetUp() override {
    DisplayTest::SetUp();
    StartMode(true, 640, 480, 8);
  }
};

// The desktop window at 16 bits, the client area moved away from the desktop's corner.
class WindowedTest : public DisplayTest {
 protected:
  void SetUp() override {
    DisplayTest::SetUp();
    StartMode(false, 640, 480, 16);
    Gfx.clientOrigin = {100, 50};
    // GfxRect takes x, y, height, width in that order, so this one is 300 wide and 200 high. With
    // the origin at (100, 50) it covers screen x 100 to 399 and y 50 to 249.
    const GfxRect draw{0, 0, 200, 300};
    DDSetDrawRect(&draw);
    Gfx.drawRect = draw;
  }
};

// Draws one frame: lock the back buffer, paint it, unlock, present. Returns DDPresent's result.
int DrawFrame(uint8_t colour) {
  // EXPECT rather than ASSERT, because gtest's ASSERT macros return without a value and do not
  // compile in a function that returns int.
  EXPECT_EQ(DDGetSurface(1), 1);
  const DDSurfaceDesc& desc = DDSetup.surfaceDesc;
  // Rows are stepped by the pitch, which may be larger than the width. The memset writes width
  // bytes, a full row at 8 bits per pixel, so the helper suits the 8-bit modes its callers set.
  for (uint32_t y = 0; y < desc.height; ++y)
    std::memset(static_cast<uint8_t*>(desc.surface) + static_cast<size_t>(y) * desc.pitch, colour, desc.width);
  EXPECT_EQ(DDUnlockSurface(), 1);
  return DDPresent(0);
}

// The parameter is the number of buffers in the chain, the front buffer included.
class FlipChains : public DisplayTest, public ::testing::WithParamInterface<uint32_t> {};

TEST_P(FlipChains, FlipRotatesTheChain) {
  const uint32_t buffers = GetParam();
  if (buffers == 2)
    DxDisplay.createSurfaceAnswer = [](const DDSurfaceDesc& d) {
      // Refusing two back buffers makes the mode settle for one, which gives a chain of two
      // buffers.
      return d.backBufferCount == 2 ? DDERR_OUTOFVIDEOMEMORY : DD_OK;
    };
  StartMode(true, 640, 480, 8);
  // The back buffer holds, when it is locked, the frame drawn as many frames before as there are buffers.
  for (uint8_t frame = 1; frame <= 5; ++frame) {
    ASSERT_EQ(DDGetSurface(1), 1);
    const uint32_t before = PixelAt(DDSetup.surfaceDesc, 3, 3);
    // With three buffers, frames 1 to 3 find a blank buffer and frame 4 finds frame 1. With two,
    // frame 3 already finds frame 1.
    EXPECT_EQ(before, frame > buffers ? frame - buffers : 0u) << "frame " << int(frame);
    // Unlocking without presenting leaves the chain where it is, so DrawFrame locks and paints
    // this same buffer.
    DDUnlockSurface();
    ASSERT_EQ(DrawFrame(frame), 1);
    const Frame* shown = FrameMailboxTake();
    ASSERT_NE(shown, nullptr);
    EXPECT_EQ(shown->pixels[640 * 3 + 3], frame);
    EXPECT_TRUE(shown->fullScreen);
  }
}

INSTANTIATE_TEST_SUITE_P(DisplayAccess, FlipChains, ::testing::Values(2u, 3u));

TEST_F(FullScreenTest, PresentFlipsUntilTheFlipIsTaken) {
  // Three busy answers are queued and the fourth flip goes through, so the flip count rises by 4.
  DxScriptAnswer(DxOp::Flip, DDERR_WASSTILLDRAWING);
  DxScriptAnswer(DxOp::Flip, DDERR_WASSTILLDRAWING);
  DxScriptAnswer(DxOp::Flip, DDERR_WASSTILLDRAWING);
  const uint32_t flips = DxCallCount(DxOp::Flip);
  EXPECT_EQ(DrawFrame(9), 1);
  EXPECT_EQ(DxCallCount(DxOp::Flip) - flips, 4u);
  EXPECT_EQ(ReadPixel(FrontBuffer, 0, 0), 9u);
}

TEST_F(FullScreenTest, AFlipOnALostScreenRestoresItAndShowsNothing) {
  DxScriptAnswer(DxOp::Flip, DDERR_SURFACELOST);
  const uint32_t flips = DxCallCount(DxOp::Flip);
  const uint32_t restores = DxCallCount(DxOp::Restore);
  // The flip is not repeated after the restore: the frame is dropped, the front buffer stays at 0,
  // and the caller learns of it from the result 0.
  EXPECT_EQ(DrawFrame(9), 0);
  EXPECT_EQ(DxCallCount(DxOp::Flip) - flips, 1u);
  EXPECT_EQ(DxCallCount(DxOp::Restore) - restores, 1u);
  EXPECT_EQ(ReadPixel(FrontBuffer, 0, 0), 0u);
}

TEST_F(FullScreenTest, PresentDoesNothingForAFrameDrawnOnTheScreen) {
  ASSERT_EQ(DDGetSurface(0), 1);
  DDUnlockSurface();
  const uint32_t flips = DxCallCount(DxOp::Flip), blits = DxCallCount(DxOp::Blt);
  EXPECT_EQ(DDPresent(0), 1);
  EXPECT_EQ(DxCallCount(DxOp::Flip), flips);
  EXPECT_EQ(DxCallCount(DxOp::Blt), blits);
}

TEST_F(FullScreenTest, AForcedPresentCopiesTheDrawRectangleWithoutOrigin) {
  Gfx.clientOrigin = {100, 50};  // never added full screen
  const GfxRect draw{0, 0, 100, 200};
  DDSetDrawRect(&draw);
  ASSERT_EQ(DDGetSurface(1), 1);
  std::memset(DDSetup.surfaceDesc.surface, 7, DDSetup.surfaceDesc.pitch * 480u);
  DDUnlockSurface();
  const uint32_t flips = DxCallCount(DxOp::Flip);
  // The argument 1 makes the present copy instead of flip, even full screen. The rectangle is 200
  // wide and 100 high, so (199, 99) is its last pixel, while column 200 and row 100 keep 0.
  EXPECT_EQ(DDPresent(1), 1);
  EXPECT_EQ(DxCallCount(DxOp::Flip), flips);
  EXPECT_EQ(ReadPixel(FrontBuffer, 199, 99), 7u);
  EXPECT_EQ(ReadPixel(FrontBuffer, 200, 99), 0u);
  EXPECT_EQ(ReadPixel(FrontBuffer, 199, 100), 0u);
}

TEST_F(WindowedTest, PresentCopiesTheDrawRectangleToTheClientArea) {
  // DDPresent goes by the surface taken last, so the back buffer is locked and unlocked once
  // before it is painted directly.
  ASSERT_EQ(DDGetSurface(1), 1);
  DDUnlockSurface();
  Paint(BackBuffer, 0x0F0F);
  EXPECT_EQ(DDPresent(0), 1);
  EXPECT_EQ(ReadPixel(FrontBuffer, 100, 50), 0x0F0Fu);
  EXPECT_EQ(ReadPixel(FrontBuffer, 399, 249), 0x0F0Fu);
  EXPECT_EQ(ReadPixel(FrontBuffer, 400, 249), 0u);
  EXPECT_EQ(ReadPixel(FrontBuffer, 99, 50), 0u);
}

// One call of DDGetSurface: what goes wrong around it and what must come back. A null trace means
// that no trace is checked.
struct LockCase {
  const char* name;
  std::vector<DDResult> lockAnswers;  // scripted answers of the first locks
  bool lostBefore;                    // the back buffer is lost before the call
  bool restoreFails;
  int result;
  const char* trace;
  friend void PrintTo(const LockCase& c, std::ostream* os) { *os << c.name; }
};

class LockRetry : public DisplayTest, public ::testing::WithParamInterface<LockCase> {};

// A lost answer leads to a restore and one more lock, so lostOnce ends with 1 and lostTwice with
// 0. A busy answer gets no second try: one is enough to end with 0.
TEST_P(LockRetry, RestoresAndRelocksOnce) {
  const LockCase& c = GetParam();
  StartMode(true, 640, 480, 16);
  TraceCapture trace;
  RendererCalls = RendererCallsState{};
  // Queued after StartMode, because setting a mode can take a lock of its own and would use up the
  // answers.
  for (DDResult r : c.lockAnswers) DxScriptAnswer(DxOp::Lock, r);
  // The loss is set on the front buffer of the flip chain, although the back buffer is the one
  // locked next.
  if (c.lostBefore) DxSetLost(FrontBuffer);
  if (c.restoreFails) DxScriptAnswer(DxOp::Restore, DDERR_GENERIC);
  const uint32_t locks = DxCallCount(DxOp::Lock);
  EXPECT_EQ(DDGetSurface(1), c.result);
  if (c.trace) {
    EXPECT_TRUE(trace.Contains(c.trace)) << c.trace;
  }
  if (c.result) {
    EXPECT_EQ(DDAccess.lockedSurface, BackBuffer);
    EXPECT_EQ(RendererCalls.ownDesc.bits, DDSetup.surfaceDesc.surface);
    // At 16 bits a row of 640 pixels takes 640 * 2 = 1280 bytes.
    EXPECT_EQ(RendererCalls.ownDesc.pitch, 1280u);
    EXPECT_EQ(RendererCalls.ownDesc.width, 640u);
    // DD_OK proves that the surface itself was locked, not just remembered in DDAccess.
    EXPECT_EQ(DxUnlock(BackBuffer), DD_OK);
  } else {
    EXPECT_EQ(DDAccess.lockedSurface, nullptr);  // nothing remembered, nothing handed on
    EXPECT_EQ(RendererCalls.ownDesc.bits, nullptr);
    if (c.restoreFails) {
      // The loss is found before the first lock, so a failed restore ends the call without one
      // being tried.
      EXPECT_EQ(DxCallCount(DxOp::Lock), locks);
    }
  }
}

// gtest builds each test name from the lambda's result, so the case names must be unique and made
// of letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(
    DisplayAccess, LockRetry,
    ::testing::Values(LockCase{"plain", {}, false, false, 1, nullptr},
                      LockCase{"lostOnce",
                               {DDERR_SURFACELOST},
                               false,
                               false,
                               1,
                               "Back buffer lock returned DDERR_SURFACELOST, but IsLost did not"},
                      LockCase{"lostBefore", {}, true, false, 1, nullptr},
                      LockCase{"lostTwice",
                               {DDERR_SURFACELOST, DDERR_SURFACELOST},
                               false,
                               false,
                               0,
                               "DDGetSurface - Lock back buffer failed, Access to this surface"},
                      LockCase{"busy", {DDERR_SURFACEBUSY}, false, false, 0, "DDGetSurface - Lock back buffer failed"},
                      LockCase{"restoreFails", {}, true, true, 0, "DDGetSurface - DDRestore failed"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(WindowedTest, TheSameSurfaceHandsTheDescriptionOverToo) {
  RendererCalls = RendererCallsState{};
  ASSERT_EQ(DDGetSameSurface(1), 1);
  EXPECT_NE(RendererCalls.ownDesc.bits, nullptr);
  EXPECT_EQ(DDReleaseSurface(), 1);
  // DDReleaseSurface has already ended the lock taken by DDGetSameSurface, so a direct unlock
  // finds nothing to release.
  EXPECT_EQ(DxUnlock(BackBuffer), DDERR_NOTLOCKED);
}

TEST_F(WindowedTest, ABlitOnALostSurfaceRestoresAndRetriesOnce) {
  TraceCapture trace;
  DxSetLost(BackBuffer);
  EXPECT_EQ(DoTheBlit(FrontBuffer, nullptr, BackBuffer, nullptr, DDBLT_WAIT, nullptr), 1);
  EXPECT_TRUE(trace.Contains("DoTheBlit - surface lost on blit"));

  // Two lost answers use up the first blit and its single retry, hence the count of 2 and the
  // result 0. The traced status 887601c2 is DDERR_SURFACELOST in hexadecimal.
  DxScriptAnswer(DxOp::Blt, DDERR_SURFACELOST);
  DxScriptAnswer(DxOp::Blt, DDERR_SURFACELOST);
  const uint32_t blits = DxCallCount(DxOp::Blt);
  EXPECT_EQ(DoTheBlit(FrontBuffer, nullptr, BackBuffer, nullptr, DDBLT_WAIT, nullptr), 0);
  EXPECT_EQ(DxCallCount(DxOp::Blt) - blits, 2u);
  EXPECT_TRUE(trace.Contains("DoTheBlit - can't blit, status = 887601c2"));
  EXPECT_TRUE(trace.Contains("destRect is NULL"));

  DxSetLost(BackBuffer);
  // The surface is lost again and now the restore fails too, which must end the call with 0.
  DxScriptAnswer(DxOp::Restore, DDERR_GENERIC);
  EXPECT_EQ(DoTheBlit(FrontBuffer, nullptr, BackBuffer, nullptr, DDBLT_WAIT, nullptr), 0);
  EXPECT_TRUE(trace.Contains("DoTheBlit - restore failed"));
}

struct FillCase {
  const char* name;
  bool lockedBefore;
  bool clear;  // DDClearSurface of the back buffer, else DDFillRect of a rectangle
  friend void PrintTo(const FillCase& c, std::ostream* os) { *os << c.name; }
};

class FillKeepsTheLock : public DisplayTest, public ::testing::WithParamInterface<FillCase> {};

// Filling needs the surface unlocked for a moment, so both fill calls must put back the state they
// found: locked stays locked and unlocked stays unlocked.
TEST_P(FillKeepsTheLock, AsTheCallerHadIt) {
  const FillCase& c = GetParam();
  StartMode(false, 640, 480, 16);
  if (c.lockedBefore) {
    ASSERT_EQ(DDGetSurface(1), 1);
  }
  if (c.clear) {
    EXPECT_EQ(DDClearSurface(1, 0xABCD, 1), 1);
  } else {
    // x 10, y 20, height 5, width 30: the filled pixels run from (10, 20) to (39, 24).
    const GfxRect rect{10, 20, 5, 30};
    DDFillRect(&rect, 1, 0xABCD, 0);
  }
  // Asks the surface directly whether a lock is still held; this also ends the lock before the
  // pixels are read.
  EXPECT_EQ(DxUnlock(BackBuffer), c.lockedBefore ? DD_OK : DDERR_NOTLOCKED);
  EXPECT_EQ(ReadPixel(BackBuffer, 10, 20), 0xABCDu);
  EXPECT_EQ(ReadPixel(BackBuffer, 39, 24), 0xABCDu);
  EXPECT_EQ(ReadPixel(BackBuffer, 1023, 767), c.clear ? 0xABCDu : 0u);  // the whole desktop-sized buffer
}

INSTANTIATE_TEST_SUITE_P(DisplayAccess, FillKeepsTheLock,
                         ::testing::Values(FillCase{"clearLocked", true, true}, FillCase{"clearUnlocked", false, true},
                                           FillCase{"rectLocked", true, false}, FillCase{"rectUnlocked", false, false}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(WindowedTest, AFillThatCannotTakeTheLockBackSaysSo) {
  ASSERT_EQ(DDGetSurface(1), 1);
  // Queued after the first lock, so the answer meets the lock that DDClearSurface takes again once
  // it has filled. The call then returns 0 and the caller no longer holds the surface.
  DxScriptAnswer(DxOp::Lock, DDERR_SURFACELOST);
  TraceCapture trace;
  EXPECT_EQ(DDClearSurface(1, 1, 0), 0);
  EXPECT_TRUE(trace.Contains("relock failed"));
  EXPECT_EQ(DDAccess.lockedSurface, nullptr);
  EXPECT_EQ(DxUnlock(BackBuffer), DDERR_NOTLOCKED);
}

TEST_F(WindowedTest, ClearingTheWindowedFrontFillsTheClientAreaOnly) {
  // Here the order is left, top, right, bottom, unlike GfxRect: 300 wide and 200 high. Moved by
  // the origin (100, 50), the area ends at (399, 249).
  Gfx.clientRect = {0, 0, 300, 200};
  const uint32_t clipperSets = DxCallCount(DxOp::SetClipper);
  EXPECT_EQ(DDClearSurface(0, 0x1111, 0), 1);
  EXPECT_EQ(DxCallCount(DxOp::SetClipper), clipperSets);  // the clipper stays
  // The main window's clipper limits the fill to its client area (640x480 at the desktop's corner).
  EXPECT_EQ(ReadPixel(FrontBuffer, 100, 50), 0x1111u);
  EXPECT_EQ(ReadPixel(FrontBuffer, 399, 249), 0x1111u);
  EXPECT_EQ(ReadPixel(FrontBuffer, 400, 249), 0u);
  // Surface number 2 is refused with 0, and the front buffer keeps the earlier fill.
  EXPECT_EQ(DDClearSurface(2, 0x2222, 0), 0);
  EXPECT_EQ(ReadPixel(FrontBuffer, 100, 50), 0x1111u);
}

TEST_F(FullScreenTest, ClearingTheFullScreenFrontDetachesTheClipper) {
  const uint32_t clipperSets = DxCallCount(DxOp::SetClipper);
  EXPECT_EQ(DDClearSurface(0, 5, 0), 1);
  EXPECT_EQ(DxCallCount(DxOp::SetClipper) - clipperSets, 2u);  // off, then on again
  EXPECT_EQ(ReadPixel(FrontBuffer, 639, 479), 5u);
}

// Along each axis the frame is centred in what the offset leaves of the client area. For "fits"
// that is (300 - 10 - 100) / 2 = 95 across and (200 - 20 - 50) / 2 = 65 down. A larger frame is
// fitted to the space: 295 exceeds 300 - 10 = 290, so "tooWide" runs from 110 to 400.
struct CentredCase {
  const char* name;
  int16_t width, height;
  DDPoint offset;
  DDRect expected;  // on the front buffer, client origin (100, 50) added
  friend void PrintTo(const CentredCase& c, std::ostream* os) { *os << c.name; }
};

class Centred : public DisplayTest, public ::testing::WithParamInterface<CentredCase> {};

// A client area of 300x200; the source is a filled surface of the rectangle's size.
TEST_P(Centred, PlacesTheFrame) {
  const CentredCase& c = GetParam();
  StartMode(false, 640, 480, 16);
  Gfx.clientOrigin = {100, 50};
  Gfx.clientRect = {0, 0, 300, 200};
  DDSurfaceDesc desc;
  desc.flags = DDSD_CAPS | DDSD_WIDTH | DDSD_HEIGHT;
  desc.caps = DDSCAPS_OFFSCREENPLAIN;
  desc.width = static_cast<uint32_t>(c.width);
  desc.height = static_cast<uint32_t>(c.height);
  DxSurface* movie = nullptr;
  ASSERT_EQ(DxCreateSurface(dd, desc, &movie), DD_OK);
  Paint(movie, 0x7777);
  // With the clipper off, the pixels touched depend on the rectangle DDBltCentered works out and
  // not on a window's edge.
  DDAttachClipper(0);
  const GfxRect rect{0, 0, c.height, c.width};
  EXPECT_EQ(DDBltCentered(movie, &rect, &c.offset), 1);
  // The right and bottom of expected lie one past the frame. Two opposite corners must be painted,
  // and one pixel beyond each of the four sides must still be 0.
  EXPECT_EQ(ReadPixel(FrontBuffer, c.expected.left, c.expected.top), 0x7777u);
  EXPECT_EQ(ReadPixel(FrontBuffer, c.expected.right - 1, c.expected.bottom - 1), 0x7777u);
  EXPECT_EQ(ReadPixel(FrontBuffer, c.expected.left - 1, c.expected.top), 0u);
  EXPECT_EQ(ReadPixel(FrontBuffer, c.expected.right, c.expected.bottom - 1), 0u);
  EXPECT_EQ(ReadPixel(FrontBuffer, c.expected.left, c.expected.top - 1), 0u);
  EXPECT_EQ(ReadPixel(FrontBuffer, c.expected.left, c.expected.bottom), 0u);
  DxRelease(movie);
}

INSTANTIATE_TEST_SUITE_P(
    DisplayAccess, Centred,
    ::testing::Values(
        CentredCase{"fits", 100, 50, {10, 20}, {100 + 10 + 95, 50 + 20 + 65, 100 + 10 + 95 + 100, 50 + 20 + 65 + 50}},
        // Wider than the client area minus the offset: from the offset to the edge, stretched.
        CentredCase{"tooWide", 295, 50, {10, 0}, {110, 50 + 75, 400, 50 + 75 + 50}},
        CentredCase{"tooTall", 100, 190, {0, 20}, {100 + 100, 70, 100 + 200, 250}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(WindowedTest, RectangleAtOffsetAddsTheClientOrigin) {
  Paint(BackBuffer, 0x0303);
  const GfxRect rect{5, 6, 10, 20};
  const DDPoint offset{1, 2};
  EXPECT_EQ(DDBltRectAtOffset(&rect, &offset, BackBuffer), 1);
  // Origin, rectangle and offset add up: 100 + 5 + 1 = 106 and 50 + 6 + 2 = 58. A width of 20 and
  // a height of 10 then end at (125, 67).
  EXPECT_EQ(ReadPixel(FrontBuffer, 106, 58), 0x0303u);
  EXPECT_EQ(ReadPixel(FrontBuffer, 125, 67), 0x0303u);
  EXPECT_EQ(ReadPixel(FrontBuffer, 126, 67), 0u);
}

TEST_F(WindowedTest, DeviceContextsAreCountedAndAForeignOneIsRefused) {
  // Two busy answers followed by the normal one make the three status calls counted below.
  DxScriptAnswer(DxOp::GetBltStatus, DDERR_WASSTILLDRAWING);
  DxScriptAnswer(DxOp::GetBltStatus, DDERR_WASSTILLDRAWING);
  DxDC* dc = nullptr;
  ASSERT_EQ(DDGetGDISurface(1, &dc), 1);
  EXPECT_EQ(DxCallCount(DxOp::GetBltStatus), 3u);  // waited while blits were still drawing
  EXPECT_EQ(DDAccess.dcCount, 1u);
  // While a device context is out, the surface cannot be locked.
  EXPECT_EQ(DxLock(BackBuffer, &DDSetup.surfaceDesc, DDLOCK_WAIT), DDERR_SURFACEBUSY);

  TraceCapture trace;
  // The address of a local variable serves as a handle that was never given out. Refusing it must
  // leave the count at 1, so that the real context can still be released.
  int foreign = 0;
  EXPECT_EQ(DDReleaseGDISurface(reinterpret_cast<DxDC*>(&foreign)), 0);
  EXPECT_TRUE(trace.Contains("HDC Surface Error"));
  EXPECT_EQ(DDAccess.dcCount, 1u);
  EXPECT_EQ(DDReleaseGDISurface(dc), 1);
  EXPECT_EQ(DDAccess.dcCount, 0u);
  // Releasing lowers dcCount but not dcTotal.
  EXPECT_EQ(DDAccess.dcTotal, 1u);
}

TEST_F(WindowedTest, AScreenshotRequestIsConsumedByTheNextUnlock) {
  TempDir dir;
  Bmp.screenshotFolder = dir.path;
  DDAccess.screenshotRequest = 1;
  ASSERT_EQ(DDGetSurface(1), 1);
  EXPECT_EQ(DDUnlockSurface(), 1);
  // The unlock sets the request back to 0, so later unlocks do not write another picture for it.
  EXPECT_EQ(DDAccess.screenshotRequest, 0);
  EXPECT_TRUE(std::filesystem::exists(dir.path / "fr000000.bmp"));
  EXPECT_EQ(DDUnlockSurface(), 0);  // not locked any more
}

TEST_F(FullScreenTest, RestoreAndFlipToGDI) {
  DxSetLost(FrontBuffer);
  EXPECT_EQ(DDRestoreAndFlipToGDI(), 1);
  EXPECT_EQ(DxIsLost(FrontBuffer), DD_OK);
  // Lost again, because the call above restored the surface; without a loss there would be nothing
  // to restore.
  DxSetLost(FrontBuffer);
  DxScriptAnswer(DxOp::Restore, DDERR_GENERIC);
  EXPECT_EQ(DDRestoreAndFlipToGDI(), 0);
}

TEST_F(WindowedTest, BlitToGDICopiesTheBackBufferRectangleToTheScreen) {
  Paint(BackBuffer, 0x5A5A);
  const GfxRect rect{10, 10, 4, 8};
  const DDPoint offset{3, 4};
  DDBlitToGDI(&rect, &offset);
  // The rectangle is 8 wide and 4 high, so its last pixel (17, 13) lands at (120, 67) and column
  // 121 stays 0.
  EXPECT_EQ(ReadPixel(FrontBuffer, 100 + 10 + 3, 50 + 10 + 4), 0x5A5Au);
  EXPECT_EQ(ReadPixel(FrontBuffer, 100 + 17 + 3, 50 + 13 + 4), 0x5A5Au);
  EXPECT_EQ(ReadPixel(FrontBuffer, 100 + 18 + 3, 50 + 13 + 4), 0u);
}
}  // namespace
