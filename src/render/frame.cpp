#include "render/frame.h"

#include "app/shell.h"
#include "display/dd_access.h"
#include "display/dd_setup.h"
#include "display/palette.h"
#include "physics/balls.h"
#include "physics/table_geometry.h"
#include "play/play_control.h"
#include "play/tracking_lines.h"
#include "referee/match_state.h"
#include "render/ball_pixels.h"
#include "render/draw_list.h"
#include "render/render_objects.h"
#include "render/renderer_calls.h"
#include "render/scene_file.h"
#include "render/scene_options.h"
#include "render/view.h"
#include "render/world_lines.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

SceneFrameState SceneFrame;

namespace {

constexpr double kRoomHalf = 130.0, kRoomCeiling = -117.0, kRoomFloor = 26.777777778;
// Replays past the last segment of a walk that ended fewer segments find empty lists, not stale ones.
constexpr int kSpareEnds = 8;

template <typename Fn, typename... Args>
void Run(const Fn& step, Args... args) {
  if (step) step(args...);
}

// The cue placed, the balls and the cue sorted and the shadows built for this frame.
void PrepareMovingParts() {
  const bool cueShown = PlayControl.cueVisible != 0;
  if (cueShown) SceneCuePlace();
  SceneCollectRenderObjects(cueShown);
  SceneSortRenderObjects();
  ShadowBuild();
}

void ReplaySegment() {
  if (SceneFrame.readPos) SceneFrame.readPos = DrawListPlay(SceneFrame.readPos);
}

// Steps 2 to 9 of a frame: the view cleared where the room does not cover it, the moving parts prepared and
// the back buffer locked. False when the lock failed, with everything undone.
bool BeginFrame(bool& swapped) {
  if (!SceneOptions.drawWholeRoom || SceneCameraOutsideRoom()) GfxClearView(1, 0, 1);
  swapped = SceneFrame.parts.showRealState && SceneFrame.parts.showRealState();
  DrawListRecordOn();
  DrawListSetWritePtr(DrawListFrameList());
  SceneFrame.readPos = DrawListFrameList();
  PrepareMovingParts();
  if (!SceneFrame.fullRedraw) DrawListRecordOff();
  if (!GfxGetSurface(1, 1)) {
    DrawListRecordOff();  // nothing of this frame is kept
    if (swapped) Run(SceneFrame.parts.restoreThinkState);
    return false;
  }
  DrawBallSetCamera();
  return true;
}

void DrawFrame() {
  if (SceneFrame.fullRedraw)
    SceneDrawFull();
  else
    SceneDrawPartial();
  if (ViewState.position.y < 0.0) PlayTrackingLinesDraw();
}

// A recording that ran past its region left the list short: the next frame is walked again.
void EndFrame(bool swapped) {
  DrawListRecordOff();
  SceneFrame.fullRedraw = DrawList.overflow;
  DrawList.overflow = false;
  if (swapped) Run(SceneFrame.parts.restoreThinkState);
}

// The program's own pixel drawing, between the library's polygon drawing.
template <typename Fn>
void OwnPixels(Fn draw) {
  RndIUnlockFrameBuffer();
  draw();
  RndILockFrameBuffer();
}

// A closed outline through count points of the table lines' list.
void Outline(size_t first, size_t count) {
  const auto& p = ViewState.tableLines;
  for (size_t i = 0; i < count; ++i) DrawCameraLine(p[first + i], p[first + (i + 1) % count], kSceneTableLineColour);
}

ViewPixel ProjectWorld(const Vec3& world) {
  ViewState.relPoint = VecSub(world, ViewState.position);
  Vec3 camera;
  ViewTransformPoint(camera);
  return ViewProjectToPixel(camera);
}

// The screen distance of `units` units at the table's centre.
double ScreenUnits(double units) {
  const ViewPixel a = ProjectWorld({0, 0, 0}), b = ProjectWorld({0, 0, units});
  return std::hypot(static_cast<double>(b.x - a.x), static_cast<double>(b.y - a.y));
}

constexpr Vec3 kPocketPoints[6] = {{-23.09375, 0, -45.3125}, {23.09375, 0, -45.3125}, {-23.09375, 0, 45.3125},
                                   {23.09375, 0, 45.3125},   {-24.46875, 0, 0},       {24.46875, 0, 0}};
constexpr double kPocketHitUnits = 2.25;  // how far from a pocket's point a click still finds it

// The highlight: four 20-segment circles about a point of the view.
void DrawRing(const ViewPixel& centre, double r) {
  const struct {
    double radius;
    uint32_t colour;
  } rings[] = {{r, 60138}, {r - 1, 28527}, {r + 1, 60138}, {r + 2, 60138}};
  const auto& circle = TableGeometry.circle20;
  for (const auto& ring : rings)
    for (size_t i = 0; i < circle.size(); ++i) {
      const auto& a = circle[i];
      const auto& b = circle[(i + 1) % circle.size()];
      ViewLine line{centre.x + static_cast<int32_t>(ring.radius * a[0]), centre.y + static_cast<int32_t>(ring.radius * a[1]),
                    centre.x + static_cast<int32_t>(ring.radius * b[0]), centre.y + static_cast<int32_t>(ring.radius * b[1])};
      ViewDrawClippedLine(line, ring.colour);
    }
}

// The rows of the locked buffer under a view at its origin, and back.
uint32_t BytesPerPixel(const DDSurfaceDesc& desc) { return desc.pixelFormat.rgbBitCount > 8 ? 2 : 1; }

std::vector<uint8_t> TakeRows(const DDSurfaceDesc& desc, const GfxRect& view) {
  const size_t rowBytes = static_cast<size_t>(view.width) * BytesPerPixel(desc);
  std::vector<uint8_t> rows(rowBytes * static_cast<size_t>(view.height));
  const auto* base = static_cast<const uint8_t*>(desc.surface);
  for (size_t y = 0; y < static_cast<size_t>(view.height); ++y)
    std::memcpy(&rows[y * rowBytes], base + y * static_cast<size_t>(desc.pitch), rowBytes);
  return rows;
}

void PutRows(const DDSurfaceDesc& desc, const GfxRect& view, const std::vector<uint8_t>& rows) {
  const size_t rowBytes = static_cast<size_t>(view.width) * BytesPerPixel(desc);
  auto* base = static_cast<uint8_t*>(desc.surface);
  for (size_t y = 0; y < static_cast<size_t>(view.height); ++y)
    std::memcpy(base + y * static_cast<size_t>(desc.pitch), &rows[y * rowBytes], rowBytes);
}

// The view's pixels as the buffer holds them, with the palette an 8-bit picture needs.
void CopyPicture(const DDSurfaceDesc& desc, const GfxRect& view, Frame& picture) {
  picture.width = static_cast<uint32_t>(view.width);
  picture.height = static_cast<uint32_t>(view.height);
  picture.bitsPerPixel = BytesPerPixel(desc) == 1 ? 8 : (desc.pixelFormat.greenMask == 0x03E0 ? 15 : 16);
  picture.pixels = TakeRows(desc, view);
  for (size_t i = 0; i < 256; ++i)
    picture.palette[i] = (uint32_t{GamePalette[i].red} << 16) | (uint32_t{GamePalette[i].green} << 8) | GamePalette[i].blue;
}

}  // namespace

