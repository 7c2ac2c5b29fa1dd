// The pixel routines together: the fifteen balls racked and the cue ball, lit per pixel, on a field of shaded
// cloth spans, as a person would see them (written as "balls_on_cloth.bmp" under ZANDREL_WRITE_IMAGES).
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "physics/balls.h"
#include "pixel_view.h"
#include "render/ball_pixels.h"
#include "render/shaded_spans.h"
#include "support/image_out.h"

TEST(PixelRoutines, BallsOnClothImage) {
  constexpr int32_t kW = 320, kH = 240;
  std::vector<uint16_t> pixels(static_cast<size_t>(kW) * kH, 0);
  PixelTestView(pixels.data(), kW * 2, kW, kH, 2);
  const double len = std::hypot(9.0, 24.0);
  PixelTestCamera({0, -9, -14}, {1, 0, 0}, {0, 24 / len, -9 / len}, {0, 9 / len, 24 / len}, 320, kW / 2, kH / 2);

  PixelFormatRecord format;
  format.redBits = format.blueBits = 5;
  format.greenBits = 6;
  format.redShift = 11;
  format.greenShift = 5;
  const uint8_t cloth[3] = {30, 130, 70};
  DrawShadedSpanSetup(format, cloth, 437);
  std::vector<ShadedSpan> field(kH, ShadedSpan{0, kW - 1});
  DrawShadedSpans(field.data(), 0, kH - 1);

  ASSERT_EQ(DrawBallLoadTextures(ZANDREL_DATA_DIR "/backroom_16.dig"), 1);
  DrawBallSetLighting(DrawBallLightingForStyle(2));
  DrawBallSetPixelFormat(format);
  DrawBallSetCamera();
  // A rack of touching balls, apex towards the camera, each turned its own way so the numbers show.
  int ball = 1;
  for (int row = 0; row < 5; ++row)
    for (int i = 0; i <= row; ++i, ++ball) {
      TableBalls[ball].pos = {(i - row / 2.0) * 2.0, 0, 6 + row * std::sqrt(3.0)};
      // The number pole tilted up towards the camera and spun a little about itself, ball by ball.
      const double cx = std::cos(-0.3), sx = std::sin(-0.3), cz = std::cos(0.2 * (ball - 8)),
                   sz = std::sin(0.2 * (ball - 8));
      TableBalls[ball].orient = {cx * cz, cz * sx, -sx * sz, cx * sz};
    }
  TableBalls[0].pos = {1.5, 0, 0};
  TableBalls[0].orient = {0.9238795, 0.3826834, 0, 0};
  // Far to near, so nearer balls blend over farther ones at their silhouettes.
  for (int b = 15; b >= 0; --b) DrawBallPerPixel(b);
  DrawBallFreeTextures();

  ImageWrite16("balls_on_cloth", reinterpret_cast<const uint8_t*>(pixels.data()), kW * 2, kW, kH, false);
  EXPECT_EQ(ImageChecksum(reinterpret_cast<const uint8_t*>(pixels.data()), kW * 2, kW * 2, kH), 3811274963184538381u);
}
