/*
 * Computes how a cue stroke sets the cue ball moving. ContactAndLimits runs first and leaves the
 * contact normal, the pushes and the limit flags in the global PhysStrike. StrikeResponse or
 * MiscueResponse then reads them and writes velocity, spin and motion state into the ball's frame.
 * The query functions read the same global, so they describe the latest stroke, whether live or
 * trial.
 */
#include "physics/cue_strike.h"

#include "opponent/shot_search.h"

#include <algorithm>
#include <cmath>

PhysStrikeState PhysStrike;

namespace {
constexpr double kMaxShotSpeed = 500.0;
constexpr double kTipOffset = 0.09375;
constexpr double kTipDivisor = 1.3889;
// The offset at which both reductions agree, about 0.335: subtracting 0.09375 or dividing by
// 1.3889 gives 0.241 either way, so the reduced offset has no jump.
constexpr double kTipThreshold = (0.3889 + 1.0) * 0.09375 / 0.3889;
constexpr double kJumpSpeed = 5.0;

struct Stroke {
  double aimX, aimZ, side, vert, elevation, speed;
};

// The contact and the two limits; false when the tip meets the ball's far side (vN < 0).
bool ContactAndLimits(const Stroke& k) {
  PhysStrikeState& s = PhysStrike;
  // Cleared before the early return below, so a stroke that misses the ball never reports the
  // previous stroke's miscue.
  s.gripSlip = s.verticalLimit = s.upward = false;
  s.sinE = std::sin(k.elevation);
  s.cosE = std::cos(k.elevation);
  s.side = k.side;
  s.vert = k.vert;
  double r = std::sqrt(s.side * s.side + s.vert * s.vert);
  // An offset of 0.5 becomes 0.40625 by subtraction, and one of 0.2 becomes 0.144 by division.
  // Both components are then scaled alike, which keeps the direction of the offset.
  const double reduced = r >= kTipThreshold ? r - kTipOffset : r / kTipDivisor;
  // A centre hit stays at the centre.
  if (r != 0.0) {
    s.side *= reduced / r;
    s.vert *= reduced / r;
  }
  s.r = r = reduced;
  const double depth = VecSafeSqrt(1.0 - r * r);
  const double a = depth * s.cosE + s.vert * s.sinE;
  s.contactNormal = Vec3{-(a * k.aimX + s.side * k.aimZ), -(s.vert * s.cosE - depth * s.sinE),
                         -(a * k.aimZ - s.side * k.aimX)};
  const Vec3& p = s.contactNormal;
  // The cap comes before the loss for offset: a speed of 600 at a reduced offset of 0.5 gives 500
  // * 0.9 = 450.
  s.cueSpeed = std::min(k.speed, kMaxShotSpeed) * (1.0 - 0.2 * r);
  s.cueDir = Vec3{-s.cosE * k.aimX, s.sinE, -s.cosE * k.aimZ};
  s.vN = s.cueSpeed * VecDot(p, s.cueDir);
  if (s.vN < 0.0) return false;

  Vec3 t = VecSub(VecScale(s.cueDir, s.cueSpeed), VecScale(p, s.vN));
  // VecNormalize returns the length and leaves t as a unit vector, so size and direction are
  // stored apart and the grip can cap the size alone.
  s.tangent = VecNormalize(t);
  s.tangentDir = t;
  // The share of the normal push that the tip can hold sideways. For a level cue at vN = 125 it is
  // 0.8 * (0.21 + 0.9) = 0.888; it never exceeds 1.
  const double grip = std::min((0.2 * s.sinE + 0.8) * (0.42 * std::sqrt(s.vN / kMaxShotSpeed) + 0.9), 1.0);
  if (s.tangent > grip * s.vN) {
    s.tangent = grip * s.vN;
    s.gripSlip = true;
  }
  Vec3 h = VecScale(VecAdd(VecScale(p, s.vN), VecScale(s.tangentDir, s.tangent)), -1.0);
  h.y = 0.0;
  s.horizontal = VecNormalize(h);
  s.horizontalDir = h;
  // y grows downward, so a positive v presses the ball into the cloth. A negative v lifts it, and
  // then the cloth gives no horizontal reaction.
  const double v = s.vN * p.y + s.tangent * s.tangentDir.y;
  s.clothHold = 0.0;
  if (v < 0.0) {
    s.upward = true;
    s.horizontal = 0.0;
  } else {
    // The logarithm is 0 at v = 5, so the curve leaves 0.2 without a step; v = 50 gives about
    // 0.315.
    s.clothHold = v < 5.0 ? 0.2 : std::log(0.2 * v) * 0.05 + 0.2;
    if (s.horizontal > s.clothHold * v) {
      s.horizontal = s.clothHold * v;
      s.verticalLimit = true;
    }
  }
  return true;
}

void StrikeClassify(BallFrame& f) {
  f.state = kBallSliding;
  if (f.speed <= 0.125) {
    if (f.spinRate <= 0.125) {
      // Reached only when speed and spin are both at most 0.125. A slow ball with more spin than
      // that spins in place if its axis is within about 10 degrees of vertical, else it stays
      // sliding.
      BallStop(f);
    } else if (std::fabs(f.spinAxis.y) > 0.984375) {
      BallSpinInPlace(f);
    }
    return;
  }
  const double vx = f.dir.x * f.speed, vz = f.dir.z * f.speed;
  const double wx = f.spinAxis.x * f.spinRate, wz = f.spinAxis.z * f.spinRate;
  // For a ball of radius 1 this means that the point touching the cloth stands still. The match is
  // exact; a ball with the slightest slip remains sliding.
  if (-vz == wx && vx == wz) f.state = kBallRolling;
}

void StrikeResponse(BallFrame& f) {
  const PhysStrikeState& s = PhysStrike;
  const Vec3& p = s.contactNormal;
  const Vec3& t = s.tangentDir;
  Vec3 upCrossH, pCrossT;
  VecCross(Vec3{0.0, 1.0, 0.0}, s.horizontalDir, upCrossH);
  VecCross(p, t, pCrossT);
  // 2.5 is the inverse of a solid ball's moment of inertia, 2/5 for unit mass and radius.
  Vec3 w = VecScale(VecSub(VecScale(upCrossH, s.horizontal), VecScale(pCrossT, s.tangent)), 2.5);
  const double push = s.vN * p.y + s.tangent * t.y;
  const double spinLoss = push >= 0.0 ? s.clothHold * push : 0.0;
  // The cloth takes vertical spin toward 0 but never past it: with a loss of 1, -3 becomes -2 and
  // 0.6 becomes 0.
  w.y = std::fabs(w.y) > spinLoss ? w.y - std::copysign(spinLoss, w.y) : 0.0;
  BallSetSpin(f, w);
  if (s.vert < 0.0) {
    const double k = 1.0 - s.sinE * s.cosE * std::atan(std::fabs(s.vert) * 50.0) * 0.625;
    f.spinRate *= k * k;
  }
  f.spinRate *= 1.0 - (1.0 - std::sqrt(s.r)) * 0.5 * s.sinE * s.sinE;

  const Vec3& h = s.horizontalDir;
  Vec3 v{0.5 * s.horizontal * h.x + s.tangent * t.x + s.vN * p.x, 0.0,
         0.5 * s.horizontal * h.z + s.tangent * t.z + s.vN * p.z};
  // Still positive downward here. The cubed cosine makes the jump fade as the cue is raised toward
  // vertical.
  v.y = (s.tangent * t.y + s.vN * p.y) * (1.0 - std::fabs(p.y - 0.2)) * (s.r + 1.0) * 0.45 * s.cosE * s.cosE * s.cosE;
  // Swerve of a cue driven down into the ball.
  Vec3 swerve = VecAdd(VecScale(p, 0.1), s.cueDir);
  swerve.y = 0.0;
  VecNormalize(swerve);
  const double sw = p.y > 0.0 ? s.vN * 0.4 * s.sinE * std::sin(1.5707963 * s.r) * std::atan(50.0 * p.y) * 0.625 : 0.0;
  v.x += sw * swerve.x;
  v.z += sw * swerve.z;
  const double dp = VecDot(s.cueDir, p);
  v = VecAdd(v, VecScale(p, 0.1 * s.vN * VecSafeSqrt(1.0 - dp * dp)));
  // Weak or upward pushes are flattened onto the cloth. Classification comes after the velocity
  // and spin are set because it reads both from the frame.
  if (v.y <= kJumpSpeed) {
    v.y = 0.0;
    BallSetVelocity(f, v);
    StrikeClassify(f);
  } else {
    // The ball leaves the cloth upward.
    v.y = -v.y;
    BallSetVelocity(f, v);
    f.state = kBallAirborne;
  }
}

void MiscueResponse(BallFrame& f) {
  const PhysStrikeState& s = PhysStrike;
  Vec3 v = VecAdd(VecScale(s.contactNormal, 0.2 * s.vN), VecScale(s.tangentDir, 0.06 * s.tangent));
  v.y *= 3.0;
  // A downward part is dropped, so y ends up zero or negative, and a negative one sends the ball
  // into the air.
  if (v.y > 0.0) v.y = 0.0;
  Vec3 pCrossT;
  VecCross(s.contactNormal, s.tangentDir, pCrossT);
  BallSetVelocity(f, v);
  BallSetSpin(f, VecScale(pCrossT, -2.5 * 0.06 * s.tangent));
  if (f.dir.y < 0.0) {
    f.state = kBallAirborne;
  } else {
    StrikeClassify(f);
  }
}

bool Miscued() { return PhysStrike.gripSlip && PhysStrike.verticalLimit; }
}  // namespace

