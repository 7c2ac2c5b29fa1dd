/*
 * Finds the aim that brings the cue ball to a contact point by simulating one strike in a fixed
 * direction and turning the result. COAim carries the state between calls: COPathStart stores the
 * first motion phase, COPathMarch appends the later ones, and COAimAtTarget finds where that path
 * is as far out as the target and rotates that point onto it. COAimContact repeats the last step,
 * moving the target against the throw until the struck ball leaves close enough to the wanted
 * direction. The stored path itself is not turned, so it serves each correction without a new
 * strike.
 */
#include "opponent/aim_path.h"

#include "physics/airborne.h"
#include "physics/ball_collision.h"
#include "physics/cue_strike.h"
#include "physics/motion.h"
#include "physics/params.h"
#include "physics/quartic_roots.h"
#include "physics/table_geometry.h"

#include <algorithm>
#include <cmath>

COAimState COAim;

bool COWithinLimits(const COVec& p) { return std::fabs(p[0]) <= 21.218751 && std::fabs(p[1]) <= 43.4375001; }

// The kind survives the reset because COAimSolve sets it before the solver calls this, and
// COPathMarch reads it later.
void COAimBegin() { COAim = COAimState{.kind = COAim.kind}; }

BallMotion COPhase(const BallFrame& f, double start) {
  BallMotion m;
  BallFrameToMotion(f, m);
  m.tState = start;
  if (m.state == kBallSliding) BallComputeSlip(m);
  return m;
}

BallFrame COAdvance(const BallMotion& m, double t) {
  BallFrame f;
  BallApplyLaw(m, t, f, true);
  return f;
}

double COPhaseLength(const BallMotion& m) {
  const PhysParams& p = TableConditions.params;
  switch (m.state) {
    case kBallRolling: return m.speed / p.rollDecel;
    // A slide lasts until the slip at the cloth is used up, not until the ball stops, hence
    // contactSpeed instead of speed.
    case kBallSliding: return m.contactSpeed / p.slideDecel;
    case kBallAirborne: return BallLandingTime(COAdvance(m, 0.0));
    default: return -1.0;
  }
}

double COFirstPositiveRoot(double c0, double c1, double c2) {
  if (c2 == 0.0) {
    const double t = c1 != 0.0 ? -c0 / c1 : -1.0;
    return t > 0.0 ? t : -1.0;
  }
  const double disc = c1 * c1 - 4.0 * c2 * c0;
  if (disc < 0.0) return -1.0;
  const double r = std::sqrt(disc);
  const double a = (-c1 - r) / (2.0 * c2), b = (-c1 + r) / (2.0 * c2);
  // A negative c2 swaps the order of a and b: for 6 + t - t^2 they are 3 and -2, and the result is
  // 3.
  const double lo = std::min(a, b), hi = std::max(a, b);
  return lo > 0.0 ? lo : (hi > 0.0 ? hi : -1.0);
}

namespace {
COVec At(const Vec3& p) { return {p.x, p.z}; }

double FromStart(const Vec3& p) { return COVecLength(COVecSub(At(p), COAim.start)); }

// When within the phase m the path is r from the start; -1 when it is not.
double TimeAtDistance(const BallMotion& m, double duration, double r) {
  const COVec q = COVecSub(At(m.pos), COAim.start);
  const double qq = COVecDot(q, q) - r * r;
  switch (m.state) {
    case kBallAirborne: {
      const COVec v{m.speed * m.dir.x, m.speed * m.dir.z};
      return COFirstPositiveRoot(qq, 2.0 * COVecDot(q, v), COVecDot(v, v));
    }
    case kBallRolling: {
      const COVec d = COVecUnit({m.dir.x, m.dir.z});
      const double along = COFirstPositiveRoot(qq, 2.0 * COVecDot(q, d), 1.0);
      const double a = TableConditions.params.rollDecel, u = m.speed;
      // A ball of speed u rolls u^2 / 2a before it stops, so a longer way has no time. With u =
      // 10, a = 2 and 9 to go, the time is (10 - 8) / 2 = 1.
      if (along < 0.0 || u * u < 2.0 * a * along) return -1.0;
      return (u - std::sqrt(u * u - 2.0 * a * along)) / a;
    }
    case kBallSliding: {
      const double k = TableConditions.params.slideLinearDecelHalf;
      const COVec v{m.speed * m.dir.x, m.speed * m.dir.z}, w{k * m.frictionDir.x, k * m.frictionDir.z};
      // The slide's position is q + v t + w t^2, so its squared distance less r^2 is a quartic,
      // given here from the constant term up.
      PhysQuarticSetup({qq, 2.0 * COVecDot(q, v), COVecDot(v, v) + 2.0 * COVecDot(q, w), 2.0 * COVecDot(v, w),
                        COVecDot(w, w)},
                       duration);
      double t = PhysQuarticRootFromInflection();
      if (t == kPhysNoRoot || t > duration) t = PhysQuarticRootFromGuess();
      return t == kPhysNoRoot ? -1.0 : t;
    }
    default: return -1.0;
  }
}

// Turns about the vertical so that (0, 1) becomes (s, c), which is why COAimRotate can store that
// pair as the aim.
void Rotate(Vec3& v, double s, double c) { v = Vec3{v.x * c + v.z * s, v.y, -v.x * s + v.z * c}; }
}  // namespace

