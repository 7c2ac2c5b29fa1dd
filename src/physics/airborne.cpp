/*
 * Finds the earliest thing that happens to a ball in flight within a physics step, and later
 * applies its effect. PhysAirborneNext starts with the step length as the time to beat, and each
 * search (landing, other balls, rail and pocket models) lowers that shared bound when it finds
 * something sooner. The winner is kept as a ball and a code whose bit fields name what was hit;
 * PhysAirborneResolve decodes it and runs the matching bounce or drop. Throughout, y grows
 * downwards, a ball has radius 1, and the centre of a ball on the cloth is at y = 0.
 */
#include "physics/airborne.h"

#include "physics/ball_collision.h"
#include "physics/impact_sounds.h"
#include "physics/params.h"
#include "physics/pocket_models.h"
#include "physics/predict.h"
#include "physics/quartic_roots.h"
#include "physics/rail_response.h"
#include "physics/table_geometry.h"
#include "physics/vec.h"

#include <algorithm>
#include <cmath>
#include <limits>

// Working state of the search, shared by the functions below. landing, wellInside and zones are
// rewritten for each airborne ball, while best, ball and code carry over from one ball to the
// next.
PhysAirborneState PhysAirborne;

namespace {
constexpr double kNone = std::numeric_limits<double>::max();
// Pushing apart a ball in flight and another converges at once; the cap only guards against a stalled loop.
constexpr int kMaxCollidePasses = 64;
// The slowest rebound off a cushion nose or a pocket-model edge.
constexpr double kAirMinimumRebound = 5.0;

bool OnTheTable(double x, double z) { return -kTableOuterX < x && x <= kTableOuterX && -kTableOuterZ < z && z <= kTableOuterZ; }

// Tests the ball's centre against the limits it keeps on the cloth, which lie inside the cushion
// noses.
bool WellInside(double x, double z) {
  return -kTableSideLimit <= x && x < kTableSideLimit && -kTableEndLimit <= z && z < kTableEndLimit;
}

// Does not compare times: the caller must already have checked t against best, or a later event
// would replace an earlier one.
void Take(double t, uint32_t ball, uint32_t code) {
  PhysAirborne.best = t;
  PhysAirborne.ball = ball;
  PhysAirborne.code = code;
}

double Gravity() { return TableConditions.params.gravity; }

// Position of a ball in flight t seconds after the keyframe.
Vec3 FlightAt(const Vec3& p, const Vec3& v, double t) {
  return Vec3{p.x + v.x * t, p.y + (v.y + 0.5 * Gravity() * t) * t, p.z + v.z * t};
}

// The quartic |p0 - c + v t + (g/2) t^2 y|^2 - rhoSq of a flight against a sphere about c.
std::array<double, 5> SphereQuartic(const Vec3& d, const Vec3& v, double rhoSq) {
  // Coefficients run from the constant term up to t^4. Gravity acts along y alone, so it meets
  // just the y parts of d and v.
  const double g = Gravity();
  return {VecDot(d, d) - rhoSq, 2.0 * VecDot(v, d), VecDot(v, v) + g * d.y, g * v.y, g * g * 0.25};
}

// Gives each ball one constant acceleration for the step, which SearchPairs needs for its quartic.
// Rolling slows a ball against its direction; sliding friction acts against the slip of the point
// touching the cloth, which depends on spin as well as speed.
void Accelerations(const BallFrame* keyframe) {
  const PhysParams& p = TableConditions.params;
  for (int b = 0; b < kBallCount; ++b) {
    const BallFrame& f = keyframe[b];
    Vec3& a = PhysAirborne.accel[b];
    // Clears the value of an earlier search, so a ball at rest keeps zero.
    a = Vec3{};
    if (f.state == kBallRolling) {
      a = Vec3{-p.rollDecel * f.dir.x, 0.0, -p.rollDecel * f.dir.z};
    } else if (f.state == kBallSliding) {
      Vec3 u{f.dir.x * f.speed - f.spinAxis.z * f.spinRate, 0.0, f.dir.z * f.speed + f.spinAxis.x * f.spinRate};
      VecNormalizeXZ(u);
      a = Vec3{-p.slideLinearDecel * u.x, 0.0, -p.slideLinearDecel * u.z};
    } else if (f.state == kBallAirborne) {
      a = Vec3{0.0, p.gravity, 0.0};
    }
  }
}

// Stores the pocket plus one, so that a zero field can mean no pocket; PhysAirborneDecode takes
// the one off again.
uint32_t DropCode(uint32_t pocket) { return (pocket + 1) << kCodeDropShift; }

// What a flight that reaches the cloth's height near the border comes down on: a pocket within reach, the cloth
// up to the nose lines, beyond them a pocket's mouth, or else a rail top. A flight gets under a rail top only
// through a contact missed by a hair; it is taken off the table there, as a ball left lying on a rail top is.
uint32_t BorderLandingCode(const Vec3& l) {
  // The capture circles come before the cloth test, so a point that lies both in a circle and
  // inside the nose lines is a drop, not a landing.
  for (uint32_t k = 0; k < TablePocketCentres.size(); ++k) {
    const double dx = l.x - TablePocketCentres[k].x, dz = l.z - TablePocketCentres[k].z;
    if (dx * dx + dz * dz <= TableGeometry.pocketCaptureRadiusSq) return DropCode(k);
  }
  if (std::fabs(l.x) <= kTableSideNose && std::fabs(l.z) <= kTableEndNose) return kCodeLanding;
  for (uint32_t k = 0; k < TablePocketCentres.size(); ++k) {
    if (TablePocketMouthHolds(TablePocketModelsGet()[kFirstPocketModel + k], l.x, l.z)) return DropCode(k);
  }
  return kCodeOffTable;
}

// Must run before FindZones, which reads the landing point and wellInside set here. The code taken
// is provisional: a ball or model met earlier in the flight replaces it.
void SearchLanding(const BallFrame& f, uint32_t ball) {
  const double t = BallLandingTime(f);
  const Vec3 l{f.pos.x + f.speed * f.dir.x * t, 0.0, f.pos.z + f.speed * f.dir.z * t};
  PhysAirborne.landing = l;
  // With both ends inside the limits, the straight ground track between them is inside too, so
  // FindZones can skip the rail and pocket models.
  PhysAirborne.wellInside = WellInside(l.x, l.z) && WellInside(f.pos.x, f.pos.z);
  if (!OnTheTable(l.x, l.z)) {
    if (t < PhysAirborne.best) Take(t, ball, kCodeOffTable);
    return;
  }
  if (t > PhysAirborne.best) return;
  Take(t, ball, PhysAirborne.wellInside ? kCodeLanding : BorderLandingCode(l));
}

void SearchPairs(const BallFrame* keyframe, uint32_t a) {
  const BallFrame& fa = keyframe[a];
  const Vec3 va = BallVelocity(fa);
  for (uint32_t b = 0; b < kBallCount; ++b) {
    const BallFrame& fb = keyframe[b];
    // Two balls in flight are tested once, from the lower index; testing them again from the other
    // side would give the same contact.
    if (b == a || fb.state == kBallOffTable || (fb.state == kBallAirborne && b < a)) continue;
    const uint32_t code = (b + 1) << kCodeBallShift;
    const Vec3 dp = VecSub(fa.pos, fb.pos);
    if (fb.state == kBallAirborne) {
      // The same gravity on both: the relative motion is a straight line.
      const Vec3 dv = VecSub(va, BallVelocity(fb));
      // Solves vv t^2 + 2 b1 t + c0 = 0 for the centres being 2 apart. With centres 6 apart
      // closing at 2, c0 is 32, b1 is -12 and vv is 4, so d is 16 and t is 2, the time to close
      // the gap of 4.
      const double c0 = VecDot(dp, dp) - 4.0, b1 = VecDot(dv, dp), vv = VecDot(dv, dv);
      // On a straight relative path, balls that are not approaching now cannot meet later.
      if (b1 >= 0.0) continue;
      if (c0 < 0.0) {
        if (kPhysContactNow < PhysAirborne.best) Take(kPhysContactNow, a, code);
        continue;
      }
      const double d = b1 * b1 - vv * c0;
      if (d < 0.0) continue;
      const double t = -(std::sqrt(d) + b1) / vv;
      if (t < PhysAirborne.best) Take(t, a, code);
      continue;
    }
    const Vec3 vb = BallIsMoving(fb.state) ? BallVelocity(fb) : Vec3{};
    const Vec3 dv{va.x - vb.x, va.y, va.z - vb.z};
    const Vec3& ab = PhysAirborne.accel[b];
    // The relative acceleration: gravity pulls on the flying ball, and the cloth slows the other
    // one. Both are constant, which makes the squared distance a quartic in t.
    const Vec3 da{-ab.x, Gravity(), -ab.z};
    const double pp = VecDot(dp, dp), pv = VecDot(dp, dv);
    PhysQuarticSetup({pp - 4.0, 2.0 * pv, VecDot(dv, dv) + VecDot(da, dp), VecDot(da, dv), VecDot(da, da) * 0.25},
                     PhysAirborne.best);
    double t;
    // The small margin above 4 treats a pair left touching by rounding as in contact, instead of
    // looking for a fresh entry into it.
    if (pp >= 4.0000001) {
      t = PhysQuarticEntryTime();
    } else if (pv < 0.0) {
      t = kPhysContactNow;
    } else {
      // Touching and separating, as just after a contact: not a contact now (that would repeat at every step),
      // but gravity may bring the ball back down onto the other.
      t = PhysQuarticRootFromInflection2();
      if (t <= 1e-9) continue;
    }
    if (t > 0.0 && t <= PhysAirborne.best) Take(t, a, code);
  }
}

// Whether the straight line from p to l crosses the line coordinate = at (x or z, by alongX) within [lo, hi] of
// the other coordinate.
bool Crosses(const Vec3& p, const Vec3& l, bool alongX, double at, double lo, double hi) {
  // Both ends on the same side means no crossing, and equal ends would divide by zero below. From
  // (0, 0) to (10, 20) in x and z, the line x = 4 gives s = 0.4 and z = 8, which is then checked
  // against lo and hi.
  const double a0 = alongX ? p.x : p.z, a1 = alongX ? l.x : l.z;
  if ((a0 - at) * (a1 - at) > 0.0 || a0 == a1) return false;
  const double s = (at - a0) / (a1 - a0);
  const double o0 = alongX ? p.z : p.x, o1 = alongX ? l.z : l.x;
  const double o = o0 + (o1 - o0) * s;
  return lo <= o && o <= hi;
}

struct TopBox {
  double x0, x1, z0, z1;
  bool side;  // a side-cushion box: its inner and outer boundaries are lines of x
};
// The position in this list is also the model number that SearchModel looks up, so the order must
// match the table's models. The side cushions are split at z = 0; each end has one box.
constexpr TopBox kTopBoxes[6] = {
    {-kTableOuterX, -kTableSideLimit, -kTableOuterZ, 0.0, true}, {kTableSideLimit, kTableOuterX, -kTableOuterZ, 0.0, true},
    {-kTableOuterX, -kTableSideLimit, 0.0, kTableOuterZ, true},  {kTableSideLimit, kTableOuterX, 0.0, kTableOuterZ, true},
    {-kTableOuterX, kTableOuterX, -kTableOuterZ, -kTableEndLimit, false}, {-kTableOuterX, kTableOuterX, kTableEndLimit, kTableOuterZ, false},
};

bool InBox(const TopBox& b, const Vec3& p) { return b.x0 <= p.x && p.x <= b.x1 && b.z0 <= p.z && p.z <= b.z1; }

// Works on the ground track seen from above: it matters if it starts or lands in the box, or
// crosses one of the box's two long boundaries.
bool TopZoneRelevant(const TopBox& b, const Vec3& p, const Vec3& l) {
  if (InBox(b, l) || InBox(b, p)) return true;
  if (b.side) return Crosses(p, l, true, b.x0, b.z0, b.z1) || Crosses(p, l, true, b.x1, b.z0, b.z1);
  return Crosses(p, l, false, b.z0, b.x0, b.x1) || Crosses(p, l, false, b.z1, b.x0, b.x1);
}

// The two cheap distance tests come first; the quartic is solved just for a flight that neither
// starts nor lands near the pocket but may pass through its sphere before the best time so far.
bool PocketZoneRelevant(uint32_t k, const Vec3& p, const Vec3& v, const Vec3& l) {
  const Vec3& c = TablePocketCentres[k];
  const double rSq = PhysAirborne.pocketZoneRadiusSq;
  const double lx = l.x - c.x, lz = l.z - c.z;
  if (lx * lx + lz * lz <= rSq) return true;
  const Vec3 d = VecSub(p, c);
  if (VecDot(d, d) <= rSq) return true;
  PhysQuarticSetup(SphereQuartic(d, v, rSq), PhysAirborne.best);
  const double t = PhysQuarticEntryTime();
  return t >= 0.0 && t <= PhysAirborne.best;
}

void FindZones(const BallFrame& f) {
  // Reset before the early return, so that zones of the previous ball are not searched for this
  // one.
  PhysAirborne.zoneCount = 0;
  if (PhysAirborne.wellInside) return;
  const Vec3 v = BallVelocity(f);
  for (uint32_t k = 0; k < 6; ++k) {
    // Zone numbers are model numbers: top box k is model k, and pocket k is model k + 6.
    if (TopZoneRelevant(kTopBoxes[k], f.pos, PhysAirborne.landing)) PhysAirborne.zones[PhysAirborne.zoneCount++] = k;
    if (PocketZoneRelevant(k, f.pos, v, PhysAirborne.landing)) PhysAirborne.zones[PhysAirborne.zoneCount++] = k + 6;
  }
}

// The face is convex: the point lies inside when it is on the inner side of the edge whose wedge, seen from the
// centroid of the first three vertices, holds it.
bool InsideFace(const TableModelFace& face, const Vec3& q) {
  const auto& v = face.vertices;
  const Vec3 c = VecScale(VecAdd(VecAdd(v[0], v[1]), v[2]), 1.0 / 3.0);
  const Vec3 cq = VecSub(q, c);
  // Positive when b lies on the turning side of a about the normal. A part of b along the normal
  // does not change the sign, so q need not lie exactly in the face's plane.
  auto side = [&](const Vec3& a, const Vec3& b) {
    Vec3 x;
    VecCross(a, b, x);
    return VecDot(x, face.normal);
  };
  const uint32_t n = face.vertexCount;
  for (uint32_t i = 0; i < n; ++i) {
    const Vec3 ca = VecSub(v[i], c), cb = VecSub(v[(i + 1) % n], c);
    // Within the wedge from ca to cb (the winding turns the same way as the normal).
    if (side(ca, cq) < 0.0 || side(cq, cb) < 0.0) continue;
    return side(VecSub(v[(i + 1) % n], v[i]), VecSub(q, v[i])) >= 0.0;
  }
  return false;
}

// Solves d0 + vn t + an t^2 / 2 = 0, where d0 is the gap between the ball's surface and the face's
// plane. The plane is treated as endless; SearchModel then checks that the touching point lies
// within the face.
double FaceTime(const TableModelFace& face, const Vec3& p0, const Vec3& v) {
  const Vec3& n = face.normal;
  const double d0 = VecDot(VecSub(p0, face.vertices[0]), n) - 1.0;
  const double vn = VecDot(v, n), an = Gravity() * n.y;
  const bool touching = std::fabs(d0) <= 1e-5;
  // A vertical face feels no gravity along its normal, so the gap changes linearly. The result may
  // be negative, which SearchModel rejects.
  if (an == 0.0) {
    if (touching) return vn <= 0.0 ? kPhysContactNow : kNone;
    return vn == 0.0 ? kNone : -d0 / vn;
  }
  if (!touching) {
    const double disc = vn * vn - 2.0 * an * d0;
    if ((an >= 0.0 && vn > 0.0) || disc < 0.0 || (d0 <= 0.0 && (vn <= 0.0 || an >= 0.0))) return kNone;
    // The root at which the gap closes. With d0 = 2, vn = 0 and an = -4, disc is 16 and t is 1.
    return -(vn + std::sqrt(disc)) / an;
  }
  if (InsideFace(face, VecSub(p0, n))) {
    if (vn < 0.0) return kPhysContactNow;
    return an <= 0.0 ? -2.0 * vn / an : kNone;
  }
  // The ball touches the plane outside the face. If it moves out and gravity brings it back, the
  // time of return is offered, since by then it may be over the face.
  if (vn < 0.0 || an > 0.0) return kNone;
  return -2.0 * vn / an;
}

double EdgeAlong(const TableModelEdge& edge, const Vec3& u, const Vec3& p) { return VecDot(VecSub(p, edge.a), u); }

// Finds when the centre comes within 1 of the edge's line. The coefficients are the squared
// distance to edge.a minus the squared part along the line, less 1. The line is endless here, so
// the contact is checked against the edge's ends afterwards.
double EdgeTime(const TableModelEdge& edge, const Vec3& p0, const Vec3& v) {
  Vec3 u = VecSub(edge.b, edge.a);
  const double length = VecNormalize(u);
  const double g = Gravity();
  const Vec3 w0 = VecSub(p0, edge.a);
  const double vu = VecDot(v, u), wu = VecDot(w0, u);
  const double c4 = 0.25 * g * g * (1.0 - u.y * u.y);
  const double c3 = g * v.y - (g * u.y) * vu;
  const double c2 = VecDot(v, v) + g * w0.y - vu * vu - (g * u.y) * wu;
  const double c1 = 2.0 * (VecDot(v, w0) - wu * vu);
  const double c0 = VecDot(w0, w0) - wu * wu - 1.0;
  PhysQuarticSetup({c0, c1, c2, c3, c4}, PhysAirborne.best);
  double t;
  // Clear of the line, the first entry counts. Already touching, a ball beyond the ends or moving
  // away looks for a later return, and otherwise the contact is now.
  if (c0 >= 1e-5) {
    t = PhysQuarticEntryTime();
  } else if (wu < 0.0 || wu > length || c1 >= 0.0) {
    t = PhysQuarticRootFromInflection2();
  } else {
    t = kPhysContactNow;
  }
  // Written as a negation so that a NaN time is refused too.
  if (!(t > 0.0 && t <= PhysAirborne.best)) return kNone;
  const double along = EdgeAlong(edge, u, FlightAt(p0, v, t));
  return along >= 0.0 && along <= length ? t : kNone;
}

// Tries corner points, faces and edges in turn. Each test accepts a time equal to best, so in a
// tie the later kind wins: an edge over a face, a face over a point.
void SearchModel(const BallFrame& f, uint32_t ball, int model) {
  const TablePocketModel& m = TablePocketModelsGet()[model];
  const Vec3 v = BallVelocity(f);
  const uint32_t modelCode = static_cast<uint32_t>(model + 1) << kCodeModelShift;
  for (uint32_t k = 0; k < m.pointCount; ++k) {
    const Vec3 d = VecSub(f.pos, m.points[k]);
    const auto c = SphereQuartic(d, v, 1.0);
    // Touching and approaching now is no new contact: an event must lie more than 1e-9 s ahead.
    if (c[0] < 1e-6 && c[1] < 0.0) continue;
    PhysQuarticSetup(c, PhysAirborne.best);
    // Touching and leaving, as just after a bounce off the point: gravity may bring the ball back onto it.
    const double t = c[0] < 1e-6 ? PhysQuarticRootFromInflection2() : PhysQuarticEntryTime();
    if (t > 1e-9 && t <= PhysAirborne.best) Take(t, ball, modelCode | (k + 1) << kCodePointShift);
  }
  for (uint32_t k = 0; k < m.faceCount; ++k) {
    const TableModelFace& face = m.faces[k];
    const double t = FaceTime(face, f.pos, v);
    if (!(t >= 0.0 && t <= PhysAirborne.best)) continue;
    // Subtracting the normal moves from the ball's centre to the point of its surface that touches
    // the face.
    if (InsideFace(face, VecSub(FlightAt(f.pos, v, t), face.normal))) {
      Take(t, ball, modelCode | (k + 1) << kCodeFaceShift);
    }
  }
  for (uint32_t k = 0; k < m.edgeCount; ++k) {
    const double t = EdgeTime(m.edges[k], f.pos, v);
    if (t != kNone) Take(t, ball, modelCode | (k + 1) << kCodeEdgeShift);
  }
}
}  // namespace

