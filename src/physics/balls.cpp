/*
 * Carries ball data between the live table balls, the ring of keyframes and each ball's current
 * motion phase, all but the first held in PhysSim. PhysLoadBalls must run before
 * PhysResetPredictions, which starts the phases from the keyframe just loaded. During a shot,
 * BallRestartMotion begins a new phase from a changed frame, PhysRingAdvance moves the ring, and
 * PhysShotFinalFrame closes it with an end mark. TableBallsFromFrame takes a keyframe back to the
 * live balls.
 */
#include "physics/balls.h"

#include "physics/shot_control.h"

#include <algorithm>
#include <cmath>

std::array<TableBall, kBallCount> TableBalls;
PhysSimState PhysSim;

void PhysJustResolvedAdd(PhysJustResolvedList& list, uint16_t key) {
  if (list.count >= kJustResolvedCapacity || PhysJustResolvedHas(list, key)) return;
  list.keys[list.count++] = key;
}

bool PhysJustResolvedHas(const PhysJustResolvedList& list, uint16_t key) {
  // Keys past count are stale, since the list is emptied by resetting count alone.
  const auto end = list.keys.begin() + list.count;
  return std::find(list.keys.begin(), end, key) != end;
}

// Clears the ball's row and column and sets the masks to match, as PhysPairSet would. For ball 3
// the bit is 0x0008, set in every row's unknown mask and cleared in its meeting mask.
void PhysPairsForget(int ball) {
  PhysSim.pairTimes[ball].fill(kPhysNoEvent);
  PhysSim.pairsUnknown[ball] = 0xffff;
  PhysSim.pairsMeeting[ball] = 0;
  const uint16_t bit = static_cast<uint16_t>(1u << ball);
  for (int other = 0; other < kBallCount; ++other) {
    PhysSim.pairTimes[other][ball] = kPhysNoEvent;
    PhysSim.pairsUnknown[other] |= bit;
    PhysSim.pairsMeeting[other] &= static_cast<uint16_t>(~bit);
  }
}

void PhysLoadBalls(double /*shotSpeed*/) {
  PhysSim.simTime = 0.0;
  PhysSim.times[0] = 0.0;
  PhysSim.justResolved.count = 0;
  PhysShot.rewindBlocked = true;
  BallFrame* frame = PhysKeyframe(0);
  for (int b = 0; b < kBallCount; ++b) {
    const TableBall& ball = TableBalls[b];
    BallFrame& f = frame[b];
    if (ball.state == kBallOffTable) {
      // Its keyframe position and orientation stay as they were.
      f.state = kBallOffTable;
    } else {
      // A live ball carries no velocity or spin, so whatever its state on the table it starts at
      // rest.
      f.state = kBallStopped;
      f.pos = ball.pos;
      f.orient = ball.orient;
    }
    f.dir = Vec3{0, 0, 1};
    f.speed = 0.0;
    f.spinAxis = Vec3{1, 0, 0};
    f.spinRate = 0.0;
  }
}

void PhysResetPredictions() {
  // Every phase starts from keyframe 0, which the load has just written, wherever the last shot left the ring.
  const BallFrame* frame = PhysKeyframe(0);
  for (int b = 0; b < kBallCount; ++b) {
    PhysPairsForget(b);
    PhysSim.nextEvent[b].time = kPhysNoEvent;
    PhysSim.nextEvent[b].valid = 0;
    BallMotion& m = PhysSim.motion[b];
    BallFrameToMotion(frame[b], m);
    m.tState = 0.0;
    if (m.state == kBallSliding) BallComputeSlip(m);
  }
  // Slots and time indices run in step, with nextSlot = 16 * counter: keyframe 0 is current and
  // keyframe 1 is written next.
  PhysSim.lastTimeSlot = 0;
  PhysSim.counter = 1;
  PhysSim.currentSlot = 0;
  PhysSim.nextSlot = kBallCount;
  PhysSim.pending = 1;
}

// Leaves tState, frictionDir and contactSpeed alone; the caller sets the time and, for a sliding
// ball, calls BallComputeSlip.
void BallFrameToMotion(const BallFrame& frame, BallMotion& motion) {
  motion.state = frame.state;
  motion.pos = frame.pos;
  motion.dir = frame.dir;
  motion.speed = frame.speed;
  motion.spinAxis = frame.spinAxis;
  motion.spinRate = frame.spinRate;
  motion.orient = frame.orient;
}

void BallRestartMotion(int ball, const BallFrame& frame) {
  BallMotion& m = PhysSim.motion[ball];
  BallFrameToMotion(frame, m);
  m.tState = PhysSim.simTime;
  if (m.state == kBallSliding) BallComputeSlip(m);
}