bool COPathStart(COShotParams& params) {
  COAimState& a = COAim;
  // Cleared before the strike so that after a miscue COPathToDistance finds no path and fails.
  a.records = 0;
  a.endsAirborne = false;
  params.aimX = 0.0;
  params.aimZ = -1.0;
  a.aim = {0.0, 1.0};
  a.start = {params.cueBallX, params.cueBallZ};
  BallFrame cue;
  cue.state = kBallStopped;
  cue.pos = Vec3{params.cueBallX, 0.0, params.cueBallZ};
  if (!PhysCueStrikeTrial(params, cue)) return false;
  a.path[0] = COPhase(cue, 0.0);
  a.records = 1;
  return true;
}

bool COPathMarch(const COVec& m) {
  COAimState& a = COAim;
  const double reach = COVecLength(COVecSub(m, a.start));
  const bool toTheEnd = a.kind == 14;
  bool reached = false;
  for (int change = 0; change < kCOPathRecords - 1 && a.records < kCOPathRecords; ++change) {
    const BallMotion& phase = a.path[a.records - 1];
    if (BallIsStill(phase.state)) return true;
    const double t = COPhaseLength(phase);
    if (t < 0.0) return false;
    BallFrame f = COAdvance(phase, t);
    if (phase.state == kBallAirborne) {
      BallBedBounce(f);
    } else if (phase.state == kBallSliding) {
      f.state = kBallRolling;
    } else {
      BallClassifyMotion(f);
    }
    a.path[a.records++] = COPhase(f, phase.tState + t);
    if (FromStart(f.pos) < reach) {
      if (BallIsStill(f.state)) return toTheEnd;
      continue;
    }
    // Here phase is the one just run, not the one just stored. Kind 14 marches on after the
    // crossing, and the reached flag keeps later phases from overwriting the answer.
    if (!reached) a.endsAirborne = phase.state == kBallAirborne;
    reached = true;
    if (!toTheEnd) return true;
  }
  return true;
}

bool COPathToDistance(double r) {
  COAimState& a = COAim;
  // The phase in which the path crosses r: the last one that starts nearer.
  int k = 0;
  while (k + 1 < a.records && FromStart(a.path[k + 1].pos) < r) ++k;
  if (a.records == 0 || FromStart(a.path[k].pos) >= r) return false;
  const BallMotion& m = a.path[k];
  const double duration = k + 1 < a.records ? a.path[k + 1].tState - m.tState : COPhaseLength(m);
  const double t = TimeAtDistance(m, duration, r);
  if (!(t > 0.0)) return false;
  a.contact = COAdvance(m, t);
  return true;
}

void COAimRotate() {
  COAimState& a = COAim;
  const COVec u = COVecSub(a.target, a.start), w = COVecSub(At(a.contact.pos), a.start);
  const double lengths = COVecLength(u) * COVecLength(w);
  const double c = lengths > 0.0 ? std::clamp(COVecDot(u, w) / lengths, -1.0, 1.0) : 1.0;
  double s = VecSafeSqrt(1.0 - c * c);
  // The root gives only the size of the sine; the cross product tells which way to turn.
  if (COVecCross(u, w) < 0.0) s = -s;
  a.aim = {s, c};
  Rotate(a.contact.dir, s, c);
  Rotate(a.contact.spinAxis, s, c);
  a.contact.pos = Vec3{a.target[0], 0.0, a.target[1]};
}

bool COAimAtTarget() {
  if (!COPathToDistance(COVecLength(COVecSub(COAim.target, COAim.start)))) return false;
  COAimRotate();
  return true;
}

