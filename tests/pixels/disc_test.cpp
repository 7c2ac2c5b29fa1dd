#include "render/disc.h"

#include <gtest/gtest.h>

#include <vector>

#include "display/palette.h"
#include "pixel_view.h"

namespace {

// A frame of shades: 0 where nothing was drawn. The colour lookup is the identity, so a pixel is base + shade.
struct DiscCanvas {
  static inline DiscCanvas* current = nullptr;
  int32_t width, height;
  std::vector<int32_t> shade;
  std::vector<bool> inSpan;
  struct Span {
    int32_t x0, x1, y;
  };
  std::vector<Span> spans;

  DiscState saved = Disc;

  DiscCanvas(int32_t w, int32_t h) : width(w), height(h), shade(w * h, 0), inSpan(w * h, false) {
    current = this;
    for (uint32_t i = 0; i < 256; ++i) ColorLookup[i] = i;
    PixelTestView(nullptr, w, w, h, 1);
    FramePrims.plot = [](const DrawPoint& p, uint32_t pixel) {
      const auto x = static_cast<int32_t>(p.x), y = static_cast<int32_t>(p.y);
      ASSERT_TRUE(x < current->width && y < current->height) << x << "," << y;
      current->shade[y * current->width + x] = static_cast<int32_t>(pixel);
    };
    Disc.span = [](int32_t x0, int32_t x1, int32_t y, uint32_t pixel) {
      EXPECT_TRUE(x0 >= 0 && x0 <= x1 && x1 < current->width && y >= 0 && y < current->height);
      current->spans.push_back({x0, x1, y});
      for (int32_t x = x0; x <= x1; ++x) {
        current->shade[y * current->width + x] = static_cast<int32_t>(pixel);
        current->inSpan[y * current->width + x] = true;
      }
      return 1;
    };
  }
  ~DiscCanvas() {
    Disc = saved;
    DrawSetPixelFormat(1, 0, 0, 0);
    current = nullptr;
  }
  int32_t At(int32_t x, int32_t y) const { return shade[y * width + x]; }
};

struct DiscCase {
  double r, cx, cy;
};

int32_t Fixed(double v) { return static_cast<int32_t>(v * 256); }

// Every pixel with f < 1 in the shade its edge measure gives: what the walk must agree with. -1 is interior.
int32_t ReferenceShade(const DiscCase& c, int32_t x, int32_t y) {
  const int64_t f = DiscEdgeMeasure(Fixed(c.r), int64_t{x} * 256 - Fixed(c.cx), int64_t{y} * 256 - Fixed(c.cy));
  if (f <= -65536) return -1;
  if (f < 65536) return static_cast<int32_t>(DiscEdgeShade(f));
  return 0;
}

}  // namespace

TEST(Disc, AgreesWithEveryPixelReference) {
  const DiscCase cases[] = {{0.5, 10.3, 10.7},  {1.0, 10.0, 10.0}, {2.7, 10.25, 9.6}, {8.0, 20.5, 20.5},
                            {20.0, 30.1, 29.9}, {13.3, 2.0, 30.0}, {9.0, 38.0, -3.0}, {6.5, 44.0, 37.0}};
  for (const DiscCase& c : cases) {
    SCOPED_TRACE(testing::Message() << "r " << c.r << " at " << c.cx << "," << c.cy);
    DiscCanvas canvas(48, 40);
    DrawDisc(Fixed(c.r), Fixed(c.cx), Fixed(c.cy), 0);
    for (int32_t y = 0; y < canvas.height; ++y)
      for (int32_t x = 0; x < canvas.width; ++x) {
        const int32_t want = ReferenceShade(c, x, y), got = canvas.At(x, y);
        // The walk may leave out edge pixels, never shade them wrong; the interior is exactly the spans.
        EXPECT_EQ(canvas.inSpan[y * canvas.width + x], want == -1) << x << "," << y;
        if (want == -1 || got != 0) {
          EXPECT_EQ(got, want == -1 ? 15 : want) << x << "," << y;
        }
      }
  }
}

