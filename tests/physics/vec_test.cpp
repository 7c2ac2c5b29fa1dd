/*
 * Pins the edge cases of the vector helpers, mostly with exact comparisons: zero length, NaN,
 * aliased output and the quarter-turn constant. The inputs are chosen so that lengths and
 * quotients come out exactly, as in a 3-4-5 triangle.
 */
#include "physics/vec.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <numbers>

TEST(VecSafeSqrt, NonPositiveAndNaNGiveZero) {
  EXPECT_EQ(VecSafeSqrt(-4.0), 0.0);
  EXPECT_EQ(VecSafeSqrt(0.0), 0.0);
  EXPECT_EQ(VecSafeSqrt(std::numeric_limits<double>::quiet_NaN()), 0.0);
  EXPECT_EQ(VecSafeSqrt(4.0), 2.0);
}

TEST(VecAtan, QuadrantRuleIgnoresTheSignOfX) {
  struct Case {
    double y, x, expected;
  };
  const double q = kVecQuarterTurn;
  // The result follows y / x alone, so (-1, -1) gives pi/4 just as (1, 1) does, where atan2 gives
  // -3 pi/4. With y = 0 it is 0 even at x = -3.
  const Case cases[] = {
      {0, 0, 0.0},
      {0, -3, 0.0},
      {1, 0, q},
      {-1, 0, -q},
      {1, 1, std::numbers::pi / 4},
      {-1, -1, std::numbers::pi / 4},
      {1, -1, -std::numbers::pi / 4},
      {-1, 1, -std::numbers::pi / 4},
      {2, 1, q - std::atan2(1.0, 2.0)},
      {-2, 1, -(q - std::atan2(1.0, 2.0))},
      {-2, -1, q - std::atan2(1.0, 2.0)},
  };
  for (const Case& c : cases) {
    EXPECT_DOUBLE_EQ(VecAtan(c.y, c.x), c.expected) << "y=" << c.y << " x=" << c.x;
  }
  // The quarter turn is the constant as written, not full-precision pi/2.
  EXPECT_EQ(VecAtan(1, 0), 1.570796327);
}

TEST(VecNormalize, ZeroVectorsStayZero) {
  Vec3 zero{};
  EXPECT_EQ(VecNormalize(zero), 0.0);
  EXPECT_EQ(zero, Vec3{});

  Vec3 up{0, 5, 0};
  EXPECT_EQ(VecNormalizeXZ(up), 0.0);
  EXPECT_EQ(up, (Vec3{0, 5, 0}));

  double pair[2] = {0, 0};
  EXPECT_EQ(VecNormalize2(pair), 0.0);
  EXPECT_EQ(pair[0], 0.0);
  EXPECT_EQ(pair[1], 0.0);
}

TEST(VecNormalize, ScalesToUnitLength) {
  Vec3 v{3, 0, 4};
  EXPECT_EQ(VecNormalize(v), 5.0);
  EXPECT_EQ(v, (Vec3{0.6, 0, 0.8}));

  Vec3 w{3, 7, 4};
  EXPECT_EQ(VecNormalizeXZ(w), 5.0);
  EXPECT_EQ(w, (Vec3{0.6, 7, 0.8}));
}

TEST(VecCross, AllowsOutputToAliasAnInput) {
  Vec3 a{1, 0, 0};
  const Vec3 b{0, 1, 0};
  // Storing each component as it is computed would clear a.x first and then give z = 0 * 1 = 0
  // instead of 1.
  VecCross(a, b, a);
  EXPECT_EQ(a, (Vec3{0, 0, 1}));
}

TEST(VecTriangleNormal, UsesByteOffsetsIntoAVertexArray) {
  const Vec3 vertices[3] = {{2, 0, 0}, {0, 0, 0}, {0, 0, 3}};
  Vec3 n;
  VecTriangleNormal(vertices, 0, sizeof(Vec3), 2 * sizeof(Vec3), n);
  // (P0 - P1) x (P2 - P1) = x-axis x z-axis = -y: up, since y points down.
  EXPECT_EQ(n, (Vec3{0, -1, 0}));
}