bool COContactCheck() {
  COAimState& a = COAim;
  // Works on a copy, since COThrowCorrection needs the contact frame as it was before the impulse.
  BallFrame cue = a.contact;
  BallFrame object;
  object.state = kBallStopped;
  object.pos = Vec3{a.object[0], 0.0, a.object[1]};
  PhysBallImpulse(cue, object);
  a.objectFrame = object;
  return COVecDot({object.dir.x, object.dir.z}, a.direction) >= a.cosine;
}

// Adds the straight distance covered while sliding to the roll of speed^2 / 2a that follows. A
// ball in any other state, airborne included, counts as running 0.
double CORunToRest(const BallFrame& frame) {
  const PhysParams& p = TableConditions.params;
  double run = 0.0, speed = frame.speed;
  if (frame.state == kBallSliding) {
    const BallMotion m = COPhase(frame, 0.0);
    const BallFrame end = COAdvance(m, COPhaseLength(m));
    run = COVecLength(COVecSub(At(end.pos), At(frame.pos)));
    speed = end.speed;
  } else if (frame.state != kBallRolling) {
    return 0.0;
  }
  return run + speed * speed / 2.0 / p.rollDecel;
}

bool CORunCheck() { return COAim.requiredRun < CORunToRest(COAim.objectFrame); }

bool COThrowCorrection(int iteration) {
  COAimState& a = COAim;
  const BallFrame& f = a.contact;
  Vec3 v = BallVelocity(f);
  v.y = 0.0;
  Vec3 n{a.object[0] - f.pos.x, 0.0, a.object[1] - f.pos.z};
  VecNormalize(n);
  const double vn = VecDot(n, v);
  if (!(std::fabs(vn) > 0.0)) return false;
  // The slip of the cue ball's surface past the struck ball's at the contact.
  Vec3 spinPart;
  VecCross(BallSpin(f), n, spinPart);
  Vec3 slip = VecAdd(VecSub(v, VecScale(n, vn)), spinPart);
  const double slipSpeed = VecNormalize(slip);
  const double k = PhysThrowImpulse(std::fabs(vn), slipSpeed) / std::fabs(vn) * std::hypot(slip.x, slip.z);
  // Kept from the first correction, so later ones change only the amount k and not the direction.
  if (iteration == 0) a.throwDirection = COVecUnit({slip.x, slip.z});
  // Keeps the centres 2 apart when the throw is square to d. With k = 0.75, d = (1, 0) and t = (0,
  // 1) the scale is 1.6 and the offset (1.6, -1.2), of length 2.
  const double scale = 2.0 / std::sqrt(1.0 + k * k);
  const COVec& d = a.direction;
  const COVec& t = a.throwDirection;
  a.target = {a.object[0] - scale * (d[0] - k * t[0]), a.object[1] - scale * (d[1] - k * t[1])};
  return COWithinLimits(a.target);
}

bool COAimContact(bool airborneFails) {
  COAimState& a = COAim;
  a.target = {a.object[0] - 2.0 * a.direction[0], a.object[1] - 2.0 * a.direction[1]};
  // A target less than 4.75 from the cue ball is taken without testing the table limits.
  if (!(COVecLength(COVecSub(a.target, a.start)) - 2.25 < 2.5 || COWithinLimits(a.target))) return false;
  if (!COAimAtTarget()) return false;
  if (a.endsAirborne) return !airborneFails;
  constexpr int kChecks = 7;
  for (int check = 0; check < kChecks; ++check) {
    if (COContactCheck()) return CORunCheck();
    // The last correction's aim stands when its check fails too.
    if (check == kChecks - 1) return true;
    if (!COThrowCorrection(check) || !COAimAtTarget()) return false;
  }
  return true;
}

bool COThrowGhost(const COVec& s, const COVec& d, const COVec& from, double v, double cut, COVec& ghost) {
  if (!(cut > 0.0) || !(v > 0.0)) return false;
  const double sine = VecSafeSqrt(1.0 - cut * cut);
  double k = PhysThrowImpulse(v, sine / cut * v) / v * sine;
  const double m = 1.0 / std::sqrt(1.0 + k * k);
  // The sign of k picks the side of d to turn to, by where the striking ball comes from. For d =
  // (0, 1) and k = 0.75, m is 0.8 and the ghost is s - (1.2, 1.6), still 2 from s.
  if (COVecCross(COVecSub({s[0] - 2.0 * d[0], s[1] - 2.0 * d[1]}, from), d) > 0.0) k = -k;
  ghost = {s[0] - 2.0 * (d[0] * m + d[1] * k * m), s[1] - 2.0 * (d[1] * m - d[0] * k * m)};
  return COWithinLimits(ghost);
}