// Each field holds an index plus one, so an empty field comes out as -1 and a stored 3 as index 2.
// The ball field needs five bits because ball 15 is stored as 16.
PhysAirborneCode PhysAirborneDecode(uint32_t code) {
  auto field = [&](uint32_t shift, uint32_t bits) {
    return static_cast<int>((code >> shift) & ((1u << bits) - 1)) - 1;
  };
  PhysAirborneCode c;
  c.model = field(kCodeModelShift, 4);
  c.point = field(kCodePointShift, 4);
  c.edge = field(kCodeEdgeShift, 4);
  c.face = field(kCodeFaceShift, 4);
  c.ball = field(kCodeBallShift, 5);
  c.pocket = field(kCodeDropShift, 3);
  return c;
}

double BallLandingTime(const BallFrame& f) {
  const double g = Gravity();
  const double vy = f.dir.y * f.speed, y = f.pos.y;
  // The later root, when the ball comes down: with g = 4, y = -8 and no vertical speed, the root
  // is 8 and the time is 2.
  if (y != 0.0) return (std::sqrt(vy * vy - 2.0 * g * y) - vy) / g;
  // At the cloth's height, a ball not rising lands at once. A rising one returns after its full
  // arc: with g = 100 and vy = -50, after 1.
  return vy >= 0.0 ? kPhysContactNow : -2.0 * vy / g;
}

