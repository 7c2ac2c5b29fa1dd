#include "movie/rvf_decode.h"

#include <gtest/gtest.h>

#include <numeric>

#include "rvf_encoder/rvf_writer.h"

namespace {

using Bytes = RvfWriter::Bytes;

RvfBytes Span(const Bytes& b) { return RvfBytes{b.data(), b.size()}; }

// Frames of w x h blocks; the other buffer holds a ramp (byte i = i mod 251), the current one zeros.
RvfFrames Frames(uint32_t w, uint32_t h, uint32_t interleave = 1) {
  RvfFrames f;
  RvfFramesInit(f, w, h, interleave);
  for (size_t i = 0; i < f.other.size(); ++i) f.other[i] = static_cast<uint8_t>(i % 251);
  return f;
}

uint8_t Px(const RvfFrames& f, uint32_t x, uint32_t y) { return f.current[y * f.pitch + x]; }

// Block bx, by of a frame (interleave 1) as 64 bytes.
Bytes BlockOf(const std::vector<uint8_t>& buffer, uint32_t pitch, uint32_t bx, uint32_t by) {
  Bytes b;
  for (uint32_t r = 0; r < 8; ++r)
    for (uint32_t c = 0; c < 8; ++c) b.push_back(buffer[(by * 8 + r) * pitch + bx * 8 + c]);
  return b;
}

Bytes Iota(uint8_t from, size_t n) {
  Bytes b(n);
  std::iota(b.begin(), b.end(), from);
  return b;
}

}  // namespace

TEST(RvfDecode, MoveTables) {
  EXPECT_EQ(RvfMoveA(0).dx, 8);
  EXPECT_EQ(RvfMoveA(0).dy, 0);
  EXPECT_EQ(RvfMoveA(55).dx, 14);
  EXPECT_EQ(RvfMoveA(55).dy, 7);
  EXPECT_EQ(RvfMoveA(56).dx, -14);
  EXPECT_EQ(RvfMoveA(56).dy, 8);
  EXPECT_EQ(RvfMoveA(255).dx, -14 + 199 % 29);
  EXPECT_EQ(RvfMoveA(255).dy, 8 + 199 / 29);
  EXPECT_EQ(RvfMoveB(0).dx, -8);
  EXPECT_EQ(RvfMoveB(0).dy, -8);
  EXPECT_EQ(RvfMoveB(0x9A).dx, 2);
  EXPECT_EQ(RvfMoveB(0x9A).dy, 1);
}

TEST(RvfDecode, FirstFormRawBlocksThenCopiesThatMayReadThem) {
  RvfFrames f = Frames(2, 1);
  // Block 0 copies block 1 (8 bytes right) although block 1 comes later: raw blocks are all decoded first.
  const Bytes data = RvfWriter::Cat({RvfWriter::Words({0x4000 + 8, 0}), Iota(1, 64)});
  ASSERT_TRUE(RvfDecodeForm1(f, {0, 0, 2, 1}, Span(data)));
  EXPECT_EQ(BlockOf(f.current, f.pitch, 1, 0), Iota(1, 64));
  EXPECT_EQ(BlockOf(f.current, f.pitch, 0, 0), Iota(1, 64));
  // From the other buffer at its own position (0xC000) and 8 bytes to the left of it.
  ASSERT_TRUE(RvfDecodeForm1(f, {0, 0, 2, 1}, Span(RvfWriter::Words({0xC000, 0xC000 - 8}))));
  EXPECT_EQ(BlockOf(f.current, f.pitch, 0, 0), BlockOf(f.other, f.pitch, 0, 0));
  EXPECT_EQ(BlockOf(f.current, f.pitch, 1, 0), BlockOf(f.other, f.pitch, 0, 0));
}

TEST(RvfDecode, FirstFormInterleaveCodesEachField) {
  RvfFrames f = Frames(1, 1, 2);
  const Bytes data = RvfWriter::Cat({RvfWriter::Words({0, 0}), Bytes(64, 7), Bytes(64, 9)});
  ASSERT_TRUE(RvfDecodeForm1(f, {0, 0, 1, 1}, Span(data)));
  for (uint32_t row = 0; row < 16; ++row) EXPECT_EQ(Px(f, 3, row), row % 2 ? 9 : 7) << row;  // field 1 one row down
}

