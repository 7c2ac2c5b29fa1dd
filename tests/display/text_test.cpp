// Text, rectangles and lines drawn through a device context of the display surfaces, and the fonts they use.
#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "display_fixture.h"
#include "platform/gdi.h"
#include "platform/gdi_font.h"
#include "support/trace_capture.h"

namespace {
// A fixed-width face lets tests derive text widths by multiplication. A negative height asks for a
// character height, a positive one for a cell height.
GdiFont Mono(int32_t height) {
  GdiLogFont f;
  f.height = height;
  f.faceName = "DejaVu Sans Mono";
  return GdiCreateFont(f);
}

// The bounding box of every pixel of a surface that differs from the background value.
struct Ink {
  // The box starts inverted so that the first differing pixel sets all four sides. Right and
  // bottom are exclusive: a lone pixel at (10, 20) gives 10, 20, 11, 21. Without ink the box stays
  // inverted, so check count before relying on it.
  int32_t left = INT32_MAX, top = INT32_MAX, right = INT32_MIN, bottom = INT32_MIN;
  int count = 0;
};

class TextTest : public DisplayTest {
 protected:
  void SetUp() override {
    DisplayTest::SetUp();
    StartMode(true, 640, 480, 16);
  }

  // Takes a DC of the back buffer with a fresh drawing state.
  GdiContext TakeDC() {
    GdiContext c;
    // EXPECT is used because ASSERT can't return from a function with a result; a failure is
    // recorded and the test goes on. The DC must go back through GiveBack before InkOf or
    // ReadPixel looks at the surface.
    EXPECT_EQ(DDGetGDISurface(1, &c.dc), 1);
    return c;
  }
  void GiveBack(GdiContext& c) { EXPECT_EQ(DDReleaseGDISurface(c.dc), 1); }

