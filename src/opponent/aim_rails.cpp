// The cushion kinds: a bank (the object ball off a cushion into the pocket) and the kicks (the cue ball off a
// cushion into the object ball), each iterating its rail point until the rebound meets its mark.
#include "opponent/aim_path.h"
#include "opponent/aim_solvers.h"
#include "opponent/speed_rules.h"
#include "physics/motion.h"
#include "physics/params.h"
#include "physics/rail_response.h"
#include "physics/table_geometry.h"

#include <algorithm>
#include <cmath>

namespace {
bool SideCushion(int c) { return c < 2; }

COVec At(const Vec3& p) { return {p.x, p.z}; }

// Solvers start clean, each on its cushion: its normal and e, the direction along it.
COVec Begin(int cushion) {
  COAimBegin();
  const Vec3& n = TableCushionNormals[static_cast<size_t>(cushion)];
  COAim.normal = {n.x, n.z};
  return {-n.z, n.x};
}

Vec3 Normal() { return Vec3{COAim.normal[0], 0.0, COAim.normal[1]}; }

// The linear and quadratic terms of a phase's position in time.
void Terms(const BallMotion& m, COVec& v, COVec& w) {
  const PhysParams& p = TableConditions.params;
  v = {m.speed * m.dir.x, m.speed * m.dir.z};
  if (m.state == kBallSliding) {
    w = {p.slideLinearDecelHalf * m.frictionDir.x, p.slideLinearDecelHalf * m.frictionDir.z};
  } else {
    w = {-p.rollDecelHalf * m.dir.x, -p.rollDecelHalf * m.dir.z};
  }
}

// Follows a ball on the cloth for up to four phases until it reaches the rail line through `rail` and rebounds
// it there; false when it stops first. After four phases it is left where it is.
bool FollowToRail(BallFrame& f, const COVec& rail) {
  const COVec& n = COAim.normal;
  for (int phase = 0; phase < 4; ++phase) {
    if (f.state != kBallSliding && f.state != kBallRolling) return false;
    const BallMotion m = COPhase(f, 0.0);
    const double t = COPhaseLength(m);
    BallFrame end = COAdvance(m, t);
    // Beyond the line is behind it as seen along the cushion's normal.
    if (COVecDot(COVecSub(At(end.pos), rail), n) < 0.0) {
      COVec v, w;
      Terms(m, v, w);
      const double hit = COFirstPositiveRoot(COVecDot(COVecSub(At(m.pos), rail), n), COVecDot(v, n), COVecDot(w, n));
      if (hit < 0.0) return false;
      f = COAdvance(m, hit);
      BallCushionImpulse(f, Normal());
      BallClassifyMotion(f);
      return true;
    }
    if (m.state == kBallSliding) {
      end.state = kBallRolling;
    } else {
      BallClassifyMotion(end);
    }
    f = end;
  }
  return true;
}

// How far along e from x the path of the rebounding ball crosses the line through x along e. A sliding ball
// goes on from the end of its slide when that lies on the table, else along its curve (100 when that never
// crosses); infinite or NaN when it runs along the line.
double Crossing(const BallFrame& f, const COVec& x, const COVec& e) {
  COVec q = At(f.pos), d = {f.dir.x, f.dir.z};
  if (f.state == kBallSliding) {
    const BallMotion m = COPhase(f, 0.0);
    const BallFrame end = COAdvance(m, COPhaseLength(m));
    if (COWithinLimits(At(end.pos))) {
      q = At(end.pos);
      d = {end.dir.x, end.dir.z};
    } else {
      COVec v, w;
      Terms(m, v, w);
      const double t = COFirstPositiveRoot(COVecCross(e, COVecSub(q, x)), COVecCross(e, v), COVecCross(e, w));
      if (t < 0.0) return 100.0;
      const COVec p{q[0] + (v[0] + w[0] * t) * t, q[1] + (v[1] + w[1] * t) * t};
      return COVecDot(COVecSub(p, x), e);
    }
  }
  return COVecCross(d, COVecSub(q, x)) / COVecCross(d, e);
}

// |a / b| on the axis across the cushion: x for the side cushions, z for the end ones.
double AcrossRatio(const COVec& a, const COVec& b) {
  const int axis = std::fabs(COAim.normal[0]) >= 1e-7 ? 0 : 1;
  return std::fabs(a[axis] / b[axis]);
}

// The point on the cushion's ball-centre line where the mirrored path from c to x meets it; false inside a
// pocket's mouth.
bool MirrorRailPoint(int cushion, const COVec& c, const COVec& x, COVec& r) {
  const TablePocketTerms& terms = TableGeometry.terms;
  const int along = SideCushion(cushion) ? 1 : 0, across = 1 - along;
  const double line = (cushion == 0 || cushion == 4) ? -1.0 : 1.0;
  const double limit = line * (SideCushion(cushion) ? kTableSideLimit : kTableEndLimit);
  const double denominator = 2.0 * limit - x[across] - c[across];
  if (denominator == 0.0) return false;
  r[across] = limit;
  r[along] = ((limit - c[across]) * x[along] + (limit - x[across]) * c[along]) / denominator;
  const double at = std::fabs(r[along]);
  if (SideCushion(cushion)) return at >= terms.sideCut && at <= kTableEndNose - terms.cornerCut;
  return at <= kTableSideNose - terms.cornerCut;
}

// The kick iterations: the cue ball aimed at rail point r, rebounded, and r moved along the cushion by its miss
// of the contact point g until the miss is below 0.02. 1 with the aim when it converges; after eight iterations
// 0, or 1 with the last aim when lastAimStands. The state is left with the rail point aimed at and g as target.
int KickIterations(COShotParams& params, COVec r, const COVec& g, const COVec& e, bool lastAimStands) {
  COAimState& a = COAim;
  const COVec c = a.start;
  for (int iteration = 0; iteration < 8; ++iteration) {
    a.rail = a.target = r;
    if (!COAimAtTarget() || a.endsAirborne) return 0;
    a.target = g;
    BallFrame f = a.contact;
    BallCushionImpulse(f, Normal());
    BallClassifyMotion(f);
    const double miss = -Crossing(f, g, e);
    if (!(std::fabs(miss) <= 50.0)) return 0;
    const double ratio = AcrossRatio(COVecSub(r, c), COVecSub(r, g));
    if (std::isnan(ratio)) return 0;
    r = {r[0] + miss * std::min(0.5, ratio) * e[0], r[1] + miss * std::min(0.5, ratio) * e[1]};
    params.aimX = a.aim[0];
    params.aimZ = a.aim[1];
    if (std::fabs(miss) < 0.02) return 1;
  }
  return lastAimStands ? 1 : 0;
}

// The path from the strike far enough to reach the rail point r and a little past it.
bool MarchPast(COShotParams& params, const COVec& r) {
  const COVec out = COVecUnit(COVecSub(r, COAim.start));
  return COPathStart(params) && COPathMarch({r[0] + 2.0 * out[0], r[1] + 2.0 * out[1]});
}
}  // namespace

