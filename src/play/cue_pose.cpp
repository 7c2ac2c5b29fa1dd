/*
 * Places the cue as a cone frustum behind the cue ball, tests whether it touches an object ball or
 * a scene face, and finds the lowest elevation that clears them. CuePlace builds an orthonormal
 * frame from the live aim, and the touch tests work from that frame. The elevation search instead
 * runs from a level line at the contact point and takes the largest limit found over balls and
 * faces. CueSetElevation joins the two: it runs the search, stores a changed result and then
 * refreshes the touch flag in CueModule. Lengths are in ball radii, and y grows downward, so a
 * raised butt has a negative y.
 */
#include "play/cue_pose.h"

#include "physics/balls.h"
#include "referee/match_state.h"
#include "render/scene_post_load.h"

#include <algorithm>
#include <cmath>

// The entries start as empty, so a mirrored search made before the copy is filled finds no object
// balls in it.
CueModuleState CueModule = [] {
  CueModuleState s;
  for (Vec3& b : s.mirrorBalls) b = {kCueNoBall, 0.0, 0.0};
  return s;
}();

namespace {

// The radius grows by 0.3125 over the cue's length, so it shrinks to zero 0.1875 * 50.6640625 /
// 0.3125 = 30.3984375 in front of the tip. A change to the length or to either radius needs this
// value worked out again.
constexpr double kApex = -30.3984375;  // the cone's apex along the axis from the tip, in front of it
// Squared cosine of the cone's half angle. A point at w from the apex lies on the cone's side when
// (w . d)^2 equals this times w . w, which SegmentTouches solves along a segment.
const double kConeCos2 = kApex * kApex / (kApex * kApex + kCueTipRadius * kCueTipRadius);
constexpr double kVertical = 1.570796326795;
// Below this cosine between a face's normal and the cue, the axis counts as parallel to the face
// and is not intersected with it.
constexpr double kParallel = 0.0001;

CueState& Live() { return RefMatch.game.aim.cue; }

Vec3 Cross(const Vec3& a, const Vec3& b) {
  Vec3 out;
  VecCross(a, b, out);
  return out;
}

// The placed cue: unit axis d from the tip toward the butt, the frame's other rows V (down) and S, the tip T.
struct CueFrame {
  Vec3 d, v, s, tip;
  double ts = 0, tv = 0, tz = 0;  // the tip in the frame
};

// The frame is orthonormal: V and S are normalised so that the tip's English offset is the one drawn.
CueFrame CuePlace() {
  // The aim is flattened and normalised before it is tilted, so d.y is exactly minus the sine of
  // the elevation, up to rounding.
  const CueState& c = Live();
  CueFrame f;
  Vec3 d{c.aimDir.x, 0.0, c.aimDir.z};
  VecNormalizeXZ(d);
  const double ce = std::cos(c.elevation), se = std::sin(c.elevation);
  d = {d.x * ce, -se, d.z * ce};
  VecNormalize(d);
  // This is the downward unit vector with its part along d removed. Its length is the cosine of
  // the elevation, so the cap just short of vertical in CueMinElevation keeps it from vanishing
  // before it is normalised.
  Vec3 v{-d.x * d.y, 1.0 - d.y * d.y, -d.y * d.z};
  VecNormalize(v);
  f.d = d;
  f.v = v;
  f.s = Cross(v, d);
  // The draw-back runs from the ball's centre: 1.5 without English leaves the tip 0.5 behind the
  // surface of the unit ball.
  f.tip = VecAdd(TableBalls[0].pos,
                 VecAdd(VecScale(d, c.drawBack), VecAdd(VecScale(v, c.englishVertical), VecScale(f.s, c.englishSide))));
  f.ts = VecDot(f.s, f.tip);
  f.tv = VecDot(f.v, f.tip);
  f.tz = VecDot(f.d, f.tip);
  return f;
}

bool Overlap(double lo1, double hi1, double lo2, double hi2) { return lo1 <= hi2 && lo2 <= hi1; }

double SegmentDistanceSq(const Vec3& p, const Vec3& a, const Vec3& b) {
  const Vec3 ab = VecSub(b, a);
  const double len = VecDot(ab, ab);
  // Coinciding ends would divide by zero; t = 0 then measures the distance to that one point.
  double t = len > 0.0 ? VecDot(VecSub(p, a), ab) / len : 0.0;
  t = std::clamp(t, 0.0, 1.0);
  const Vec3 q = VecSub(p, VecAdd(a, VecScale(ab, t)));
  return VecDot(q, q);
}

bool BallTouches(const CueFrame& f, const Vec3& p) {
  const double ps = VecDot(f.s, p), pv = VecDot(f.v, p), pz = VecDot(f.d, p);
  // A cheap box test in the cue's frame comes first, using the butt radius of 0.5 over the whole
  // length. It can only reject; a ball that passes still faces the exact test.
  if (!Overlap(ps - 1, ps + 1, f.ts - 0.5, f.ts + 0.5) || !Overlap(pv - 1, pv + 1, f.tv - 0.5, f.tv + 0.5) ||
      !Overlap(pz - 1, pz + 1, f.tz, f.tz + kCueLength)) {
    return false;
  }
  const Vec3 rel = VecSub(p, f.tip);
  // The part of the offset at right angles to the axis. It gives the plane through the axis and
  // the ball's centre, in which the nearest point of the cue lies, so the test becomes one against
  // a flat trapezoid.
  const Vec3 w = VecSub(rel, VecScale(f.d, VecDot(rel, f.d)));
  const double wl = VecLength(w);
  // A centre on the cue's axis, within the box, is inside the cue.
  if (wl < 1e-9) return true;
  const Vec3 u = VecScale(w, 1.0 / wl);
  const Vec3 end = VecScale(f.d, kCueLength);
  // The corners run in order round the trapezoid, so that neighbours form its edges. A centre
  // inside it needs no test of its own, being at most 0.5 from a long edge. A ball at exactly
  // distance 1 counts as clear.
  const Vec3 q[4] = {VecSub(f.tip, VecScale(u, kCueTipRadius)), VecAdd(VecSub(f.tip, VecScale(u, kCueButtRadius)), end),
                     VecAdd(VecAdd(f.tip, VecScale(u, kCueButtRadius)), end), VecAdd(f.tip, VecScale(u, kCueTipRadius))};
  for (int i = 0; i < 4; ++i) {
    if (SegmentDistanceSq(p, q[i], q[(i + 1) % 4]) < 1.0) return true;
  }
  return false;
}

bool InsideCue(const CueFrame& f, const Vec3& x) {
  const Vec3 rel = VecSub(x, f.tip);
  const double a = VecDot(rel, f.d);
  if (a < 0.0 || a > kCueLength) return false;
  // The radius at this distance from the tip: halfway along, at 25.33, it is 0.34375. Below,
  // |rel|^2 - a^2 is the squared distance from the axis.
  const double r = kCueTipRadius + (kCueButtRadius - kCueTipRadius) * a / kCueLength;
  return VecDot(rel, rel) - a * a <= r * r;
}

// Whether any point of the segment lies in the cue: an end inside, a crossing of the cone's side between tip and
// butt, or a crossing of either end disc.
bool SegmentTouches(const CueFrame& f, const Vec3& p0, const Vec3& p1) {
  if (InsideCue(f, p0) || InsideCue(f, p1)) return true;
  const Vec3 e = VecSub(p1, p0);
  const Vec3 apex = VecAdd(f.tip, VecScale(f.d, kApex));
  const Vec3 w0 = VecSub(p0, apex);
  const double ed = VecDot(e, f.d), wd = VecDot(w0, f.d);
  // Putting p0 + t * e into the cone equation gives a2 * t^2 + a1 * t + a0 = 0.
  const double a2 = ed * ed - kConeCos2 * VecDot(e, e);
  const double a1 = 2.0 * (wd * ed - kConeCos2 * VecDot(w0, e));
  const double a0 = wd * wd - kConeCos2 * VecDot(w0, w0);
  // The equation describes an endless double cone, so a root counts only within the segment and
  // between tip and butt. The negated range test also turns away a NaN.
  auto onSide = [&](double t) {
    if (!(t >= 0.0 && t <= 1.0)) return false;
    const double axial = VecDot(VecSub(VecAdd(p0, VecScale(e, t)), f.tip), f.d);
    return axial >= 0.0 && axial <= kCueLength;
  };
  // The square term vanishes when the segment runs parallel to a line on the cone's side; one root
  // remains, from the linear equation.
  if (std::fabs(a2) > 1e-12) {
    const double disc = a1 * a1 - 4.0 * a2 * a0;
    if (disc >= 0.0) {
      const double root = std::sqrt(disc);
      if (onSide((-a1 - root) / (2.0 * a2)) || onSide((-a1 + root) / (2.0 * a2))) return true;
    }
  } else if (std::fabs(a1) > 1e-12 && onSide(-a0 / a1)) {
    return true;
  }
  // A segment at right angles to the axis never crosses an end plane at a single point, and
  // dividing by ed would fail.
  if (std::fabs(ed) > 1e-12) {
    for (double cap : {0.0, kCueLength}) {
      const double t = (cap - VecDot(VecSub(p0, f.tip), f.d)) / ed;
      if (t < 0.0 || t > 1.0) continue;
      const Vec3 x = VecAdd(p0, VecScale(e, t));
      const Vec3 rel = VecSub(x, f.tip);
      const double r = cap == 0.0 ? kCueTipRadius : kCueButtRadius;
      // On the end plane the axial part of rel equals cap, so subtracting its square leaves the
      // squared distance from the axis.
      if (VecDot(rel, rel) - cap * cap <= r * r * (1.0 + 1e-12)) return true;
    }
  }
  return false;
}

// The part of the polygon where n . P >= offset.
std::vector<Vec3> Clip(const std::vector<Vec3>& poly, const Vec3& n, double offset) {
  std::vector<Vec3> out;
  const size_t count = poly.size();
  for (size_t i = 0; i < count; ++i) {
    const Vec3& a = poly[i];
    const Vec3& b = poly[(i + 1) % count];
    const double da = VecDot(n, a) - offset, db = VecDot(n, b) - offset;
    if (da >= 0.0) out.push_back(a);
    // The edge changes sides here, so da and db cannot be equal and the division holds. With da =
    // 3 and db = -1 the new point lies 0.75 of the way from a to b.
    if ((da >= 0.0) != (db >= 0.0)) out.push_back(VecAdd(a, VecScale(VecSub(b, a), da / (da - db))));
  }
  return out;
}

// Accepts either winding, since only a mix of signs means outside. A point on an edge counts as
// inside, and so does any point for an empty polygon, which callers must rule out first.
bool InsidePolygon(const std::vector<Vec3>& poly, const Vec3& n, const Vec3& x) {
  bool positive = false, negative = false;
  for (size_t i = 0; i < poly.size(); ++i) {
    const Vec3& a = poly[i];
    const Vec3& b = poly[(i + 1) % poly.size()];
    const double side = VecDot(Cross(VecSub(b, a), VecSub(x, a)), n);
    positive = positive || side > 0.0;
    negative = negative || side < 0.0;
  }
  return !(positive && negative);
}

bool FaceTouches(const CueFrame& f, const CueFace& face) {
  if (face.points.empty()) return false;
  double lo[3] = {1e300, 1e300, 1e300}, hi[3] = {-1e300, -1e300, -1e300};
  for (const Vec3& p : face.points) {
    const double c[3] = {VecDot(f.s, p), VecDot(f.v, p), VecDot(f.d, p)};
    for (int i = 0; i < 3; ++i) {
      lo[i] = std::min(lo[i], c[i]);
      hi[i] = std::max(hi[i], c[i]);
    }
  }
  if (!Overlap(lo[0], hi[0], f.ts - 0.5, f.ts + 0.5) || !Overlap(lo[1], hi[1], f.tv - 0.5, f.tv + 0.5) ||
      !Overlap(lo[2], hi[2], f.tz, f.tz + kCueLength)) {
    return false;
  }
  const double c = VecDot(face.normal, f.d);
  const double s = std::sqrt(std::max(0.0, 1.0 - c * c));
  // Signed distance from the tip to the face's plane, measured along the face's normal.
  const double h = face.offset - VecDot(face.normal, f.tip);
  if (c >= 0.0 ? (-kCueTipRadius * s > h || h > kCueButtRadius * s + kCueLength * c)
               : (-kCueTipRadius * s > -h || -h > kCueButtRadius * s - kCueLength * c)) {
    return false;
  }
  // Only the part of the face between the planes of tip and butt can meet the cue. Clipping to it
  // also keeps a hit of the endless axis beyond either end from counting below.
  const double tipPlane = VecDot(f.d, f.tip);
  std::vector<Vec3> slab = Clip(face.points, f.d, tipPlane);
  slab = Clip(slab, VecScale(f.d, -1.0), -(tipPlane + kCueLength));
  if (slab.empty()) return false;
  // Catches a cue that goes through the middle of a large face without reaching its edges; the
  // edge loop below finds the other contacts.
  if (std::fabs(c) >= kParallel && InsidePolygon(slab, face.normal, VecAdd(f.tip, VecScale(f.d, h / c)))) return true;
  for (size_t i = 0; i < slab.size(); ++i) {
    if (SegmentTouches(f, slab[i], slab[(i + 1) % slab.size()])) return true;
  }
  return false;
}

// Gives the elevation that lifts the cue over one ball, or 0 if the ball is not in the way. The
// margin 1.1 is the ball's radius plus 0.1 clearance. Without English, a ball level with the cue
// ball and 10 behind its centre has along = 9 and r = 0.243, so the result is asin(1.343 / 10) =
// 0.1347 radians. When the needed height reaches the distance, the answer is vertical.
double BallLimit(const Vec3& p, const Vec3& contact, const Vec3& a, double c, double v, double reach) {
  const double along = VecDot(a, VecSub(p, contact));
  if (along < 0.0) return 0.0;
  // The line ends at the cue's length plus reach, so a ball well past the butt gets a large w and
  // drops out at q <= 0.
  const double w = SegmentDistanceSq(p, contact, VecAdd(contact, VecScale(a, kCueLength + reach)));
  const double r = along <= kCueLength ? kCueTipRadius + 0.3125 * along / kCueLength : kCueButtRadius;
  const double q = (r + 1.1) * (r + 1.1) - w + v * v;
  if (q <= 0.0) return 0.0;
  const double k = std::sqrt(q) + v;
  if (k <= 0.0) return 0.0;
  const double d = along + c;
  return k < d ? std::asin(k / d) : kVertical;
}

// The steepest rise from the contact point to what is left of the face between the four planes.
bool SteepestPoint(const std::vector<Vec3>& poly, const Vec3& contact, const Vec3& a, double c, double reach,
                   double halfWidth, double& ratio, double& distance) {
  const Vec3 side{a.z, 0.0, -a.x};
  const double ac = VecDot(a, contact), sc = VecDot(side, contact);
  // Keeps the strip behind the contact point, as long as the cue plus reach and halfWidth to
  // either side.
  std::vector<Vec3> part = Clip(poly, a, ac);
  part = Clip(part, VecScale(a, -1.0), -(ac + kCueLength + reach));
  part = Clip(part, side, sc - halfWidth);
  part = Clip(part, VecScale(side, -1.0), -(sc + halfWidth));
  bool found = false;
  // Looking at corners is enough: rise over distance is a quotient of linear functions with a
  // positive divisor, which peaks at a corner of a convex polygon.
  for (const Vec3& p : part) {
    const double d = VecDot(a, VecSub(p, contact)) + c;
    if (d > kCueLength + c + reach || d <= 0.0) continue;
    const double r = (contact.y - p.y) / d;
    if (!found || r > ratio) {
      ratio = r;
      distance = d;
      found = true;
    }
  }
  return found;
}

double FaceLimit(const CueFace& face, const Vec3& contact, const Vec3& a, double c, double reach) {
  double ratio = 0.0, d = 0.0;
  if (!SteepestPoint(face.points, contact, a, c, reach, kCueButtRadius, ratio, d)) return 0.0;
  const double narrowed = kCueTipRadius + 0.3125 * (d - c) / kCueLength;
  if (!SteepestPoint(face.points, contact, a, c, reach, narrowed, ratio, d)) return 0.0;
  const double rim = kCueTipRadius + 0.3125 * (d - c) / kCueLength + 0.1;
  // The ratio can pass 1 for a high point close by, so it is clamped into the domain of asin.
  return std::asin(std::clamp(ratio, -1.0, 1.0)) + std::atan2(rim, d);
}

}  // namespace