TEST(RvfDecode, SecondFormChangeMapMarksAndEndMarkers) {
  RvfFrames f = Frames(17, 1);
  // 0x8000 carries no flag; 0x0001 then gives 15 unchanged blocks; 0xA000 marks block 15 and leaves 16 alone.
  const Bytes change = RvfWriter::Words({0x8000, 0x0001, 0xA000});
  const Bytes codes = RvfWriter::Words({0});
  ASSERT_TRUE(RvfDecodeForm2(f, {0, 0, 17, 1}, Span(change), Span(codes), Span(Bytes(64, 5))));
  for (uint32_t b = 0; b < 17; ++b) EXPECT_EQ(Px(f, b * 8 + 2, 3), b == 15 ? 5 : 0) << b;
  // A word of 0 has no end marker: refused.
  EXPECT_FALSE(RvfDecodeForm2(f, {0, 0, 17, 1}, Span(RvfWriter::Words({0})), Span(codes), Span(Bytes(64, 5))));
}

TEST(RvfDecode, ThirdFormMethods) {
  struct Case {
    const char* name;
    uint8_t code;
    Bytes data;
    size_t reads;
    // Expected pixel at (c, r) of the block.
    uint8_t (*pixel)(int c, int r);
  };
  const Case cases[] = {
      {"fill", 14, {42}, 1, [](int, int) -> uint8_t { return 42; }},
      {"checkerboard", 15, {1, 2}, 2, [](int c, int r) -> uint8_t { return (c + r) % 2 ? 2 : 1; }},
      {"quadrants",
       13,
       {1, 2, 3, 4},
       4,
       [](int c, int r) -> uint8_t { return static_cast<uint8_t>(1 + c / 4 + 2 * (r / 4)); }},
      {"2x2 squares", 12, Iota(10, 16), 16,
       [](int c, int r) -> uint8_t { return static_cast<uint8_t>(10 + r / 2 * 4 + c / 2); }},
      {"raw", 11, Iota(0, 64), 64, [](int c, int r) -> uint8_t { return static_cast<uint8_t>(r * 8 + c); }},
      // Two colours, equal: the 8 x 8 one-bit pattern of 10 bytes.
      {"two colours 8x8", 7, {5, 5, 0x01, 0, 0, 0, 0, 0, 0, 0x80}, 10, [](int, int) -> uint8_t { return 5; }},
      {"two colours 8x8 bits",
       7,
       {3, 4, 0x01, 0x02, 0, 0, 0, 0, 0, 0x80},
       10,
       [](int c, int r) -> uint8_t { return (r == 0 && c == 0) || (r == 1 && c == 1) || (r == 7 && c == 7) ? 4 : 3; }},
      // p0 > p1: one bit per 2 x 2 square, low nibble of the first byte for the top two rows.
      {"two colours 2x2",
       7,
       {9, 1, 0x21, 0x80},
       4,
       [](int c, int r) -> uint8_t {
         const int sq = (r / 2) * 4 + c / 2;
         return sq == 0 || sq == 5 || sq == 15 ? 1 : 9;
       }},
      // Four colours, p0 <= p1 and p2 <= p3: 2 bits a pixel, 2 bytes a row; pixel (1, 0) = 3, (0, 7) = 2.
      {"four colours 8x8", 9, RvfWriter::Cat({{0, 1, 2, 3}, {0x0C, 0}, Bytes(12, 0), {0x02, 0}}), 20,
       [](int c, int r) -> uint8_t { return c == 1 && r == 0   ? 3
                                            : c == 0 && r == 7 ? 2
                                                               : 0; }},
      // p0 > p1, p2 > p3: 2 bits per vertical pair, 2 bytes per two rows.
      {"four colours vertical pairs", 9, RvfWriter::Cat({{6, 5, 8, 7}, {0x03, 0}, Bytes(6, 0)}), 12,
       [](int c, int r) -> uint8_t { return c == 0 && r < 2 ? 7 : 6; }},
  };
  for (const Case& k : cases) {
    RvfFrames f = Frames(2, 1);
    const Bytes map = {static_cast<uint8_t>(k.code | 1 << 4)};  // the right block keeps its pixels
    RvfBytes data = Span(k.data);
    ASSERT_TRUE(RvfDecodeForm3(f, {0, 0, 2, 1}, Span(map), data)) << k.name;
    for (int r = 0; r < 8; ++r)
      for (int c = 0; c < 8; ++c) EXPECT_EQ(Px(f, c, r), k.pixel(c, r)) << k.name << " " << c << "," << r;
    EXPECT_EQ(Px(f, 8, 0), 0) << k.name;
    // Exactly its bytes: one byte fewer is refused.
    RvfFrames g = Frames(2, 1);
    const Bytes shorter(k.data.begin(), k.data.begin() + static_cast<long>(k.reads - 1));
    EXPECT_FALSE(RvfDecodeForm3(g, {0, 0, 2, 1}, Span(map), Span(shorter))) << k.name;
  }
}

