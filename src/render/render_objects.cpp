/*
 * Builds the far-to-near list of balls and cue pieces for a frame and draws it. SceneCuePlace puts
 * the cue in the world, SceneCollectRenderObjects turns it and the visible balls into entries with
 * a depth, and SceneSortRenderObjects merges them and decides which cue samples draw; they must
 * run in that order, as each reads what the one before left in RenderObjects. Balls over the rails
 * stay in the list with a flag and are drawn by a pass of their own.
 */
#include "render/render_objects.h"

#include "physics/balls.h"
#include "physics/table_geometry.h"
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

// Up is negative y, so a ball higher than the rail has a y below this value.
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
  // ax and az are the unit aim in the table plane, ce and se the cosine and sine of the elevation.
  // With aim (0, 1) and no elevation a model point comes out unchanged.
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
  // The english and draw-back shift is added in model space, so it turns with the cue; the normals
  // below are directions and take neither shift nor ball position.
  for (int i = 0; i < kCueModelVertices; ++i) SceneCue.positions[i] = VecAdd(ball, turn.Apply(VecAdd(model[i], shift)));
  for (int g = 0; g < kCueGroups; ++g) SceneCue.normals[g] = turn.Apply(SceneCue.modelNormals[g]);
  RenderObjects.tip = VecAdd(ball, turn.Apply(shift));
  RenderObjects.butt = VecAdd(ball, turn.Apply(VecAdd(shift, Vec3{0, 0, kCueLength})));
  SceneCueReset();

  // The cue ball's marked point faces the contact point.
  const double s = cue.englishSide, v = cue.englishVertical;
  // On a ball of radius 1 the contact point is (s, v, k) in the cue's frame: s 0.6 and v 0 give k
  // 0.8. The max holds the root at zero for offsets outside the ball.
  const double k = std::sqrt(std::max(0.0, 1.0 - s * s - v * v));
  const double d = v * turn.se + k * turn.ce;
  const Vec3 c{d * aim.x + s * aim.z, v * turn.ce - k * turn.se, d * aim.z - s * aim.x};
  // q0 is the cosine of half the angle from -z to c: c = (0, 0, -1) gives nearly 1, no turn, and c
  // = (1, 0, 0) gives 0.707, a quarter turn. The small constant keeps the divisor above zero at c
  // = (0, 0, 1), where m is 0 and the x axis serves for a half turn.
  const double q0 = (1 - c.z) / (std::sqrt(c.x * c.x + c.y * c.y + (c.z - 1) * (c.z - 1)) + 1.5e-5);
  const double k2 = std::sqrt(std::max(0.0, 1.0 - q0 * q0)), m = std::hypot(c.x, c.y);
  TableBalls[0].orient = m != 0 ? Quat{q0, k2 * c.y / m, -k2 * c.x / m, 0} : Quat{q0, k2, 0, 0};
  TableBalls[0].changed = 1;
}

bool SceneBallHiddenByTable(const Vec3& p) {
  // All three must hold, so only a ball out past a corner and low enough is hidden; one beyond a
  // single side is not.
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
      // Depth runs from the far end at k 0 to the near end at k 31. The points sit half a step off
      // toward the butt, so with the butt far the first one lies 1/62 of the length past it.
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
    // Pixel radius of a ball of world radius 1: focal 768 at depth 48 gives 16.
    const double radius = ViewState.focal / q.z;
    if (centre.x < -radius || centre.y < -radius || centre.x - radius > width || centre.y - radius > height) continue;
    const bool flying = ball.pos.y < kRailTop && !(std::abs(ball.pos.x) < 21.21875 && std::abs(ball.pos.z) < 43.4375);
    r.balls.push_back({static_cast<uint8_t>(kRenderBall | (flying ? kRenderFlying : 0)), b, Depth(ball.pos), ball.pos});
  }
  SceneCueCutsReset();
}