CueFace CuePlaceFace(const std::vector<Vec3>& vertices, const Vec3& centre, const Vec3& normal, uint8_t drawType) {
  CueFace f;
  f.normal = normal;
  for (const Vec3& v : vertices) f.points.push_back(VecAdd(v, centre));
  switch (drawType & 7) {
    case 4:
      // Mirrors about the object's centre: with the centre at x = 10, a point at 13 goes to 7. One
      // mirroring flips the winding, so the points are reversed to keep it in step with the
      // normal. The half turn in case 6 keeps the winding and needs no reversal.
      for (Vec3& p : f.points) p.x = 2.0 * centre.x - p.x;
      std::reverse(f.points.begin(), f.points.end());
      f.normal.x = -f.normal.x;
      break;
    case 5:
      for (Vec3& p : f.points) p.z = 2.0 * centre.z - p.z;
      std::reverse(f.points.begin(), f.points.end());
      f.normal.z = -f.normal.z;
      break;
    case 6:
      for (Vec3& p : f.points) {
        p.x = 2.0 * centre.x - p.x;
        p.z = 2.0 * centre.z - p.z;
      }
      f.normal.x = -f.normal.x;
      f.normal.z = -f.normal.z;
      break;
    default:
      break;
  }
  // Must come last, since it needs both the placed points and the final normal.
  f.offset = f.points.empty() ? 0.0 : VecDot(f.normal, f.points.front());
  return f;
}