  // The background is a raw pixel value in the surface's format, not a GdiRgb colour.
  static Ink InkOf(DxSurface* surface, uint32_t background) {
    Ink ink;
    DDSurfaceDesc desc;
    EXPECT_EQ(DxLock(surface, &desc, DDLOCK_WAIT), DD_OK);
    for (int32_t y = 0; y < static_cast<int32_t>(desc.height); ++y)
      for (int32_t x = 0; x < static_cast<int32_t>(desc.width); ++x)
        if (PixelAt(desc, x, y) != background) {
          ink.left = std::min(ink.left, x);
          ink.right = std::max(ink.right, x + 1);
          ink.top = std::min(ink.top, y);
          ink.bottom = std::max(ink.bottom, y + 1);
          ++ink.count;
        }
    DxUnlock(surface);
    return ink;
  }
};

TEST_F(TextTest, FacesComeFromFontconfigWithDejaVuForUnknownNames) {
  GdiLogFont f;
  f.height = -12;
  f.faceName = "MS Sans Serif";
  // Only the file name is searched for, so the font directory may differ between machines. The
  // DejaVu fonts have to be installed.
  EXPECT_NE(GdiFontFile(GdiCreateFont(f)).find("DejaVuSansCondensed.ttf"), std::string::npos);
  f.faceName = "No Such Face At All";
  EXPECT_NE(GdiFontFile(GdiCreateFont(f)).find("DejaVuSansCondensed.ttf"), std::string::npos);
  // The weight stays set for the following check too, which is why plain DejaVu Sans is expected
  // as its bold file.
  f.weight = 700;
  EXPECT_NE(GdiFontFile(GdiCreateFont(f)).find("DejaVuSansCondensed-Bold.ttf"), std::string::npos);
  f.faceName = "DejaVu Sans";
  EXPECT_NE(GdiFontFile(GdiCreateFont(f)).find("DejaVuSans-Bold.ttf"), std::string::npos);
  EXPECT_NE(GdiFontFile(Mono(-12)).find("DejaVuSansMono"), std::string::npos);
}

TEST_F(TextTest, NegativeHeightsAreCharacterHeightsAndPositiveOnesCells) {
  for (const int32_t h : {-8, -11, -16, -24}) {
    const GdiFontMetrics m = GdiFontGetMetrics(Mono(h));
    // Internal leading is the part of the cell above the character height, so for -16 the cell
    // height less the leading must be exactly 16.
    EXPECT_EQ(m.height - m.internalLeading, -h) << h;
    EXPECT_GT(m.internalLeading, 0) << h;
    EXPECT_EQ(m.height, m.ascent + m.descent) << h;
  }
  // Cell heights may miss the request by a pixel: for 13, anything from 12 to 14 passes.
  for (const int32_t h : {10, 13, 20, 32}) EXPECT_NEAR(GdiFontGetMetrics(Mono(h)).height, h, 1) << h;
}

TEST_F(TextTest, ExtentIsTheSumOfTheAdvancesAndTheCell) {
  const GdiFont font = Mono(-16);
  int32_t one = 0, height = 0, ten = 0, h2 = 0;
  GdiFontExtent(font, "M", one, height);
  // Narrow and wide letters are mixed so that a proportional face would fail the multiplication
  // below.
  GdiFontExtent(font, "iiiiiMMMMM", ten, h2);
  EXPECT_GT(one, 0);
  EXPECT_EQ(ten, 10 * one);  // a fixed face: every advance alike
  EXPECT_EQ(height, GdiFontGetMetrics(font).height);
  // Starting at -1 proves that the call writes both results for an empty string: width 0, but a
  // full line's height.
  int32_t empty = -1, emptyHeight = -1;
  GdiFontExtent(font, "", empty, emptyHeight);
  EXPECT_EQ(empty, 0);
  EXPECT_EQ(emptyHeight, height);
}

// Where the ink of "HH" falls for each alignment, against the reference point (300, 200).
TEST_F(TextTest, AlignmentPlacesTheTextAroundTheReferencePoint) {
  const GdiFont font = Mono(-20);
  const GdiFontMetrics m = GdiFontGetMetrics(font);
  int32_t width = 0, height = 0;
  GdiFontExtent(font, "HH", width, height);
  // Alignment moves the cell, and the expected corner is worked back from the reference point.
  // Centring uses whole-number halves, so a width of 25 would start at 300 - 12 = 288. Baseline
  // alignment puts y = 200 at the cell's top plus the ascent.
  struct Case {
    uint32_t align;
    int32_t left, top;  // the text cell's top-left corner
  } cases[] = {
      {kGdiAlignLeft | kGdiAlignTop, 300, 200},
      {kGdiAlignRight | kGdiAlignTop, 300 - width, 200},
      {kGdiAlignCenter | kGdiAlignTop, 300 - width / 2, 200},
      {kGdiAlignLeft | kGdiAlignBaseline, 300, 200 - m.ascent},
      {kGdiAlignLeft | kGdiAlignBottom, 300, 200 - m.height},
  };
  for (const Case& c : cases) {
    // Painting black wipes the previous case's ink, which would otherwise widen the box.
    Paint(BackBuffer, 0);
    GdiContext dc = TakeDC();
    dc.font = font;
    dc.textAlign = c.align;
    // With an opaque background the filled cell would count as ink and hide where the letters
    // stand.
    dc.backMode = kGdiTransparent;
    dc.textColor = GdiRgb(255, 255, 255);
    EXPECT_EQ(GdiTextOut(dc, 300, 200, "HH"), 1);
    GiveBack(dc);
    const Ink ink = InkOf(BackBuffer, 0);
    // The sides are only bounds, because a letter needn't touch the edges of its cell. The bottom
    // can be exact: the last row of an H is just above the baseline, and Ink's bottom is one past
    // it.
    EXPECT_GE(ink.left, c.left) << c.align;
    EXPECT_LE(ink.right, c.left + width) << c.align;
    EXPECT_GE(ink.top, c.top) << c.align;
    // A capital stands on the baseline.
    EXPECT_EQ(ink.bottom, c.top + m.ascent) << c.align;
    EXPECT_LE(ink.right - ink.left, width);
  }
}

TEST_F(TextTest, OpaqueTextFillsItsCellAndClippedTextStaysInItsRectangle) {
  const GdiFont font = Mono(-16);
  int32_t width = 0, height = 0;
  GdiFontExtent(font, "Ab", width, height);
  Paint(BackBuffer, 0);
  GdiContext dc = TakeDC();
  dc.font = font;
  // The background mode is left at its fresh value, which fills the cell. Blue differs from the
  // black surface, so the ink box becomes the whole cell.
  dc.backColor = GdiRgb(0, 0, 255);
  dc.textColor = GdiRgb(255, 255, 255);
  GdiTextOut(dc, 10, 10, "Ab");
  GiveBack(dc);
  const Ink cell = InkOf(BackBuffer, 0);
  EXPECT_EQ(cell.left, 10);
  EXPECT_EQ(cell.top, 10);
  EXPECT_EQ(cell.right, 10 + width);
  EXPECT_EQ(cell.bottom, 10 + height);
  EXPECT_EQ(ReadPixel(BackBuffer, 10, 10), 0x001Fu);  // blue background, 5-6-5

  Paint(BackBuffer, 0);
  dc = TakeDC();
  dc.font = font;
  dc.backMode = kGdiTransparent;
  dc.textColor = GdiRgb(255, 255, 255);
  // The clip is 4 by 3 pixels, columns 100 to 103 and rows 100 to 102. The text starts above and
  // to the left of it and runs past its right side, so unclipped ink would show.
  const DDRect clip{100, 100, 104, 103};
  GdiExtTextOut(dc, 98, 96, kGdiTextClipped, &clip, "WWWW");
  GiveBack(dc);
  const Ink clipped = InkOf(BackBuffer, 0);
  // This has to hold for the bounds below to mean anything: an empty, inverted box would pass all
  // four.
  EXPECT_GT(clipped.count, 0);
  EXPECT_GE(clipped.left, clip.left);
  EXPECT_LE(clipped.right, clip.right);
  EXPECT_GE(clipped.top, clip.top);
  EXPECT_LE(clipped.bottom, clip.bottom);
}

TEST_F(TextTest, EightBitColoursTakeTheNearestPaletteEntryOrTheIndexGiven) {
  DxDCPixels surface;
  surface.format = {DDPF_PALETTEINDEXED8 | DDPF_RGB, 8, 0, 0, 0};
  surface.palette[20] = {200, 0, 0, 0};
  surface.palette[30] = {200, 0, 0, 0};  // equal: the first wins
  surface.palette[40] = {0, 0, 250, 0};
  // The colour is 10 off in red and in green from entries 20 and 30, much nearer than blue or
  // black.
  EXPECT_EQ(GdiPixelValue(surface, GdiRgb(190, 10, 0)), 20u);
  EXPECT_EQ(GdiPixelValue(surface, GdiRgb(0, 0, 255)), 40u);
  // An explicit index skips the search, so 30 comes back although entry 20 has the same colour.
  EXPECT_EQ(GdiPixelValue(surface, GdiPaletteIndex(30)), 30u);
  surface.format = {DDPF_RGB, 16, 0xF800, 0x07E0, 0x001F};
  EXPECT_EQ(GdiPixelValue(surface, GdiRgb(255, 0, 0)), 0xF800u);
  EXPECT_EQ(GdiPixelValue(surface, GdiRgb(255, 255, 255)), 0xFFFFu);
  // Green has five bits under these masks, so 255 becomes 31 shifted up by 5, which is 0x03E0.
  surface.format = {DDPF_RGB, 16, 0x7C00, 0x03E0, 0x001F};
  EXPECT_EQ(GdiPixelValue(surface, GdiRgb(0, 255, 0)), 0x03E0u);
}

TEST_F(TextTest, RectanglesAndPolylinesCoverTheirPixels) {
  Paint(BackBuffer, 0);
  GdiContext dc = TakeDC();
  dc.brushColor = GdiRgb(0, 0, 255);
  dc.penColor = GdiRgb(255, 255, 255);
  // The rectangle covers columns 10 to 14 and rows 20 to 23, 20 pixels in all. It takes the pen
  // colour of this moment, so the later change to red affects only the line.
  GdiRectangle(dc, 10, 20, 15, 24);
  // The line covers x = 50 to 53 on row 50, then (53, 51). The shared corner counts once and the
  // end point is left out, giving five pixels.
  const DDPoint line[] = {{50, 50}, {53, 50}, {53, 52}};
  dc.penColor = GdiRgb(255, 0, 0);
  GdiPolyline(dc, line, 3);
  GiveBack(dc);
  EXPECT_EQ(ReadPixel(BackBuffer, 10, 20), 0xFFFFu);  // outline
  EXPECT_EQ(ReadPixel(BackBuffer, 14, 23), 0xFFFFu);  // the last column and row are r - 1 and b - 1
  EXPECT_EQ(ReadPixel(BackBuffer, 15, 23), 0u);
  EXPECT_EQ(ReadPixel(BackBuffer, 12, 22), 0x001Fu);  // interior
  const Ink ink = InkOf(BackBuffer, 0);
  EXPECT_EQ(ink.count, 5 * 4 + 5);  // the rectangle and the line's five pixels
  EXPECT_EQ(ReadPixel(BackBuffer, 53, 51), 0xF800u);
  EXPECT_EQ(ReadPixel(BackBuffer, 53, 52), 0u);  // the last point is not drawn
}

TEST_F(TextTest, WithoutADCNothingIsDrawn) {
  GdiContext dc;
  // A font is set so that the missing DC is what stops the text.
  dc.font = Mono(-12);
  EXPECT_EQ(GdiTextOut(dc, 0, 0, "x"), 0);
  EXPECT_EQ(GdiRectangle(dc, 0, 0, 4, 4), 0);
}

// The status font chooser makes and measures fonts on the UI thread while the game thread draws.
TEST_F(TextTest, FontsAreMadeAndMeasuredOnOneThreadWhileAnotherDraws) {
  std::atomic<bool> stop{false};
  std::thread chooser([&] {
    for (int32_t n = 0; !stop; ++n) {
      // Heights run from -9 to -18 and repeat, so fonts of ten sizes are requested while the other
      // thread draws. One of them is the -14 used there.
      const GdiFont f = Mono(-9 - n % 10);
      int32_t w = 0, h = 0;
      GdiFontExtent(f, "Player 1  (23)", w, h);
    }
  });
  const GdiFont font = Mono(-14);
  // The pixels are not compared; the test is that both threads get through and that taking and
  // returning the DC succeeds in each round.
  for (int i = 0; i < 50; ++i) {
    GdiContext dc = TakeDC();
    dc.font = font;
    GdiTextOut(dc, i, i, "abcdefghijklmnopqrstuvwxyz");
    GiveBack(dc);
  }
  // The chooser loops until this is set, so joining first would hang.
  stop = true;
  chooser.join();
}
}  // namespace