CueCrossing SceneCueFindCrossing(const Vec3& a, const Vec3& d) {
  CueCrossing c;
  const double dd = d.x * d.x + d.z * d.z;
  // A cue with no length in the table plane skips the pockets, which avoids dividing by zero, and
  // reaches no nose line either. The first pocket close enough to the cue's nearest point wins.
  for (int k = 0; k < 6 && dd > 0; ++k) {
    const Vec3& p = TablePocketCentres[k];
    const double t = std::clamp(((p.x - a.x) * d.x + (p.z - a.z) * d.z) / dd, 0.0, 1.0);
    const double dx = a.x + t * d.x - p.x, dz = a.z + t * d.z - p.z;
    if (dx * dx + dz * dz < TableGeometry.pocketCaptureRadiusSq) {
      c.pocket = k + 1;
      break;
    }
  }
  // The nose line reached first from the tip, within the cue's length.
  const auto reach = [](double from, double along, double nose) {
    // Fraction of the cue at which it meets the nose line ahead of it: from 10, moving 40, a nose
    // at 25 gives 0.375.
    return along != 0 ? ((along > 0 ? nose : -nose) - from) / along : -1.0;
  };
  const double tx = reach(a.x, d.x, kTableSideNose), tz = reach(a.z, d.z, kTableEndNose);
  const bool xReached = tx > 0 && tx <= 1, zReached = tz > 0 && tz <= 1;
  if (!xReached && !zReached) return c;
  const bool side = xReached && (!zReached || tx <= tz);
  const double along = side ? d.x : d.z, sign = along > 0 ? 1.0 : -1.0;
  c.found = true;
  c.axis = side ? 0 : 2;
  c.lineValue = sign * ((side ? kTableSideNose : kTableEndNose) + kTableCushionDepth / 2);
  c.edgeValue = sign * (side ? kTableSideBack : kTableEndBack);
  // Worked out again for the line halfway into the cushion, so it can pass 1 although the nose was
  // reached within the cue; MarkCrossing clamps its sample for that.
  c.t = (c.lineValue - (side ? a.x : a.z)) / along;
  const Vec3 p = VecAdd(a, VecScale(d, c.t));
  const bool right = p.x >= 0;
  if (!side)
    c.halfCushion = (p.z < 0 ? 0 : 8) + (right ? 1 : 0);
  else if (p.z < 0)
    c.halfCushion = (right ? 4 : 2) + (p.z >= -kTableSideNose ? 0 : 1);
  else
    c.halfCushion = (right ? 10 : 6) + (p.z < kTableSideNose ? 0 : 1);
  return c;
}

namespace {

// The samples at the crossing: the one there draws the part beyond the jaw line, the cue's segment over the table
// ends at its neighbour, and only the samples between may cut the cue. The mesh is split at the crossing.
void MarkCrossing(const CueCrossing& c, const Vec3& d, int& runFirst, int& runLast) {
  RenderObjectsState& r = RenderObjects;
  // The list must still hold samples alone, so that s[k] is sample k; the balls are merged in
  // later.
  std::vector<RenderObject>& s = r.list;
  r.crossing = true;
  SceneCue.crossedHalfCushion = c.halfCushion;
  int k = 0;
  if (!r.tipDeeper) {
    // Here sample 0 is at the butt: t 0.5 gives sample 15, which draws the far part, and the last
    // sample draws the table segment. With the tip deeper the order turns round, and t 0.5 gives
    // 14 with the segment at 13.
    k = static_cast<int>(0.5 + 30.0 * (1.0 - c.t));
    if (k >= kCueSamples - 1) {
      k = kCueSamples - 1;
      s[k].flags = kRenderCue | kRenderFarPartThenSegment;
    } else {
      k = std::max(k, 0);
      s[k].flags = kRenderCue | kRenderFarPart;
      s[kCueSamples - 1].flags = kRenderCue;
    }
    runFirst = k;
  } else {
    k = static_cast<int>(30.0 * c.t - 0.5);
    if (k < 1) {
      k = 0;
      s[k].flags = kRenderCue | kRenderFarPartThenSegment;
    } else {
      k = std::min(k, kCueSamples - 1);
      s[k].flags = kRenderCue | kRenderFarPart;
      s[k - 1].flags = kRenderCue;
    }
    runLast = k;
  }
  if (c.pocket)
    SceneCueSplitAtPocket(c.pocket, c.axis, c.lineValue);
  else
    SceneCueSplitAtCushion(c.axis, c.lineValue, c.axis, c.edgeValue);
  s[k].point = !SceneCue.lists[1].empty() && !SceneCue.lists[7].empty() ? SceneCueCrossingPoint(r.tip, d)
                                                                         : VecAdd(r.tip, VecScale(d, c.t));
}

}  // namespace