TEST(RvfDecode, ThirdFormSplitPatterns) {
  // Method 8 with p0 > p1 and bytes 6 and 7 equal: left and right halves of 4 x 8, 4 bits a row.
  RvfFrames f = Frames(2, 1);
  const Bytes lr = {9, 1, 0x01, 0, 0, 0, 4, 4, 0xF0, 0, 0, 0};
  ASSERT_TRUE(RvfDecodeForm3(f, {0, 0, 2, 1}, Span(Bytes{0x18}), Span(lr)));
  EXPECT_EQ(Px(f, 0, 0), 1);
  EXPECT_EQ(Px(f, 1, 0), 9);
  EXPECT_EQ(Px(f, 0, 1), 9);
  EXPECT_EQ(Px(f, 4, 1), 4);
  // Method 8 with p0 <= p1: quadrants top-left, bottom-left, top-right, bottom-right.
  f = Frames(2, 1);
  const Bytes quads = {1, 1, 0, 0, 2, 2, 0, 0, 3, 3, 0, 0, 4, 4, 0, 0};
  ASSERT_TRUE(RvfDecodeForm3(f, {0, 0, 2, 1}, Span(Bytes{0x18}), Span(quads)));
  EXPECT_EQ(Px(f, 0, 0), 1);
  EXPECT_EQ(Px(f, 0, 4), 2);
  EXPECT_EQ(Px(f, 4, 0), 3);
  EXPECT_EQ(Px(f, 4, 4), 4);
  // Method 10 with p0 > p1 and byte 12 > byte 13: top and bottom halves of 8 x 4, 2 bytes a row.
  f = Frames(2, 1);
  Bytes tb = RvfWriter::Cat({{5, 4, 3, 2}, Bytes(8, 0x55), {9, 8, 7, 6}, Bytes(8, 0)});
  ASSERT_TRUE(RvfDecodeForm3(f, {0, 0, 2, 1}, Span(Bytes{0x1A}), Span(tb)));
  EXPECT_EQ(Px(f, 0, 0), 4);
  EXPECT_EQ(Px(f, 7, 3), 4);
  EXPECT_EQ(Px(f, 0, 4), 9);
}