TEST(Disc, HandCheckedPixels) {
  DiscCanvas canvas(32, 32);
  DrawDisc(Fixed(4), Fixed(16), Fixed(16), 0);
  EXPECT_EQ(canvas.At(20, 16), 8);  // exactly on the rim: f = 0
  EXPECT_EQ(canvas.At(16, 12), 8);
  EXPECT_EQ(canvas.At(16, 16), 15);
  EXPECT_EQ(canvas.At(22, 16), 0);  // 2 pixels out
  // One pixel inside the rim: f = (3^2 - 16) / (2 * 0.59375 * 4) = -1.47, interior.
  EXPECT_EQ(canvas.At(19, 16), 15);
  // (3, 3) from the centre: f = (18 - 16) / 4.75 = 0.42, shade 8 - 3.
  EXPECT_EQ(canvas.At(19, 19), 5);
  // One span per row with interior, the widest on the centre row.
  ASSERT_FALSE(canvas.spans.empty());
  for (const auto& s : canvas.spans) {
    if (s.y == 16) {
      EXPECT_EQ(s.x1 - s.x0, 6);  // columns 13..19: f <= -1 for |dx| <= 3
    }
  }
}

TEST(Disc, CentreAboveTheViewDrawsOnlyTheLowerHalfFromRowZero) {
  DiscCanvas canvas(32, 32);
  DrawDisc(Fixed(6), Fixed(16), Fixed(-2.5), 0);
  ASSERT_FALSE(canvas.spans.empty());
  EXPECT_EQ(canvas.spans.front().y, 0);
  EXPECT_GT(canvas.At(16, 0), 0);
  EXPECT_GT(canvas.At(16, 3), 0);
}

TEST(Disc, BelowOnePixelOnlyEdgePixels) {
  DiscCanvas canvas(16, 16);
  DrawDisc(Fixed(0.6), Fixed(8.3), Fixed(8.4), 0);
  EXPECT_TRUE(canvas.spans.empty());
  int drawn = 0;
  for (int32_t v : canvas.shade) {
    EXPECT_LT(v, 15);
    drawn += v > 0;
  }
  EXPECT_GT(drawn, 0);
}

TEST(Disc, ClippedAtEveryEdgeOfTheView) {
  DiscCanvas canvas(20, 20);
  DrawDisc(Fixed(7), Fixed(1.5), Fixed(18.5), 0);  // over the left and bottom edges
  DrawDisc(Fixed(7), Fixed(19.5), Fixed(0.5), 0);  // over the right and top edges
  bool leftSpan = false;
  for (const auto& s : canvas.spans) leftSpan |= s.x0 == 0;
  EXPECT_TRUE(leftSpan);  // a span partly left of the view starts at column 0
  EXPECT_EQ(canvas.At(0, 18), 15);
  EXPECT_EQ(canvas.At(19, 0), 15);
}

TEST(Disc, RampWrapsPastTheLastPaletteEntry) {
  DiscCanvas canvas(16, 16);
  DrawDisc(Fixed(4), Fixed(8), Fixed(8), 250);
  EXPECT_EQ(canvas.At(8, 8), (250 + 15) & 255);
  EXPECT_EQ(canvas.At(12, 8), (250 + 8) & 255);
}

TEST(Disc, NoRadiusDrawsNothing) {
  DiscCanvas canvas(8, 8);
  DrawDisc(0, Fixed(4), Fixed(4), 0);
  DrawDisc(-256, Fixed(4), Fixed(4), 0);
  for (int32_t v : canvas.shade) EXPECT_EQ(v, 0);
}

TEST(Disc, DrawsIntoTheFrameAtBothDepths) {
  for (uint32_t bytes : {1u, 2u}) {
    std::vector<uint8_t> frame(16 * 16 * bytes, 0);
    for (uint32_t i = 0; i < 256; ++i) ColorLookup[i] = 0x1100 | i;
    PixelTestView(frame.data(), static_cast<int32_t>(16 * bytes), 16, 16, bytes);
    DrawDisc(Fixed(3), Fixed(8), Fixed(8), 32);
    const uint8_t* centre = frame.data() + (8 * 16 + 8) * bytes;
    EXPECT_EQ(centre[0], 47);
    if (bytes == 2) {
      EXPECT_EQ(centre[1], 0x11);
    }
    EXPECT_EQ(frame[0], 0);
  }
}
