// Frame composition: one frame of the 3D table view in its fixed order. A full redraw walks the scene and
// records it into the frame list; a partial redraw replays the list segment by segment and draws only the
// moving parts live between the segments. Game thread, except the call-shot entries, which the UI thread
// calls while the game thread waits parked.
#pragma once

#include "display/gfx.h"
#include "platform/ddraw.h"
#include "platform/frame_mailbox.h"
#include "render/rail_order.h"
#include "render/render_objects.h"
#include "render/scene_walk.h"
#include "render/shadows.h"

#include <atomic>
#include <cstdint>
#include <functional>

// The steps that other parts of the renderer and the game supply. An empty one is skipped: so far the computer opponent's shown state and the copy rectangles.
struct SceneFrameParts {
  std::function<bool()> showRealState;      // the computer opponent's shown balls in; true when swapped
  std::function<void()> restoreThinkState;  // and out again
  std::function<void()> drawTree = SceneDrawTree;  // the recorded walk of the whole scene
  std::function<void()> flyingBalls = SceneDrawFlyingBalls;  // the balls flying over the rails
  std::function<void(int ball)> ballShadow = ShadowDrawBall;
  std::function<void()> railsAndBalls = SceneDrawRailsAndBalls;
  std::function<void()> copyRects;          // the status panel's and the chat's rectangles between the buffers
  std::function<void()> chatCopyRects;
};

struct SceneFrameState {
  // Walk the whole scene on the next frame. The preferences raise it too, which may run on the UI thread.
  std::atomic<bool> fullRedraw{false};
  const uint32_t* readPos = nullptr;  // the next segment of the frame list to replay
  bool overlaysReached = false, railsAndBallsReached = false, cueDrawn = false;
  SceneFrameParts parts;
};
extern SceneFrameState SceneFrame;

inline constexpr uint32_t kSceneTableLineColour = 26728;  // palette index 104 twice
inline constexpr uint32_t kSceneXMarkerColour = 108;
inline constexpr double kSceneRailTop = -0.36283874511719;

// One frame, presented; nothing while the window is inactive.
void SceneRenderFrame();
// The same frame for the paint handler: no active test, unlocked without presenting.
void SceneRepaintFrame();
void SceneDrawFull();
void SceneDrawPartial();
// The table node's overlays during a full walk: the shadows, the table lines and the X marker.
void SceneDrawOverlays();
void SceneDrawShadowLists();
void SceneDrawTableLines();
void SceneDrawXMarker();
void SceneDrawCrossMarker();
bool SceneCameraOutsideRoom();

// The call-shot dialog's view: a full redraw into the back buffer with rings about the chosen ball and pocket
// (-1 none), copied into picture (empty when the buffer cannot be locked). The buffer is left as it was and
// nothing is presented.
void SceneRenderCallShotView(const GfxRect& rect, int ball, int pocket, Frame& picture);
void SceneDrawBallRing(int index);
void SceneDrawPocketRing(int pocket);
// Ball 1..15, 16 + pocket 0..5, or -1.
int SceneHitTestBallOrPocket(int x, int y);
