/*
 * Resolves ball contacts on the cloth by rewriting the frames of the next keyframe and restarting
 * the motion phase of the balls it changes. PhysBallContacts reads the event list, whose entries
 * come two by two as ball numbers, prunes it if pairs follow the first preClusterCount entries,
 * then sends one pair to PhysBallPairResolve and anything else to PhysClusterResolve. A single
 * pair exchanges normal and friction impulses, while a cluster exchanges normal ones only and
 * leaves spin alone. Balls have radius 1 and equal mass, so an impulse is directly a change of
 * velocity.
 */
#include "physics/ball_collision.h"

#include "physics/impact_sounds.h"
#include "physics/params.h"
#include "physics/scheduler.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace {

Vec3 Cross(const Vec3& a, const Vec3& b) {
  Vec3 out;
  VecCross(a, b, out);
  return out;
}

BallFrame* NextFrames() { return PhysKeyframe(PhysSim.nextSlot); }
}  // namespace

double PhysThrowImpulse(double approach, double slip) {
  const double mu = PhysBallFriction(approach);
  // Friction acts in full from a slip of 5 upwards and fades linearly to zero below it. With mu =
  // 0.06, approach 10 and slip 1 this gives 0.12, just under the cap of 1 / 7 = 0.143.
  const double j = slip >= 5.0 ? mu * approach : mu * approach * slip * 0.2;
  // Friction can stop the slip of two equal balls but not reverse it: an impulse j changes it by 7 j.
  return std::min(j, slip / 7.0);
}

// Speed and spin must already hold their values after the impact. A slow ball whose spin is
// neither small nor nearly vertical stays sliding, because that spin can still drive it along the
// cloth.
void BallAfterContact(BallFrame& frame) {
  frame.state = kBallSliding;
  if (frame.speed > 0.125) return;
  if (frame.spinRate <= 0.125) {
    BallStop(frame);
  } else if (std::fabs(frame.spinAxis.y) > 0.984375) {
    BallSpinInPlace(frame);
  }
}

PhysImpulseResult PhysBallImpulse(BallFrame& a, BallFrame& b) {
  PhysImpulseResult result;
  Vec3 va = BallVelocity(a), vb = BallVelocity(b);
  va.y = vb.y = 0.0;
  Vec3 wa = BallSpin(a), wb = BallSpin(b);
  Vec3 n = VecSub(b.pos, a.pos);
  n.y = 0.0;
  VecNormalize(n);
  const double van = VecDot(n, va), vbn = VecDot(n, vb);
  // Negative while the balls close: van = 3 and vbn = 1 give c = -2, which is added to a and taken
  // from b, leaving 1 and 3.
  double c = vbn - van;
  if (c >= 0.0) {
    c = 0.0;
  } else {
    result.approach = -c;
  }
  // Glancing contacts are the ones kept: a mover at speed 32 against a still ball qualifies when
  // it closes at 2 or less.
  if (!BallIsMoving(b.state)) {
    result.keepResolved = result.approach <= a.speed / 16.0;
  } else {
    result.keepResolved = (std::fabs(van) <= a.speed / 16.0 && std::fabs(vbn) <= b.speed / 16.0) ||
                          result.approach <= (std::fabs(vb.x - va.x) + std::fabs(vb.z - va.z)) / 16.0;
  }
  // Tangential velocities of the two touching surface points, and the slip between them.
  const Vec3 contactA = VecSub(VecSub(va, VecScale(n, van)), Cross(n, wa));
  const Vec3 contactB = VecAdd(VecSub(vb, VecScale(n, vbn)), Cross(n, wb));
  Vec3 slipDir = VecSub(contactB, contactA);
  const double slip = VecNormalize(slipDir);
  // A separating or grazing pair is still pushed apart; the normal components are exchanged in full.
  if (std::fabs(c) < 0.2) c = -0.2;
  const Vec3 friction = VecScale(slipDir, PhysThrowImpulse(std::fabs(c), slip));
  const Vec3 change = VecAdd(VecScale(n, c), friction);
  va = VecAdd(va, change);
  vb = VecSub(vb, change);
  va.y = vb.y = 0.0;
  // Force and lever arm are both reversed on b, so the two balls receive the same spin change. The
  // factor 2.5 is the inverse of 2/5, the moment of inertia of a solid sphere of unit mass and
  // radius.
  const Vec3 spinChange = VecScale(Cross(n, friction), 2.5);
  wa = VecAdd(wa, spinChange);
  wb = VecAdd(wb, spinChange);
  BallSetVelocity(a, va);
  BallSetVelocity(b, vb);
  BallSetSpin(a, wa);
  BallSetSpin(b, wb);
  BallAfterContact(a);
  BallAfterContact(b);
  return result;
}

double PhysBallPairResolve(int a, int b) {
  BallFrame* frames = NextFrames();
  if (frames[a].state == kBallOffTable || frames[b].state == kBallOffTable) return -1.0;
  const PhysImpulseResult r = PhysBallImpulse(frames[a], frames[b]);
  if (r.keepResolved) PhysJustResolvedAdd(PhysSim.justResolved, static_cast<uint16_t>(b * 256 + a));
  BallRestartMotion(a, frames[a]);
  BallRestartMotion(b, frames[b]);
  return r.approach;
}

