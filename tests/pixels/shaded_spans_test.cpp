#include "render/shaded_spans.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "pixel_view.h"
#include "support/image_out.h"

namespace {

constexpr uint8_t kCloth[3] = {100, 150, 200};

PixelFormatRecord Format(bool rgb555, bool blueFirst) {
  PixelFormatRecord f;
  f.redBits = f.blueBits = 5;
  f.greenBits = rgb555 ? 5 : 6;
  const uint32_t high = rgb555 ? 10 : 11;
  f.redShift = blueFirst ? 0 : high;
  f.blueShift = blueFirst ? high : 0;
  return f;
}

uint32_t Entry(uint32_t high, uint32_t green, uint32_t low) { return high << 8 | green << 16 | low << 24; }

struct SpanFrame {
  int32_t width, height;
  std::vector<uint16_t> pixels;
  // The camera is set up by the caller after this.
  SpanFrame(int32_t w, int32_t h, uint16_t fill = 0xAAAA)
      : width(w), height(h), pixels(static_cast<size_t>(w) * h, fill) {
    PixelTestView(pixels.data(), w * 2, w, h, 2);
  }
  uint16_t At(int32_t x, int32_t y) const { return pixels[static_cast<size_t>(y) * width + x]; }
};

// Straight above the table centre, looking down, 51 units over the cloth.
void Above() { PixelTestCamera({0, -50, 0}, {1, 0, 0}, {0, 0, 1}, {0, 1, 0}, 100, 80, 60); }

}  // namespace

TEST(ShadedSpans, RampAndDitherTables) {
  DrawShadedSpanSetup(Format(false, false), kCloth, 437);
  EXPECT_EQ(ShadedSpans.ramp[0], Entry(100, 150, 200));
  // 65536 - 4370 = 61166: 100 -> 93.8, 150 -> 140.5, 200 -> 187.2, each rounded half up then truncated.
  EXPECT_EQ(ShadedSpans.ramp[10], Entry(93, 140, 187));
  const uint32_t row1[4] = {6, 2, 7, 3};
  for (int c = 0; c < 4; ++c) EXPECT_EQ(ShadedSpans.dither[4 + c], row1[c] * 0x01010100u);

  const auto ramp437 = ShadedSpans.ramp;
  DrawShadedSpanSetup(Format(false, false), kCloth, 800);  // out of range: the default step
  EXPECT_EQ(ShadedSpans.ramp, ramp437);
  DrawShadedSpanSetup(Format(false, false), kCloth, 728);
  EXPECT_NE(ShadedSpans.ramp, ramp437);

  // 5-5-5 blue-first: blue takes the high place and is halved there, and so is the dither's high byte.
  DrawShadedSpanSetup(Format(true, true), kCloth, 437);
  EXPECT_EQ(ShadedSpans.ramp[0], Entry(100, 150, 100));
  EXPECT_EQ(ShadedSpans.dither[1], 2u << 8 | 4u << 16 | 4u << 24);
}

TEST(ShadedSpans, CentrePixelUnderACameraStraightAboveUsesEntryOne) {
  DrawShadedSpanSetup(Format(false, false), kCloth, 437);
  SpanFrame frame(160, 120);
  Above();
  const ShadedSpan span{80, 80};
  DrawShadedSpans(&span, 60, 60);
  // Entry 1 (65099 / 65536): 99, 149, 199, dither 0 at (80, 60); entry 0 would give blue 25.
  EXPECT_EQ(frame.At(80, 60), (99 >> 3) << 11 | (149 >> 2) << 5 | (199 >> 3));
}

TEST(ShadedSpans, WritesExactlyTheSpanAtAnyAlignment) {
  DrawShadedSpanSetup(Format(false, false), kCloth, 437);
  const struct { int32_t x0, x1; } cases[] = {{5, 5}, {4, 4}, {4, 7}, {3, 6}, {3, 8}, {0, 159}};
  for (const auto& c : cases) {
    SpanFrame frame(160, 120);
    Above();
    const ShadedSpan span{c.x0, c.x1};
    DrawShadedSpans(&span, 60, 60);
    for (int32_t x = 0; x < 160; ++x)
      EXPECT_EQ(frame.At(x, 60) != 0xAAAA, x >= c.x0 && x <= c.x1) << c.x0 << ".." << c.x1 << " at " << x;
  }
}

