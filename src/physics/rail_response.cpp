/*
 * Turns the table events in PhysEvents into new motion for the balls in the next keyframe, so the
 * balls must have been advanced into it first. PhysTableResponses selects entries by code range,
 * and each rail response finds a contact normal for the impulse model in BallRailImpulse, then
 * restarts the ball's motion. PhysStateChanges works on the same list and keyframe but takes the
 * pairs that name a ball twice.
 */
#include "physics/rail_response.h"

#include "physics/ball_collision.h"
#include "physics/impact_sounds.h"
#include "physics/params.h"
#include "physics/scheduler.h"
#include "physics/table_geometry.h"

#include <algorithm>
#include <cmath>

namespace {

void RespondPocket(int ball, BallFrame& f, uint32_t) {
  // The ball keeps its last position and speed.
  f.state = kBallOffTable;
  BallRestartMotion(ball, f);
  PhysSoundPocketDrop(f.speed);
}

void RespondRail(int ball, BallFrame& f, const Vec3& n, bool clampToLimits = false) {
  const double j = BallCushionImpulse(f, n);
  if (clampToLimits) {
    f.pos.x = std::clamp(f.pos.x, -kTableSideLimit, kTableSideLimit);
    f.pos.z = std::clamp(f.pos.z, -kTableEndLimit, kTableEndLimit);
  }
  BallAfterContact(f);
  BallRestartMotion(ball, f);
  // A negative j means the ball was already moving away from the rail, so no hit is heard.
  if (j >= 0.0) PhysSoundCushionHit(j);
}

// The normals are indexed by code, so the unused codes 18 and 19 still take up places: code 20
// reads entry 4.
void RespondCushion(int ball, BallFrame& f, uint32_t code) {
  RespondRail(ball, f, TableCushionNormals[code - kCodeCushionFirst], true);
}

void RespondSegment(int ball, BallFrame& f, uint32_t code) {
  RespondRail(ball, f, TableGeometry.noseNormals[code - kCodeSegmentFirst]);
}

void RespondJaw(int ball, BallFrame& f, uint32_t code) {
  const Vec3& jaw = TableGeometry.jawPoints[code - kCodeJawFirst];
  Vec3 n{f.pos.x - jaw.x, 0.0, f.pos.z - jaw.z};
  VecNormalize(n);
  RespondRail(ball, f, n);
}

using Response = void (*)(int ball, BallFrame& f, uint32_t code);

void RespondInRange(uint32_t first, uint32_t last, Response response) {
  const PhysEventList& list = PhysEvents;
  BallFrame* frames = PhysKeyframe(PhysSim.nextSlot);
  for (uint32_t e = 0; e < list.count; e += 2) {
    const uint32_t code = list.entries[e + 1];
    if (code < first || code > last) continue;
    const int ball = static_cast<int>(list.entries[e]);
    // A ball pocketed by an earlier pair of this step gets no further response.
    if (frames[ball].state == kBallOffTable) continue;
    response(ball, frames[ball], code);
  }
}
}  // namespace

double BallCushionImpulse(BallFrame& frame, const Vec3& n) {
  // Into the rail, and down.
  return BallRailImpulse(frame, RailContact{VecScale(n, -1.0), Vec3{0.0, 1.0, 0.0}});
}