void PhysBallContacts() {
  if (PhysScheduler.preClusterCount >= 0 && PhysEvents.count > static_cast<uint32_t>(PhysScheduler.preClusterCount)) {
    PhysClusterPrune();
  }
  // Tested after the prune, which may have cut the list down to a single pair.
  if (PhysEvents.count == 2) {
    const double speed = PhysBallPairResolve(static_cast<int>(PhysEvents.entries[0]),
                                             static_cast<int>(PhysEvents.entries[1]));
    if (speed >= 0.0) PhysSoundBallClick(speed);
  } else {
    PhysClusterResolve();
  }
}

// Compacts the list in place: the first preClusterCount entries stay unconditionally, and a later
// pair survives only if its squared centre distance lies from 4 up to 4.0625, a gap of less than
// about 0.016 between the surfaces.
void PhysClusterPrune() {
  PhysEventList& list = PhysEvents;
  const BallFrame* frames = NextFrames();
  uint32_t kept = static_cast<uint32_t>(PhysScheduler.preClusterCount);
  for (uint32_t e = kept; e < list.count; e += 2) {
    const Vec3& p = frames[list.entries[e]].pos;
    const Vec3& q = frames[list.entries[e + 1]].pos;
    const double gap = (p.x - q.x) * (p.x - q.x) + (p.z - q.z) * (p.z - q.z) - 4.0;
    if (gap >= 0.0 && gap < 0.0625) {
      list.entries[kept++] = list.entries[e];
      list.entries[kept++] = list.entries[e + 1];
    }
  }
  list.count = kept;
}

void PhysClusterResolve() {
  const PhysEventList& list = PhysEvents;
  BallFrame* frames = NextFrames();
  // Every contact is solved from the velocities before any of them.
  std::array<double, kBallCount> vx{}, vz{}, accX{}, accZ{};
  for (int b = 0; b < kBallCount; ++b) {
    vx[b] = frames[b].dir.x * frames[b].speed;
    vz[b] = frames[b].dir.z * frames[b].speed;
  }
  struct Contact {
    uint32_t partner;
    double nx, nz, approach;
  };
  std::array<bool, kBallCount> owners{};
  for (uint32_t e = 0; e < list.count; e += 2) owners[list.entries[e]] = true;
  double total = 0.0;
  for (uint32_t owner = 0; owner < kBallCount; ++owner) {
    if (!owners[owner]) continue;
    std::array<Contact, kEventListPairs> contacts;
    uint32_t n = 0;
    for (uint32_t e = 0; e < list.count; e += 2) {
      if (list.entries[e] != owner) continue;
      const uint32_t partner = list.entries[e + 1];
      double dx = frames[partner].pos.x - frames[owner].pos.x, dz = frames[partner].pos.z - frames[owner].pos.z;
      double pair[2] = {dx, dz};
      VecNormalize2(pair);
      // Only the owner's velocity enters the approach; a partner's own motion is added back when
      // the sums are applied.
      contacts[n++] = {partner, pair[0], pair[1], pair[0] * vx[owner] + pair[1] * vz[owner]};
    }
    // Scales the owner's impulses so that, with partners at rest, kinetic energy is kept before
    // the floor and the loss below. Two partners 30 degrees either side of a unit velocity have
    // approach 0.866 each, so s = 3, c = 0.375 and the factor is 0.8. Skipping c = 0 also avoids 0
    // / 0 when no partner is approached.
    double factor = 1.0;
    if (n > 1) {
      double s = 0.0, c = 0.0;
      for (uint32_t m = 0; m < n; ++m) {
        s += 2.0 * contacts[m].approach * contacts[m].approach;
        for (uint32_t k = m + 1; k < n; ++k) {
          c += (contacts[m].nx * contacts[k].nx + contacts[m].nz * contacts[k].nz) * contacts[m].approach *
               contacts[k].approach;
        }
      }
      if (c != 0.0) factor = 1.0 / (1.0 + 2.0 * c / s);
    }
    for (uint32_t m = 0; m < n; ++m) {
      const Contact& k = contacts[m];
      // The floor pushes even a resting or receding contact apart.
      const double j = std::max(k.approach * factor, 0.0625);
      accX[k.partner] += j * k.nx;
      accZ[k.partner] += j * k.nz;
      accX[owner] -= j * k.nx;
      accZ[owner] -= j * k.nz;
      total += j;
    }
  }
  for (int b = 0; b < kBallCount; ++b) {
    if (accX[b] == 0.0 && accZ[b] == 0.0) continue;
    BallFrame& f = frames[b];
    BallSetVelocity(f, Vec3{vx[b] + accX[b], 0.0, vz[b] + accZ[b]});
    // An eighth of the speed is lost in the cluster.
    f.speed *= 0.875;
    f.state = kBallSliding;
    if (f.spinRate == 0.0) f.spinAxis = Vec3{};
    BallRestartMotion(b, f);
  }
  PhysSoundBallClick(total);
}