int COAimBank(COShotCandidate& c, COShotParams& params) {
  if (!COObjectBallOnTable(c.objectBall) || !COPocketValid(c.pocket) || !COCushionValid(c.cushion)) return 0;
  const COVec e = Begin(c.cushion);
  COAimState& a = COAim;
  a.object = COBallTable[c.objectBall];
  a.pocket = TablePocketCentresXZ[static_cast<size_t>(c.pocket)];
  COVec b = {c.railX, c.railZ};
  if (!COPathStart(params) || !COPathMarch(a.object)) return 0;
  const auto& targets = COPocketTargets[static_cast<size_t>(c.pocket)];
  const double reach = COVecLength(COVecSub(a.object, a.start));
  if (!(reach > 0.01)) return 0;
  for (int iteration = 0; iteration < 7; ++iteration) {
    a.rail = b;
    const COVec toRail = COVecSub(b, a.object);
    a.direction = COVecUnit(toRail);
    a.requiredRun = 2.0 * COVecLength(toRail);
    a.cosine = std::sqrt(1.0 - (0.01 / reach) * (0.01 / reach));
    if (!COAimContact(true)) return 0;
    BallFrame f = a.objectFrame;
    if (!FollowToRail(f, b)) return 0;
    // Where the line from the rail point between the pocket's two aim points crosses the line through the
    // pocket along the cushion, against where the rebound crosses it.
    const COVec between =
        COVecUnit({COVecUnit(COVecSub(targets[0], b))[0] + COVecUnit(COVecSub(targets[1], b))[0],
                   COVecUnit(COVecSub(targets[0], b))[1] + COVecUnit(COVecSub(targets[1], b))[1]});
    const double wanted = COVecCross(between, COVecSub(b, a.pocket)) / COVecCross(between, e);
    const double miss = wanted - Crossing(f, a.pocket, e);
    if (!(std::fabs(miss) <= 50.0)) return 0;
    const double ratio = AcrossRatio(COVecSub(b, a.object), COVecSub(b, a.pocket));
    if (!std::isfinite(ratio)) return 0;
    b = {b[0] + miss * ratio * e[0], b[1] + miss * ratio * e[1]};
    if (std::fabs(miss) < 0.5) {
      params.aimX = a.aim[0];
      params.aimZ = a.aim[1];
      return 1;
    }
  }
  return 0;
}

int COAimKickPot(COShotCandidate& c, COShotParams& params) {
  if (!COObjectBallOnTable(c.objectBall) || !COCushionValid(c.cushion)) return 0;
  const COVec e = Begin(c.cushion);
  COAimState& a = COAim;
  a.object = COBallTable[c.objectBall];
  a.start = {params.cueBallX, params.cueBallZ};
  const COVec d = {c.targetX, c.targetZ};
  COVec g = {a.object[0] - 2.0 * d[0], a.object[1] - 2.0 * d[1]}, r;
  if (!MirrorRailPoint(c.cushion, a.start, g, r)) return 0;
  const double v = COSpeedForDistance(c.kickDistance + 6.0);
  if (!COThrowGhost(a.object, d, r, v, COVecDot(COVecUnit(COVecSub(g, r)), d), g)) return 0;
  if (!MarchPast(params, r)) return 0;
  return KickIterations(params, r, g, e, false);
}

int COAimKick(COShotCandidate& c, COShotParams& params) {
  if (!COObjectBallOnTable(c.objectBall) || !COCushionValid(c.cushion)) return 0;
  const COVec e = Begin(c.cushion);
  COAimState& a = COAim;
  a.object = COBallTable[c.objectBall];
  a.start = {params.cueBallX, params.cueBallZ};
  COVec r;
  if (!MirrorRailPoint(c.cushion, a.start, a.object, r)) return 0;
  const COVec in = COVecUnit(COVecSub(a.object, r));
  const COVec g = {a.object[0] - 2.0 * in[0], a.object[1] - 2.0 * in[1]};
  if (!MarchPast(params, r)) return 0;
  return KickIterations(params, r, g, e, true);
}