void SceneSortRenderObjects() {
  RenderObjectsState& r = RenderObjects;
  SceneCueReset();
  r.list = r.samples;
  r.crossing = false;
  SceneWalk.cuePocket = 0;
  SceneWalk.pocketCounters = {-1, -1, -1};
  int runFirst = 0, runLast = kCueSamples - 1;
  if (r.cueShown) {
    const Vec3 d = VecSub(r.butt, r.tip);
    const CueCrossing c = SceneCueFindCrossing(r.tip, d);
    SceneWalk.cuePocket = c.pocket;
    if (c.pocket) SceneWalk.pocketCounters = c.pocket <= 4 ? std::array<int32_t, 3>{2, 1, 2} : std::array<int32_t, 3>{2, 3, -1};
    if (c.found) MarkCrossing(c, d, runFirst, runLast);
  }
  if (SceneWalk.cuePocket != r.lastPocket) SceneFrame.fullRedraw = true;
  r.lastPocket = SceneWalk.cuePocket;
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
    // Sample k from the entry just before the ball: index -6 gives 5. A ball there gives a
    // negative k, as does having no entry before, and fails the range test.
    const int k = i > 0 ? -1 - r.list[i - 1].index : -1;
    if (k >= runFirst && k <= runLast && (r.list[i - 1].flags & 3) == 0) {
      RenderObject& sample = r.list[i - 1];
      const Vec3 p = VecAdd(farCam, VecScale(VecSub(nearCam, farCam), k / 31.0));
      SceneCueAddCut(-sample.depth, towardNear, -VecDot(towardNear, p));
      sample.flags = kRenderCue;
    }
    r.list.insert(r.list.begin() + static_cast<std::ptrdiff_t>(i), ball);
  }
  // The slab nearer than the last cut is drawn at the near end; with a crossing the crossing marked its end.
  if (!r.crossing)
    for (RenderObject& e : r.list)
      if (e.index == -kCueSamples && (e.flags & 3) == 0) e.flags = kRenderCue;
}

void SceneDrawRenderObject(const RenderObject& object) {
  switch (object.flags & 3) {
    case kRenderBall:
      // Clearing cueDrawn lets the next cue entry draw; while it is set, cue entries are passed
      // over.
      SceneFrame.cueDrawn = false;
      SceneDrawBall(object.index, false);
      break;
    case kRenderCue:
      if (!RenderObjects.cueShown || SceneFrame.cueDrawn) break;
      DrawListSuspend();
      if (object.flags & (kRenderFarPart | kRenderFarPartThenSegment)) SceneCueDrawPiece(7);
      if (!(object.flags & kRenderFarPart)) SceneCueDrawSegment();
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
  // The ball keeps itself out of the frame list; its shadow is kept out here.
  const auto shadow = [](int ball) {
    DrawListSuspend();
    ShadowDrawFlying(ball);
    DrawListResume();
  };
  for (const RenderObject& object : RenderObjects.list)
    if (object.flags & kRenderFlying) {
      // From above the rail top the shadow goes down first and the ball over it; from level or
      // below the order is reversed.
      if (ViewState.position.y >= kRailTop) {
        SceneDrawBall(object.index, true);
        shadow(object.index);
      } else {
        shadow(object.index);
        SceneDrawBall(object.index, true);
      }
    }
}