// Must run after the table's terms are set and before a search, since PocketZoneRelevant compares
// with the square. The added 1 is the ball's radius: a corner cut of 2.125 gives a = 3, a root of
// 3.125 and a zone radius of 4.125.
void TableAirPocketRadius() {
  const double a = 0.875 + TableGeometry.terms.cornerCut;
  PhysAirborne.pocketZoneRadius = VecSafeSqrt(a * a + 0.875 * 0.875) + 1.0;
  PhysAirborne.pocketZoneRadiusSq = PhysAirborne.pocketZoneRadius * PhysAirborne.pocketZoneRadius;
}

// Returns kNone and leaves ball and code untouched when nothing happens within dt. For each ball
// the landing comes first, as it sets what FindZones reads and tightens the bound for the costlier
// searches.
double PhysAirborneNext(const BallFrame* keyframe, double dt, uint32_t& ball, uint32_t& code) {
  PhysAirborneState& s = PhysAirborne;
  s.best = dt;
  s.code = 0;
  bool any = false;
  for (uint32_t a = 0; a < kBallCount; ++a) {
    if (keyframe[a].state != kBallAirborne) continue;
    if (!any) Accelerations(keyframe);
    any = true;
    SearchLanding(keyframe[a], a);
    SearchPairs(keyframe, a);
    FindZones(keyframe[a]);
    for (uint32_t z = 0; z < s.zoneCount; ++z) SearchModel(keyframe[a], a, s.zones[z]);
  }
  if (s.code == 0) return kNone;
  ball = s.ball;
  code = s.code;
  return s.best;
}

