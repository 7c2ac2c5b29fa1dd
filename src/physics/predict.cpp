#include "physics/predict.h"

#include "physics/balls.h"
#include "physics/params.h"
#include "physics/scheduler.h"
#include "physics/table_geometry.h"

#include <bit>
#include <cmath>

PhysPredictState PhysPredict;

namespace {
constexpr int kMaxNewtonSteps = 50;
constexpr int kMaxBisections = 64;
// How far beyond a cushion line a ball still counts as at it, as the sliding search's threshold on the line
// equation has it.
constexpr double kAtTheLine = 1.0 / 512.0;


double Quartic(double t) {
  const auto& c = PhysPredict.quartic;
  return (((c[4] * t + c[3]) * t + c[2]) * t + c[1]) * t + c[0];
}

double QuarticSlope(double t) {
  const auto& c = PhysPredict.quartic;
  return ((4.0 * c[4] * t + 3.0 * c[3]) * t + 2.0 * c[2]) * t + c[1];
}

// |w + v t + a t^2 / 2|^2 - rho^2 in the x-z plane.
void LoadQuartic(double wx, double wz, double vx, double vz, double ax, double az, double rhoSq) {
  auto& c = PhysPredict.quartic;
  c[0] = wx * wx + wz * wz - rhoSq;
  c[1] = 2.0 * (wx * vx + wz * vz);
  c[2] = vx * vx + vz * vz + wx * ax + wz * az;
  c[3] = vx * ax + vz * az;
  c[4] = (ax * ax + az * az) * 0.25;
}

// Whether a point w from the centre of a circle of radius rho, moving with velocity v and acceleration a, stays
// more than an inch outside it until the horizon h. Then the quartic stays at 1 or more before the horizon, its
// slope is far too small there for the root search's shortest steps to stop, and at these speeds the point cannot
// reach the circle within the bisection's last interval beyond it: the search could only find nothing.
bool ClearUntilHorizon(double wx, double wz, double vx, double vz, double ax, double az, double rho, double h) {
  if (!(h >= 0.0 && h < 100.0)) return false;
  const double speed = std::fabs(vx) + std::fabs(vz), accel = std::fabs(ax) + std::fabs(az);
  const double reach = (speed + 0.5 * accel * h) * h, clear = rho + 1.0 + reach, farSq = wx * wx + wz * wz;
  const double pace = speed + accel * h;
  return pace < 1900.0 && accel < 1e5 && farSq > clear * clear && 2.0 * (farSq + reach * reach) * pace * pace < 1e11;
}

// Newton from 0; the answer, kPhysNoContact or kPhysPastHorizon.
double NewtonFromZero() {
  const auto& c = PhysPredict.quartic;
  const double h = PhysPredict.horizon;
  if (c[1] >= 0.0) return kPhysNoContact;
  double step = std::max(c[0], 0.0) / -c[1];
  double t = step;
  if (t >= h) return kPhysPastHorizon;
  if (step < 6e-8) return t;
  for (int i = 0; i < kMaxNewtonSteps; ++i) {
    const double f = Quartic(t);
    if (f <= 1e-9) return f < -1.5e-8 ? kPhysNoContact : t;
    const double slope = QuarticSlope(t);
    if (slope >= 0.0) return kPhysNoContact;
    step = f / -slope;
    t += step;
    if (t >= h) return kPhysPastHorizon;
    if (step < 6e-8) return t;
  }
  return kPhysNoContact;
}

// From the later inflection point: downhill to the root, or past it and back by bisection.
double FromInflection(bool exactZeroCounts) {
  const auto& c = PhysPredict.quartic;
  const double h = PhysPredict.horizon;
  if (c[4] == 0.0) return kPhysNoContact;
  const double e = c[3] * c[3] - (2.0 / 3.0) * 4.0 * c[4] * c[2];
  if (e < 0.0) return kPhysNoContact;
  double t = (std::sqrt(e) - c[3]) / (4.0 * c[4]);
  double f = Quartic(t);
  for (int i = 0; f >= 0.0; ++i) {
    if (f <= 1e-9) return t;
    const double slope = QuarticSlope(t);
    if (slope >= 0.0 || i >= kMaxNewtonSteps) return kPhysNoContact;
    const double step = f / -slope;
    t += step;
    if (t >= h) return kPhysNoContact;
    if (step < 4.8e-7) return t;
    f = Quartic(t);
  }
  // Below the curve at or before 0: the balls overlap now.
  if (t <= 0.0) return c[0] < 0.0 ? 0.0 : kPhysNoContact;
  // The entry lies in (0, t).
  double lo = 0.0, hi = t, mid = t * 0.5;
  if (mid < 6e-8) return kPhysNoContact;
  for (int i = 0; i < kMaxBisections; ++i) {
    const double fm = Quartic(mid);
    if (fm <= 0.0) {
      hi = mid;
    } else {
      if (mid >= h) return kPhysNoContact;
      if (fm < 2e-9) return mid;
      lo = mid;
    }
    const double next = (lo + hi) * 0.5;
    if (hi - lo < 0.00025) return next;
    if (next < 6e-8) return exactZeroCounts && fm == 0.0 ? mid : kPhysNoContact;
    mid = next;
  }
  return kPhysNoContact;
}

// Rolling: distance along the path to entering a circle of radius^2 rhoSq about (cx, cz), or -1 for none.
double RollToCircle(const BallMotion& m, double cx, double cz, double rhoSq, bool touchCounts) {
  const double wx = cx - m.pos.x, wz = cz - m.pos.z;
  const double b = wx * m.dir.x + wz * m.dir.z;
  if (b < 0.0) return -1.0;
  const double d = b * b + rhoSq - (wx * wx + wz * wz);
  if (touchCounts ? d < 0.0 : d <= 0.0) return -1.0;
  return std::max(b - std::sqrt(d), 0.0);
}

// Whether a hit point on a nose segment lies beyond the segment's point P toward the rail.
bool BeyondSegmentPoint(const Vec3& p, double hitX, double hitZ) {
  if (p.x < -kTableSideLimit) return hitX <= p.x;
  if (p.x >= kTableSideLimit) return hitX >= p.x;
  if (p.z < -kTableEndLimit) return hitZ <= p.z;
  if (p.z >= kTableEndLimit) return hitZ >= p.z;
  return false;
}

}  // namespace

