// The order in which the renderer interleaves the cushions with the balls and the cue's pieces, checked against a
// depth buffer: the back room with balls where order matters is painted once in the renderer's order (the tree,
// and at the rails-and-balls node the interleave it computes) and once depth-tested per pixel. Where a ball or
// the cue shows in one picture and not the other, something was drawn in the wrong order. The cue crosses a
// cushion here, never a pocket: the pieces among a pocket's walls are the walk's and are not painted.
#include "render/rail_order.h"

#include "physics/balls.h"
#include "physics/table_geometry.h"
#include "play/cue_pose.h"
#include "reference_raster.h"
#include "referee/match_state.h"
#include "render/cue_mesh.h"
#include "render/render_objects.h"
#include "render/scene_options.h"
#include "render/scene_post_load.h"
#include "render/scene_walk.h"
#include "render/view.h"
#include "room_model.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <utility>
#include <vector>

namespace {

constexpr int kWidth = 320, kHeight = 240;
constexpr double kRailTop = -0.36283874511719;

// The moving parts' colours: the balls by number, the cue's pieces; no colour of the room's.
std::array<uint8_t, 3> BallColour(int ball) { return {255, static_cast<uint8_t>(8 + 15 * ball), 1}; }
std::array<uint8_t, 3> CueColour(int piece) { return {static_cast<uint8_t>(piece), 255, 255}; }
bool Moving(const std::array<uint8_t, 3>& c) { return (c[0] == 255 && c[2] == 1) || (c[1] == 255 && c[2] == 255); }

Vec3 CameraSpace(const Vec3& world) {
  const Vec3 d = VecSub(world, ViewState.position);
  return {VecDot(ViewState.right, d), VecDot(ViewState.up, d), VecDot(ViewState.view, d)};
}

// The part of a polygon with keep(p) >= 0, keep affine in the position.
template <typename Keep>
std::vector<Vec3> ClipTo(const std::vector<Vec3>& in, Keep keep) {
  std::vector<Vec3> out;
  for (size_t i = 0; i < in.size(); ++i) {
    const Vec3& a = in[i];
    const Vec3& b = in[(i + 1) % in.size()];
    const double da = keep(a), db = keep(b);
    if (da >= 0) out.push_back(a);
    if ((da >= 0) != (db >= 0)) out.push_back(VecAdd(a, VecScale(VecSub(b, a), da / (da - db))));
  }
  return out;
}

struct Painter {
  RefPainter& ref;
  size_t segment = 0;  // the cue's next slab between two cuts

  void Ball(int b) {
    const Vec3& c = TableBalls[b].pos;
    constexpr int kRings = 12, kSectors = 24;
    const auto at = [&](int ring, int sector) {
      const double a = 3.14159265358979 * ring / kRings, s = 6.28318530717959 * sector / kSectors;
      return Vec3{c.x + std::sin(a) * std::cos(s), c.y + std::cos(a), c.z + std::sin(a) * std::sin(s)};
    };
    for (int r = 0; r < kRings; ++r)
      for (int s = 0; s < kSectors; ++s) {
        std::vector<Vec3> quad{at(r, s), at(r + 1, s), at(r + 1, s + 1), at(r, s + 1)};
        Vec3 mid;
        for (const Vec3& p : quad) mid = VecAdd(mid, VecScale(p, 0.25));
        if (VecDot(VecSub(ViewState.position, mid), VecSub(mid, c)) <= 0) continue;  // the far side
        RefFill(ref.img, ref.cam, quad, BallColour(b), ref.depthTest);
      }
  }
  // The faces of the cue's list k that look at the camera, cut to the part where keep >= 0.
  template <typename Keep>
  void Cue(int k, Keep keep) {
    const Vec3 tip = RenderObjects.tip, butt = RenderObjects.butt, axis = VecSub(butt, tip);
    for (const CuePolygon& polygon : SceneCue.lists[k]) {
      std::vector<Vec3> points;
      Vec3 mid;
      for (uint32_t i = 0; i < polygon.count; ++i) {
        points.push_back(SceneCue.positions[polygon.refs[i].index]);
        mid = VecAdd(mid, VecScale(points.back(), 1.0 / polygon.count));
      }
      const double t = VecDot(VecSub(mid, tip), axis) / VecDot(axis, axis);
      Vec3 outward = polygon.group == 6 ? axis : polygon.group == 7 ? VecScale(axis, -1) : VecSub(mid, VecAdd(tip, VecScale(axis, t)));
      if (VecDot(VecSub(ViewState.position, mid), outward) <= 0) continue;
      points = ClipTo(points, keep);
      if (points.size() >= 3) RefFill(ref.img, ref.cam, points, CueColour(k), ref.depthTest);
    }
  }
  void Cue(int k) {
    Cue(k, [](const Vec3&) { return 1.0; });
  }
  // The slab of list 0 the renderer draws for its next cue segment.
  void Segment() {
    const auto& cuts = SceneCue.cuts;
    const size_t s = segment++;
    Cue(0, [&](const Vec3& p) {
      const Vec3 c = CameraSpace(p);
      const auto d = [&](const CueCut& cut) { return VecDot(cut.normal, c) + cut.offset; };
      double keep = 1.0;
      if (s > 0 && s <= cuts.size()) keep = std::min(keep, d(cuts[s - 1]));
      if (s < cuts.size()) keep = std::min(keep, -d(cuts[s]) - 1e-12);
      return keep;
    });
  }
  void Object(const RenderObject& o) {
    if ((o.flags & 3) == kRenderBall) return Ball(o.index);
    if (o.flags & (kRenderFarPart | kRenderFarPartThenSegment)) Cue(7);
    if (!(o.flags & kRenderFarPart)) Segment();
  }
  void RailsAndBalls() {
    for (const RailStep& step : RailOrder.steps) {
      if (step.kind == RailStep::kObject)
        Object(RenderObjects.list[static_cast<size_t>(step.index)]);
      else if (step.kind == RailStep::kCueOverCushion)
        Cue(1);
      else
        ref.Object(*static_cast<const SceneObject*>(TableGeometry.cushions[static_cast<size_t>(step.index)].sceneObject));
    }
  }
  void Flying() {
    for (const RenderObject& o : RenderObjects.list)
      if (o.flags & kRenderFlying) Ball(o.index);
  }
};

struct Scene {
  const char* name;
  Vec3 camera, target;
  std::vector<std::pair<int, Vec3>> balls;
  bool cue = false;
  Vec3 aim{0, 0, -1};
};

class OrderScenes : public testing::Test {
 protected:
  void SetUp() override {
    saved_ = ViewState;
    ASSERT_EQ(SceneReadImage(SceneWriteImage(RoomModelBuild(3)), 16), kSceneOk);
    ScenePostLoadPasses();
    SceneOptions.drawWholeRoom = true;
  }
  void TearDown() override {
    ViewState = saved_;
    for (TableBall& b : TableBalls) b.state = kBallOffTable;
    RenderObjects = RenderObjectsState{};
  }