int PhysCueStrike(const PlayAimBlock& aim, BallFrame* keyframe0) {
  const CueState& c = aim.cue;
  if (!ContactAndLimits({c.aimDir.x, c.aimDir.z, c.englishSide, c.englishVertical, c.elevation, c.shotSpeed})) return 0;
  if (Miscued()) {
    MiscueResponse(keyframe0[0]);
  } else {
    StrikeResponse(keyframe0[0]);
  }
  // After an upward push the frame has already been changed, so 0 does not mean an untouched ball.
  // A miscue returns 1, since verticalLimit is set only when the push is not upward.
  return PhysStrike.upward ? 0 : 1;
}

int PhysCueStrikeTrial(const COShotParams& record, BallFrame& cueBall) {
  const Stroke k{record.aimX, record.aimZ, -record.englishSide, record.englishVertical, record.elevation, record.speed};
  // A trial overwrites PhysStrike even when it returns 0; only the ball's frame is spared.
  if (!ContactAndLimits(k) || Miscued()) return 0;
  StrikeResponse(cueBall);
  return 1;
}

bool PhysCueMiscue(double& contactNormalY) {
  contactNormalY = PhysStrike.contactNormal.y;
  return Miscued();
}

double PhysCueSpeed() { return PhysStrike.cueSpeed; }

double PhysStrikeImpact() {
  if (Miscued()) return 0.0;
  return PhysStrike.vN * PhysStrike.contactNormal.y + PhysStrike.tangent * PhysStrike.tangentDir.y;
}

void PhysAimCueBall(const CueState& cue) { PhysKeyframe(0)[0].dir = Vec3{-cue.aimDir.x, 0.0, -cue.aimDir.z}; }

void PhysAimCueBallFromRecord(const COShotParams& record) {
  PhysKeyframe(0)[0].dir = Vec3{record.aimX, 0.0, record.aimZ};
}