namespace {
void BallOffTable(BallFrame& f) {
  f.state = kBallOffTable;
  f.speed = 0.0;
  f.pos.x = f.pos.z = kOffTablePosition;
}

// Leaves the speed as it was, unlike BallOffTable.
void BallDropInPocket(BallFrame& f) {
  f.state = kBallOffTable;
  f.pos.x = f.pos.z = kOffTablePosition;
}
}  // namespace

void BallBedBounce(BallFrame& f) {
  Vec3 v = BallVelocity(f), w = BallSpin(f);
  const double vy = v.y;
  const double sx = v.x - w.z, sz = v.z + w.x;
  const double s = std::sqrt(sx * sx + sz * sz);
  const double mu = PhysBedFriction(vy), e = PhysBedRestitution(vy);
  if (s >= 1e-7) {
    // Friction is capped at the impulse that just ends the slip. An impulse j takes j from the
    // speed and 2.5 j through the spin, 3.5 j together, so a slip of 7 is gone at j = 2.
    const double j = std::min((e + 1.0) * vy * mu, (2.0 / 7.0) * s);
    v.x -= j * sx / s;
    v.z -= j * sz / s;
    w.x -= 2.5 * j * sz / s;
    w.z += 2.5 * j * sx / s;
  }
  v.y = -e * v.y;
  // A rebound this slow is dropped, so a ball ends its bouncing on the cloth instead of making
  // ever smaller hops.
  if (std::fabs(v.y) < 1.0) v.y = 0.0;
  BallSetVelocity(f, v);
  BallSetSpin(f, w);
  BallClassifyMotion(f);
}