bool PhysOnSideCushion(double z) {
  const TablePocketTerms& t = TableGeometry.terms;
  const double eps = kPhysExtentSlack;
  if (z < t.cornerCut - kTableEndNose - eps || z > kTableEndNose - t.cornerCut + eps) return false;
  return !(-(t.sideCut - eps) < z && z <= t.sideCut - eps);
}

bool PhysOnEndCushion(double x) {
  const TablePocketTerms& t = TableGeometry.terms;
  const double eps = kPhysExtentSlack;
  return x >= t.cornerCut - kTableSideNose - eps && x <= kTableSideNose - t.cornerCut + eps;
}

namespace {

void TakeRolled(const BallMotion& m, double s, uint32_t code) {
  if (s >= 0.0) PhysTakeEarlier(PhysRollTime(s, m.speed), code);
}

void PredictRolling(const BallMotion& m, int ball, bool withStop = true) {
  const TableGeometryState& g = TableGeometry;
  for (uint32_t k = 0; k < 6; ++k) {
    const Vec3& c = TablePocketCentres[k];
    TakeRolled(m, RollToCircle(m, c.x, c.z, g.pocketCaptureRadiusSq, false), kCodePocketFirst + k);
  }
  for (uint32_t k = 0; k < 12; ++k) {
    const Vec3& n = g.noseNormals[k];
    const Vec3& p = g.jawOffsetPoints[k];
    const double approach = -(n.x * m.dir.x + n.z * m.dir.z);
    if (approach <= 0.0) continue;
    const double h = (m.pos.x - p.x) * n.x + (m.pos.z - p.z) * n.z;
    if (h < 0.0) continue;
    const double s = h / approach;
    if (BeyondSegmentPoint(p, m.pos.x + s * m.dir.x, m.pos.z + s * m.dir.z)) TakeRolled(m, s, kCodeSegmentFirst + k);
  }
  // The side cushions first; only when the path meets neither are the end cushions looked at. A ball a hair
  // beyond a line (a jaw contact at a mouth can leave it so) meets the cushion at once, not never.
  bool sideHit = false;
  if (m.dir.x != 0.0) {
    const double line = m.dir.x < 0.0 ? -kTableSideLimit : kTableSideLimit;
    const double distance = m.dir.x < 0.0 ? m.pos.x - line : line - m.pos.x;
    if (distance >= -kAtTheLine) {
      const double s = std::max(distance, 0.0) / std::fabs(m.dir.x);
      if (PhysOnSideCushion(m.pos.z + s * m.dir.z)) {
        sideHit = true;
        TakeRolled(m, s, m.dir.x < 0.0 ? 16 : 17);
      }
    }
  }
  if (!sideHit && m.dir.z != 0.0) {
    const double line = m.dir.z < 0.0 ? -kTableEndLimit : kTableEndLimit;
    const double distance = m.dir.z < 0.0 ? m.pos.z - line : line - m.pos.z;
    if (distance >= -kAtTheLine) {
      const double s = std::max(distance, 0.0) / std::fabs(m.dir.z);
      if (PhysOnEndCushion(m.pos.x + s * m.dir.x)) TakeRolled(m, s, m.dir.z < 0.0 ? 20 : 21);
    }
  }
  for (uint32_t k = 0; k < 12; ++k) {
    const Vec3& j = g.jawPoints[k];
    TakeRolled(m, RollToCircle(m, j.x, j.z, 1.0, true), kCodeJawFirst + k);
  }
  if (withStop) PhysTakeEarlier(m.speed / TableConditions.params.rollDecel, static_cast<uint32_t>(ball));
}

// Roots t >= 0 of a t^2 + 2 v t - c = 0, without cancellation; below the threshold on |c| the ball is at the
// line already: now, and the turn back.
template <typename Examine>
void LineRoots(double a, double v, double c, double threshold, Examine examine) {
  if (v == 0.0 && a == 0.0) return;
  if (std::fabs(c) >= threshold) {
    const double d = c * a + v * v;
    if (d < 0.0) return;
    const double r = std::sqrt(d);
    if (r != v) {
      const double t1 = -c / (r - v);
      if (t1 >= 0.0) examine(t1);
    }
    if (v + r != 0.0) {
      const double t2 = c / (v + r);
      if (t2 >= 0.0) examine(t2);
    }
  } else {
    examine(0.0);
    if (a == 0.0) return;
    // A hair off the line, the ball crosses the line itself a little before or after it is back where it started:
    // the near root in its stable form, and the turn back from the sum of the two roots.
    const double d = c * a + v * v;
    double near = 0.0;
    if (d >= 0.0 && v != 0.0) {
      const double r = std::sqrt(d);
      near = v > 0.0 ? c / (v + r) : -c / (r - v);
      if (near >= 0.0) examine(near);
    }
    const double t = -2.0 * v / a - near;
    if (t >= 0.0) examine(t);
  }
}

void PredictSliding(const BallMotion& m, int ball) {
  const TableGeometryState& g = TableGeometry;
  const PhysParams& params = TableConditions.params;
  PhysTakeEarlier(m.contactSpeed / params.slideDecel, static_cast<uint32_t>(ball));
  const double vx = m.speed * m.dir.x, vz = m.speed * m.dir.z;
  const double ax = params.slideLinearDecel * m.frictionDir.x, az = params.slideLinearDecel * m.frictionDir.z;
  auto at = [&](double t, double& x, double& z) {
    x = m.pos.x + (vx + ax * t * 0.5) * t;
    z = m.pos.z + (vz + az * t * 0.5) * t;
  };
  struct Line {
    uint32_t code;
    bool alongX;  // the line is x = limit
    double limit;
  };
  static constexpr Line kLines[] = {{16, true, -kTableSideLimit},
                                    {17, true, kTableSideLimit},
                                    {20, false, -kTableEndLimit},
                                    {21, false, kTableEndLimit}};
  for (const Line& line : kLines) {
    const double p0 = line.alongX ? m.pos.x : m.pos.z;
    const double v = line.alongX ? vx : vz, a = line.alongX ? ax : az;
    const bool towardNegative = line.limit < 0.0;
    LineRoots(a, v, 2.0 * (line.limit - p0), 2.0 * kAtTheLine, [&](double t) {
      const double vel = v + a * t;
      if (towardNegative ? vel > 0.0 : vel <= 0.0) return;
      double x, z;
      at(t, x, z);
      if (line.alongX ? PhysOnSideCushion(z) : PhysOnEndCushion(x)) PhysTakeEarlier(t, line.code);
    });
  }
  for (uint32_t k = 0; k < 12; ++k) {
    const Vec3& n = g.noseNormals[k];
    const Vec3& p = g.jawOffsetPoints[k];
    const double b = n.x * vx + n.z * vz, an = n.x * ax + n.z * az;
    const double c = 2.0 * ((p.x - m.pos.x) * n.x + (p.z - m.pos.z) * n.z);
    LineRoots(an, b, c, 1.0 / 64.0, [&](double t) {
      if (n.x * (vx + ax * t) + n.z * (vz + az * t) >= 0.0) return;
      double x, z;
      at(t, x, z);
      if (BeyondSegmentPoint(p, x, z)) PhysTakeEarlier(t, kCodeSegmentFirst + k);
    });
  }
  auto circle = [&](double cx, double cz, double rhoSq, uint32_t code, bool exactZeroCounts) {
    if (ClearUntilHorizon(m.pos.x - cx, m.pos.z - cz, vx, vz, ax, az, std::sqrt(rhoSq), PhysPredict.best)) return;
    LoadQuartic(m.pos.x - cx, m.pos.z - cz, vx, vz, ax, az, rhoSq);
    PhysPredict.horizon = PhysPredict.best;
    PhysTakeEarlier(PhysQuarticFirstRoot(exactZeroCounts), code);
  };
  for (uint32_t k = 0; k < 12; ++k) circle(g.jawPoints[k].x, g.jawPoints[k].z, 1.0, kCodeJawFirst + k, true);
  for (uint32_t k = 0; k < 6; ++k) {
    const Vec3& c = TablePocketCentres[k];
    circle(c.x, c.z, g.pocketCaptureRadiusSq, kCodePocketFirst + k, false);
  }
}

struct Kinematics {
  double vx = 0, vz = 0, ax = 0, az = 0;
};

Kinematics FrameKinematics(const BallFrame& f) {
  Kinematics k;
  if (!BallIsMoving(f.state)) return k;
  k.vx = f.speed * f.dir.x;
  k.vz = f.speed * f.dir.z;
  const PhysParams& p = TableConditions.params;
  if (f.state == kBallRolling) {
    k.ax = -p.rollDecel * f.dir.x;
    k.az = -p.rollDecel * f.dir.z;
  } else {
    Vec3 slip{f.dir.x * f.speed - f.spinAxis.z * f.spinRate, 0.0, f.dir.z * f.speed + f.spinAxis.x * f.spinRate};
    VecNormalizeXZ(slip);
    k.ax = -p.slideLinearDecel * slip.x;
    k.az = -p.slideLinearDecel * slip.z;
  }
  return k;
}

// Each ball's kinematics, worked out the first time a pair search needs them.
class KinematicsCache {
 public:
  explicit KinematicsCache(const BallFrame* frames) : frames_(frames) {}
  const Kinematics& of(int ball) {
    if ((known_ >> ball & 1u) == 0) {
      kin_[ball] = FrameKinematics(frames_[ball]);
      known_ |= 1u << ball;
    }
    return kin_[ball];
  }

