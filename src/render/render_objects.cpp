#include "render/render_objects.h"

#include "physics/balls.h"
#include "play/cue_pose.h"
#include "referee/match_state.h"
#include "render/balls.h"
#include "render/cue_mesh.h"
#include "render/draw_list.h"
#include "render/frame.h"
#include "render/scene_walk.h"
#include "render/shadows.h"
#include "render/view.h"

#include <algorithm>
#include <cmath>

RenderObjectsState RenderObjects;

namespace {

constexpr double kRailTop = -0.36283874511719;

double Depth(const Vec3& p) { return VecDot(VecSub(p, ViewState.position), ViewState.view); }

Vec3 ToCamera(const Vec3& world) {
  ViewState.relPoint = VecSub(world, ViewState.position);
  Vec3 c;
  ViewTransformPoint(c);
  return c;
}

// The cue's frame: model (x, y, z) turned by the elevation and the aim; z runs from the tip to the butt.
struct CueTurn {
  double ax, az, ce, se;
  Vec3 Apply(const Vec3& m) const {
    const double a = m.z * ce + m.y * se;
    return {a * ax + m.x * az, m.y * ce - m.z * se, a * az - m.x * ax};
  }
};

}  // namespace

void SceneCuePlace() {
  const CueState& cue = RefMatch.game.aim.cue;
  Vec3 aim{cue.aimDir.x, 0.0, cue.aimDir.z};
  VecNormalizeXZ(aim);
  const CueTurn turn{aim.x, aim.z, std::cos(cue.elevation), std::sin(cue.elevation)};
  const Vec3& ball = TableBalls[0].pos;
  const Vec3 shift{cue.englishSide, cue.englishVertical, cue.drawBack};
  const auto& model = SceneCueModel();
  SceneCue.positions.resize(kCueModelVertices);
  for (int i = 0; i < kCueModelVertices; ++i) SceneCue.positions[i] = VecAdd(ball, turn.Apply(VecAdd(model[i], shift)));
  for (int g = 0; g < kCueGroups; ++g) SceneCue.normals[g] = turn.Apply(SceneCue.modelNormals[g]);
  RenderObjects.tip = VecAdd(ball, turn.Apply(shift));
  RenderObjects.butt = VecAdd(ball, turn.Apply(VecAdd(shift, Vec3{0, 0, kCueLength})));
  SceneCueReset();

  // The cue ball's marked point faces the contact point.
  const double s = cue.englishSide, v = cue.englishVertical;
  const double k = std::sqrt(std::max(0.0, 1.0 - s * s - v * v));
  const double d = v * turn.se + k * turn.ce;
  const Vec3 c{d * aim.x + s * aim.z, v * turn.ce - k * turn.se, d * aim.z - s * aim.x};
  const double q0 = (1 - c.z) / (std::sqrt(c.x * c.x + c.y * c.y + (c.z - 1) * (c.z - 1)) + 1.5e-5);
  const double k2 = std::sqrt(std::max(0.0, 1.0 - q0 * q0)), m = std::hypot(c.x, c.y);
  TableBalls[0].orient = m != 0 ? Quat{q0, k2 * c.y / m, -k2 * c.x / m, 0} : Quat{q0, k2, 0, 0};
  TableBalls[0].changed = 1;
}

bool SceneBallHiddenByTable(const Vec3& p) {
  return std::abs(p.x) >= 24.88671875 && std::abs(p.z) >= 47.10546875 && p.y >= -1.36283874511719;
}