TEST(ShadedSpans, EmptyRowsAndRangesDrawNothing) {
  DrawShadedSpanSetup(Format(false, false), kCloth, 437);
  SpanFrame frame(16, 8);
  Above();
  const ShadedSpan spans[3] = {{5, 4}, {2, 3}, {9, 0}};
  DrawShadedSpans(spans, 2, 4);
  DrawShadedSpans(spans, 5, 4);
  for (int32_t y = 0; y < 8; ++y)
    for (int32_t x = 0; x < 16; ++x) EXPECT_EQ(frame.At(x, y) != 0xAAAA, y == 3 && (x == 2 || x == 3));
}

TEST(ShadedSpans, FarClothTakesTheLastRampEntry) {
  // A camera just over the cloth looking along it: the far rows lie hundreds of units out, past the ramp.
  DrawShadedSpanSetup(Format(false, false), kCloth, 437);
  SpanFrame frame(160, 120);
  PixelTestCamera({0, -2, 0}, {1, 0, 0}, {0, 0.9998, -0.02}, {0, 0.02, 0.9998}, 100, 80, 60);
  const ShadedSpan span{0, 159};
  DrawShadedSpans(&span, 62, 62);
  const uint32_t e = ShadedSpans.ramp[kShadeRampEntries - 1] + ShadedSpans.dither[4 * (62 & 3) + (80 & 3)];
  const uint32_t r = (e >> 8) & 0xFF, g = (e >> 16) & 0xFF, b = e >> 24;
  EXPECT_EQ(frame.At(80, 62), (r >> 3) << 11 | (g >> 2) << 5 | (b >> 3));
  // A row above the horizon never meets the cloth: the last entry, not a division by zero.
  DrawShadedSpans(&span, 10, 10);
  EXPECT_NE(frame.At(80, 10), 0xAAAA);
}

TEST(ShadedSpans, WholeClothChecksumPerFormat) {
  const struct {
    bool rgb555, blueFirst;
    uint64_t sum;
  } cases[] = {{false, false, 17852615263299272603u},
               {true, false, 2431333661773475139u},
               {false, true, 4689440082114062163u},
               {true, true, 13491230919749158023u}};
  const double len = std::hypot(41.0, 75.0);
  for (const auto& fc : cases) {
    DrawShadedSpanSetup(Format(fc.rgb555, fc.blueFirst), kCloth, 437);
    SpanFrame frame(320, 240, 0);
    PixelTestCamera({0, -40, -75}, {1, 0, 0}, {0, 75 / len, -41 / len}, {0, 41 / len, 75 / len}, 220, 160, 120);
    const ViewStateRecord& c = ViewState;
    // The bed, x within 22.2 and z within 44.4 at y = 1: the pixels whose centre ray meets it.
    std::vector<ShadedSpan> spans(240, ShadedSpan{0, -1});
    for (int32_t y = 0; y < 240; ++y)
      for (int32_t x = 0; x < 320; ++x) {
        const double sx = x - c.projCentreX + 0.5, sy = y - c.projCentreY + 0.5;
        const double dx = sx, dy = sy * c.up.y + c.focal * c.view.y, dz = sy * c.up.z + c.focal * c.view.z;
        if (dy <= 0) continue;
        const double t = (1 - c.position.y) / dy;
        if (std::fabs(c.position.x + t * dx) > 22.2 || std::fabs(c.position.z + t * dz) > 44.4) continue;
        if (spans[y].xEnd < spans[y].xStart) spans[y].xStart = x;
        spans[y].xEnd = x;
      }
    DrawShadedSpans(spans.data(), 0, 239);
    const std::string name = std::string("cloth") + (fc.rgb555 ? "_555" : "_565") + (fc.blueFirst ? "_bf" : "");
    ImageWrite16(name, reinterpret_cast<const uint8_t*>(frame.pixels.data()), 640, 320, 240, fc.rgb555);
    EXPECT_EQ(ImageChecksum(reinterpret_cast<const uint8_t*>(frame.pixels.data()), 640, 640, 240), fc.sum) << name;
  }
}
