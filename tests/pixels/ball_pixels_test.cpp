/*
 * Renders single balls into a small 16-bit frame in memory and checks the pixels, together with
 * the texture loading, lighting, pixel format and mip choice that drawing depends on. The fixture
 * loads the generated textures and sets a lighting style and format; its draw helper then clears
 * the frame, points the view at it and places the ball. Textures, lighting, format and view are
 * global, so a setting stays in force until it is set again. Checksums hold the exact rendering,
 * while other tests compare two renderings or look at chosen pixels.
 */
#include "render/ball_pixels.h"

#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <vector>

#include "physics/balls.h"
#include "pixel_view.h"
#include "support/image_out.h"
#include "support/temp_dir.h"
#include "support/trace_capture.h"

namespace {

constexpr int32_t kWidth = 160, kHeight = 120;

// Green starts at bit 5 in every layout, and red and blue trade places between bit 0 and the high
// end. The high field starts at bit 11 in 5-6-5, but at bit 10 in 5-5-5, where green is one bit
// narrower.
PixelFormatRecord Format(bool rgb555, bool blueFirst) {
  PixelFormatRecord f;
  f.bitsPerPixel = rgb555 ? 15 : 16;
  f.redBits = f.blueBits = 5;
  f.greenBits = rgb555 ? 5 : 6;
  const uint32_t high = rgb555 ? 10 : 11;
  f.redShift = blueFirst ? 0 : high;
  f.blueShift = blueFirst ? high : 0;
  f.greenShift = 5;
  return f;
}

// Each byte is computed from its index, so a test can work out any texel it expects. The generator
// is a plain function pointer, so a lambda passed here cannot capture.
void WriteDig(const std::filesystem::path& path, size_t bytes, uint8_t (*texel)(size_t)) {
  std::vector<uint8_t> data(bytes);
  for (size_t i = 0; i < bytes; ++i) data[i] = texel(i);
  std::ofstream(path, std::ios::binary)
      .write(reinterpret_cast<const char*>(data.data()), static_cast<std::streamsize>(bytes));
}

// A 16-bit frame of one grey, the camera at the origin looking along +z, balls placed straight ahead.
class BallPixelsTest : public testing::Test {
 protected:
  void SetUp() override {
    // A fatal failure in SetUp skips the test body, so no test draws after a failed load.
    ASSERT_EQ(DrawBallLoadTextures(ZANDREL_DATA_DIR "/backroom_16.dig"), 1);
    DrawBallSetLighting(DrawBallLightingForStyle(2));
    UseFormat(false, false);
    centreX = kWidth / 2;
  }
  void TearDown() override { DrawBallFreeTextures(); }

  void UseFormat(bool rgb555, bool blueFirst) {
    format = Format(rgb555, blueFirst);
    DrawBallSetPixelFormat(format);
  }
  // Clears the frame and draws one ball at (x, y, z) with the given orientation.
  void Draw(int ball, Vec3 pos, Quat orient = {}, int32_t width = kWidth, int32_t offset = 0) {
    frame.assign(static_cast<size_t>(kWidth) * kHeight, Grey());
    // The view may begin offset pixels into each row, but the pitch stays that of the whole frame.
    // Offset plus width must not exceed kWidth, or rows would run into the next one.
    PixelTestView(frame.data() + offset, kWidth * 2, width, kHeight, 2);
    ViewState.projCentreX = centreX;
    ViewState.projCentreY = kHeight / 2;
    DrawBallSetCamera();
    TableBalls[ball].pos = pos;
    TableBalls[ball].orient = orient;
    DrawBallPerPixel(ball);
  }
  // Green is 24 of 63 or 12 of 31, about the same brightness in both formats. Red and blue are
  // equal, so the background does not change when their fields swap.
  uint16_t Grey() const { return format.greenBits == 6 ? (12 << 11 | 24 << 5 | 12) : (12 << 10 | 12 << 5 | 12); }
  uint16_t At(int32_t x, int32_t y) const { return frame[static_cast<size_t>(y) * kWidth + x]; }
  uint64_t Checksum() const {
    return ImageChecksum(reinterpret_cast<const uint8_t*>(frame.data()), kWidth * 2, kWidth * 2, kHeight);
  }
  // A ball pixel that happens to equal the grey is not counted, so the result is good for telling
  // nothing from something, not for an exact area.
  size_t Drawn() const {
    size_t n = 0;
    for (uint16_t p : frame) n += p != Grey();
    return n;
  }