std::vector<CueFace> CueSceneFaces() {
  std::vector<CueFace> out;
  for (const SceneCollisionFace& c : SceneCollisionFaces()) {
    if (!c.face || !c.object || !c.object->vertices || !c.object->normals || !c.face->vertices) continue;
    // The placed object supplies only centre and draw type; vertices and normals still come from
    // the face's own object.
    const SceneObject& placed = c.placed ? *c.placed : *c.object;
    const SceneVertexList& list = *c.object->vertices;
    // The low byte of the face word is the index of its normal. A negative count is treated as
    // zero, so it rejects the face.
    const uint32_t normal = c.face->faceWord & 0xFF;
    if (normal >= static_cast<uint32_t>(std::max<int16_t>(c.object->normals->count, 0))) continue;
    std::vector<Vec3> points;
    bool whole = true;
    for (uint32_t i = 0; i < c.face->vertexCount; ++i) {
      const uint16_t index = c.face->vertices[i];
      if (index >= std::max<int16_t>(list.count, 0)) {
        whole = false;
        break;
      }
      points.push_back(list.positions[index]);
    }
    if (whole && points.size() >= 3) {
      out.push_back(CuePlaceFace(points, placed.centre, c.object->normals->normals[normal], placed.drawType));
    }
  }
  return out;
}