TEST(RvfDecode, ThirdFormCopiesAndSkipRuns) {
  RvfFrames f = Frames(4, 2);
  for (size_t i = 0; i < f.current.size(); ++i) f.current[i] = static_cast<uint8_t>(200 + i % 7);
  const RvfFrames before = f;
  // Block 1 by method 3 with b = 0 copies from 8 pixels to the left; block 0 from the other buffer in place.
  ASSERT_TRUE(RvfDecodeForm3(f, {0, 0, 4, 1}, Span(Bytes{0x30, 0x11}), Span(Bytes{0})));
  EXPECT_EQ(BlockOf(f.current, f.pitch, 0, 0), BlockOf(f.other, f.pitch, 0, 0));
  EXPECT_EQ(BlockOf(f.current, f.pitch, 1, 0), BlockOf(f.other, f.pitch, 0, 0));
  EXPECT_EQ(BlockOf(f.current, f.pitch, 2, 0), BlockOf(before.current, f.pitch, 2, 0));
  // Map byte 0x36 skips 10 blocks (the current pair and four more), continuing on the next block rows.
  RvfFrames g = Frames(4, 3);
  ASSERT_TRUE(RvfDecodeForm3(g, {0, 0, 4, 3}, Span(Bytes{0x36, 0xEE}), Span(Bytes{1, 2})));
  for (uint32_t i = 0; i < 12; ++i) EXPECT_EQ(Px(g, (i % 4) * 8, (i / 4) * 8), i == 10 ? 1 : i == 11 ? 2 : 0) << i;
}

TEST(RvfDecode, StreamsThatBreakTheirLimitsAreRefused) {
  struct Case {
    const char* name;
    bool (*decode)(RvfFrames&);
  };
  const Case cases[] = {
      {"region past the frame",
       [](RvfFrames& f) {
         return RvfDecodeForm1(f, {1, 0, 2, 1}, Span(RvfWriter::Words({1, 1})));
       }},
      {"copy before the buffer",
       [](RvfFrames& f) {
         return RvfDecodeForm1(f, {0, 0, 1, 1}, Span(RvfWriter::Words({0x4000 - 1})));
       }},
      {"copy past the buffer",
       [](RvfFrames& f) {
         return RvfDecodeForm1(f, {1, 1, 1, 1}, Span(RvfWriter::Words({0xC000 + 1})));
       }},
      {"raw block short of data",
       [](RvfFrames& f) {
         return RvfDecodeForm1(f, {0, 0, 1, 1}, Span(RvfWriter::Cat({RvfWriter::Words({0}), Bytes(63)})));
       }},
      {"codes short",
       [](RvfFrames& f) {
         return RvfDecodeForm1(f, {0, 0, 2, 1}, Span(RvfWriter::Words({0xC000})));
       }},
      {"change map short",
       [](RvfFrames& f) {
         return RvfDecodeForm2(f, {0, 0, 2, 2}, Span(RvfWriter::Words({0xE000})),
                               Span(RvfWriter::Words({0xC000, 0xC000})), Span({}));
       }},
      {"second form without maps",
       [](RvfFrames& f) {
         return RvfDecodeForm2(f, {0, 0, 1, 1}, RvfBytes{}, RvfBytes{}, Span(Bytes(64)));
       }},
      {"skip run past the region",
       [](RvfFrames& f) {
         return RvfDecodeForm3(f, {0, 0, 2, 2}, Span(Bytes{0x16}), Span({}));
       }},
      {"skip code in the high half",
       [](RvfFrames& f) {
         return RvfDecodeForm3(f, {0, 0, 2, 1}, Span(Bytes{0x61}), Span({}));
       }},
      {"odd width",
       [](RvfFrames& f) {
         return RvfDecodeForm3(f, {0, 0, 1, 1}, Span(Bytes{0x11}), Span({}));
       }},
      {"map short",
       [](RvfFrames& f) {
         return RvfDecodeForm3(f, {0, 0, 2, 2}, Span(Bytes{0x11}), Span({}));
       }},
      {"move out of the buffer",
       [](RvfFrames& f) {
         return RvfDecodeForm3(f, {0, 0, 2, 1}, Span(Bytes{0x15}), Span(Bytes{0x80, 0}));
       }},
      {"moved down past the end",
       [](RvfFrames& f) {
         return RvfDecodeForm3(f, {0, 1, 2, 1}, Span(Bytes{0x12}), Span(Bytes{56}));
       }},
  };
  for (const Case& c : cases) {
    RvfFrames f = Frames(2, 2);
    EXPECT_FALSE(c.decode(f)) << c.name;
  }
}
