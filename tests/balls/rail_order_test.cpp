#include "render/rail_order.h"

#include <gtest/gtest.h>

#include "physics/table_geometry.h"
#include "render/view.h"

namespace {

// Inside the ball-centre limits a ball is behind only the cushions the camera stands beyond; in a pocket mouth,
// beyond a limit, the jaw line on the ball's side decides by the camera's side of it.
TEST(RailOrder, WhatLiesBehindACushion) {
  TableGeometryBuild();
  ViewState.position = {0, -14, -62};
  SceneUpdateRailDistances();
  const auto& c = TableGeometry.cushions;
  ASSERT_TRUE(c[0].flags & kRailCameraBeyond);
  ASSERT_FALSE(c[5].flags & kRailCameraBeyond);
  RenderObject ball{kRenderBall, 3, 0.0, {5, 0, 10}};
  EXPECT_EQ(SceneObjectBehindRail(ball, c[0]), 1);
  EXPECT_EQ(SceneObjectBehindRail(ball, c[5]), 0);
  EXPECT_EQ(SceneObjectBehindRail(ball, c[2]), 0);
  ball.point = {23.0, 0, 0};  // the +x side pocket's mouth, seen from the -z end
  EXPECT_EQ(SceneObjectBehindRail(ball, c[2]), 1);  // the near side cushion's jaw can cover it
  EXPECT_EQ(SceneObjectBehindRail(ball, c[5]), 0);  // the far one lies behind it
}

}  // namespace
