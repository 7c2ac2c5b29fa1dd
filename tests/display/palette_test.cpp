/*
 * Checks how colours set by the program reach the 8-bit palette object, the frames handed to the
 * screen and the lookup table used above 8 bits. PaletteTest starts each of its tests with a black
 * palette in place; the tests on plain DisplayTest start their own modes, as the palette's
 * creation or absence is their subject. At 8 bits, entries 10 to 245 take the program's colours
 * and the ten at either end keep the system's. Call counts are read before and after a step and
 * compared by difference, and scripted answers make chosen SetPalette calls fail.
 */
#include <gtest/gtest.h>

#include <array>
#include <vector>

#include "display_fixture.h"
#include "support/trace_capture.h"

namespace {
// Entry i of a palette that tells entries apart: (i, 255 - i, i / 2).
RgbTriplet Marked(int i) {
  // Red rises while green falls, so a shifted entry or swapped red and green fails the comparison.
  // Blue alone can't tell neighbours apart: 100 and 101 both give 50. The casts would wrap an i
  // outside 0 to 255.
  return {static_cast<uint8_t>(i), static_cast<uint8_t>(255 - i), static_cast<uint8_t>(i / 2)};
}

std::array<RgbTriplet, 256> MarkedPalette() {
  std::array<RgbTriplet, 256> rgb;
  for (int i = 0; i < 256; ++i) rgb[i] = Marked(i);
  return rgb;
}

// 8-bit full screen with a palette of black entries already made.
class PaletteTest : public DisplayTest {
 protected:
  // The 8-bit mode has to come before the palette, since creating one on a 16-bit screen answers
  // 0. A failed assertion here keeps the test body from running.
  void SetUp() override {
    DisplayTest::SetUp();
    StartMode(true, 640, 480, 8);
    const std::array<RgbTriplet, 256> black{};
    ASSERT_EQ(DDCreatePalette(black.data()), 1);
  }
};

struct RangeCase {
  const char* name;
  int start, count;
  // Both ends are inclusive and come from cutting start to start + count - 1 down to 10..245.
  // Start -5 with count 20 covers -5 to 14, which leaves 10 to 14.
  int firstSet, lastSet;  // entries that take colours from the range (none when firstSet > lastSet)
  // GoogleTest finds this by argument lookup and prints the case's name instead of its raw bytes.
  friend void PrintTo(const RangeCase& c, std::ostream* os) { *os << c.name; }
};

class PaletteRanges : public PaletteTest, public ::testing::WithParamInterface<RangeCase> {};

// The range's triplets come from a marked table, the one of entry start first.
TEST_P(PaletteRanges, OnlyTheProgramsEntriesChange) {
  const RangeCase& c = GetParam();
  const auto marked = MarkedPalette();
  std::vector<RgbTriplet> rgb;
  // The mask keeps Marked in range for entries outside the palette: -5 becomes 251 and 256 becomes
  // 0. Those triplets must still be present, because the pointer stands for entry start; with
  // start -5, entry 10 reads index 15. A negative count leaves the vector empty.
  for (int i = c.start; i < c.start + c.count; ++i) rgb.push_back(Marked(i & 0xFF));
  const uint32_t sets = DxCallCount(DxOp::SetEntries);
  EXPECT_EQ(DDSetPaletteRange(c.start, c.count, rgb.data()), 1);
  // A range that touches program entries costs one SetEntries call, however it is cut. One that
  // touches none makes no call and still answers 1.
  EXPECT_EQ(DxCallCount(DxOp::SetEntries) - sets, c.firstSet <= c.lastSet ? 1u : 0u);
  const auto entries = DxGetEntries(DDSetup.palette);
  const auto system = DxSystemPalette();
  for (int i = 0; i < 256; ++i) {
    const bool set = i >= c.firstSet && i <= c.lastSet;
    // Entries outside the set range keep what SetUp left: the system's colours at the ends, black
    // between. For start 5 and count 10, entries 5 to 9 are the system's, 10 to 14 marked and 15
    // to 245 black.
    const DDPaletteEntry want = set ? DDPaletteEntry{marked[i].red, marked[i].green, marked[i].blue, 0}
                                    : (i < 10 || i > 245 ? system[i] : DDPaletteEntry{});
    EXPECT_EQ(entries[i].red, want.red) << "entry " << i;
    EXPECT_EQ(entries[i].green, want.green) << "entry " << i;
  }
}

INSTANTIATE_TEST_SUITE_P(
    DisplayPalette, PaletteRanges,
    ::testing::Values(RangeCase{"whole", 0, 256, 10, 245}, RangeCase{"all255", 0, 255, 10, 245},
                      RangeCase{"acrossTheLowEdge", 5, 10, 10, 14}, RangeCase{"acrossTheHighEdge", 240, 10, 240, 245},
                      RangeCase{"systemOnly", 250, 6, 1, 0}, RangeCase{"pastTheEnd", 250, 20, 1, 0},
                      RangeCase{"negativeStart", -5, 20, 10, 14}, RangeCase{"emptyCount", 100, -3, 1, 0}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(PaletteTest, ARangeReachesTheScreenAtOnce) {
  // Taking the frame left by SetUp empties the mailbox, so a later null means that no new frame
  // was published.
  const Frame* before = FrameMailboxTake();
  ASSERT_NE(before, nullptr);
  const RgbTriplet red{255, 0, 0};
  ASSERT_EQ(DDSetPaletteRange(0, 1, &red), 1);  // entry 0 is the system's: no change on screen
  EXPECT_EQ(FrameMailboxTake(), nullptr);
  const RgbTriplet green{0, 255, 0};
  // Of the eleven entries 0 to 10 only the last is the program's, and that one is enough to
  // publish a frame. The temporary vector lives until the call has returned.
  ASSERT_EQ(DDSetPaletteRange(0, 11, std::vector<RgbTriplet>(11, green).data()), 1);
  const Frame* after = FrameMailboxTake();
  ASSERT_NE(after, nullptr);
  EXPECT_EQ(after->palette[10], 0x00FF00u);
  EXPECT_EQ(after->palette[0], 0u);  // the system's black
}

TEST_F(DisplayTest, CreatingThePaletteKeepsTheSystemColours) {
  StartMode(false, 640, 480, 16);
  TraceCapture trace;
  const auto marked = MarkedPalette();
  EXPECT_EQ(DDCreatePalette(marked.data()), 0);  // a 16-bit screen has no palette
  EXPECT_TRUE(trace.Contains("Palette No Device Caps"));
  EXPECT_EQ(DDSetup.palette, nullptr);
  DDTerm();

  DxDisplay.desktop.bitsPerPixel = 8;
  StartMode(false, 640, 480, 8);
  ASSERT_EQ(DDCreatePalette(marked.data()), 1);
  ASSERT_EQ(DDCreatePalette(marked.data()), 1);
  // The trace has run since before the 16-bit attempt, so this count covers all three creation
  // calls.
  EXPECT_EQ(std::count(trace.texts.begin(), trace.texts.end(), "syspal saved"), 1);  // read once per run
  const auto entries = DxGetEntries(DDSetup.palette);
  const auto system = DxSystemPalette();
  EXPECT_EQ(entries[9].blue, system[9].blue);
  EXPECT_EQ(entries[255].red, system[255].red);
  EXPECT_EQ(entries[10].green, marked[10].green);
  EXPECT_EQ(entries[245].red, marked[245].red);
  // The windowed screen shows it.
  const Frame* frame = FrameMailboxTake();
  ASSERT_NE(frame, nullptr);
  // Marked(100) is (100, 155, 50), packed with red in the high byte: 0x649B32.
  EXPECT_EQ(frame->palette[100], (100u << 16) | (155u << 8) | 50u);
}

TEST_F(DisplayTest, WithoutAPaletteObjectARangeMakesOne) {
  StartMode(true, 640, 480, 8);
  const auto marked = MarkedPalette();
  // No DDCreatePalette comes first here, so the palette object checked below must come from this
  // call.
  ASSERT_EQ(DDSetPaletteRange(0, 256, marked.data()), 1);
  ASSERT_NE(DDSetup.palette, nullptr);
  EXPECT_EQ(DxGetEntries(DDSetup.palette)[200].green, marked[200].green);
}

struct PackCase {
  bool rgb555;
  RgbTriplet colour;
  uint32_t pixel;
};

TEST_F(DisplayTest, LookupPacksByThePixelFormat) {
  const PackCase cases[] = {
      {false, {255, 255, 255}, 0xFFFF}, {false, {255, 0, 0}, 0xF800},    {false, {0, 255, 0}, 0x07E0},
      {false, {8, 4, 8}, 0x0821},       {true, {255, 255, 255}, 0x7FFF}, {true, {255, 0, 0}, 0x7C00},
  };
  for (const PackCase& c : cases) {
    DDTerm();
    // The format is changed between DDTerm and StartMode so that the new mode starts with it.
    DxDisplay.rgb555 = c.rgb555;
    StartMode(true, 640, 480, 16);
    std::vector<RgbTriplet> rgb(256);
    rgb[37] = c.colour;
    EXPECT_EQ(DDSetPaletteRange(0, 256, rgb.data()), 1);
    // For (8, 4, 8) in 5-6-5, the channels drop 3, 2 and 3 bits and leave 1 each: 0x0800 + 0x0020
    // + 0x0001 = 0x0821.
    EXPECT_EQ(ColorLookup[37], c.pixel) << (c.rgb555 ? "5-5-5 " : "5-6-5 ") << int(c.colour.red);
    EXPECT_EQ(DDSetup.palette, nullptr);  // above 8 bits the lookup is all there is
  }
  // A range changes only its own entries of the lookup.
  const RgbTriplet blue{0, 0, 255};
  ASSERT_EQ(DDSetPaletteRange(40, 1, &blue), 1);
  EXPECT_EQ(ColorLookup[40], 0x001Fu);
  // The last case's 5-5-5 mode is still running, so entry 37 must keep its red from the loop.
  EXPECT_EQ(ColorLookup[37], 0x7C00u);
}

TEST_F(PaletteTest, AtEightBitsTheLookupIsTheIdentity) {
  const auto marked = MarkedPalette();
  DDSetPaletteRange(0, 256, marked.data());
  // At this depth a pixel is itself a palette index, so new colours must not alter the lookup.
  for (uint32_t i = 0; i < 256; ++i) ASSERT_EQ(ColorLookup[i], i);
}

TEST_F(PaletteTest, RestoreSetsThePaletteAgainOnLostBuffers) {
  EXPECT_EQ(DDRestorePalette(), 1);
  const uint32_t restores = DxCallCount(DxOp::Restore);
  // One lost answer is recovered from: the surface is restored once, the palette is set again and
  // the call succeeds.
  DxScriptAnswer(DxOp::SetPalette, DDERR_SURFACELOST);
  EXPECT_EQ(DDRestorePalette(), 1);
  EXPECT_EQ(DxCallCount(DxOp::Restore) - restores, 1u);

  TraceCapture trace;
  // The first set passes, then the back buffer's set and its repeat after the restore both report
  // a lost surface, which ends in failure.
  DxScriptAnswer(DxOp::SetPalette, DD_OK);
  DxScriptAnswer(DxOp::SetPalette, DDERR_SURFACELOST);
  DxScriptAnswer(DxOp::SetPalette, DDERR_SURFACELOST);
  EXPECT_EQ(DDRestorePalette(), 0);
  EXPECT_TRUE(trace.Contains("DDRestorePalette - Back Buffer Palette Set Failure"));

  // An error other than a lost surface is not retried; its DDErrorString text goes into the trace.
  DxScriptAnswer(DxOp::SetPalette, DDERR_GENERIC);
  EXPECT_EQ(DDRestorePalette(), 0);
  EXPECT_TRUE(trace.Contains("DDRestorePalette - No restore, Set Palette Failure, Generic failure."));
}

TEST_F(DisplayTest, RestoreWithoutAPaletteHasNothingToDo) {
  StartMode(true, 640, 480, 8);
  const uint32_t sets = DxCallCount(DxOp::SetPalette);
  EXPECT_EQ(DDRestorePalette(), 1);
  EXPECT_EQ(DxCallCount(DxOp::SetPalette), sets);
}
}  // namespace
