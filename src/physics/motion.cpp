/*
 * Evaluates where a ball is and how it moves at a given time, using one formula for each motion
 * state. The event step measures time from the start of each ball's phase, so rounding does not
 * build up from keyframe to keyframe. Playback rebuilds a phase from a keyframe and runs the same
 * laws into the live balls. The laws never change the state themselves, so a caller must not ask
 * for a time beyond the end of the phase.
 */
#include "physics/motion.h"

#include "physics/params.h"
#include "physics/scheduler.h"

#include <algorithm>
#include <cmath>

PhysMotionState PhysMotion;
std::atomic<bool> PhysShotBusy{false};

void QuatRotate(Quat& q, const Vec3& axis, double angle) {
  const double half = angle * 0.5;
  const double s = std::sin(half);
  const double rw = std::cos(half), rx = s * axis.x, ry = s * axis.y, rz = s * axis.z;
  // The copy is needed because each component of the product uses all four old ones. Multiplying
  // from the left turns the ball about an axis fixed in the table's space, not in the ball.
  const Quat o = q;
  q.w = rw * o.w - rx * o.x - ry * o.y - rz * o.z;
  q.x = rw * o.x + rx * o.w + ry * o.z - rz * o.y;
  q.y = rw * o.y - rx * o.z + ry * o.w + rz * o.x;
  q.z = rw * o.z + rx * o.y - ry * o.x + rz * o.w;
}

namespace {
// Normalises v into a unit direction and returns its length.
double Split(Vec3 v, Vec3& unit) {
  const double length = VecNormalize(v);
  unit = v;
  return length;
}

void LawSpinning(const BallMotion& m, double t, BallFrame& out, bool skipOrientation, const PhysParams& p) {
  out.pos = Vec3{m.pos.x, 0.0, m.pos.z};
  out.dir = Vec3{};
  out.spinAxis = Vec3{0.0, m.spinAxis.y, 0.0};
  out.speed = m.speed;
  out.spinRate = std::max(m.spinRate - p.spinDecel * t, 0.0);
  if (!skipOrientation) {
    out.orient = m.orient;
    const Vec3 axis{0.0, m.spinAxis.y < 0.0 ? -1.0 : 1.0, 0.0};
    // The angle is the mean spin rate times t: 60 rad/s slowing by 30 for 1 s turns 45 rad. Unlike
    // the rate above, it is not held at 0, so it is valid only until the spin runs out.
    QuatRotate(out.orient, axis, (m.spinRate - p.spinDecel * t * 0.5) * t);
  }
}

void LawRolling(const BallMotion& m, double t, BallFrame& out, bool skipOrientation, const PhysParams& p) {
  const double u = m.speed;
  // A resting ball is handled apart because the spin formula below divides by u.
  if (u == 0.0) {
    out.pos = m.pos;
    out.dir = m.dir;
    out.spinAxis = m.spinAxis;
    out.speed = out.spinRate = 0.0;
    if (!skipOrientation) out.orient = m.orient;
    return;
  }
  const double v = std::max(u - p.rollDecel * t, 0.0);
  // Distance under constant deceleration: u = 7.5 with rollDecel 3.75 stops after 2 s, having gone
  // (7.5 - 3.75) * 2 = 7.5. Past that time the distance would shrink again.
  const double s = (u - t * p.rollDecelHalf) * t;
  out.pos = Vec3{m.pos.x + m.dir.x * s, 0.0, m.pos.z + m.dir.z * s};
  out.dir = Vec3{m.dir.x, 0.0, m.dir.z};
  out.spinAxis = m.spinAxis;
  out.speed = v;
  // A ball with far more spin than speed sheds the excess at the spin deceleration, down to no spin: on a fast
  // table it can run out of spin before it stops.
  out.spinRate = m.spinRate * 0.125 > u ? std::max(m.spinRate - p.spinDecel * t, 0.0) : m.spinRate * v / u;
  if (!skipOrientation) {
    out.orient = m.orient;
    // The mean of the first and last spin rates gives the exact angle while the spin falls evenly.
    QuatRotate(out.orient, m.spinAxis, (out.spinRate + m.spinRate) * 0.5 * t);
  }
}

void LawSliding(const BallMotion& m, double t, BallFrame& out, bool skipOrientation, const PhysParams& p) {
  // frictionDir must be filled in before this law runs. It is the direction in which friction
  // pushes the centre, and it stays fixed for the whole slide, so velocity and spin both change
  // linearly.
  const Vec3& f = m.frictionDir;
  const double u = m.speed;
  out.pos = Vec3{m.pos.x + (u * m.dir.x + p.slideLinearDecelHalf * f.x * t) * t, 0.0,
                 m.pos.z + (u * m.dir.z + p.slideLinearDecelHalf * f.z * t) * t};
  out.speed = Split(Vec3{u * m.dir.x + p.slideLinearDecel * t * f.x, u * m.dir.y,
                         u * m.dir.z + p.slideLinearDecel * t * f.z},
                    out.dir);
  const double w0 = m.spinRate;
  // Friction changes only the horizontal spin, so the vertical part passes through unchanged. The
  // linear and spin rates add up to slideDecel, the rate at which the contact point's slip dies
  // away.
  out.spinRate = Split(Vec3{w0 * m.spinAxis.x + p.slideSpinAccel * t * f.z, w0 * m.spinAxis.y,
                            w0 * m.spinAxis.z - p.slideSpinAccel * t * f.x},
                       out.spinAxis);
  if (!skipOrientation) {
    out.orient = m.orient;
    Vec3 mid;
    // Half the acceleration over t gives the spin at mid-phase, used as a constant rate for the
    // turn. With no spin there is no axis to turn about, hence the test below.
    const double rate = Split(Vec3{w0 * m.spinAxis.x + p.slideSpinAccelHalf * t * f.z, w0 * m.spinAxis.y,
                                   w0 * m.spinAxis.z - p.slideSpinAccelHalf * t * f.x},
                              mid);
    if (rate != 0.0) QuatRotate(out.orient, mid, rate * t);
  }
}

void LawAirborne(const BallMotion& m, double t, BallFrame& out, const PhysParams& p) {
  const double u = m.speed;
  out.pos.x = m.pos.x + u * m.dir.x * t;
  out.pos.z = m.pos.z + u * m.dir.z * t;
  // Gravity is positive because y grows downward, and a rising ball has a negative dir.y. A rise
  // starting at 34.3 from the cloth peaks at about y = -1.71 after 0.1 s.
  out.pos.y = m.pos.y + (u * m.dir.y + p.gravityHalf * t) * t;
  // At or below the cloth (y grows downward) the ball is on it.
  if (out.pos.y >= -0.0001) out.pos.y = 0.0;
  out.speed = Split(Vec3{u * m.dir.x, u * m.dir.y + p.gravity * t, u * m.dir.z}, out.dir);
  out.spinAxis = m.spinAxis;
  out.spinRate = m.spinRate;
  out.orient = m.orient;
  // This law has no skip flag, so airborne balls are turned even when trials skip orientation.
  QuatRotate(out.orient, m.spinAxis, m.spinRate * t);
}
}  // namespace