void CueReset() {
  CueState& c = Live();
  c.elevationWanted = kCueElevationReset;
  // CueSetElevation refreshes the touch flag only when the elevation changes, so the unchanged
  // case is tested here.
  if (CueSetElevation(c.elevationWanted) == 1) CueModule.touchesTable = static_cast<uint8_t>(CueHitsTable());
  c.englishSide = 0.0;
  c.englishVertical = 0.0;
  c.drawBack = 1.5;
  c.contactDepth = 1.0;
}

int CueSetElevation(double e) {
  CueState& c = Live();
  CuePose pose;
  pose.elevation = e;
  pose.aimX = c.aimDir.x;
  pose.aimZ = c.aimDir.z;
  pose.englishSide = c.englishSide;
  pose.englishVertical = c.englishVertical;
  CueMinElevation(pose, 0.0, false);
  // An exact comparison: an unchanged result returns before the flag is refreshed, so a caller
  // that moved something else must call CueHitsTable itself.
  if (pose.elevation == c.elevation) return 1;
  c.elevation = pose.elevation;
  CueModule.touchesTable = static_cast<uint8_t>(CueHitsTable());
  return 0;
}

Vec3 CueTipPosition() { return CuePlace().tip; }

int CueHitsTable() {
  const CueFrame f = CuePlace();
  // Entry 0 is the cue ball, which the cue is meant to reach, so the loop starts at 1.
  for (int n = 1; n < kBallCount; ++n) {
    if (TableBalls[n].state != kBallOffTable && BallTouches(f, TableBalls[n].pos)) return 1;
  }
  for (const CueFace& face : CueSceneFaces()) {
    if (FaceTouches(f, face)) return 1;
  }
  return 0;
}