bool SceneCameraOutsideRoom() {
  const Vec3& c = ViewState.position;
  return c.x > kRoomHalf || c.x < -kRoomHalf || c.z > kRoomHalf || c.z < -kRoomHalf || c.y > kRoomFloor ||
         c.y < kRoomCeiling;
}

void SceneRenderFrame() {
  if (!AppActive) return;
  bool swapped = false;
  if (!BeginFrame(swapped)) return;
  DrawFrame();
  GfxReleaseSurfaceSwap();
  Run(SceneFrame.parts.copyRects);
  EndFrame(swapped);
}

void SceneRepaintFrame() {
  bool swapped = false;
  if (!BeginFrame(swapped)) return;
  DrawFrame();
  GfxReleaseSurface();
  Run(SceneFrame.parts.chatCopyRects);
  EndFrame(swapped);
}

void SceneDrawFull() {
  SceneFrame.cueDrawn = SceneFrame.overlaysReached = SceneFrame.railsAndBallsReached = false;
  RndILockFrameBuffer();
  Run(SceneFrame.parts.drawTree);
  RndIUnlockFrameBuffer();
  DrawListEnd();
  if (DrawList.recording && !DrawList.overflow) {
    uint32_t* end = DrawListGetWritePtr();
    for (int i = 0; i < kSpareEnds && end + i < DrawList.regionEnd; ++i) end[i] = kDrawListEnd;
  }
  if (ViewState.position.y <= 1.0 && PlayControl.markerShown) SceneDrawCrossMarker();
}

void SceneDrawPartial() {
  RndILockFrameBuffer();
  SceneFrame.cueDrawn = false;
  const double y = ViewState.position.y;
  ReplaySegment();
  if (y >= kSceneRailTop) Run(SceneFrame.parts.flyingBalls);
  ReplaySegment();
  if (SceneFrame.overlaysReached) {
    if (SceneOptions.shadows) SceneDrawShadowLists();
    OwnPixels([] {
      if (PlayControl.xMarkerShown) SceneDrawXMarker();
      if (PlayControl.tableLines) SceneDrawTableLines();
    });
    ReplaySegment();
  }
  if (SceneFrame.railsAndBallsReached) {
    DrawListRecordOn();
    Run(SceneFrame.parts.railsAndBalls);
    DrawListRecordOff();
    ReplaySegment();
  }
  if (y < kSceneRailTop) Run(SceneFrame.parts.flyingBalls);
  ReplaySegment();
  RndIUnlockFrameBuffer();
  if (PlayControl.markerShown) SceneDrawCrossMarker();
}

void SceneDrawOverlays() {
  DrawListEnd();
  SceneFrame.overlaysReached = true;
  if (SceneOptions.shadows) {
    uint32_t* at = DrawListGetWritePtr();
    SceneDrawShadowLists();
    DrawListSetWritePtr(at);
  }
  OwnPixels([] {
    if (PlayControl.tableLines) SceneDrawTableLines();
    if (PlayControl.xMarkerShown) SceneDrawXMarker();
  });
}