namespace {
// A ball that comes down against a cushion can land a hair inside its nose, where the cushion search on the cloth
// would never meet it: it is put back on the ball-centre limit, where the cushion does.
void KeepOutOfTheCushions(BallFrame& f) {
  const double x = std::fabs(f.pos.x), z = std::fabs(f.pos.z);
  if (x > kTableSideLimit && x < kTableSideNose && PhysOnSideCushion(f.pos.z)) {
    f.pos.x = std::copysign(kTableSideLimit, f.pos.x);
  }
  if (z > kTableEndLimit && z < kTableEndNose && PhysOnEndCushion(f.pos.x)) {
    f.pos.z = std::copysign(kTableEndLimit, f.pos.z);
  }
}

// Returns the normal closing speed.
double BallAirCollide(BallFrame& a, BallFrame& b) {
  // n points from a to b, so c is negative while they approach. Each pass swaps the normal speeds
  // and applies friction; another follows if a bounce off the cloth has driven one ball back into
  // the other.
  Vec3 n = VecSub(b.pos, a.pos);
  VecNormalize(n);
  Vec3 va = BallVelocity(a), vb = BallVelocity(b), wa = BallSpin(a), wb = BallSpin(b);
  double c = VecDot(n, vb) - VecDot(n, va);
  const double closing = -c;
  // Noted before the loop, because a ball resting on the cloth cannot be pushed down through it.
  const bool aOnCloth = std::fabs(a.pos.y) < 1e-7, bOnCloth = std::fabs(b.pos.y) < 1e-7;
  for (int pass = 0; c < 0.0 && pass < kMaxCollidePasses; ++pass) {
    Vec3 na, nb;
    VecCross(n, wa, na);
    VecCross(n, wb, nb);
    const Vec3 ta = VecSub(VecSub(va, VecScale(n, VecDot(n, va))), na);
    const Vec3 tb = VecAdd(VecSub(vb, VecScale(n, VecDot(n, vb))), nb);
    Vec3 slip = VecSub(tb, ta);
    const double s = VecNormalize(slip);
    double j = std::fabs(c) * PhysBallFriction(std::fabs(c));
    // Fades friction out at small slip, so it does not overshoot: a slip of 2 gets 40 per cent of
    // it.
    if (s < 5.0) j *= s * 0.2;
    Vec3 normal = VecScale(n, c);
    if (bOnCloth) normal.y *= PhysLiftFactor(std::fabs(n.y));
    const Vec3 friction = VecScale(slip, j);
    const Vec3 change = VecAdd(normal, friction);
    va = VecAdd(va, change);
    vb = VecSub(vb, change);
    // A ball on the cloth pushed into it bounces off it.
    for (auto [v, onCloth] : {std::pair<Vec3*, bool>{&va, aOnCloth}, std::pair<Vec3*, bool>{&vb, bOnCloth}}) {
      if (!onCloth || v->y <= 0.0) continue;
      v->y *= -TableConditions.params.airRebound;
      if (std::fabs(v->y) < 10.0) v->y = 0.0;
    }
    Vec3 torque;
    VecCross(n, friction, torque);
    wa = VecAdd(wa, VecScale(torque, 2.5));
    // The same sign for both balls: the friction on b is reversed, but so is the arm from its
    // centre to the contact.
    wb = VecAdd(wb, VecScale(torque, 2.5));
    c = VecDot(n, vb) - VecDot(n, va);
    // Balls parting too slowly would stay in contact; taking 0.5 along n from a raises the parting
    // speed by 0.5.
    if (-0.1 < c && c < 0.5) va = VecSub(va, VecScale(n, 0.5));
  }
  BallSetVelocity(a, va);
  BallSetSpin(a, wa);
  BallSetVelocity(b, vb);
  BallSetSpin(b, wb);
  BallClassifyMotion(a);
  BallClassifyMotion(b);
  return closing;
}

// Returns the normal speed into the face.
double BallAirFaceBounce(BallFrame& f, const Vec3& n) {
  const PhysParams& p = TableConditions.params;
  Vec3 v = BallVelocity(f), w = BallSpin(f);
  Vec3 wn;
  VecCross(w, n, wn);
  Vec3 u = VecSub(VecSub(v, VecScale(n, VecDot(v, n))), wn);
  const double s = VecNormalize(u);
  const Vec3 into = VecScale(n, -1.0);
  const double vIn = VecDot(v, into);
  // Without slip there is no direction u to build the axes on, so just the vertical speed is
  // turned round. If that leaves almost none, the ball counts as lying on the rail and leaves
  // play.
  if (s < 1e-7) {
    v.y *= -p.airRebound;
    if (std::fabs(v.y) >= 0.1) {
      BallSetVelocity(f, v);
      BallClassifyMotion(f);
    } else {
      f.speed = f.spinRate = 0.0;
      f.state = kBallOffTable;
    }
    return vIn;
  }
  Vec3 b;
  VecCross(u, into, b);
  double vt = VecDot(v, u), vN = vIn;
  const double vb = VecDot(v, b);
  double wb = VecDot(w, b);
  const double j = std::min((p.faceRestitution + 1.0) * p.faceFriction * vN, (2.0 / 7.0) * s);
  vt -= j;
  constexpr double kLeaveSpeed = 3.0;
  uint8_t state = kBallAirborne;
  // Too slow a rebound would leave the ball stuck to the face. On a slope, or while still moving
  // along the face, it is sent off at 3; on a level face with hardly any motion it comes to rest.
  // vN is measured into the face, so leaving is negative.
  if (p.faceRestitution * vN <= kLeaveSpeed) {
    const bool sloped = n.x * n.x + n.z * n.z >= 1e-7;
    if (sloped || vt * vt + vb * vb >= 0.1) {
      vN = -kLeaveSpeed;
    } else {
      // The ball comes to rest on a rail top.
      vN = 0.0;
      state = kBallOffTable;
    }
  } else {
    vN = -p.faceRestitution * vN;
  }
  wb += 2.5 * j;
  const double wu = VecDot(w, u), wi = VecDot(w, into);
  BallSetVelocity(f, VecAdd(VecAdd(VecScale(u, vt), VecScale(into, vN)), VecScale(b, vb)));
  BallSetSpin(f, VecAdd(VecAdd(VecScale(u, wu), VecScale(into, wi)), VecScale(b, wb)));
  f.state = state;
  return vIn;
}

// Nearest point of the edge's line to p.
Vec3 NearestOnLine(const TableModelEdge& edge, const Vec3& p, Vec3& u) {
  // Also hands back the unit direction u. The point is not limited to the edge's ends; EdgeTime
  // has already done that for the contact.
  u = VecSub(edge.b, edge.a);
  VecNormalize(u);
  return VecAdd(edge.a, VecScale(u, VecDot(VecSub(p, edge.a), u)));
}

double BallAirEdgeBounce(BallFrame& f, const TableModelEdge& edge) {
  const PhysParams& p = TableConditions.params;
  Vec3 u;
  Vec3 en = VecSub(NearestOnLine(edge, f.pos, u), f.pos);
  VecNormalize(en);
  Vec3 eb;
  VecCross(u, en, eb);
  const Vec3 v = BallVelocity(f), w = BallSpin(f);
  double vt = VecDot(v, u), vn = VecDot(v, en), vb = VecDot(v, eb);
  double wt = VecDot(w, u), wn = VecDot(w, en), wb = VecDot(w, eb);
  double st = vt - wb, sb = vb + wt;
  const double s = std::sqrt(st * st + sb * sb);
  if (s != 0.0) {
    st /= s;
    sb /= s;
  }
  const double approach = vn;
  // Limited by the slip, so friction vanishes as the slip does.
  const double j = std::min((p.edgeRestitution + 1.0) * vn, (0.2857142857142857 / 0.1) * s);
  vt -= p.edgeFrictionAlong * j * st;
  vb -= p.edgeFrictionAcross * j * sb;
  vn = PhysMinimumRebound(-p.edgeRestitution * vn, kAirMinimumRebound);
  wt -= p.edgeFrictionAcross * 2.5 * j * sb;
  wb += p.edgeFrictionAlong * 2.5 * j * st;
  BallSetVelocity(f, VecAdd(VecAdd(VecScale(u, vt), VecScale(en, vn)), VecScale(eb, vb)));
  BallSetSpin(f, VecAdd(VecAdd(VecScale(u, wt), VecScale(en, wn)), VecScale(eb, wb)));
  f.state = kBallAirborne;
  return approach;
}

double BallAirNoseEdge(BallFrame& f, const TableModelEdge& edge) {
  Vec3 u;
  const Vec3 toLine = VecSub(NearestOnLine(edge, f.pos, u), f.pos);
  const double height = -f.pos.y;
  RailContact contact;
  contact.minRebound = kAirMinimumRebound;
  contact.keepVertical = true;
  // From kRailLowHeight up, the push runs along the true line from the centre to the nose. Below
  // it the push is taken as level, and the height is passed on for BallRailImpulse to use.
  if (height >= kRailLowHeight) {
    contact.e1 = toLine;
    VecNormalize(contact.e1);
    VecCross(u, contact.e1, contact.e2);
  } else {
    contact.e1 = Vec3{toLine.x, 0.0, toLine.z};
    VecNormalize(contact.e1);
    contact.e2 = Vec3{0.0, 1.0, 0.0};
    contact.lowHeight = true;
    contact.height = height;
  }
  // Measured before the impulse changes the ball's velocity, since the caller uses it for the
  // sound.
  const double approach = VecDot(BallVelocity(f), contact.e1);
  BallRailImpulse(f, contact);
  f.state = kBallAirborne;
  return approach;
}

double BallAirPointBounce(BallFrame& f, const Vec3& point) {
  const PhysParams& p = TableConditions.params;
  constexpr double kMinimumSpeed = 10.0;
  constexpr double kMinimumImpulse = 10.0;
  f.speed = std::max(f.speed, kMinimumSpeed);
  Vec3 v = BallVelocity(f), w = BallSpin(f);
  Vec3 r = VecSub(f.pos, point);
  VecNormalize(r);
  const double vn = VecDot(v, r);
  Vec3 wr;
  VecCross(w, r, wr);
  Vec3 q = VecAdd(VecSub(v, VecScale(r, vn)), wr);
  VecNormalize(q);
  double j = (p.pointRestitution + 1.0) * vn;
  // j is negative when the ball approaches, so subtracting it along r pushes the ball away. A weak
  // hit is raised to 10: with a restitution of 0.5 and vn = -4, j is -6 and becomes -10.
  if (std::fabs(j) < kMinimumImpulse) j = -kMinimumImpulse;
  v = VecSub(v, VecScale(r, j));
  Vec3 rq;
  VecCross(r, q, rq);
  w = VecSub(w, VecScale(rq, p.pointFriction * 2.5 * std::fabs(j)));
  BallSetVelocity(f, v);
  BallSetSpin(f, w);
  f.state = kBallAirborne;
  return -vn;
}

}  // namespace

