/*
 * Tests the layer between the program and the renderer library: who locks and presents the frame,
 * how the library's answers are translated, and when polygons go into the draw list. The recording
 * renderer stands behind the entry points, and the display layer's call counters show whether a
 * request went to the library alone or on to the surfaces. StartDisplay must run before a test
 * locks or presents through the display layer. Frame tests then follow the order lock, unlock,
 * present.
 */
#include "render/renderer_calls.h"

#include <gtest/gtest.h>

#include "display/dd_access.h"
#include "display/dd_setup.h"
#include "platform/ddraw.h"
#include "recording_renderer.h"
#include "render/draw_list.h"
#include "render/frame_prims.h"
#include "render/view.h"

namespace {

class CallLayer : public ::testing::Test {
 protected:
  // Reset clears the entry points, so the binding has to come after it.
  void SetUp() override {
    Reset();
    BindRecordingRenderer();
    DxWindowSetClientRect(kDxMainWindow, {0, 0, 64, 48});
  }
  void TearDown() override {
    // The display is shut down while its state is still there; Reset wipes that state.
    DDTerm();
    Reset();
  }
  // These are globals that outlive a test, so they are reset on both sides of each one.
  static void Reset() {
    DxDisplayReset();
    DDSetup = DDSetupState{};
    DDAccess = DDAccessState{};
    RndDriver = RndDriverState{};
    RendererCalls = RendererCallsState{};
    ViewState = ViewStateRecord{};
    DrawListFree();
  }
  // A failed ASSERT here returns from this helper only; the calling test carries on.
  static void StartDisplay(uint32_t bitsPerPixel) {
    ASSERT_EQ(DDInit(), 0u);
    ASSERT_EQ(DDSetMode(64, 48, bitsPerPixel, 0), 0u);
    // This value arrives as the last word of BufferSetup, which is the 1 expected there.
    FramePrims.clearMethod = 1;
    // Drops whatever the start-up recorded, so index 0 is the test's own first call.
    Recorder.calls.clear();
  }
};

TEST_F(CallLayer, TheSoftwarePathLocksUnlocksAndPresentsThroughTheDisplayLayer) {
  StartDisplay(16);
  const uint32_t locksBefore = DxCallCount(DxOp::Lock);
  // The recorder answers null to the lock, so the frame comes from the back buffer and is
  // described in ownDesc.
  RndFrameDesc* desc = RndLockFrame(kRndBackBuffer);
  ASSERT_EQ(desc, &RendererCalls.ownDesc);
  EXPECT_EQ(DxCallCount(DxOp::Lock), locksBefore + 1);
  EXPECT_EQ(DDAccess.lockedSurface, BackBuffer);
  // The library is handed the whole surface; the viewport covers it.
  const auto bits = static_cast<int64_t>(reinterpret_cast<intptr_t>(desc->bits));
  ASSERT_GE(Recorder.calls.size(), 2u);
  EXPECT_EQ(Recorder.calls[0].name, "LockFrameBuffer");
  EXPECT_EQ(Recorder.calls[1].name, "BufferSetup");
  // Base and origin are the same address because the viewport starts at 0, 0.
  EXPECT_EQ(Recorder.calls[1].words,
            (std::vector<int64_t>{bits, bits, desc->pitch, desc->width, desc->height, 1}));
  EXPECT_EQ(ViewState.frameBase, desc->bits);
  EXPECT_EQ(ViewState.width, desc->width);
  EXPECT_EQ(ViewState.height, desc->height);
  // A second lock gives null rather than the frame already held, so a caller cannot treat it as a
  // nested lock.
  EXPECT_EQ(RndLockFrame(kRndBackBuffer), nullptr);  // locked already: nothing is called
  EXPECT_EQ(DxCallCount(DxOp::Lock), locksBefore + 1);
  const uint32_t unlocksBefore = DxCallCount(DxOp::Unlock);
  RndUnlockFrame();
  EXPECT_EQ(DxCallCount(DxOp::Unlock), unlocksBefore + 1);
  RndUnlockFrame();  // not locked: nothing
  EXPECT_EQ(DxCallCount(DxOp::Unlock), unlocksBefore + 1);
  const uint32_t bltsBefore = DxCallCount(DxOp::Blt);
  RndPresentFrame(0);
  EXPECT_EQ(DxCallCount(DxOp::Blt), bltsBefore + 1);  // windowed: the back buffer is copied
}

TEST_F(CallLayer, ALibraryThatManagesItsFrameNeverReachesTheDisplayLayer) {
  StartDisplay(16);
  // 32 x 20 pixels of two bytes, which makes the pitch below 64. The size differs from the 64 x 48
  // display, so a width of 32 in the view can only come from the library's frame.
  static std::vector<uint8_t> frame(32 * 20 * 2);
  Recorder.managesFrame = true;
  Recorder.ownFrame = {32, 20, 64, {0, 0}, frame.data()};
  const uint32_t locks = DxCallCount(DxOp::Lock), unlocks = DxCallCount(DxOp::Unlock);
  const uint32_t blts = DxCallCount(DxOp::Blt), flips = DxCallCount(DxOp::Flip);
  EXPECT_EQ(RndLockFrame(kRndFrontBuffer), &Recorder.ownFrame);
  // The buffer asked for is passed to the library as it is; the front buffer is 1.
  EXPECT_EQ(Recorder.calls[0].words, std::vector<int64_t>{1});
  EXPECT_EQ(ViewState.frameBase, frame.data());
  EXPECT_EQ(ViewState.width, 32u);
  RndUnlockFrame();
  RndPresentFrame(1);
  EXPECT_EQ(DxCallCount(DxOp::Lock), locks);
  EXPECT_EQ(DxCallCount(DxOp::Unlock), unlocks);
  EXPECT_EQ(DxCallCount(DxOp::Blt), blts);
  EXPECT_EQ(DxCallCount(DxOp::Flip), flips);
}

// Covers both ways to lock. If the flag stayed set after a failure, the next RndLockFrame would
// give null without trying.
TEST_F(CallLayer, AFailedLockOrRelockReportsFailureAndLeavesTheFlagClear) {
  StartDisplay(8);
  DxScriptAnswer(DxOp::Lock, DDERR_GENERIC);
  EXPECT_EQ(RndLockFrame(kRndBackBuffer), nullptr);
  EXPECT_EQ(RendererCalls.locked, 0u);
  // The scripted failure is used up by one lock, so it is set again here, and the lock further
  // down succeeds without clearing anything.
  DxScriptAnswer(DxOp::Lock, DDERR_GENERIC);
  EXPECT_EQ(RndLockSameFrame(kRndBackBuffer), nullptr);
  EXPECT_EQ(RendererCalls.locked, 0u);
  // The relock keeps the viewport.
  ASSERT_NE(RndLockFrame(kRndBackBuffer), nullptr);
  // A viewport smaller than the surface tells the two locks apart: RndLockFrame would set it back
  // to the whole surface, while RndLockSameFrame must leave the width at 10.
  ViewSetupViewport(ViewState.frameBase, ViewState.pitch, {4, 4, 10, 10});
  RndUnlockFrame();
  EXPECT_EQ(RndLockSameFrame(kRndBackBuffer), &RendererCalls.ownDesc);
  EXPECT_EQ(RendererCalls.locked, 1u);
  EXPECT_EQ(ViewState.width, 10u);
  RndUnlockFrame();
}

// The origin is y * pitch + x * bytes per pixel. For x 7, y 3 and pitch 100 that is 307 at 8 bits
// and 314 at 15 and 16; depth 15 is the case where dividing by 8 would wrongly give one byte.
TEST_F(CallLayer, BufferSetupRectAddressesTheViewportOrigin) {
  static uint8_t surface[4096];
  const struct {
    uint32_t depth;
    int64_t offset;
  } cases[] = {{8, 3 * 100 + 7}, {15, 3 * 100 + 14}, {16, 3 * 100 + 14}};
  for (const auto& c : cases) {
    Recorder.calls.clear();
    ViewState.bitDepth = c.depth;
    FramePrims.clearMethod = 0;
    RndBufferSetupRect(surface, 100, 7, 3, 20, 10);
    ASSERT_EQ(Recorder.calls.size(), 1u);
    const auto base = static_cast<int64_t>(reinterpret_cast<intptr_t>(surface));
    EXPECT_EQ(Recorder.calls[0].words, (std::vector<int64_t>{base, base + c.offset, 100, 20, 10, 0})) << c.depth;
  }
}

TEST_F(CallLayer, ModeAndWindowAnswersMap) {
  // For the mode, 0 and 1 both mean success, and -1 and 2 mean failure.
  const std::pair<int32_t, int> setMode[] = {{-1, 0}, {0, 1}, {1, 1}, {2, 0}};
  for (const auto& [answer, result] : setMode) {
    Recorder.setModeAnswer = answer;
    EXPECT_EQ(DrvCallSetMode(640, 480, 16), result) << answer;
  }
  // Here 0 is a failure, unlike the mode's answer, so the two mappings cannot be shared.
  const std::pair<int32_t, int> windowRes[] = {{-1, 0}, {0, 0}, {1, 1}};
  for (const auto& [answer, result] : windowRes) {
    Recorder.windowResAnswer = answer;
    EXPECT_EQ(DrvCallSetWindowRes(640, 480), result) << answer;
  }
  RndDriver.entry = {};
  // The null points also show that they are not read when no entry is bound.
  EXPECT_EQ(RndLine(nullptr, nullptr, 0), 0);  // no library: nothing drawn
}

// Recording only decides whether the draw list gets a copy. Both polygons reach the library and
// both are counted, 2 polygons with 6 vertices.
TEST_F(CallLayer, PolygonsAreRecordedOnlyWhileRecordingIsOn) {
  DrawListInit();
  DrawVertex v[3] = {{0, 0, 1, 1, 65536, 0, 0, nullptr}, {0, 0, 1, 1, 0, 65536, 0, nullptr},
                     {0, 0, 1, 1, 65536, 65536, 0, nullptr}};
  DrawVertex* list[3] = {&v[0], &v[1], &v[2]};
  uint32_t* start = DrawListFrameList();
  // The write pointer is put at a known place first, so the words written can be measured from
  // start.
  DrawListSetWritePtr(start);
  RndPolyFlat(list, 3, 9);
  EXPECT_EQ(DrawListGetWritePtr(), start);
  DrawListRecordOn();
  RndPolyFlat(list, 3, 9);
  // A flat polygon takes three words and then two for each vertex, so a triangle moves the pointer
  // by 9.
  EXPECT_EQ(DrawListGetWritePtr(), start + 3 + 2 * 3);
  EXPECT_EQ(start[0], kDrawListFlat);
  EXPECT_EQ(Recorder.Names(), (std::vector<std::string>{"Flat", "Flat"}));
  EXPECT_EQ(RendererCalls.polygons, 2u);
  EXPECT_EQ(RendererCalls.vertices, 6u);
}

}  // namespace
