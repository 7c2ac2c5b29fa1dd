#include "render/world_lines.h"

#include <gtest/gtest.h>

#include "recording_renderer.h"
#include "render/view.h"

namespace {

class WorldLinesTest : public ::testing::Test {
 protected:
  void SetUp() override { SetUpRecordingViewport(); }
  void TearDown() override { RndDriver = RndDriverState{}; }
};

TEST_F(WorldLinesTest, TheNearClip) {
  Vec3 a{1, 1, 2}, b{3, 3, 5};
  EXPECT_EQ(DrawClipLineNear(a, b), 0u);  // an end exactly at the near depth is in front
  EXPECT_EQ(a.z, 2.0);
  EXPECT_EQ(a.x, 1.0);
  Vec3 c{4, -2, 1}, d{0, 2, 3};
  EXPECT_EQ(DrawClipLineNear(c, d), 0u);
  EXPECT_DOUBLE_EQ(c.z, 2.0);
  EXPECT_DOUBLE_EQ(c.x, 2.0);
  EXPECT_DOUBLE_EQ(c.y, 0.0);
  Vec3 e{0, 2, 3}, f{4, -2, 1};  // the other way round
  EXPECT_EQ(DrawClipLineNear(e, f), 0u);
  EXPECT_DOUBLE_EQ(f.x, 2.0);
  EXPECT_DOUBLE_EQ(f.z, 2.0);
  Vec3 g{0, 0, 1}, h{1, 1, 1.9};
  EXPECT_EQ(DrawClipLineNear(g, h), 1u);
}

TEST_F(WorldLinesTest, ALineWhollyBehindDrawsNothing) {
  DrawSetLineOrigin({0, 0, 0});
  EXPECT_EQ(DrawCameraLine({0, 0, 1}, {1, 0, 0.5}, 0x0101), 1);
  EXPECT_TRUE(Recorder.calls.empty());
}

TEST_F(WorldLinesTest, WorldLinesAreCameraLinesFromTheTransformedOrigin) {
  ViewState.position = {0, -10, -70};
  ViewState.right = {0.96, 0, -0.28};
  ViewState.up = {0, 1, 0};
  ViewState.view = {0.28, 0, 0.96};
  const Vec3 p0{2, 1, 5}, p1{-6, 1, 30};
  EXPECT_EQ(DrawWorldLine(p0, p1, 0x6868), 1);
  ViewState.relPoint = VecSub(p1, p0);
  Vec3 offset;
  ViewTransformPoint(offset);
  DrawSetLineOrigin(p0);
  DrawCameraLine({0, 0, 0}, offset, 0x6868);
  ASSERT_EQ(Recorder.calls.size(), 2u);
  EXPECT_EQ(Recorder.calls[0].words, Recorder.calls[1].words);
}

}  // namespace