 private:
  const BallFrame* frames_;
  std::array<Kinematics, kBallCount> kin_;
  uint32_t known_ = 0;
};

double PairTime(const BallFrame* frames, KinematicsCache& kin, int i, int j) {
  const BallFrame& a = frames[i];
  const BallFrame& b = frames[j];
  const double now = PhysSim.simTime;
  if (a.state == kBallRolling && BallIsStill(b.state)) {
    const double wx = b.pos.x - a.pos.x, wz = b.pos.z - a.pos.z;
    const double along = wx * a.dir.x + wz * a.dir.z;
    if (along < 0.0) return kPhysNoContact;
    const double d = along * along + 4.0 - (wx * wx + wz * wz);
    if (d <= 0.0) return kPhysNoContact;
    const double s = along - std::sqrt(d);
    if (s <= 0.0) return now;
    const double t = PhysRollTime(s, a.speed);
    return t == kPhysNoContact ? kPhysNoContact : now + t;
  }
  const Kinematics& ki = kin.of(i);
  const Kinematics& kj = kin.of(j);
  double until = PhysSim.nextEvent[i].time;
  if (BallIsMoving(b.state)) until = std::min(until, PhysSim.nextEvent[j].time);
  const double wx = a.pos.x - b.pos.x, wz = a.pos.z - b.pos.z;
  const double vx = ki.vx - kj.vx, vz = ki.vz - kj.vz, ax = ki.ax - kj.ax, az = ki.az - kj.az;
  if (ClearUntilHorizon(wx, wz, vx, vz, ax, az, 2.0, until - now)) return kPhysNoContact;
  LoadQuartic(wx, wz, vx, vz, ax, az, 4.0);
  PhysPredict.horizon = until - now;
  // Rolling pairs too are searched from the later inflection point when Newton from now finds nothing: their paths
  // bend as well, and Newton steps over a contact that comes after the balls first draw apart or run level.
  const double t = PhysQuarticFirstRoot();
  return t == kPhysNoContact ? kPhysNoContact : now + t;
}
}  // namespace

