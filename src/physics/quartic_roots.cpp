#include "physics/quartic_roots.h"

#include <cmath>

PhysQuarticState PhysQuartic;

namespace {
// Newton on a quartic converges or wanders off within far fewer steps; a cycle is given up as no root.
constexpr int kMaxNewtonSteps = 100;
constexpr double kTolerance = 1e-8;

double F(double t) {
  const auto& e = PhysQuartic.e;
  return (((e[4] * t + e[3]) * t + e[2]) * t + e[1]) * t + e[0];
}

double Slope(double t) {
  const auto& d = PhysQuartic.slope;
  return ((d[3] * t + d[2]) * t + d[1]) * t + d[0];
}

// Newton from t on a stretch of f that falls (rising false) or rises; no root when t leaves [lo, hi].
double Newton(double t, bool rising, double lo, double hi) {
  for (int i = 0; i < kMaxNewtonSteps; ++i) {
    const double f = F(t);
    if (std::fabs(f) <= kTolerance) return t;
    const double slope = Slope(t);
    if (rising ? slope <= 0.0 : slope >= 0.0) return kPhysNoRoot;
    const double step = f / slope;
    t -= step;
    if (t < lo || t > hi) return kPhysNoRoot;
    if (std::fabs(step) < kTolerance) return t;
  }
  return kPhysNoRoot;
}

double NewtonDownhill(double t, double lo, double hi) { return Newton(t, false, lo, hi); }

constexpr double kUnbounded = std::numeric_limits<double>::max();
constexpr double kLowest = std::numeric_limits<double>::lowest();
}  // namespace

void PhysQuarticSetup(const std::array<double, 5>& e, double bound) {
  PhysQuarticState& q = PhysQuartic;
  q.e = e;
  q.slope = {e[1], 2.0 * e[2], 3.0 * e[3], 4.0 * e[4]};
  q.bound = bound;
  q.inflection1 = q.inflection2 = kPhysNoRoot;
  const double d = e[3] * e[3] - (8.0 / 3.0) * e[2] * e[4];
  if (e[4] == 0.0 || d < 0.0) return;
  const double r = std::sqrt(d);
  const double a = (-e[3] - r) / (4.0 * e[4]), b = (-e[3] + r) / (4.0 * e[4]);
  q.inflection1 = std::fmin(a, b);
  q.inflection2 = std::fmax(a, b);
}

double PhysQuarticRootFromInflection() {
  const double t1 = PhysQuartic.inflection1 == kPhysNoRoot ? 0.0 : PhysQuartic.inflection1;
  if (t1 < 0.0) return kPhysNoRoot;
  return Newton(t1, true, 0.0, kUnbounded);
}

double PhysQuarticRootFromGuess() {
  // Newton from the guess on a rising stretch, approaching the root from above.
  double t = PhysQuartic.bound;
  for (int i = 0; i < kMaxNewtonSteps && t >= 0.0; ++i) {
    const double f = F(t);
    if (std::fabs(f) <= kTolerance) return t;
    const double slope = Slope(t);
    if (f < 0.0 || slope <= 0.0) return kPhysNoRoot;
    const double step = f / slope;
    t -= step;
    if (std::fabs(step) < kTolerance) return t < 0.0 ? kPhysNoRoot : t;
  }
  return kPhysNoRoot;
}

double PhysQuarticRootFromInflection2() {
  const double t2 = PhysQuartic.inflection2;
  if (t2 == kPhysNoRoot) return kPhysNoRoot;
  // The inflection may lie before 0; only the root must not.
  const double t = NewtonDownhill(t2, kLowest, kUnbounded);
  return t < 0.0 ? kPhysNoRoot : t;
}

double PhysQuarticEntryTime() {
  const PhysQuarticState& q = PhysQuartic;
  if (q.e[0] <= 0.0) return kPhysContactNow;
  if (q.inflection1 == kPhysNoRoot) return NewtonDownhill(0.0, 0.0, q.bound);
  auto fromInflection2 = [&] {
    return q.inflection2 <= q.bound || F(q.inflection2) <= 0.0 ? PhysQuarticRootFromInflection2() : kPhysNoRoot;
  };
  if (q.e[1] >= 0.0 || q.inflection1 <= 0.0) return fromInflection2();
  const double t = NewtonDownhill(0.0, 0.0, q.bound);
  return t != kPhysNoRoot ? t : fromInflection2();
}
