#include "render/shadows.h"

#include <gtest/gtest.h>

#include <cmath>

#include "display/dd_setup.h"
#include "physics/balls.h"
#include "physics/table_geometry.h"
#include "render/scene_options.h"

namespace {

class Shadow : public ::testing::Test {
 protected:
  void SetUp() override {
    TableGeometryBuild();
    TableCircleBuild();
    for (auto& b : TableBalls) b = TableBall{};
    SceneOptions = SceneOptionsState{};
    PixelFormat = PixelFormatRecord{};
    PixelFormat.bitsPerPixel = 8;
  }
};

TEST_F(Shadow, ZonesByTheNearestCushionLine) {
  const struct {
    double x, z;
    int32_t zone;
  } cases[] = {
      {0, 0, -1},          {21.2, 0, -1},     {21.22, 0, 3},     {21.22, 0.01, 6}, {-21.22, 0, 2}, {-21.22, 5, 4},
      {0, 43.44, 5},       {0, -43.44, 1},    {24.9, 0, 0},      {24.88, 0, 3},    {0, -47.2, 0},
      {21.5, 43.8, 5},  // nearer the end line than the side line
  };
  for (const auto& c : cases) EXPECT_EQ(ShadowZone(c.x, c.z), c.zone) << c.x << ", " << c.z;
}

// The shade falls off with height; a ball below its resting height keeps the ramp's last shade (it would
// otherwise point past the ramp).
TEST_F(Shadow, TheShadeStaysOnItsRamp) {
  const struct {
    double y;
    uint32_t shade;
    double radius;
  } cases[] = {{0, 15, 1.0}, {-15, 9, 75.0 / 60}, {-30, 2, 0.0}, {-40, 0, 0.0}, {3.0, 15, 75.0 / 78}};
  for (const auto& c : cases) {
    TableBalls[4].pos = {1, c.y, 2};
    TableBalls[4].state = kBallStopped;
    ShadowBuild();
    EXPECT_EQ(Shadows.shade[4], c.shade) << c.y;
    const ShadowVertex& rim = Shadows.pool[4 * 21 + 1];
    EXPECT_NEAR(std::hypot(rim.x - 1, rim.z - 2), c.radius, 1e-9) << c.y;
  }
}

TEST_F(Shadow, AShadedTableAboveEightBitsLiftsTheShadeToTheStylesMinimum) {
  PixelFormat.bitsPerPixel = 16;
  PixelFormat.redBits = 5, PixelFormat.greenBits = 6, PixelFormat.blueBits = 5;
  TableBalls[0].pos = {0, -30, 0};
  TableBalls[0].state = kBallStopped;
  ShadowBuild();
  EXPECT_EQ(Shadows.shade[0], 10u);  // style 2
  SceneOptions.shadedTable = false;
  ShadowBuild();
  EXPECT_EQ(Shadows.shade[0], 2u);
}

// Balls off the table keep their slots; a ball at a cushion is cut into new vertices behind them; when the
// pool is full the cuts stop and nothing is written past it.
TEST_F(Shadow, CutsAtACushionAppendToTheBoundedPool) {
  TableBalls[3].pos = {21.8, 0, 10};
  TableBalls[3].state = kBallStopped;
  ShadowBuild();
  EXPECT_EQ(Shadows.count, 16u * 21u);
  ShadowDrawBall(3);
  EXPECT_GT(Shadows.count, 16u * 21u);
  EXPECT_FALSE(Shadows.overflow);
  uint32_t railParts = 0;
  for (const ShadowPart& p : Shadows.railParts[3]) railParts += p.count > 2;
  EXPECT_GT(railParts, 0u);  // the part on the cushion top, kept for a flying ball

  ShadowBuild();
  Shadows.count = kShadowPoolSize - 1;
  ShadowDrawBall(3);
  EXPECT_TRUE(Shadows.overflow);
  EXPECT_LE(Shadows.count, kShadowPoolSize);
}

}  // namespace