// Friction points against the velocity of the contact point. A ball moving at 10 along x without
// spin gets direction (-1, 0) and contactSpeed 10; spin about z at rate 10 brings the slip to
// zero.
void BallComputeSlip(BallMotion& motion) {
  Vec3& f = motion.frictionDir;
  f.x = -(motion.dir.x * motion.speed - motion.spinAxis.z * motion.spinRate);
  f.z = -(motion.dir.z * motion.speed + motion.spinAxis.x * motion.spinRate);
  motion.contactSpeed = VecNormalizeXZ(f);
}

// Flight is decided first, so a ball on the cloth must have dir.y exactly 0. Rolling is recognised
// only above speed 0.125; a slower ball stops, spins in place or remains sliding.
void BallClassifyMotion(BallFrame& frame) {
  if (frame.dir.y != 0.0) {
    frame.state = kBallAirborne;
    return;
  }
  frame.state = kBallSliding;
  if (frame.speed > 0.125) {
    // Velocity of the contact point at the bottom of the ball: v + w x (0, 1, 0).
    const double ux = frame.dir.x * frame.speed - frame.spinAxis.z * frame.spinRate;
    const double uz = frame.dir.z * frame.speed + frame.spinAxis.x * frame.spinRate;
    if (ux * ux + uz * uz < 1e-7 * 1e-7) frame.state = kBallRolling;
  } else if (frame.spinRate <= 0.125) {
    BallStop(frame);
  } else if (std::fabs(frame.spinAxis.y) > 0.984375) {
    BallSpinInPlace(frame);
  }
}

void BallStop(BallFrame& frame) {
  frame.speed = 0.0;
  frame.spinRate = 0.0;
  frame.state = kBallStopped;
}

void BallSpinInPlace(BallFrame& frame) {
  frame.speed = 0.0;
  frame.spinAxis.x = frame.spinAxis.z = 0.0;
  // Keeps the vertical part of the spin: axis y = -0.99 at rate 10 becomes rate 9.9 about -1. The
  // rate has to be taken before the axis is overwritten.
  frame.spinRate = std::fabs(frame.spinAxis.y * frame.spinRate);
  frame.spinAxis.y = frame.spinAxis.y < 0.0 ? -1.0 : 1.0;
  frame.state = kBallSpinning;
}

namespace {
uint32_t NextSlotAfter(uint32_t slot) { return slot == kFrameRingLastSlot ? 0 : slot + kBallCount; }

void RingMoveOn() {
  PhysSim.currentSlot = PhysSim.nextSlot;
  PhysSim.nextSlot = NextSlotAfter(PhysSim.nextSlot);
  PhysSim.lastTimeSlot = PhysSim.counter;
  // The mask wraps 255 to 0 because the keyframe count is a power of two, in the same step as the
  // slot wraps from 4080 to 0.
  PhysSim.counter = (PhysSim.counter + 1) & (kFrameRingKeyframes - 1);
  ++PhysSim.pending;
}

void CopyKeyframe(uint32_t fromSlot, uint32_t toSlot) {
  std::copy_n(PhysKeyframe(fromSlot), kBallCount, PhysKeyframe(toSlot));
}
}  // namespace

void PhysRingAdvance(double dt) {
  if (dt != 0.0) {
    RingMoveOn();
  } else {
    // A step that takes no time replaces the current keyframe, and the next step writes to the
    // same next slot again.
    CopyKeyframe(PhysSim.nextSlot, PhysSim.currentSlot);
  }
}

void PhysShotFinalFrame() {
  CopyKeyframe(PhysSim.currentSlot, PhysSim.nextSlot);
  // Stored before RingMoveOn changes counter, so the end mark belongs to the copied keyframe.
  PhysSim.times[PhysSim.counter] = kPhysNoEvent;
  RingMoveOn();
}

void TableBallsFromFrame(const BallFrame* keyframe) {
  for (int b = 0; b < kBallCount; ++b) {
    const BallFrame& f = keyframe[b];
    TableBall& ball = TableBalls[b];
    ball.state = f.state;
    // A ball off the table passes on its state only, keeping its last position and orientation.
    if (f.state == kBallOffTable) continue;
    // y too: a ball that came straight down from a jump has moved.
    if (f.pos == ball.pos && f.orient == ball.orient) {
      ball.changed = 0;
    } else {
      ball.changed = 1;
      ball.pos = f.pos;
      ball.orient = f.orient;
    }
  }
}
