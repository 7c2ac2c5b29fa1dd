/*
 * Checks write combining when its driver can't be loaded, then the DirectDraw error texts and the
 * CD calls, which answer zero. The mode tests set WCDriver.preference after StartMode and then
 * call DDEnableWriteCombining, whose work shows in the Flip and Lock counts. Scripted surface and
 * lock answers lead it into its failure path.
 */
#include <gtest/gtest.h>

#include <string>

#include "display/cd_audio.h"
#include "display/dx_errors.h"
#include "display_fixture.h"
#include "support/trace_capture.h"

namespace {
TEST_F(DisplayTest, TheWriteCombiningDriverIsNotThere) {
  TraceCapture trace;
  EXPECT_EQ(WC_LoadVXD(), 7u);
  EXPECT_TRUE(trace.Contains("VXD file handle bad"));
  EXPECT_EQ(WCDriver.loaded, 0u);
  // Unloading after a failed load has to be harmless.
  WC_UnLoadVXD();
  EXPECT_EQ(WC_FindVideoBaseAndSize(nullptr, 0, 3u << 20), 0u);
}

struct GatherCase {
  const char* name;
  bool fullScreen;
  bool preference;
  // Flips and locks made by the one call under test. The numbers fit one lock per buffer with a
  // flip between: three buffers take 3 locks and 2 flips.
  uint32_t flips;
  uint32_t locks;
  friend void PrintTo(const GatherCase& c, std::ostream* os) { *os << c.name; }
};

class WriteCombining : public DisplayTest, public ::testing::WithParamInterface<GatherCase> {};

// After the mode is set, each buffer mode gathers its buffers' addresses as it must, and harmlessly.
TEST_P(WriteCombining, GathersTheBuffersOfEachMode) {
  const GatherCase& c = GetParam();
  StartMode(c.fullScreen, 640, 480, 16);
  WCDriver.preference = c.preference;
  const uint32_t flips = DxCallCount(DxOp::Flip), locks = DxCallCount(DxOp::Lock);
  EXPECT_EQ(DDEnableWriteCombining(), 1);
  EXPECT_EQ(DxCallCount(DxOp::Flip) - flips, c.flips);
  EXPECT_EQ(DxCallCount(DxOp::Lock) - locks, c.locks);
}

INSTANTIATE_TEST_SUITE_P(DisplayWriteCombining, WriteCombining,
                         ::testing::Values(GatherCase{"off", true, false, 0, 0}, GatherCase{"triple", true, true, 2, 3},
                                           GatherCase{"windowed", false, true, 1, 2}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(DisplayTest, WriteCombiningReportsAFailedLock) {
  // Refusing the chain with two back buffers makes StartMode settle for double buffering.
  DxDisplay.createSurfaceAnswer = [](const DDSurfaceDesc& desc) {
    return desc.backBufferCount == 2 ? DDERR_OUTOFVIDEOMEMORY : DD_OK;  // a chain of two buffers
  };
  StartMode(true, 640, 480, 16);
  ASSERT_EQ(DDBufferMode.load(), kDDBufferDouble);
  WCDriver.preference = 1;
  // The first lock succeeds and the second is busy, so the failure comes midway through the
  // buffers.
  DxScriptAnswer(DxOp::Lock, DD_OK);
  DxScriptAnswer(DxOp::Lock, DDERR_SURFACEBUSY);
  EXPECT_EQ(DDEnableWriteCombining(), 0);
}

TEST(DisplayErrorTexts, KnownCodesHaveTheirTextsAndUnknownOnesShareABuffer) {
  EXPECT_STREQ(DDErrorString(DD_OK), "No error.");
  EXPECT_STREQ(DDErrorString(DDERR_GENERIC), "Generic failure.");
  // Searching backwards from position 0 can match only at the start, so this tests a prefix.
  EXPECT_EQ(std::string(DDErrorString(DDERR_SURFACELOST)).rfind("Access to this surface is being refused", 0), 0u);
  EXPECT_EQ(std::string(DDErrorString(DDERR_WASSTILLDRAWING)).rfind("Informs DirectDraw that the previous Blt", 0), 0u);
  const char* first = DDErrorString(0x1234);
  EXPECT_STREQ(first, "Unknown DX error code = 1234");
  const char* second = DDErrorString(0xBEEF);
  // The second call overwrites the first text, so a caller that keeps one must copy it.
  EXPECT_EQ(first, second);
  EXPECT_STREQ(first, "Unknown DX error code = beef");
}

TEST(DisplayCdAudio, EveryOperationAnswersZero) {
  // The braced list compiles only while these functions share one signature.
  for (uint32_t (*operation)() : {CDPlay, CDClose, CDStop, CDPause, CDEject, CDNextTrack, CDPrevTrack, CDGetState})
    EXPECT_EQ(operation(), 0u);
  for (uint32_t reason : {1u, 2u}) {
    EXPECT_EQ(CDSuspend(reason), 0u);
    EXPECT_EQ(CDResume(reason), 0u);
  }
}
}  // namespace
