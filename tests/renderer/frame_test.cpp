#include "render/frame.h"

#include <gtest/gtest.h>

#include <cmath>

#include "app/shell.h"
#include "display/display_fixture.h"
#include "golden.h"
#include "physics/balls.h"
#include "physics/table_geometry.h"
#include "play/play_control.h"
#include "recording_renderer.h"
#include "referee/match_state.h"
#include "referee/racks.h"
#include "render/balls.h"
#include "render/clipper.h"
#include "render/cue_model.h"
#include "render/cue_mesh.h"
#include "render/draw_list.h"
#include "render/scene_options.h"
#include "render/scene_file.h"
#include "render/scene_post_load.h"
#include "render/rail_order.h"
#include "render/render_objects.h"
#include "render/view.h"

namespace {

constexpr uint32_t kWidth = 320, kHeight = 240;

// A camera-space polygon of world points, through the clipper.
void WorldQuad(std::initializer_list<Vec3> points, uint32_t colour) {
  // Room for eight points, so a caller must not pass more.
  DrawVertex v[8];
  int n = 0;
  for (const Vec3& p : points) {
    // ViewTransformPoint takes its input from this shared field, so it has to be set again for
    // each point before the call.
    ViewState.relPoint = VecSub(p, ViewState.position);
    Vec3 c;
    ViewTransformPoint(c);
    v[n] = {static_cast<float>(c.x), static_cast<float>(c.y), static_cast<float>(c.z), 0, 0, 0, 0, nullptr};
    DrawClassifyVertex(v[n]);
    ++n;
  }
  DrawPolyFlatIndexed(v, n, colour);
}

// Draws the rectangle in both windings, so it shows from above and below whichever winding the
// clipper keeps.
void DrawBoth(uint32_t colour, double x0, double x1, double y, double z0, double z1) {
  WorldQuad({{x0, y, z0}, {x1, y, z0}, {x1, y, z1}, {x0, y, z1}}, colour);
  WorldQuad({{x0, y, z1}, {x1, y, z1}, {x1, y, z0}, {x0, y, z0}}, colour);
}

// Each ball recorded into its own decoration list, as the balls are.
void DrawBalls() {
  for (int b = 0; b < 16; ++b) {
    const Vec3& p = TableBalls[b].pos;
    // A skipped ball leaves its decoration list as it was, because the write pointer has not yet
    // moved there.
    if (TableBalls[b].state == kBallOffTable) continue;
    DrawListSetWritePtr(DrawListDecorationList(b));
    WorldQuad({{p.x - 1, p.y - 1, p.z}, {p.x + 1, p.y - 1, p.z}, {p.x + 1, p.y + 1, p.z}, {p.x - 1, p.y + 1, p.z}},
              static_cast<uint32_t>(60 + b));
    DrawListEnd();
  }
}

// A small room and table in the walk's order: floor, the flying balls' segment end, the table bed and its
// overlays, the rails and balls, the high flying balls' end, a lamp.
void FakeTree() {
  // Y grows downward: the floor is at 26, the table bed at 1.0 and the lamp at -60, while cameras
  // above the table have negative y.
  DrawBoth(20, -130, 130, 26, -130, 130);
  // The end calls cut the recording into segments, so their place between the drawing steps is
  // part of what the replay depends on.
  DrawListEnd();
  DrawBoth(30, -25, 25, 1.0, -47, 47);
  SceneDrawOverlays();
  DrawBoth(40, -23, 23, 0.99, -45, 45);
  // No cue is asked for here, so the callback's balls are the node's content.
  SceneDrawBallsNode(DrawBalls, false, 0);
  DrawListEnd();
  DrawBoth(50, -10, 10, -60, -10, 10);
}

// SetUp chooses no colour depth, so each test calls Start before it draws.
class Frames : public DisplayTest {
 protected:
  void SetUp() override {
    DisplayTest::SetUp();
    DxWindowSetClientRect(kDxMainWindow, {0, 0, static_cast<int32_t>(kWidth), static_cast<int32_t>(kHeight)});
    RndDriver = RndDriverState{};
    BindSoftRenderer();
    DrawListInit();
    SceneFrame.fullRedraw = true;
    SceneFrame.parts = {};
    SceneFrame.parts.drawTree = FakeTree;
    SceneFrame.parts.railsAndBalls = DrawBalls;
    // A square two units wide, shifted half a unit toward +x and +z from the ball, and lying just
    // above the cloth at 0.99.
    SceneFrame.parts.ballShadow = [](int b) {
      const Vec3& p = TableBalls[b].pos;
      if (TableBalls[b].state != kBallOffTable) DrawBoth(9, p.x - 0.5, p.x + 1.5, 0.98, p.z - 0.5, p.z + 1.5);
    };
    SceneOptions = SceneOptionsState{};
    SceneOptions.drawWholeRoom = true;
    PlayControl.cueVisible = 0;
    AppActive = 1;
    for (auto& b : TableBalls) b = TableBall{};
    // Four balls in a slanting row, from (-6, 10) to (6, 1) in x and z, three units nearer in z at
    // each step.
    for (int b = 0; b < 4; ++b) {
      TableBalls[b].pos = {-6.0 + 4 * b, 0, 10.0 - 3 * b};
      TableBalls[b].state = kBallStopped;
    }
  }
  void TearDown() override {
    DrawListFree();
    RndDriver = RndDriverState{};
    SceneFrame.parts = {};
    DisplayTest::TearDown();
  }
  // A windowed game on a desktop of the given depth.
  void Start(uint32_t bitsPerPixel) {
    DDTerm();
    ResetAll();
    // Set again because the reset above comes after the size given in SetUp.
    DxWindowSetClientRect(kDxMainWindow, {0, 0, static_cast<int32_t>(kWidth), static_cast<int32_t>(kHeight)});
    DxDisplay.desktop.bitsPerPixel = bitsPerPixel;
    RndDriver.entry.DrvInit(nullptr, 0, nullptr, nullptr, bitsPerPixel);
    StartMode(false, kWidth, kHeight, bitsPerPixel);
    // Red alone makes every entry different. Entry 40 is (40, 215, 24), as 280 & 255 is 24.
    for (int i = 0; i < 256; ++i)
      GamePalette[i] = {static_cast<uint8_t>(i), static_cast<uint8_t>(255 - i), static_cast<uint8_t>((i * 7) & 255)};
    DDSetPaletteRange(0, 256, GamePalette.data());
    RndCallSetPrimaryPalette(ColorLookup);
    // The game view between the status panel's bands, and the projection centred on it.
    ASSERT_TRUE(GfxGetSurface(1, 1));
    GfxReleaseSurface();
    ViewState.projCentreX = Gfx.viewRect.width / 2;
    ViewState.projCentreY = Gfx.viewRect.height / 2;
    // The focal length follows the view's width: 768 for a view 320 pixels wide, and in proportion
    // for others.
    ViewState.focal = Gfx.viewRect.width * 768.0 / 320.0;
  }
  static void Camera(const Vec3& position, const Vec3& lookAt) {
    Vec3 view = VecSub(lookAt, position);
    VecNormalize(view);
    // The view direction turned a quarter turn in the horizontal plane: looking along +z gives +x.
    // Looking straight down would leave a zero vector, which the small z offsets of the overhead
    // cameras in the redraw and hit tests avoid.
    Vec3 right{view.z, 0, -view.x};
    VecNormalize(right);
    Vec3 up;
    VecCross(view, right, up);
    ViewState.position = position;
    ViewState.view = view;
    ViewState.right = right;
    ViewState.up = up;
  }
  // The game view of the back buffer (the status panel's bands lie outside it).
  GoldenFrame Picture() {
    const GfxRect& v = Gfx.viewRect;
    GoldenFrame frame(static_cast<uint32_t>(v.width), static_cast<uint32_t>(v.height), PixelFormat.bitsPerPixel);
    DDSurfaceDesc desc;
    EXPECT_EQ(DxLock(BackBuffer, &desc, DDLOCK_WAIT), DD_OK);
    const uint32_t bytesPerPixel = frame.bitsPerPixel > 8 ? 2 : 1;
    // Copied row by row, since the surface's pitch need not match the frame's and the view starts
    // v.x pixels and v.y rows into the surface.
    for (uint32_t y = 0; y < frame.height; ++y)
      std::memcpy(frame.bits() + y * frame.pitch,
                  static_cast<uint8_t*>(desc.surface) + (y + v.y) * desc.pitch + v.x * bytesPerPixel,
                  frame.width * bytesPerPixel);
    DxUnlock(BackBuffer);
    return frame;
  }
};

TEST_F(Frames, APartialRedrawRightAfterAFullOneGivesTheSamePixels) {
  const struct {
    Vec3 position, lookAt;
  } cameras[] = {{{0, -80, -160}, {0, 0, 0}}, {{30, -12, 40}, {-5, 0, 5}}, {{-10, -0.2, -60}, {0, 0, 0}},
                 {{0, -80, 0.5}, {0, 0, 0}}};
  for (uint32_t depth : {8u, 16u}) {
    Start(depth);
    for (const auto& c : cameras) {
      Camera(c.position, c.lookAt);
      Paint(BackBuffer, 0);
      SceneFrame.fullRedraw = true;
      SceneRenderFrame();
      EXPECT_FALSE(SceneFrame.fullRedraw);
      EXPECT_TRUE(SceneFrame.overlaysReached);
      const GoldenFrame full = Picture();
      // Wiping the buffer keeps the full frame's pixels from passing as the partial redraw's.
      Paint(BackBuffer, 0);
      SceneRenderFrame();
      const GoldenFrame partial = Picture();
      EXPECT_EQ(partial.bytes, full.bytes) << depth << " bits, camera " << c.position.x << "," << c.position.y;
      // Two blank pictures would also be equal, so the full one must differ from an untouched
      // frame.
      EXPECT_NE(full.Checksum(), GoldenFrame(full.width, full.height, depth).Checksum());
    }
  }
}

TEST_F(Frames, FramesArePinnedAtEachDepth) {
  const uint64_t pins[2] = {12461137368504485073ull, 7974831108530159626ull};
  int i = 0;
  for (uint32_t depth : {8u, 16u}) {
    Start(depth);
    Paint(BackBuffer, 0);
    Camera({30, -12, 40}, {-5, 0, 5});
    SceneFrame.fullRedraw = true;
    SceneRenderFrame();
    const GoldenFrame frame = Picture();
    frame.Write("frame_" + std::to_string(depth));
    EXPECT_EQ(frame.Checksum(), pins[i++]) << depth;
  }
}

TEST_F(Frames, AnInactiveWindowGetsNothingAndAFailedLockStillRestoresTheShownBalls) {
  Start(8);
  const uint32_t locks = DxCallCount(DxOp::Lock), blts = DxCallCount(DxOp::Blt);
  AppActive = 0;
  SceneRenderFrame();
  EXPECT_EQ(DxCallCount(DxOp::Lock), locks);
  EXPECT_EQ(DxCallCount(DxOp::Blt), blts);
  AppActive = 1;
  static int shown, restored;
  shown = restored = 0;
  // Answers true on every call, telling the frame that the balls were swapped and have to be
  // restored.
  SceneFrame.parts.showRealState = [] { return ++shown > 0; };
  SceneFrame.parts.restoreThinkState = [] { ++restored; };
  DxScriptAnswer(DxOp::Lock, DDERR_GENERIC);
  SceneRenderFrame();
  EXPECT_EQ(shown, 1);
  EXPECT_EQ(restored, 1);
  // A frame that gives up at the lock must not leave the recorder on, or later drawing would go
  // into a list.
  EXPECT_EQ(DrawList.recording, 0u);
  // The scripted failure is used up, so this frame takes the normal path and must restore once
  // more.
  SceneRenderFrame();
  EXPECT_EQ(restored, 2);
}

TEST_F(Frames, TheViewIsClearedOnlyWhenTheRoomDoesNotCoverIt) {
  Start(8);
  const struct {
    bool background;
    Vec3 camera;
    bool cleared;
  } cases[] = {{true, {0, -40, -90}, false}, {false, {0, -40, -90}, true}, {true, {130, -40, 0}, false},
               {true, {130.01, -40, 0}, true}, {true, {0, -117.5, 0}, true}, {true, {0, 27, 0}, true}};
  for (const auto& c : cases) {
    SceneOptions.drawWholeRoom = c.background;
    Camera(c.camera, {0, 0, 0});
    // In the second case the view is cleared because of the option and not the camera, so the
    // camera test must still answer false. The bound is inclusive: x = 130 is inside and 130.01
    // outside.
    EXPECT_EQ(SceneCameraOutsideRoom(), c.cleared && c.background);
    Paint(BackBuffer, 77);
    // With nothing drawn by the tree, the corner pixel keeps the painted 77 unless the frame was
    // cleared.
    SceneFrame.parts.drawTree = [] {};
    SceneFrame.fullRedraw = true;
    SceneRenderFrame();
    const GoldenFrame picture = Picture();
    EXPECT_EQ(picture.At(0, 0) == 77, !c.cleared) << c.camera.x << "," << c.camera.y;
  }
}

TEST_F(Frames, RepaintingDoesNotPresent) {
  Start(8);
  Camera({0, -40, -90}, {0, 0, 0});
  const uint32_t blts = DxCallCount(DxOp::Blt);
  SceneRepaintFrame();
  EXPECT_EQ(DxCallCount(DxOp::Blt), blts);
  // A repaint uses up the full redraw request just as a presented frame does.
  EXPECT_FALSE(SceneFrame.fullRedraw);
}

TEST_F(Frames, HitTestFindsBallsAndPockets) {
  Start(8);
  Camera({0, -120, 0.01}, {0, 0, 0});
  SceneFrame.fullRedraw = true;
  SceneRenderFrame();
  ViewState.relPoint = VecSub(TableBalls[2].pos, ViewState.position);
  Vec3 c;
  ViewTransformPoint(c);
  const ViewPixel p = ViewProjectToPixel({c.x, c.y + ViewState.up.y * 0, c.z});
  EXPECT_EQ(SceneHitTestBallOrPocket(p.x, p.y), 2);
  // No frame is rendered after the move, so the hit test has to work from the current position and
  // not from what was last drawn.
  TableBalls[2].pos.x = 100.0;  // off the table
  EXPECT_NE(SceneHitTestBallOrPocket(p.x, p.y), 2);
  ViewState.relPoint = VecSub(Vec3{24.46875, 0, 0}, ViewState.position);
  ViewTransformPoint(c);
  const ViewPixel q = ViewProjectToPixel(c);
  // Answers 0 to 15 are balls, pockets follow from 16, and -1 means neither. This point is at
  // pocket 5, in the middle of a long side.
  EXPECT_EQ(SceneHitTestBallOrPocket(q.x, q.y), 16 + 5);
  EXPECT_EQ(SceneHitTestBallOrPocket(-500, -500), -1);
}

// The generated room from the play camera behind the head string: walked once, then replayed.
TEST_F(Frames, TheGeneratedRoomReplaysAsItWasDrawn) {
  SceneFrame.parts.drawTree = SceneDrawTree;
  SceneFrame.parts.railsAndBalls = SceneDrawRailsAndBalls;
  for (const auto& [depth, file] : {std::pair{8u, "backroom_8.scn"}, std::pair{16u, "backroom_16.scn"}}) {
    Start(depth);
    ASSERT_EQ(SceneReadFile(std::filesystem::path(ZANDREL_DATA_DIR) / file, depth), kSceneOk) << file;
    ScenePostLoadPasses();
    // Start handed the lookup over before the scene was read, so the renderer is given it again
    // after the load.
    RndCallSetPrimaryPalette(ColorLookup);
    // Puts a point 0.55 radians off the view axis at the edge of the view. A width of 320 gives a
    // focal length of about 261.
    ViewState.focal = Gfx.viewRect.width * 0.5 / std::tan(0.55);
    Camera({0, -14, -62}, {0, 0, 10});
    SceneWalk.sceneChanged = 1;
    Paint(BackBuffer, 0);
    SceneFrame.fullRedraw = true;
    SceneRenderFrame();
    GoldenFrame full = Picture();
    const auto* rgb = reinterpret_cast<const uint8_t*>(GamePalette.data());
    // 256 entries of three bytes, attached so that the written 8-bit picture has its colours.
    full.palette.assign(rgb, rgb + 768);
    full.Write("play_camera_" + std::to_string(depth));
    Paint(BackBuffer, 0);
    SceneRenderFrame();
    EXPECT_EQ(Picture().bytes, full.bytes) << depth;
    EXPECT_GT(RendererCalls.polygons, 40u);
  }
}

// The generated room from the play camera, racked for 8-ball with the cue behind the cue ball, then in the middle
// of a shot with the balls turned: the balls are discs of their colours with their marks, the cue is drawn over
// the cloth behind the cue ball, and a replay draws the frame the walk drew.
TEST_F(Frames, TheTableFromThePlayCameraShowsTheBallsAndTheCue) {
  SceneFrame.parts.drawTree = SceneDrawTree;
  SceneFrame.parts.railsAndBalls = SceneDrawRailsAndBalls;
  SceneFrame.parts.ballShadow = ShadowDrawBall;
  SceneSetDrawBallMode(0);
  // Gives the pixel of a world point under the current camera. It overwrites the shared relPoint,
  // so call it between frames.
  const auto project = [](const Vec3& world) {
    ViewState.relPoint = VecSub(world, ViewState.position);
    Vec3 c;
    ViewTransformPoint(c);
    return ViewProjectToPixel(c);
  };
  for (const auto& [depth, file] : {std::pair{8u, "backroom_8.scn"}, std::pair{16u, "backroom_16.scn"}}) {
    Start(depth);
    ASSERT_EQ(SceneReadFile(std::filesystem::path(ZANDREL_DATA_DIR) / file, depth), kSceneOk) << file;
    ScenePostLoadPasses();
    RndCallSetPrimaryPalette(ColorLookup);
    TableSceneReset();  // the ball meshes, the shadows' circle, the cue model
    SceneSetTexCoords();
    ViewState.focal = Gfx.viewRect.width * 0.5 / std::tan(0.55);
    RefRackForGameType(kRefEightBall);
    for (int b = 1; b < 16; ++b) {  // a rack is not laid out with every number facing up
      // The squares of sine and cosine add up to one, so each orientation keeps unit length.
      const double a = 0.7 * b;
      TableBalls[b].orient = {std::cos(a), 0.0, std::sin(a), 0.0};
    }
    TableBalls[0].pos = {0, 0, -22};
    TableBalls[0].state = kBallStopped;
    CueState& cue = RefMatch.game.aim.cue;
    cue = CueState{};
    // Points from the cue ball back toward the camera, which puts the shaft over z = -30 where it
    // is sampled below.
    cue.aimDir = {0, 0, -1};
    cue.elevation = 0.12;
    Camera({0, -14, -62}, {0, 0, 10});
    // Marks the scene changed and asks for a full redraw, so each call walks the tree afresh. A
    // bare SceneRenderFrame after it tests the replay.
    const auto frame = [&](bool cueShown) {
      PlayControl.cueVisible = cueShown ? 1 : 0;
      SceneWalk.sceneChanged = 1;
      Paint(BackBuffer, 0);
      SceneFrame.fullRedraw = true;
      SceneRenderFrame();
      GoldenFrame f = Picture();
      const auto* rgb = reinterpret_cast<const uint8_t*>(GamePalette.data());
      f.palette.assign(rgb, rgb + 768);
      return f;
    };
    const GoldenFrame bare = frame(false);
    const GoldenFrame racked = frame(true);
    racked.Write("racked_" + std::to_string(depth));
    // The bare and racked frames differ only in the cue, and this pin covers the cue, rack and
    // room together.
    EXPECT_EQ(racked.Checksum(), depth == 8 ? 7311334337677517365ull : 2317653329208963268ull);
    EXPECT_EQ(RenderObjects.balls.size(), 16u);
    // The one ball's body beside its white circle, in the full shade of its ramp.
    const ViewPixel one = project(TableBalls[1].pos);
    // The pixels covered by one unit at depth 84: about 3.1 in a view 320 wide. The sample is 0.8
    // of that to the right of the ball's centre.
    const double r = Gfx.viewRect.width * 0.5 / std::tan(0.55) / 84.0;
    EXPECT_EQ(racked.At(static_cast<uint32_t>(one.x + 0.8 * r), static_cast<uint32_t>(one.y)),
              ColorLookup[TableBalls[1].colourIndex + 15u] & (depth > 8 ? 0xFFFF : 0xFF));
    // The cue over the cloth between the camera and the cue ball, and nothing of it in the bare frame.
    const ViewPixel shaft = project({0, -1.5, -30});
    const auto sx = static_cast<uint32_t>(shaft.x), sy = static_cast<uint32_t>(shaft.y);
    EXPECT_NE(racked.At(sx, sy), bare.At(sx, sy));
    EXPECT_EQ(racked.At(0, racked.height - 1), bare.At(0, bare.height - 1));

    // Mid-shot: the rack broken, the balls rolled and turned, one in the side pocket's mouth.
    for (int b = 1; b < 16; ++b) {
      TableBall& ball = TableBalls[b];
      // Multiplying by 7 modulo 13 scatters the balls in z while x rises evenly: ball 1 is at
      // (-15.4, 5) and ball 2 at (-12.8, -25).
      ball.pos = {-18.0 + 2.6 * b, 0, -30.0 + 5.0 * ((b * 7) % 13)};
      const double a = 0.4 * b;
      // 0.6 and 0.8 form a unit axis, so the length stays one here too.
      ball.orient = {std::cos(a), std::sin(a) * 0.6, std::sin(a) * 0.8, 0};
    }
    TableBalls[5].pos = {23.0, 0, 0};
    TableBalls[0].pos = {-4, 0, -10};
    cue.aimDir = {0.3, 0, -0.95};
    const GoldenFrame mid = frame(true);
    mid.Write("mid_shot_" + std::to_string(depth));
    EXPECT_EQ(mid.Checksum(), depth == 8 ? 16702411744222004742ull : 2614036795914402492ull);
    Paint(BackBuffer, 0);
    SceneRenderFrame();
    EXPECT_EQ(Picture().bytes, mid.bytes) << depth;

    // Balls at rest have their marks replayed from their own lists; a ball that changed is drawn anew.
    for (TableBall& ball : TableBalls) ball.changed = 0;
    // Taken after the flags are cleared, so that the full frame and its replay both show balls at
    // rest.
    const GoldenFrame still = frame(true);
    Paint(BackBuffer, 0);
    SceneRenderFrame();
    EXPECT_EQ(Picture().bytes, still.bytes) << depth;
    EXPECT_NE(DrawListDecorationList(9)[0], kDrawListEnd);
    TableBalls[9].orient = {std::cos(1.2), std::sin(1.2), 0, 0};
    // Neither a full redraw nor a scene change is requested, so this flag is what has to bring the
    // turned ball into the picture.
    TableBalls[9].changed = 1;
    Paint(BackBuffer, 0);
    SceneRenderFrame();
    EXPECT_NE(Picture().bytes, still.bytes) << depth;
  }
  PlayControl.cueVisible = 0;
}

}  // namespace
