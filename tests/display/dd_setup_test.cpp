/*
 * Checks how DDInit, DDSetMode and DDTerm build and release the display buffers, which fallbacks
 * are taken when a surface is refused, and what is reported on failure. A test sets DDSetup and
 * the driver flags first, then calls DDInit and DDSetMode, or StartMode in their place, and looks
 * at the buffers, PixelFormat and traces. The createSurfaceAnswer hook sees the creation requests
 * and can refuse them, while DxScriptAnswer queues results for the next calls of one operation.
 * Globals outlive a mode, so tests that move on to another set-up call DDTerm in between.
 */
#include <gtest/gtest.h>

#include <vector>

#include "display_fixture.h"
#include "support/trace_capture.h"

namespace {
// The parts of a surface description that the tests compare. The defaulted operator== lets
// EXPECT_EQ compare whole vectors, so a missing, extra or reordered request fails the test.
struct Request {
  uint32_t caps;
  uint32_t backBufferCount;
  uint32_t width, height;
  bool operator==(const Request&) const = default;
};

struct BufferCase {
  const char* name;
  bool fullScreen;
  bool separate3DDevice;         // a second display device with 3D capabilities
  std::vector<Request> refused;  // requests the surfaces refuse (width and height 0: any size)
  uint32_t setModeResult;
  // Compared just when setModeResult is 0; the failing rows hold 0 here.
  uint32_t bufferMode;
  std::vector<Request> requests;  // every creation request, in order
  const char* trace;              // a trace the path must leave, or nullptr
  friend void PrintTo(const BufferCase& c, std::ostream* os) { *os << c.name; }
};

class BufferModes : public DisplayTest, public ::testing::WithParamInterface<BufferCase> {};

// Full screen at 640x480 at both depths, windowed on the 1024x768 16-bit desktop with a 640x480 window.
TEST_P(BufferModes, FallBackInOrder) {
  const BufferCase& c = GetParam();
  for (uint32_t bits : {8u, 16u}) {
    SCOPED_TRACE(bits);
    // The fixture or the round before leaves a display and globals behind, so each depth starts by
    // releasing and resetting them.
    DDTerm();
    ResetAll();
    DxWindowSetClientRect(kDxMainWindow, {0, 0, 640, 480});
    TraceCapture trace;
    std::vector<Request> requests;
    DxDisplay.createSurfaceAnswer = [&](const DDSurfaceDesc& desc) -> DDResult {
      const Request r{desc.caps, desc.backBufferCount, desc.width, desc.height};
      // Recorded before the decision, so refused requests show up in the list as well.
      requests.push_back(r);
      for (const Request& refused : c.refused)
        if (refused.caps == r.caps && refused.backBufferCount == r.backBufferCount) return DDERR_OUTOFVIDEOMEMORY;
      return DD_OK;
    };
    if (c.separate3DDevice) {
      // These settings must turn the mode into full screen although DDSetup.fullScreen starts at 0
      // in this case; the checks at the end of the round expect 1.
      DrvFlags.direct3DScene = 1;
      DxDisplay.extraDeviceCaps = {0, DDCAPS_3D};
    }
    DDSetup.fullScreen = c.fullScreen;
    ASSERT_EQ(DDInit(), 0u);
    EXPECT_EQ(DDSetMode(640, 480, bits, 0), c.setModeResult);
    EXPECT_EQ(requests, c.requests);
    if (c.trace) {
      EXPECT_TRUE(trace.Contains(c.trace)) << c.trace;
    }
    // A failed mode leaves no buffers to look at. The loop goes on, so the other depth is still
    // tried.
    if (c.setModeResult != 0) continue;
    EXPECT_EQ(DDBufferMode.load(), c.bufferMode);
    ASSERT_NE(BackBuffer, nullptr);
    EXPECT_EQ(DrvFlags.separate3DDevice, c.separate3DDevice ? 1 : 0);
    const bool fullScreen = c.fullScreen || c.separate3DDevice;
    EXPECT_EQ(DDSetup.fullScreen, fullScreen ? 1u : 0u);
    // A windowed mode takes the desktop's 16 bits, also in the round that asks for 8.
    EXPECT_EQ(PixelFormat.bitsPerPixel, fullScreen ? bits : 16u);
  }
}

// The two chain values differ in one bit: 0x6218 - 0x4000 = 0x2218. A refusal of one therefore
// does not match the other, and the fallback can be told apart in the request list.
constexpr uint32_t kChain = 0x6218, kChainNoVideo = 0x2218;
constexpr uint32_t kWindowFront = 0x2200, kWindowBackVideo = 0x6000, kWindowBackPlain = 0x2040;

// The full-screen rows walk down the fallbacks, each refusing one request more than the row
// before. "double" refuses the chain with two back buffers and expects two requests,
// "doubleOutsideVideo" expects three, and "noChain" has nothing left to try and expects the result
// 1. The windowed rows do the same for the back buffer, which is asked for after the front buffer.
INSTANTIATE_TEST_SUITE_P(
    DisplayBuffers, BufferModes,
    ::testing::Values(
        BufferCase{"triple", true, false, {}, 0, 0x110, {{kChain, 2, 0, 0}}, nullptr},
        BufferCase{"double",
                   true,
                   false,
                   {{kChain, 2, 0, 0}},
                   0,
                   0x100,
                   {{kChain, 2, 0, 0}, {kChain, 1, 0, 0}},
                   "Can't do triple buffer"},
        BufferCase{"doubleOutsideVideo",
                   true,
                   false,
                   {{kChain, 2, 0, 0}, {kChain, 1, 0, 0}},
                   0,
                   0x101,
                   {{kChain, 2, 0, 0}, {kChain, 1, 0, 0}, {kChainNoVideo, 1, 0, 0}},
                   "Can't do double buffer"},
        BufferCase{"noChain",
                   true,
                   false,
                   {{kChain, 2, 0, 0}, {kChain, 1, 0, 0}, {kChainNoVideo, 1, 0, 0}},
                   1,
                   0,
                   {{kChain, 2, 0, 0}, {kChain, 1, 0, 0}, {kChainNoVideo, 1, 0, 0}},
                   "Can't create surface"},
        // The separate 3D device forces full screen and never tries three buffers.
        BufferCase{"separate3D", false, true, {}, 0, 0x100, {{kChain, 1, 0, 0}}, nullptr},
        BufferCase{"windowed",
                   false,
                   false,
                   {},
                   0,
                   0x10,
                   {{kWindowFront, 0, 0, 0}, {kWindowBackVideo, 0, 1024, 768}},
                   nullptr},
        // The plain back buffer has the desktop's size, not the window's.
        BufferCase{"windowedPlain",
                   false,
                   false,
                   {{kWindowBackVideo, 0, 0, 0}},
                   0,
                   0x11,
                   {{kWindowFront, 0, 0, 0}, {kWindowBackVideo, 0, 1024, 768}, {kWindowBackPlain, 0, 1024, 768}},
                   "trying offscreenplain"},
        BufferCase{"windowedNoBack",
                   false,
                   false,
                   {{kWindowBackVideo, 0, 0, 0}, {kWindowBackPlain, 0, 0, 0}},
                   1,
                   0,
                   {{kWindowFront, 0, 0, 0}, {kWindowBackVideo, 0, 1024, 768}, {kWindowBackPlain, 0, 1024, 768}},
                   "Debug, Back Buffer Allocation Failed, There is not"},
        BufferCase{"windowedNoFront",
                   false,
                   false,
                   {{kWindowFront, 0, 0, 0}},
                   1,
                   0,
                   {{kWindowFront, 0, 0, 0}},
                   "Debug, Front Buffer Allocation Failed"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(DisplayTest, ChainSizesFollowTheModeAndTheWindowedBackBufferTheDesktop) {
  StartMode(true, 800, 600, 8);
  DDSurfaceDesc desc;
  ASSERT_EQ(DxLock(BackBuffer, &desc, DDLOCK_WAIT), DD_OK);
  EXPECT_EQ(desc.width, 800u);
  EXPECT_EQ(desc.height, 600u);
  DxUnlock(BackBuffer);
  EXPECT_EQ(DDSetup.screenWidth, 800u);
  // Going windowed releases the chain; the new back buffer is desktop-sized.
  DDTerm();
  DDSetup.fullScreen = 0;
  ASSERT_EQ(DDInit(), 0u);
  // The depth 0 has no effect on a windowed mode, which ends up with the desktop's 16 bits.
  ASSERT_EQ(DDSetMode(640, 480, 0, 0), 0u);
  ASSERT_EQ(DxLock(BackBuffer, &desc, DDLOCK_WAIT), DD_OK);
  EXPECT_EQ(desc.width, 1024u);
  EXPECT_EQ(desc.height, 768u);
  DxUnlock(BackBuffer);
  EXPECT_EQ(DDSetup.screenWidth, 1024u);
  EXPECT_EQ(PixelFormat.bitsPerPixel, 16u);  // the desktop's depth
}

TEST_F(DisplayTest, SettingAModeTwiceReleasesTheFirstBuffers) {
  StartMode(false, 640, 480, 16);
  const uint32_t live = DxDisplay.liveObjects;
  ASSERT_EQ(DDSetMode(640, 480, 16, 0), 0u);
  // An unchanged number of live objects shows that the first buffers were released and not left
  // beside the new ones.
  EXPECT_EQ(DxDisplay.liveObjects, live);
}

struct FailureCase {
  const char* name;
  DxOp op;
  // With a skip of 2, the queue would hold DD_OK, DD_OK, DDERR_GENERIC, and the third call would
  // fail. With 0 the first call fails.
  uint32_t skip;  // calls of op that succeed first
  bool inInit;
  uint32_t result;
  const char* trace;
  friend void PrintTo(const FailureCase& c, std::ostream* os) { *os << c.name; }
};

class SetupFailures : public DisplayTest, public ::testing::WithParamInterface<FailureCase> {};

TEST_P(SetupFailures, AreReportedWithTheirCodes) {
  const FailureCase& c = GetParam();
  TraceCapture trace;
  // Answers are used up in the order they are queued, so the successes must go in before the
  // failure.
  for (uint32_t i = 0; i < c.skip; ++i) DxScriptAnswer(c.op, DD_OK);
  DxScriptAnswer(c.op, DDERR_GENERIC);
  DDSetup.fullScreen = 1;
  const uint32_t init = DDInit();
  if (c.inInit) {
    EXPECT_EQ(init, c.result);
  } else {
    // For a failure meant for DDSetMode, DDInit has to succeed first; otherwise the wrong step
    // would be tested.
    ASSERT_EQ(init, 0u);
    EXPECT_EQ(DDSetMode(640, 480, 8, 0), c.result);
  }
  if (c.trace) {
    EXPECT_TRUE(trace.Contains(c.trace)) << c.trace;
  }
  // The fixture's DDTerm must release whatever was made before the failure.
}

// The Lock and Unlock rows fail inside the memory speed test that DDSetMode runs, so a fault there
// fails the whole mode change. The trace texts are matched as parts of the output, with the
// error's own text where the message includes it.
INSTANTIATE_TEST_SUITE_P(
    DisplaySetup, SetupFailures,
    ::testing::Values(FailureCase{"create", DxOp::Create, 0, true, 1, nullptr},
                      FailureCase{"cooperativeLevel", DxOp::SetCooperativeLevel, 0, true, 1,
                                  "SetCooperativeLevel Failure, Generic failure."},
                      FailureCase{"displayMode", DxOp::SetDisplayMode, 0, false, 1,
                                  "SetDisplayMode Failed, Generic failure., width, height, bpp = 640,480,8"},
                      FailureCase{"attachBack", DxOp::GetAttachedSurface, 0, false, 1, "Can't attach BackBuffer"},
                      FailureCase{"clipper", DxOp::CreateClipper, 0, false, 1, "Debug, Clipper Allocation Failed"},
                      FailureCase{"clipperWindow", DxOp::ClipperSetWindow, 0, false, 1,
                                  "Debug, Clipper Set Window Handle Failed"},
                      FailureCase{"setClipper", DxOp::SetClipper, 0, false, 1, "Debug, Set Clipper Failed"},
                      FailureCase{"speedTestLock", DxOp::Lock, 0, false, 1, "trying memory speed test"},
                      FailureCase{"speedTestUnlock", DxOp::Unlock, 0, false, 1, "trying memory speed test"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(DisplayTest, AModeThatIsNotOfferedFailsFullScreen) {
  TraceCapture trace;
  DDSetup.fullScreen = 1;
  ASSERT_EQ(DDInit(), 0u);
  // 700x500 is not among the modes on offer. DDInit cannot tell yet, so the failure comes from
  // DDSetMode, and the screen keeps its mode.
  EXPECT_EQ(DDSetMode(700, 500, 8, 0), 1u);
  EXPECT_TRUE(trace.Contains("SetDisplayMode Failed, The requested display mode"));
  EXPECT_FALSE(DxDisplay.modeSet);
}

TEST_F(DisplayTest, TheHardwareRendererForcesSixteenBits) {
  // The flag outweighs the 8 bits asked for, in the mode set on the display as well as in
  // PixelFormat.
  DrvFlags.hwRendererInUse = 1;
  StartMode(true, 640, 480, 8);
  EXPECT_EQ(DxDisplay.mode.bitsPerPixel, 16u);
  EXPECT_EQ(PixelFormat.bitsPerPixel, 16u);
}

TEST_F(DisplayTest, PixelFormatOfEachDepth) {
  StartMode(true, 640, 480, 16);
  EXPECT_EQ(PixelFormat.bitsPerPixel, 16u);
  // Red has 5 bits above green's 6 and blue's 5, so it starts at bit 6 + 5 = 11. The green mask is
  // 63 << 5 = 0x07E0.
  EXPECT_EQ(PixelFormat.redShift, 11u);
  EXPECT_EQ(PixelFormat.greenShift, 5u);
  EXPECT_EQ(PixelFormat.blueShift, 0u);
  EXPECT_EQ(PixelFormat.redBits, 5u);
  EXPECT_EQ(PixelFormat.greenBits, 6u);
  EXPECT_EQ(PixelFormat.blueBits, 5u);
  EXPECT_EQ(BallPixels.format.greenMask, 0x07E0u);
  EXPECT_EQ(ViewState.bitDepth, 16u);
  DDTerm();

  DxDisplay.rgb555 = true;
  StartMode(true, 640, 480, 16);
  // With 5 bits for each colour the depth is reported as 15 although 16 was asked for, and red
  // moves down to bit 10.
  EXPECT_EQ(PixelFormat.bitsPerPixel, 15u);
  EXPECT_EQ(PixelFormat.redShift, 10u);
  EXPECT_EQ(PixelFormat.greenShift, 5u);
  EXPECT_EQ(PixelFormat.greenBits, 5u);
  EXPECT_EQ(ViewState.bitDepth, 15u);
  DDTerm();

  // Cleared because the 16-bit modes above left a format here, which would hide whether the 8-bit
  // mode hands one over.
  BallPixels = BallPixelsState{};
  StartMode(true, 640, 480, 8);
  EXPECT_EQ(PixelFormat.bitsPerPixel, 8u);
  EXPECT_EQ(ViewState.bitDepth, 8u);
  EXPECT_EQ(BallPixels.format.bitsPerPixel, 0u);  // not handed over at 8 bits
}

TEST_F(DisplayTest, ModeListStopsAtTheCapacity) {
  ASSERT_EQ(DDInit(), 0u);
  std::vector<DisplayMode> modes(20);
  // 1024x768 desktop: 640x480, 800x600 and 1024x768, each at 8 and 16 bits.
  ASSERT_EQ(DDEnumDisplayModes(modes.data(), 20), 6u);
  EXPECT_EQ(modes[0].width, 640u);
  EXPECT_EQ(modes[0].bitsPerPixel, 8u);
  // The depths of one size stand next to each other, so index 1 is 640x480 at 16 bits and index 5
  // is the last size at 16 bits.
  EXPECT_EQ(modes[1].bitsPerPixel, 16u);
  EXPECT_EQ(modes[5].width, 1024u);
  EXPECT_EQ(modes[5].height, 768u);
  // The first call wrote six entries. They are blanked so that entry 3 can show whether a capacity
  // of 3 is kept.
  modes.assign(20, DisplayMode{});
  EXPECT_EQ(DDEnumDisplayModes(modes.data(), 3), 3u);
  EXPECT_EQ(modes[3].width, 0u);  // nothing written past the capacity
  // A screen smaller than 640x480 still offers it.
  DxDisplay.desktop = {600, 400, 16, 60};
  // On a 600x400 desktop the list holds just 640x480 at 8 and 16 bits. The refresh rate of 60 is
  // the desktop's.
  ASSERT_EQ(DDEnumDisplayModes(modes.data(), 20), 2u);
  EXPECT_EQ(modes[1].refreshHz, 60u);
}

TEST_F(DisplayTest, OlderProcessorsSkipTheSpeedTest) {
  TraceCapture trace;
  DxDisplay.processorType = 486;
  // Preset to 1, so that the 0 checked below must have been written while the mode was set.
  FramePrims.clearMethod = 1;
  StartMode(true, 640, 480, 8);
  EXPECT_EQ(FramePrims.clearMethod, 0u);
  EXPECT_TRUE(trace.Contains("Detected a 486-class or less processor"));
  EXPECT_FALSE(trace.Contains("Pentium-class"));
}

TEST_F(DisplayTest, TermReleasesInOrderAndGivesTheDesktopBack) {
  StartMode(true, 800, 600, 8);
  ASSERT_EQ(DxWindowClientRect(kDxMainWindow).right, 800);  // full screen the window covers the mode
  RgbTriplet rgb[256] = {};
  // Without a palette there would be nothing to release and the palette line would be missing from
  // the traces.
  ASSERT_EQ(DDCreatePalette(rgb), 1);
  // Started after the set-up, so it holds nothing but the texts of DDTerm.
  TraceCapture trace;
  DDTerm();
  const std::vector<std::string> expected = {"DDTerm",
                                             "DDTerm: DrvTerm complete.",
                                             "DDTerm: FrontBuffer released",
                                             "DDTerm: Palette released",
                                             "DDTerm: Clipper released",
                                             "DDTerm complete"};
  // The whole list is compared, so a changed order or an extra trace in DDTerm fails here.
  EXPECT_EQ(trace.texts, expected);
  EXPECT_EQ(DxDisplay.liveObjects, 0u);
  EXPECT_EQ(DxScreenMode().width, 1024u);
  // The window goes back to its width of 640 after covering the 800 of the full-screen mode.
  EXPECT_EQ(DxWindowClientRect(kDxMainWindow).right, 640);
}

TEST_F(DisplayTest, ClipperCanBeDetachedAndTiedToAnotherWindow) {
  StartMode(false, 640, 480, 16);
  constexpr DxWindow kDialogView = 7;
  DxWindowSetClientRect(kDialogView, {10, 10, 20, 20});
  ASSERT_EQ(DDSetClipperWindow(kDialogView), 1);
  DDBltFx fx;
  fx.fillColor = 0x1234;
  // Null rectangles ask for the whole surface, so the clipper alone decides what is painted: x 15
  // lies within the dialog's 10 to 20 and x 25 does not.
  ASSERT_EQ(DxBlt(FrontBuffer, nullptr, nullptr, nullptr, DDBLT_COLORFILL, &fx), DD_OK);
  EXPECT_EQ(ReadPixel(FrontBuffer, 15, 15), 0x1234u);
  EXPECT_EQ(ReadPixel(FrontBuffer, 25, 15), 0u);
  ASSERT_EQ(DDAttachClipper(0), 1);
  fx.fillColor = 0x4321;
  ASSERT_EQ(DxBlt(FrontBuffer, nullptr, nullptr, nullptr, DDBLT_COLORFILL, &fx), DD_OK);
  // With the clipper detached the same fill reaches pixels far outside the dialog.
  EXPECT_EQ(ReadPixel(FrontBuffer, 1000, 700), 0x4321u);
  // Queued after the detach, which calls SetClipper too and would otherwise take this answer.
  DxScriptAnswer(DxOp::SetClipper, DDERR_GENERIC);
  TraceCapture trace;
  EXPECT_EQ(DDAttachClipper(1), 0);
  EXPECT_TRUE(trace.Contains("Debug, Set Clipper Failed"));
}
}  // namespace