  PixelFormatRecord format;
  int32_t centreX = 0;
  std::vector<uint16_t> frame;
};

const Quat kTilted{0.8660254, 0.0, 0.5, 0.0};  // the number circle turned 60 degrees to the right
const Quat kRolled{0.8, 0.3, -0.3, 0.4123106};

}  // namespace

TEST(BallTextures, LoaderBuildsTheMipLevelsAndRecords) {
  TempDir dir;
  // The file is 100 bytes too long, which the loader must accept. By itself i * 7 repeats every
  // 256 bytes, or two rows of 128; the row term makes all rows of a texture differ, so a texel
  // taken from the wrong row shows up.
  WriteDig(dir.path / "t.dig", kBallDigBytes + 100, [](size_t i) { return static_cast<uint8_t>(i * 7 + i / 128 * 3); });
  ASSERT_EQ(DrawBallLoadTextures(dir.path / "t.dig"), 1);
  for (int b : {1, 8, 15}) {
    const auto& levels = BallPixels.balls[b].levels;
    const uint8_t* l0 = levels[0];
    // The full-size levels come first in the buffer, 128 * 128 = 16384 bytes for each ball,
    // starting with ball 1.
    EXPECT_EQ(l0, BallPixels.mips.data() + (b - 1) * 16384);
    EXPECT_EQ(l0[0], static_cast<uint8_t>((b - 1) * 16384 * 7 + (b - 1) * 128 * 3));
    for (int k = 1; k < kBallMipLevels; ++k) {
      const int n = kBallTextureSize >> k;
      const uint8_t* up = levels[k - 1];
      for (int y : {0, n - 1})
        for (int x : {0, n - 1}) {
          // A texel is the mean of a 2 by 2 block one level up, rounded down. That level is 2 * n
          // wide, so the block starts at 2y * 2n + 2x: on level 1, with n = 64, texel (63, 63)
          // takes rows and columns 126 and 127.
          const int a = up[2 * y * 2 * n + 2 * x], c = up[2 * y * 2 * n + 2 * x + 1];
          const int d = up[(2 * y + 1) * 2 * n + 2 * x], e = up[(2 * y + 1) * 2 * n + 2 * x + 1];
          EXPECT_EQ(levels[k][y * n + x], (a + c + d + e) >> 2) << "ball " << b << " level " << k;
        }
    }
  }
  // The one-texel levels of the fifteen balls close the buffer, which puts ball 1's 15 bytes from
  // the end.
  EXPECT_EQ(BallPixels.balls[1].levels[7], BallPixels.mips.data() + kBallMipBytes - 15);
  // Ball 0 has no texture, so its level pointers stay null.
  for (const uint8_t* p : BallPixels.balls[0].levels) EXPECT_EQ(p, nullptr);
  EXPECT_FLOAT_EQ(BallPixels.sqrtTable[0], 1.0f);
  EXPECT_FLOAT_EQ(BallPixels.sqrtTable[1024], 0.0f);
  // sqrt(1023 / 1024) * 255 = 254.88, rounded down.
  EXPECT_EQ(BallPixels.gammaTable[1023], 254);
  EXPECT_EQ(BallPixels.gammaTable[256], 127);  // sqrt(1/4) * 255 = 127.5, rounded down
  DrawBallFreeTextures();
}

TEST(BallTextures, ShortOrMissingFileIsRefusedWithATrace) {
  TempDir dir;
  // One byte short, and filled with 200 so that texels kept from a partial read would show as
  // non-zero.
  WriteDig(dir.path / "short.dig", kBallDigBytes - 1, [](size_t) { return uint8_t{200}; });
  // The last case is the directory itself, which some systems let a stream open and then fail to
  // read.
  const std::filesystem::path cases[] = {dir.path / "short.dig", dir.path / "missing.dig", dir.path};
  for (const auto& path : cases) {
    TraceCapture trace;
    EXPECT_EQ(DrawBallLoadTextures(path), 0) << path;
    EXPECT_TRUE(trace.Contains(path.string())) << path;
    for (uint8_t v : BallPixels.mips) ASSERT_EQ(v, 0);  // never uninitialised or partly read texels
    // A refused load still sets the level pointers, so they lead to zero texels and not to null.
    EXPECT_NE(BallPixels.balls[5].levels[0], nullptr);
  }
  DrawBallFreeTextures();
}

TEST(BallTextures, DigPathReplacesOnlyTheFileNamesExtension) {
  EXPECT_EQ(DrawBallDigPath("/opt/zandrel2/backroom_16.scn"), "/opt/zandrel2/backroom_16.dig");
  // The dot in a.b belongs to a directory, so nothing is cut off and the extension is appended.
  EXPECT_EQ(DrawBallDigPath("/home/a.b/tables/mine"), "/home/a.b/tables/mine.dig");
  EXPECT_EQ(DrawBallDigPath("/x/my.table.scn"), "/x/my.table.dig");
}