double BallRailImpulse(BallFrame& frame, const RailContact& contact) {
  Vec3 v = BallVelocity(frame);
  const Vec3 w = BallSpin(frame);
  // y points down, so this damps an upward velocity: by a factor of 0.875 at height 0, rising to 1
  // at kRailLowHeight.
  if (contact.lowHeight && v.y < 0.0) v.y *= 1.0 - (kRailLowHeight - contact.height);
  const Vec3& e1 = contact.e1;
  const Vec3& e2 = contact.e2;
  Vec3 e3;
  VecCross(e1, e2, e3);
  double vn = VecDot(e1, v), vy = VecDot(e2, v), vt = VecDot(e3, v);
  double wn = VecDot(e1, w), wy = VecDot(e2, w), wt = VecDot(e3, w);
  // The ball touches the rail at its equator: slip of that point in the (e2, e3) plane.
  double slipY = vy + wt, slipT = vt - wy;
  const double slip = std::sqrt(slipY * slipY + slipT * slipT);
  if (slip != 0.0) {
    slipY /= slip;
    slipT /= slip;
  }
  const double h = PhysCushionHardness(std::fabs(vn));
  const double muY = PhysCushionLiftFriction(h);
  const double muT = PhysCushionGrip(h, vt, wy);
  const double k = PhysCushionSpinLoss(h);
  const double e = PhysCushionRestitution(h);
  const double j = (e + 1.0) * vn;
  // Friction stops the slip at most, but for a small overshoot of hard along-rail hits.
  const double cy = std::min(j, (2.0 / 7.0) * slip / muY);
  // Friction J along the rail changes vt by J and wy by 2.5 J, so the slip falls by 3.5 J. Hence
  // 2/7 of the slip stops it, and dividing by muT gives the normal impulse that this takes.
  double ct = (2.0 / 7.0) * slip / muT;
  if (ct < j) {
    // atan(-2) is -1.1071, so the factor starts at 1 when j equals ct, is about 1.017 at j - ct =
    // 10 and levels off near 1.04.
    ct *= 1.0 + 0.04 * (std::atan((j - ct - 10.0) / 5.0) + 1.1071) / 2.6607;
  } else {
    ct = j;
  }
  // Needs the velocity before the impact, so it comes before vn and vt are overwritten.
  const double twist = PhysCushionTwist(vn, vy, vt, wy);
  vn = PhysMinimumRebound(-e * vn, contact.minRebound);
  double jy = cy * slipY * muY;
  if (contact.lowHeight) jy *= contact.height / kRailLowHeight;
  const double jt = ct * slipT * muT;
  vt = vt - jt + twist;
  vy -= jy;
  wn = k <= 1.0 ? (1.0 - k) * wn : 0.0;
  wy += 2.5 * jt;
  wt -= 2.5 * jy;
  Vec3 velocity = VecAdd(VecAdd(VecScale(e1, vn), VecScale(e2, vy)), VecScale(e3, vt));
  // On the cloth the vertical velocity is dropped: the ball stays there.
  if (!contact.keepVertical) velocity = Vec3{vn * e1.x + vt * e3.x, 0.0, vn * e1.z + vt * e3.z};
  frame.speed = VecNormalize(velocity);
  frame.dir = velocity;
  Vec3 spin = VecAdd(VecAdd(VecScale(e1, wn), VecScale(e2, wy)), VecScale(e3, wt));
  frame.spinRate = VecNormalize(spin);
  frame.spinAxis = spin;
  return j;
}

// With a minimum of 0.1, -0.03 becomes -0.13 while -0.5 stays.
double PhysMinimumRebound(double vn, double minimum) { return std::fabs(vn) < minimum ? vn - minimum : vn; }

// Pockets go first, because RespondInRange then skips the balls they took off the table.
void PhysTableResponses() {
  RespondInRange(kCodePocketFirst, kCodePocketFirst + 5, RespondPocket);
  RespondInRange(kCodeCushionFirst, kCodeCushionFirst + 5, RespondCushion);
  RespondInRange(kCodeSegmentFirst, kCodeSegmentFirst + 11, RespondSegment);
  RespondInRange(kCodeJawFirst, kCodeAirborneFirst - 1, RespondJaw);
}

void PhysStateChanges() {
  const PhysEventList& list = PhysEvents;
  BallFrame* frames = PhysKeyframe(PhysSim.nextSlot);
  for (uint32_t e = 0; e < list.count; e += 2) {
    if (list.entries[e] != list.entries[e + 1]) continue;
    const int ball = static_cast<int>(list.entries[e]);
    BallFrame& f = frames[ball];
    switch (f.state) {
      case kBallSpinning: BallStop(f); break;
      case kBallSliding:
        // A slide that ends slower than 0.125 never starts rolling. It falls through: with a spin
        // rate of 2 the ball spins in place, with 0.1 it stops.
        if (f.speed >= 0.125) {
          f.state = kBallRolling;
          break;
        }
        [[fallthrough]];
      case kBallRolling:
        if (f.spinRate > 0.125) {
          BallSpinInPlace(f);
        } else {
          BallStop(f);
        }
        break;
      default: break;
    }
    BallRestartMotion(ball, f);
  }
}