void BallApplyLaw(const BallMotion& m, double t, BallFrame& out, bool skipOrientation) {
  const PhysParams& p = TableConditions.params;
  out.state = m.state;
  switch (m.state) {
    case kBallStopped:
      // Direction and axis are left as they were: they only ever meet a speed of 0.
      out.pos = m.pos;
      out.orient = m.orient;
      out.speed = out.spinRate = 0.0;
      break;
    case kBallSpinning: LawSpinning(m, t, out, skipOrientation, p); break;
    case kBallRolling: LawRolling(m, t, out, skipOrientation, p); break;
    case kBallSliding: LawSliding(m, t, out, skipOrientation, p); break;
    // Speed, spin, direction and axis in out keep whatever they held before the call.
    case kBallOffTable:
      out.pos = m.pos;
      out.orient = m.orient;
      break;
    case kBallAirborne: LawAirborne(m, t, out, p); break;
    default: break;
  }
}

void PhysAdvanceAll(double dt) {
  // Time moves first, because the laws below measure each ball's phase from the new simTime.
  PhysSim.simTime += dt;
  PhysSim.times[PhysSim.counter] = PhysSim.simTime;
  const BallFrame* current = PhysKeyframe(PhysSim.currentSlot);
  BallFrame* next = PhysKeyframe(PhysSim.nextSlot);
  // With no time passed, the current frames are copied exactly instead of being worked out again
  // from the phase starts.
  if (dt == 0.0) {
    std::copy_n(current, kBallCount, next);
    return;
  }
  for (int b = 0; b < kBallCount; ++b) {
    const BallMotion& m = PhysSim.motion[b];
    BallApplyLaw(m, PhysSim.simTime - m.tState, next[b], PhysMotion.skipOrientation);
  }
}

namespace {
void AdvanceFrame(const BallFrame& in, double t, BallFrame& out, bool skipOrientation) {
  BallMotion m;
  BallFrameToMotion(in, m);
  // A sliding ball needs its friction direction before LawSliding can use it.
  if (m.state == kBallSliding) BallComputeSlip(m);
  BallApplyLaw(m, t, out, skipOrientation);
}
}  // namespace

void BallAdvanceOne(const BallFrame& in, BallFrame& out) {
  AdvanceFrame(in, PhysEvents.dt, out, PhysMotion.skipOrientation);
}

void TableBallsInterpolate(const BallFrame* keyframe, double dt) {
  bool moving = false;
  for (int b = 0; b < kBallCount; ++b) {
    const BallFrame& f = keyframe[b];
    TableBall& ball = TableBalls[b];
    ball.changed = f.state == ball.state ? 0 : 1;
    ball.state = f.state;
    switch (f.state) {
      case kBallStopped:
        // A resting ball is updated only if its position differs, so its orientation is not
        // refreshed by a keyframe at the same place.
        if (f.pos != ball.pos) {
          ball.changed = 1;
          ball.pos = f.pos;
          ball.orient = f.orient;
        }
        break;
      case kBallSpinning:
      case kBallRolling:
      case kBallSliding:
      case kBallAirborne: {
        // The playback always turns the balls.
        BallFrame moved;
        AdvanceFrame(f, dt, moved, false);
        ball.pos = moved.pos;
        ball.orient = moved.orient;
        ball.changed = 1;
        moving = true;
        break;
      }
      case kBallOffTable: ball.pos = Vec3{}; break;
      default: break;
    }
  }
  // Written once after the loop, so the other thread never sees a half-finished answer. It also
  // clears the flag when no ball moves.
  PhysShotBusy = moving;
}