// Asks whether the pending event would leave its ball lying on a rail top. It must be called
// before PhysAirborneResolve, while the frame still holds the motion at the contact.
bool PhysAirborneRestsOnRail() {
  const PhysEventList& list = PhysEvents;
  if (list.count == 0) return false;
  const uint32_t code = list.entries[1];
  if (code <= kCodeOffTable) return false;
  const PhysAirborneCode c = PhysAirborneDecode(code);
  if (c.point >= 0 || c.edge >= 0 || c.face < 0) return false;
  // A copy, so that the trial bounce leaves the real frame unchanged.
  BallFrame f = PhysKeyframe(PhysSim.nextSlot)[list.entries[0]];
  BallAirFaceBounce(f, TablePocketModelsGet()[c.model].faces[c.face].normal);
  return f.state == kBallOffTable;
}

void PhysAirborneResolve() {
  const PhysEventList& list = PhysEvents;
  if (list.count == 0) return;
  const int ball = static_cast<int>(list.entries[0]);
  const uint32_t code = list.entries[1];
  BallFrame* frames = PhysKeyframe(PhysSim.nextSlot);
  BallFrame& f = frames[ball];
  PhysSim.motion[ball].tState = PhysSim.simTime;
  if (code == kCodeOffTable) {
    BallOffTable(f);
  } else if (code == kCodeLanding) {
    // Read before the bounce, which reverses the vertical speed that the landing sound needs.
    const double vy = f.dir.y * f.speed;
    BallBedBounce(f);
    // A ball that bounced up again stays in the airborne search, which tests it against the
    // cushion models; one that stays down relies on the cloth's cushion search.
    if (f.state != kBallAirborne) KeepOutOfTheCushions(f);
    PhysSoundLanding(vy);
  } else {
    const PhysAirborneCode c = PhysAirborneDecode(code);
    const TablePocketModel* models = TablePocketModelsGet();
    if (c.point >= 0) {
      PhysSoundCushionHit(BallAirPointBounce(f, models[c.model].points[c.point]));
    } else if (c.edge >= 0) {
      const TableModelEdge& edge = models[c.model].edges[c.edge];
      const bool nose = c.model < kCushionTopModels && c.edge == kNoseEdge;
      PhysSoundCushionHit(nose ? BallAirNoseEdge(f, edge) : BallAirEdgeBounce(f, edge));
    } else if (c.face >= 0) {
      PhysSoundCushionHit(BallAirFaceBounce(f, models[c.model].faces[c.face].normal));
    } else if (c.ball >= 0) {
      PhysSoundBallClick(BallAirCollide(f, frames[c.ball]));
      // The other ball's velocity changed as well, so its motion restarts here; the flying ball's
      // restarts at the end, as after every event.
      BallRestartMotion(c.ball, frames[c.ball]);
    } else if (c.pocket >= 0) {
      const double vy = f.dir.y * f.speed;
      BallDropInPocket(f);
      PhysSoundPocketDrop(vy);
    }
  }
  BallRestartMotion(ball, f);
}