TEST(BallTextures, GeneratedFileHasNumbersDarkOnWhite) {
  std::ifstream in(ZANDREL_DATA_DIR "/backroom_16.dig", std::ios::binary);
  std::vector<uint8_t> data((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  ASSERT_EQ(data.size(), kBallDigBytes);
  // The whole file is summed as a single row, so the pitch can be 0.
  EXPECT_EQ(ImageChecksum(data.data(), 0, static_cast<int32_t>(data.size()), 1), 15042814459722607404u);
  for (int b = 0; b < kBallTextureCount; ++b) {
    const uint8_t* t = data.data() + b * 16384;
    EXPECT_EQ(t[0], 255);  // paper in the corners
    EXPECT_EQ(t[16383], 255);
    int dark = 0;
    for (int i = 0; i < 16384; ++i) dark += t[i] < 64;
    EXPECT_GT(dark, 150) << "ball " << b + 1;  // ink in the middle
  }
}

TEST(BallPixelsSetup, ColoursLightingAndFormat) {
  DrawBallSetLighting(DrawBallLightingForStyle(3));
  EXPECT_FLOAT_EQ(BallPixels.diffuseA, 0.45f);
  EXPECT_FLOAT_EQ(BallPixels.diffuseB, 0.35f);
  EXPECT_FLOAT_EQ(BallPixels.spotDrop, 0.2f);
  // Comparing addresses shows that an unknown style yields the very record of style 2.
  EXPECT_EQ(&DrawBallLightingForStyle(7), &DrawBallLightingForStyle(2));
  // A stripe has the colour of the solid eight numbers below it: 9 matches 1, and 15 matches 7.
  const struct {
    int ball;
    float r, g, b;
  } colours[] = {{0, 0.9f, 0.9f, 0.9f},    {1, 0.75f, 0.75f, 0},  {8, 0, 0, 0},        {9, 0.75f, 0.75f, 0},
                 {10, 0.15f, 0.15f, 0.9f}, {15, 0.45f, 0.25f, 0}, {7, 0.45f, 0.25f, 0}};
  for (const auto& c : colours) {
    EXPECT_FLOAT_EQ(BallPixels.balls[c.ball].colour[0], c.r) << c.ball;
    EXPECT_FLOAT_EQ(BallPixels.balls[c.ball].colour[1], c.g) << c.ball;
    EXPECT_FLOAT_EQ(BallPixels.balls[c.ball].colour[2], c.b) << c.ball;
  }
  DrawBallSetPixelFormat(Format(true, true));
  EXPECT_TRUE(BallPixels.rgb555 && BallPixels.blueFirst);
  DrawBallSetPixelFormat(Format(false, false));
  EXPECT_FALSE(BallPixels.rgb555 || BallPixels.blueFirst);
}

TEST(BallPixelsSetup, MipLevelFollowsTheScreenRadius) {
  // Level k reaches down to a radius of 32 / 2^k, bound included: 16 is still level 1, 15.9 is
  // level 2, and 0.5 is level 6.
  const struct {
    float R;
    int level;
  } cases[] = {{64, 0}, {32, 0}, {31.9f, 1}, {16, 1}, {15.9f, 2}, {1.0f, 5}, {0.9f, 6}, {0.5f, 6}};
  for (const auto& c : cases) EXPECT_EQ(DrawBallMipLevel(c.R), c.level) << c.R;
}

TEST_F(BallPixelsTest, ChecksumsPerVariantFormatAndSize) {
  // Ball 0 is untextured, 3 is solid and 11 is striped. The radius is about 39 pixels at distance
  // 20, so about 19.5 at 40, which moves to mip level 1, and 0.4 at 2000, where something must
  // still be drawn.
  const struct {
    bool rgb555, blueFirst;
    int ball;
    double distance;
    uint64_t sum;
  } cases[] = {
      {false, false, 0, 20, 8373900002138927652u},    {false, false, 3, 20, 16272249795633745394u},
      {false, false, 11, 20, 1752261131163570210u},   {true, false, 0, 20, 6342639996162678949u},
      {true, false, 3, 20, 11119820796622211230u},    {true, false, 11, 20, 2168564411460236089u},
      {false, true, 0, 20, 17128172440171580192u},    {false, true, 3, 20, 15468518371654213991u},
      {false, true, 11, 20, 876638251750656931u},     {true, true, 0, 20, 13056454046404710397u},
      {true, true, 3, 20, 13402825735125324819u},     {true, true, 11, 20, 5389899432850697908u},
      {false, false, 0, 40, 2170261443467439794u},    {false, false, 3, 40, 8977860690350831497u},
      {false, false, 11, 40, 6350318632716907299u},   {false, false, 0, 2000, 274891602086710385u},
      {false, false, 3, 2000, 11271724572500195499u}, {false, false, 11, 2000, 10229578350813829390u},
  };
  for (const auto& c : cases) {
    UseFormat(c.rgb555, c.blueFirst);
    Draw(c.ball, {0.3, -0.2, c.distance}, kRolled);
    const std::string name = "ball" + std::to_string(c.ball) + (c.rgb555 ? "_555" : "_565") +
                             (c.blueFirst ? "_bf" : "") + "_d" + std::to_string(static_cast<int>(c.distance));
    // The image is handed over before the sums are compared, so a mismatch can be looked at.
    ImageWrite16(name, reinterpret_cast<const uint8_t*>(frame.data()), kWidth * 2, kWidth, kHeight, c.rgb555);
    EXPECT_GT(Drawn(), 0u) << name;
    EXPECT_EQ(Checksum(), c.sum) << name;
  }
}

TEST_F(BallPixelsTest, BlueFirstIsRedFirstWithTheFieldsSwapped) {
  for (bool rgb555 : {false, true}) {
    for (int ball : {0, 4, 13}) {
      UseFormat(rgb555, false);
      Draw(ball, {-0.4, 0.5, 22}, kRolled);
      const std::vector<uint16_t> redFirst = frame;
      UseFormat(rgb555, true);
      Draw(ball, {-0.4, 0.5, 22}, kRolled);
      const int high = rgb555 ? 10 : 11;
      const uint32_t greenMask = rgb555 ? 0x3E0 : 0x7E0;
      for (size_t i = 0; i < frame.size(); ++i) {
        const uint32_t p = redFirst[i];
        // The high field moves down, the low five bits move up and green stays: in 5-6-5, 0xF800
        // becomes 0x001F.
        const uint32_t swapped = (p >> high) | (p & greenMask) | ((p & 31) << high);
        ASSERT_EQ(frame[i], swapped) << "ball " << ball << " pixel " << i;
      }
    }
  }
}

TEST_F(BallPixelsTest, RedAndBlueFieldsAgreeBetween555And565) {
  UseFormat(false, false);
  Draw(12, {0.2, 0.1, 25}, kRolled);
  const std::vector<uint16_t> wide = frame;
  UseFormat(true, false);
  Draw(12, {0.2, 0.1, 25}, kRolled);
  for (size_t i = 0; i < frame.size(); ++i) {
    // Green is left out because its width differs. The shift by 10 keeps bit 15 of the 5-5-5
    // pixel, so that unused bit must be clear as well.
    ASSERT_EQ(frame[i] >> 10, wide[i] >> 11) << i;
    ASSERT_EQ(frame[i] & 31, wide[i] & 31) << i;
  }
}

TEST_F(BallPixelsTest, AMirroredBallRendersMirrored) {
  TempDir dir;
  // A flat texture takes away the numbers, which would break the symmetry.
  WriteDig(dir.path / "plain.dig", kBallDigBytes, [](size_t) { return uint8_t{180}; });
  ASSERT_EQ(DrawBallLoadTextures(dir.path / "plain.dig"), 1);
  // Turned about x only, the ball and the light (on the y axis) are symmetric about the vertical plane; the
  // dither is not, so mirrored pixels may differ by one step per field.
  for (int ball : {0, 6, 11}) {
    Draw(ball, {0, 0, 20}, {0.8660254, 0.5, 0, 0});
    for (int32_t y = 0; y < kHeight; ++y)
      for (int32_t x = 0; x < kWidth / 2; ++x) {
        // Column x pairs with 159 - x, so the mirror line runs between columns 79 and 80.
        const uint16_t a = At(x, y), b = At(kWidth - 1 - x, y);
        ASSERT_LE(std::abs((a >> 11) - (b >> 11)), 1) << ball << " " << x << "," << y;
        ASSERT_LE(std::abs(((a >> 5) & 63) - ((b >> 5) & 63)), 1) << ball << " " << x << "," << y;
        ASSERT_LE(std::abs((a & 31) - (b & 31)), 1) << ball << " " << x << "," << y;
      }
  }
}

TEST_F(BallPixelsTest, NearerThanTheMinimumDepthIsNotDrawn) {
  // The limit lies between 14.9 and 15.1, and a ball nearer than that is dropped whole, not cut.
  // The visible draw in between shows that the zero counts do not come from a renderer that draws
  // nothing.
  Draw(3, {0, 0, 14.9});
  EXPECT_EQ(Drawn(), 0u);
  Draw(3, {0, 0, 15.1});
  EXPECT_GT(Drawn(), 0u);
  Draw(3, {0, 0, -30});  // behind the camera
  EXPECT_EQ(Drawn(), 0u);
  Draw(3, {900, 0, 30});  // wholly off the view
  EXPECT_EQ(Drawn(), 0u);
}

TEST_F(BallPixelsTest, CentrePixelOfASolidBallFacingTheLight) {
  // Light at the camera with no size: no highlight, full diffuse light at the centre. The number circle is
  // turned to the side, so the centre is the ball colour: red 0.9 * 256 = 230 before the dither.
  DrawBallLightingParams lp = DrawBallLightingForStyle(2);
  lp.lightSize = 0;
  lp.lightPos[0] = lp.lightPos[1] = lp.lightPos[2] = 0;
  DrawBallSetLighting(lp);
  const Quat side{0.7071068, 0, 0.7071068, 0};
  for (bool blueFirst : {false, true}) {
    UseFormat(false, blueFirst);
    Draw(3, {0, 0, 30}, side);
    const int32_t x = kWidth / 2, y = kHeight / 2;
    // The ordered dither adds 0 to 7, less than one step of a five-bit field. At (80, 60), x ^ y
    // is 108 and y is even, so d is 0 and red is 230 >> 3 = 28.
    const uint32_t d = 4 * ((x ^ y) & 1) + 2 * (y & 1) + (((x ^ y) >> 1) & 1);
    const uint16_t p = At(x, y);
    const uint32_t red = blueFirst ? p & 31 : p >> 11, blue = blueFirst ? p >> 11 : p & 31;
    EXPECT_EQ(red, (230 + d) >> 3) << blueFirst;  // in blue-first 5-6-5 red lands in bits 0..4
    EXPECT_EQ(blue, 0u);
    EXPECT_EQ((p >> 5) & 63, 0u);
  }
}

TEST_F(BallPixelsTest, StripeBandEdgeAndSoftBlend) {
  // Striped ball 11 (red) turned so its band runs vertically through the centre row: red inside
  // |m2| < 0.392, white beyond, with a 1.6-pixel blend between.
  const Quat side{0.7071068, 0, 0.7071068, 0};
  Draw(11, {0, 0, 20}, side);
  const int32_t y = kHeight / 2;
  // Red minus blue is near 0 for white or grey at any brightness and large only for red. It reads
  // the red-first 5-6-5 layout that SetUp selects.
  const auto redness = [&](int32_t x) {
    const uint16_t p = At(x, y);
    return static_cast<int>(p >> 11) - static_cast<int>(p & 31);
  };
  // The band edge is about 0.392 * 39 = 15 pixels from the centre, so the samples 25 pixels out
  // lie well past the blend.
  EXPECT_GT(redness(kWidth / 2), 15);
  EXPECT_LT(std::abs(redness(kWidth / 2 + 25)), 3);  // white: |m2| ~ 0.64 at 25 of 39 pixels
  EXPECT_LT(std::abs(redness(kWidth / 2 - 25)), 3);
}

TEST_F(BallPixelsTest, RowPartlyLeftOfTheViewStartsAtColumnZero) {
  Draw(9, {0, 0, 20}, kRolled);
  const std::vector<uint16_t> whole = frame;
  // Centre 20 plus the view's offset of 60 is frame column 80 again. The ball reaches about 39
  // columns left of that, so some 19 columns are cut off. 60 is a multiple of 4, so the dither,
  // which uses the low two bits of x, falls on the same pixels.
  centreX = kWidth / 2 - 60;  // the same ball in a view that starts 60 columns in
  Draw(9, {0, 0, 20}, kRolled, kWidth - 60, 60);
  for (int32_t y = 0; y < kHeight; ++y)
    for (int32_t x = 60; x < kWidth; ++x)
      ASSERT_EQ(At(x, y), whole[static_cast<size_t>(y) * kWidth + x]) << x << "," << y;
  // These columns are in the same buffer as the view, so a row started at a negative column would
  // leave ball pixels here.
  for (int32_t y = 0; y < kHeight; ++y)
    for (int32_t x = 0; x < 60; ++x) ASSERT_EQ(At(x, y), Grey());
}