void PhysTakeEarlier(double t, uint32_t code) {
  if (t == kPhysNoContact || !(t < PhysPredict.best)) return;
  PhysPredict.best = t;
  PhysPredict.code = code;
}

double PhysRollTime(double s, double u) {
  if (s < 0.0 || u <= 0.0) return kPhysNoContact;
  if (s == 0.0) return 0.0;
  const double r = TableConditions.params.rollDecel;
  const double d = u * u - 2.0 * r * s;
  if (d < 0.0) return kPhysNoContact;
  const double t = (u - std::sqrt(d)) / r;
  return t < 0.0 ? kPhysNoContact : t;
}

double PhysQuarticFirstRoot(bool exactZeroCounts) {
  double t = NewtonFromZero();
  if (t == kPhysNoContact || t == kPhysPastHorizon) t = FromInflection(exactZeroCounts);
  if (t == kPhysNoContact || t >= PhysPredict.horizon || t < 0.0) return kPhysNoContact;
  return t;
}

void BallPredictAll() {
  const BallFrame* frames = PhysKeyframe(PhysSim.currentSlot);
  for (int b = 0; b < kBallCount; ++b) {
    BallNextEvent& next = PhysSim.nextEvent[b];
    const uint8_t state = frames[b].state;
    if (state != kBallSpinning && !BallIsMoving(state)) {
      next.time = kPhysNoEvent;
      next.valid = 1;
      continue;
    }
    if (next.valid) continue;
    const BallMotion& m = PhysSim.motion[b];
    PhysPredict.best = kPhysNoEvent;
    PhysPredict.code = 0;
    if (state == kBallSpinning) {
      PhysTakeEarlier(m.spinRate / TableConditions.params.spinDecel, static_cast<uint32_t>(b));
    } else if (state == kBallRolling) {
      PredictRolling(m, b);
    } else {
      PredictSliding(m, b);
    }
    next.time = PhysPredict.best == kPhysNoEvent ? kPhysNoEvent : m.tState + PhysPredict.best;
    next.code = PhysPredict.code;
    next.valid = 1;
  }
}