  // The renderer's order for this frame: the cue placed, the render objects sorted and interleaved.
  static RefCamera Prepare(const Scene& s) {
    for (TableBall& b : TableBalls) b = TableBall{};
    for (const auto& [ball, pos] : s.balls) {
      TableBalls[ball].pos = pos;
      TableBalls[ball].state = kBallStopped;
    }
    const RefCamera cam = RefLookAt(s.camera, s.target, kWidth);
    ViewState.position = s.camera;
    ViewState.right = cam.right;
    ViewState.up = cam.down;
    ViewState.view = cam.view;
    ViewState.focal = cam.focal;
    ViewState.width = kWidth;
    ViewState.height = kHeight;
    ViewState.projCentreX = kWidth / 2;
    ViewState.projCentreY = kHeight / 2;
    SceneUpdateRailDistances();
    CueState& cue = RefMatch.game.aim.cue;
    cue = CueState{};
    cue.aimDir = s.aim;
    cue.elevation = 0.08;
    if (s.cue) SceneCuePlace();
    SceneCollectRenderObjects(s.cue);
    SceneSortRenderObjects();
    SceneOrderRailsAndBalls();
    return cam;
  }

  // Ball and cue pixels that one picture shows and the other does not.
  static int Misordered(const Scene& s) {
    const RefCamera cam = Prepare(s);
    RefImage painted(kWidth, kHeight), depth(kWidth, kHeight);
    RefPainter byOrder{painted, cam, false};
    Painter order{byOrder};
    const bool below = s.camera.y >= kRailTop;
    // The cue beyond a cushion's back line, over the rail, goes where the camera's zone puts it: before or after
    // the rails and balls (codes 0 and 7), or before or after the table (1 and 6).
    const uint32_t code = s.cue ? SceneCueOrderCode(s.camera, 0) : 8;
    const auto beyondRail = [&](uint32_t when) {
      if (code == when) order.Cue(2);
    };
    byOrder.railsAndBalls = [&] {
      beyondRail(0);
      order.RailsAndBalls();
      beyondRail(7);
    };
    byOrder.beforeTableRoot = [&] {
      if (below) order.Flying();
      beyondRail(1);
    };
    byOrder.afterTableRoot = [&] {
      beyondRail(6);
      if (!below) order.Flying();
    };
    byOrder.Walk(SceneRef{SceneFile.nodes, nullptr});

    RefPainter byDepth{depth, cam, true};
    byDepth.Walk(SceneRef{SceneFile.nodes, nullptr});
    Painter all{byDepth};
    for (const RenderObject& o : RenderObjects.list)
      if ((o.flags & 3) == kRenderBall) all.Ball(o.index);
    if (s.cue) {
      EXPECT_TRUE(RenderObjects.crossing) << s.name;
      EXPECT_EQ(SceneWalk.cuePocket, 0) << s.name;
      for (int k : {0, 1, 2, 7}) all.Cue(k);
    }

    int differ = 0, shown = 0;
    for (size_t i = 0; i < painted.pixels.size(); ++i) {
      const bool moving = Moving(painted.pixels[i]) || Moving(depth.pixels[i]);
      shown += Moving(depth.pixels[i]);
      differ += moving && painted.pixels[i] != depth.pixels[i];
    }
    EXPECT_GT(shown, 0) << s.name << ": nothing of the moving parts in view";
    if (const char* out = std::getenv("ZANDREL_WRITE_IMAGES"); out && *out) {
      std::filesystem::create_directories(out);
      painted.WriteBmp(std::filesystem::path(out) / (std::string("order_") + s.name + ".bmp"));
      depth.WriteBmp(std::filesystem::path(out) / (std::string("order_") + s.name + "_depth.bmp"));
    }
    return differ;
  }
  ViewStateRecord saved_;
};

TEST_F(OrderScenes, BallsAndTheCueWhereOrderMatters) {
  const std::vector<std::pair<int, Vec3>> againstEachCushion = {
      {1, {0, 0, -43.4375}},      {2, {-21.21875, 0, -20}}, {3, {21.21875, 0, -25}},
      {4, {-21.21875, 0, 20}},    {5, {0, 0, 43.4375}},     {6, {21.21875, 0, 25}}};
  const std::vector<std::pair<int, Vec3>> inPocketMouths = {
      {1, {23.0, 0, 0}}, {2, {-23.0, 0, 0.5}}, {3, {-22.4, 0, -44.6}}, {4, {22.4, 0, 44.6}}};
  const Scene scenes[] = {
      {"cushions_play", {0, -14, -62}, {0, 0, 10}, againstEachCushion},
      {"cushions_low_end", {0, -3, -58}, {0, 0, 0}, againstEachCushion},
      {"cushions_beyond_side", {40, -2.5, 5}, {0, 0, 0}, againstEachCushion},
      {"cushions_beyond_corner", {-36, -9, 60}, {0, 0, 0}, againstEachCushion},
      {"pocket_mouths_end", {0, -10, -64}, {0, 0, 0}, inPocketMouths},
      {"pocket_mouths_beyond_side", {40, -5, -10}, {0, 0, 0}, inPocketMouths},
      {"pocket_mouths_beyond_corner", {34, -4, 58}, {0, 0, 0}, inPocketMouths},
      {"behind_the_rail_low", {-31, -0.9, 8}, {0, 0, 0}, {{1, {-20, 0, 5}}, {2, {-15, 0, 0}}, {3, {10, 0, -10}}}},
      {"touching", {8, -6, -20}, {0, 0, 0},
       {{1, {0, 0, 0}}, {2, {2, 0, 0}}, {3, {1, 0, 1.7320508}}, {4, {1, 0, -1.7320508}}, {5, {3, 0, 1.7320508}}}},
      {"in_the_air", {0, -14, -62}, {0, 0, 10}, {{1, {0, -4, 0}}, {2, {23.5, -3, 10}}, {3, {2, 0, 1}}}},
      {"in_the_air_low", {36, -0.2, 14}, {0, 0, 8}, {{1, {0, -4, 0}}, {2, {23.5, -3, 10}}, {3, {2, 0, 1}}}},
      {"cue_over_the_end_cushion", {14, -10, -16}, {0, 0, -40}, {{0, {0, 0, -38}}, {1, {4, 0, -30}}}, true},
      {"cue_over_the_end_cushion_beyond", {10, -8, -72}, {0, 0, -30}, {{0, {0, 0, -38}}, {1, {1.5, 0, -44}}}, true},
      {"cue_over_a_side_cushion", {-10, -9, -20}, {20, 0, 10}, {{0, {17, 0, 10}}, {1, {10, 0, 12}}}, true, {1, 0, 0}},
      {"cue_over_a_side_cushion_low", {33, -0.2, -8}, {10, 0, 10}, {{0, {17, 0, 10}}, {1, {19, 0, 13}}}, true,
       {1, 0, 0}},
      {"cue_over_a_side_cushion_beyond", {40, -12, 30}, {10, 0, 8}, {{0, {17, 0, 10}}, {1, {10, 0, 12}}}, true,
       {1, 0, 0}},
  };
  // A few pixels may differ where the cue's tip meets the cue ball's facets.
  for (const Scene& s : scenes) EXPECT_LE(Misordered(s), 12) << s.name;
}

}  // namespace
