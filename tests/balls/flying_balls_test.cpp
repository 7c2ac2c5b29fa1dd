// The balls flying over the rails are drawn apart from the recorded walk, which goes on recording after them.
#include "render/render_objects.h"

#include <gtest/gtest.h>

#include "physics/balls.h"
#include "render/draw_list.h"
#include "render/view.h"

namespace {

TEST(FlyingBalls, TheWalkKeepsRecordingAfterThem) {
  DrawListInit();
  const ViewStateRecord saved = ViewState;
  ViewState.position = {0, -10, 0};
  ViewState.view = {0, 0, -1};  // the ball lies behind the camera: nothing of it is drawn
  TableBalls[2].pos = {23.5, -3, 10};
  RenderObjects = RenderObjectsState{};
  RenderObjects.list = {{kRenderBall | kRenderFlying, 2, 0.0, TableBalls[2].pos}};
  DrawListSetWritePtr(DrawListFrameList());
  DrawListRecordOn();
  SceneDrawFlyingBalls();
  EXPECT_EQ(DrawList.recording, 1u);
  DrawListRecordOff();
  RenderObjects = RenderObjectsState{};
  ViewState = saved;
  DrawListFree();
}

}  // namespace