void PhysPairTimesUpdate() {
  const BallFrame* frames = PhysKeyframe(PhysSim.currentSlot);
  KinematicsCache kin(frames);
  // A moving ball is searched against every ball on the cloth but itself; two moving balls once, from the first.
  uint32_t moving = 0, onCloth = 0;
  for (int b = 0; b < kBallCount; ++b) {
    const uint8_t state = frames[b].state;
    if (BallIsMoving(state)) moving |= 1u << b;
    if (state != kBallOffTable && state != kBallAirborne) onCloth |= 1u << b;
  }
  for (uint32_t movers = moving; movers != 0; movers &= movers - 1) {
    const int i = std::countr_zero(movers);
    const uint32_t partners = onCloth & ~(moving & ((2u << i) - 1u));
    for (uint32_t bits = PhysSim.pairsUnknown[i] & partners; bits != 0; bits &= bits - 1) {
      const int j = std::countr_zero(bits);
      PhysPairSet(i, j, PairTime(frames, kin, i, j));
    }
  }
}

double BallMoveClearance(int ball, double dx, double dz, bool ignoreBalls) {
  constexpr double kProbeSpeed = 48.0;
  PhysLoadBalls(kProbeSpeed);
  BallFrame& f = PhysKeyframe(0)[ball];
  f.state = kBallRolling;
  f.speed = kProbeSpeed;
  f.dir = Vec3{dx, 0.0, dz};
  f.spinRate = kProbeSpeed;
  f.spinAxis = Vec3{-dz, 0.0, dx};
  PhysResetPredictions();
  PhysPredict.best = kPhysNoEvent;
  if (!ignoreBalls) {
    PhysPairTimesUpdate();
    for (int other = 0; other < kBallCount; ++other) PhysTakeEarlier(PhysSim.pairTimes[ball][other], 0);
  }
  PredictRolling(PhysSim.motion[ball], ball, false);
  const double t = PhysPredict.best;
  return (kProbeSpeed - t * TableConditions.params.rollDecelHalf) * t;
}
