/*
 * Checks the frame-buffer primitives directly on small byte arrays: the 8- and 16-bit blits and
 * plots, the row table they write through, and the choice of clearing method. The primitives share
 * one global state, so a row table has to be set before a blit or plot, and a pixel format before
 * the function slots are read.
 */
#include "render/frame_prims.h"

#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <numeric>
#include <vector>

namespace {

// A frame of 16-byte rows with the row table pointing at an offset inside it, so every destination
// alignment can be had.
struct Frame {
  static constexpr uint32_t kPitch = 32, kRows = 4;
  // The 8 spare bytes let the table start up to 3 bytes in without its last row leaving the array,
  // and they also show a write just past the table.
  alignas(8) std::array<uint8_t, kPitch * kRows + 8> bytes{};
  void Table(uint32_t offset) { DrawSetRowTable(kPitch, kRows, bytes.data() + offset); }
};

TEST(FramePrims, SlotsFollowThePixelSizeAndOtherSizesKeepThem) {
  DrawSetPixelFormat(1, 0, 0, 0);
  EXPECT_EQ(FramePrims.blit, DrawBlit8);
  EXPECT_EQ(FramePrims.plot, DrawPlot8);
  // Size 2 is set first, so the sizes in the loop must leave the 16-bit functions in place.
  DrawSetPixelFormat(2, 0xF800, 0x7E0, 0x1F);
  for (uint32_t size : {3u, 4u, 0u}) {
    DrawSetPixelFormat(size, 0, 0, 0);
    EXPECT_EQ(FramePrims.blit, DrawBlitPal16);
    EXPECT_EQ(FramePrims.plot, DrawPlot16);
  }
}

TEST(FramePrims, RowTableGrowsPastTwoThousandRows) {
  std::vector<uint8_t> surface(10 * 4320);
  DrawSetRowTable(10, 4320, surface.data() + 3);
  ASSERT_EQ(FramePrims.rows.size(), 4320u);
  EXPECT_EQ(FramePrims.rows[0], surface.data() + 3);
  EXPECT_EQ(FramePrims.rows[4319], surface.data() + 3 + 4319 * 10);
  DrawSetRowTable(10, 2, surface.data());
  EXPECT_EQ(FramePrims.rows.size(), 2u);
}

TEST(FramePrims, Blit8EqualsAByteCopyOverWidthsAndAlignments) {
  std::array<uint8_t, 3 * 16> source;
  std::iota(source.begin(), source.end(), uint8_t{1});
  for (uint32_t offset = 0; offset < 4; ++offset) {
    for (uint32_t width = 1; width <= 12; ++width) {
      Frame frame, expected;
      frame.Table(offset);
      const DrawRect rect{1, 1, width, 3};
      DrawBlit8(source.data(), rect, 16, nullptr);
      for (uint32_t y = 0; y < 3; ++y)
        std::memcpy(expected.bytes.data() + offset + (1 + y) * Frame::kPitch + 1, source.data() + y * 16, width);
      // Comparing the whole array also catches bytes written left, right, above or below the
      // rectangle.
      EXPECT_EQ(frame.bytes, expected.bytes) << "offset " << offset << " width " << width;
    }
  }
}

TEST(FramePrims, BlitPal16WritesTheLowHalfOfTheLookup) {
  std::array<uint32_t, 256> lookup;
  // Multiplying by 257 repeats the index in both low bytes, so 200 gives 0xC8C8. The 0xABCD half
  // must not reach the frame.
  for (uint32_t i = 0; i < 256; ++i) lookup[i] = 0xABCD0000u | (i * 257u);
  const std::array<uint8_t, 6> source = {0, 1, 2, 200, 255, 7};
  for (uint32_t offset = 0; offset < 4; ++offset) {
    Frame frame;
    frame.Table(offset);
    DrawBlitPal16(source.data(), {2, 0, 3, 2}, 3, lookup.data());
    for (uint32_t y = 0; y < 2; ++y)
      for (uint32_t x = 0; x < 3; ++x) {
        uint16_t pixel;
        // Copied out bytewise because an odd offset leaves the pixels unaligned for a 16-bit read.
        std::memcpy(&pixel, frame.bytes.data() + offset + y * Frame::kPitch + (2 + x) * 2, 2);
        EXPECT_EQ(pixel, static_cast<uint16_t>(lookup[source[y * 3 + x]]));
      }
  }
}

TEST(FramePrims, PlotsWriteOnePixelAndBlitsOutsideTheTableWriteNothing) {
  Frame frame;
  frame.Table(1);
  DrawPlot8({3, 2}, 0x1234);
  EXPECT_EQ(frame.bytes[1 + 2 * Frame::kPitch + 3], 0x34);
  DrawPlot16({3, 1}, 0xFFFF5678);
  uint16_t pixel;
  std::memcpy(&pixel, frame.bytes.data() + 1 + Frame::kPitch + 6, 2);
  EXPECT_EQ(pixel, 0x5678);
  const auto before = frame.bytes;
  const std::array<uint8_t, 8> source{};
  DrawBlit8(source.data(), {0, 3, 2, 2}, 2, nullptr);
  // Row 4 is one past the table. A stray write would land at byte 129, among the spare bytes, and
  // the comparison would see it.
  DrawPlot8({0, 4}, 9);
  EXPECT_EQ(frame.bytes, before);
}

TEST(FramePrims, ClearMethodScore) {
  struct Case {
    std::array<uint32_t, 4> integer, fpu;
    uint32_t flag;
  };
  // Run 0 is left out, and each other run adds or takes away one. In the second case 400 exceeds
  // 100 + 50 twice and 100 does not once, so the score is 1 and the flag is set.
  const Case cases[] = {
      {{100, 100, 100, 100}, {100, 100, 100, 100}, 0},  // equal every run: score -3
      {{1, 400, 400, 100}, {999, 100, 100, 100}, 1},    // FPU 1.5 times faster in two of three, run 0 ignored
      {{400, 150, 100, 100}, {100, 100, 100, 100}, 0},  // 150 is not above 100 + 50
      {{0, 400, 400, 400}, {0, 100, 100, 100}, 1},
  };
  for (const Case& c : cases) EXPECT_EQ(DrawClearMethodScore(c.integer.data(), c.fpu.data()), c.flag);
}

TEST(FramePrims, ClearMethodUsesTheCounter) {
  static uint64_t ticks;
  const DrawCounterFn saved = FramePrims.counter;
  FramePrims.counter = [] { return ticks += 10; };  // every run takes the same time
  std::array<uint64_t, 40> scratch{};
  // Starting from 1 shows that the zero comes from the selection, both for equal timings and,
  // further down, for a missing counter.
  FramePrims.clearMethod = 1;
  DrawSelectClearMethod(scratch.data());
  EXPECT_EQ(FramePrims.clearMethod, 0u);
  FramePrims.counter = nullptr;
  FramePrims.clearMethod = 1;
  DrawSelectClearMethod(scratch.data());
  EXPECT_EQ(FramePrims.clearMethod, 0u);
  // The counter is global, so it is put back for the tests that run after this one.
  FramePrims.counter = saved;
}

}  // namespace
