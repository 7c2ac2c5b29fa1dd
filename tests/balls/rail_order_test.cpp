#include "render/rail_order.h"

#include <gtest/gtest.h>

#include "physics/table_geometry.h"
#include "render/cue_mesh.h"
#include "render/view.h"

#include <algorithm>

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

// The cue's piece over the crossed cushion goes after it seen from above the cushion's top plane and before it
// from below; a cushion the cue crossed last frame has no piece this frame.
TEST(RailOrder, TheCuePieceOverTheCrossedCushionByTheTopPlane) {
  TableGeometryBuild();
  RenderObjects = RenderObjectsState{};
  RenderObjects.cueShown = true;
  RenderObjects.crossing = true;
  SceneCue.crossedHalfCushion = 1;  // the -z end cushion, record 0
  const auto placeOfCue = [] {
    const auto& steps = RailOrder.steps;
    const auto at = [&](RailStep::Kind kind) {
      return std::find_if(steps.begin(), steps.end(), [&](const RailStep& s) { return s.kind == kind && s.index == 0; }) -
             steps.begin();
    };
    EXPECT_EQ(std::count_if(steps.begin(), steps.end(), [](const RailStep& s) { return s.kind == RailStep::kCueOverCushion; }),
              1);
    return at(RailStep::kCueOverCushion) - at(RailStep::kCushion);
  };
  for (const auto& [camera, after] : {std::pair{Vec3{0, -14, -62}, true}, std::pair{Vec3{0, -0.2, -62}, false},
                                      std::pair{Vec3{5, -10, -20}, true}}) {
    ViewState.position = camera;
    SceneUpdateRailDistances();
    SceneOrderRailsAndBalls();
    EXPECT_EQ(placeOfCue(), after ? 1 : -1) << camera.y << "," << camera.z;
  }
  RenderObjects.crossing = false;
  SceneOrderRailsAndBalls();
  EXPECT_TRUE(std::none_of(RailOrder.steps.begin(), RailOrder.steps.end(),
                           [](const RailStep& s) { return s.kind == RailStep::kCueOverCushion; }));
  RenderObjects = RenderObjectsState{};
}

}  // namespace