void CueMinElevation(CuePose& pose, double reach, bool mirror) {
  Vec3 a{pose.aimX, 0.0, pose.aimZ};
  if (mirror) a = {-a.x, 0.0, -a.z};
  const double s = pose.englishSide, v = pose.englishVertical;
  // Depth of the contact point on the unit ball: side English 0.6 alone gives 0.8. The aim is used
  // as passed and must have unit length, or the point leaves the ball's surface.
  const double c = std::sqrt(std::max(0.0, 1.0 - s * s - v * v));
  const Vec3& cueBall = mirror ? CueModule.mirrorBalls[0] : TableBalls[0].pos;
  const Vec3 contact = VecAdd(cueBall, VecAdd(VecScale(a, c), Vec3{s * a.z, v, -s * a.x}));
  double limit = 0.0;
  for (int n = 1; n < kBallCount; ++n) {
    if (mirror) {
      if (CueModule.mirrorBalls[n].x == kCueNoBall) continue;
      limit = std::max(limit, BallLimit(CueModule.mirrorBalls[n], contact, a, c, v, reach));
    } else if (TableBalls[n].state != kBallOffTable) {
      limit = std::max(limit, BallLimit(TableBalls[n].pos, contact, a, c, v, reach));
    }
  }
  for (const CueFace& face : CueSceneFaces()) limit = std::max(limit, FaceLimit(face, contact, a, c, reach));
  // The limit starts at 0, so a negative wish is raised to level. A wish of 0.0175 against a limit
  // of 0.1347 gives 0.1347.
  pose.elevation = std::min(std::max(limit, pose.elevation), kCueElevationMax);
}