void SceneDrawShadowLists() {
  if (ViewState.position.y >= 1.0 || !SceneFrame.parts.ballShadow) return;
  for (int ball = 15; ball >= 0; --ball) {
    DrawListSetWritePtr(DrawListShadowList(ball));
    SceneFrame.parts.ballShadow(ball);
    DrawListEnd();
  }
}

// Head string, foot string, centre line and long string, the rack triangle and the D, by game and rules.
void SceneDrawTableLines() {
  if (ViewState.position.y >= 1.0) return;
  DrawSetLineOrigin({0, 0, 0});
  const bool pubEightBall = RefMatch.gameType == kRefEightBall && RefMatch.eightBallRules == kRefRulesPub;
  const bool noReferee = RefMatch.playMode == kRefNoReferee;
  const auto& p = ViewState.tableLines;
  if (!pubEightBall) DrawCameraLine(p[0], p[1], kSceneTableLineColour);  // head string
  if (noReferee) {
    DrawCameraLine(p[2], p[3], kSceneTableLineColour);  // centre line
    DrawCameraLine(p[4], p[5], kSceneTableLineColour);  // foot string
    DrawCameraLine(p[6], p[7], kSceneTableLineColour);  // long string
  }
  if (noReferee || RefMatch.gameType == kRefStraightPool) Outline(kViewTableLinePoints, kViewTrianglePoints);
  if (pubEightBall) Outline(kViewTableLinePoints + kViewTrianglePoints, kViewDPoints);
}

void SceneDrawXMarker() {
  const Vec3& at = RefMatch.game.view.lookAt;
  DrawSetLineOrigin(at);
  const auto& p = ViewState.xMarker;
  DrawCameraLine(p[0], p[1], kSceneXMarkerColour);
  DrawCameraLine(p[2], p[3], kSceneXMarkerColour);
}

void SceneDrawCrossMarker() {
  const uint32_t index = static_cast<uint32_t>(SceneFile.paletteShift + 10) & 0xFF;
  DrawSetLineOrigin(RefMatch.game.view.lookAt);
  const auto& p = ViewState.crossMarker;
  OwnPixels([&] {
    for (int i = 0; i < 6; i += 2) DrawCameraLine(p[i], p[i + 1], index | index << 8);
  });
}

void SceneRenderCallShotView(const GfxRect& rect, int ball, int pocket, Frame& picture) {
  picture.width = picture.height = 0;
  if (!GfxGetSurface(1, 0)) return;
  // A view larger than the back buffer is drawn as much as the buffer holds.
  const DDSurfaceDesc& desc = DDSetup.surfaceDesc;
  const auto fit = [](int16_t size, uint32_t room) {
    return static_cast<int16_t>(std::clamp<int64_t>(size, 0, room));
  };
  const GfxRect view{0, 0, fit(rect.height, desc.height), fit(rect.width, desc.width)};
  // The view is drawn over the game's frame and status panel in the buffer, which the paused game may still
  // show from there: they are put back once the picture is taken.
  const std::vector<uint8_t> kept = TakeRows(desc, view);
  PutRows(desc, view, std::vector<uint8_t>(kept.size(), 0));
  DDSetDrawRect(&view);
  SceneFrame.fullRedraw = true;
  DrawListRecordOn();
  DrawListSetWritePtr(DrawListFrameList());
  SceneFrame.readPos = DrawListFrameList();
  PrepareMovingParts();
  DrawBallSetCamera();
  SceneDrawFull();
  DrawListRecordOff();
  if (ball >= 0) SceneDrawBallRing(ball);
  if (pocket >= 0) SceneDrawPocketRing(pocket);
  CopyPicture(desc, view, picture);
  PutRows(desc, view, kept);
  GfxReleaseSurface();
}

void SceneDrawBallRing(int index) {
  if (index < 0 || index >= 16) return;
  const Vec3& ball = TableBalls[index].pos;
  DrawRing(ProjectWorld({ball.x, 0, ball.z}), ScreenUnits(1.0));
}

void SceneDrawPocketRing(int pocket) {
  if (pocket < 0 || pocket >= 6) return;
  DrawRing(ProjectWorld(kPocketPoints[pocket]), ScreenUnits(kPocketHitUnits));
}

int SceneHitTestBallOrPocket(int x, int y) {
  const double r = ScreenUnits(1.0);
  const auto within = [&](const Vec3& p, double radius) {
    const ViewPixel c = ProjectWorld({p.x, 0, p.z});
    const double dx = c.x - x, dy = c.y - y;
    return dx * dx + dy * dy < radius * radius;
  };
  for (int ball = 1; ball <= 15; ++ball)
    if (TableBalls[ball].pos.x != 100.0 && within(TableBalls[ball].pos, r)) return ball;
  const double r2 = ScreenUnits(kPocketHitUnits);
  for (int k = 0; k < 6; ++k)
    if (within(kPocketPoints[k], r2)) return 16 + k;
  return -1;
}