void SceneCollectRenderObjects(bool cueShown) {
  RenderObjectsState& r = RenderObjects;
  r.cueShown = cueShown;
  r.samples.clear();
  r.balls.clear();
  if (cueShown) {
    r.tipDepth = Depth(r.tip);
    r.buttDepth = Depth(r.butt);
    r.tipDeeper = r.tipDepth > r.buttDepth;
    const Vec3& far = r.tipDeeper ? r.tip : r.butt;
    const Vec3& nearEnd = r.tipDeeper ? r.butt : r.tip;
    const double farDepth = r.tipDeeper ? r.tipDepth : r.buttDepth, nearDepth = r.tipDeeper ? r.buttDepth : r.tipDepth;
    for (int k = 0; k < kCueSamples; ++k) {
      const double t = (2.0 * k) / 62.0;
      r.samples.push_back({0, -1 - k, farDepth + t * (nearDepth - farDepth),
                           VecAdd(far, VecScale(VecSub(nearEnd, far), (2.0 * k + (r.tipDeeper ? 1 : -1)) / 62.0))});
    }
  }
  const double width = ViewState.width, height = ViewState.height;
  for (int b = 0; b < kBallCount; ++b) {
    const TableBall& ball = TableBalls[b];
    if (ball.state == kBallOffTable) continue;
    const Vec3 q = ToCamera(ball.pos);
    if (q.z < SceneWalk.nearValue || SceneBallHiddenByTable(ball.pos)) continue;
    const ViewPixel centre = ViewProjectToPixel(q);
    const double radius = ViewState.focal / q.z;
    if (centre.x < -radius || centre.y < -radius || centre.x - radius > width || centre.y - radius > height) continue;
    const bool flying = ball.pos.y < kRailTop && !(std::abs(ball.pos.x) < 21.21875 && std::abs(ball.pos.z) < 43.4375);
    r.balls.push_back({static_cast<uint8_t>(kRenderBall | (flying ? kRenderFlying : 0)), b, Depth(ball.pos), ball.pos});
  }
  SceneCueCutsReset();
}

void SceneSortRenderObjects() {
  RenderObjectsState& r = RenderObjects;
  SceneCueReset();
  r.list = r.samples;
  // A cut at sample k: the plane through its place on the axis, across the cue, its normal toward the near end.
  Vec3 towardNear;
  if (r.cueShown) {
    const Vec3 a = ToCamera(r.tip), b = ToCamera(r.butt);
    towardNear = r.tipDeeper ? VecSub(b, a) : VecSub(a, b);
    VecNormalize(towardNear);
  }
  const Vec3 farCam = ToCamera(r.tipDeeper ? r.tip : r.butt), nearCam = ToCamera(r.tipDeeper ? r.butt : r.tip);
  for (const RenderObject& ball : r.balls) {
    // Far to near; a ball not nearer than an entry goes before it.
    const auto at = std::lower_bound(r.list.begin(), r.list.end(), ball.depth,
                                     [](const RenderObject& e, double depth) { return e.depth > depth; });
    const size_t i = static_cast<size_t>(at - r.list.begin());
    if (i > 0 && r.list[i - 1].index < 0 && (r.list[i - 1].flags & 3) == 0) {
      RenderObject& sample = r.list[i - 1];
      const int k = -1 - sample.index;
      const Vec3 p = VecAdd(farCam, VecScale(VecSub(nearCam, farCam), k / 31.0));
      SceneCueAddCut(-sample.depth, towardNear, -VecDot(towardNear, p));
      sample.flags = kRenderCue;
    }
    r.list.insert(r.list.begin() + static_cast<std::ptrdiff_t>(i), ball);
  }
  // The slab nearer than the last cut is drawn at the near end.
  for (RenderObject& e : r.list)
    if (e.index == -kCueSamples && (e.flags & 3) == 0) e.flags = kRenderCue;
}

void SceneDrawRenderObject(const RenderObject& object) {
  switch (object.flags & 3) {
    case kRenderBall:
      SceneFrame.cueDrawn = false;
      SceneDrawBall(object.index);
      break;
    case kRenderCue:
      if (!RenderObjects.cueShown || SceneFrame.cueDrawn) break;
      DrawListSuspend();
      SceneCueDrawSegment();
      DrawListResume();
      break;
    default: break;
  }
}

void SceneDrawRenderObjects() {
  for (const RenderObject& object : RenderObjects.list)
    if (!(object.flags & kRenderFlying)) SceneDrawRenderObject(object);
}

void SceneDrawFlyingBalls() {
  DrawListSuspend();
  for (const RenderObject& object : RenderObjects.list)
    if (object.flags & kRenderFlying) {
      if (ViewState.position.y >= kRailTop) {
        SceneDrawBall(object.index);
        ShadowDrawFlying(object.index);
      } else {
        ShadowDrawFlying(object.index);
        SceneDrawBall(object.index);
      }
    }
  DrawListResume();
}
