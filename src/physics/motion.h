// Ball motion between events: the closed-form law of each motion state, applied by the event step (from each
// ball's phase start into the next keyframe) and by the playback (from a keyframe into the live balls).
#pragma once

#include "physics/balls.h"

#include <atomic>

struct PhysMotionState {
  bool skipOrientation = false;  // PhysSkipOrientation: trials leave the quaternions of moving balls alone
};
extern PhysMotionState PhysMotion;

// A shot is in motion; read by the window's menu predicates on the other thread.
extern std::atomic<bool> PhysShotBusy;

// Rotates q by angle about the unit axis: q := r (x) q.
void QuatRotate(Quat& q, const Vec3& axis, double angle);

// Writes into out the state reached t seconds after the phase start m.
void BallApplyLaw(const BallMotion& m, double t, BallFrame& out, bool skipOrientation);

// The event step's advance: PhysSimTime += dt, then every ball into the next keyframe.
void PhysAdvanceAll(double dt);
// One ball from its frame by the current event step's length.
void BallAdvanceOne(const BallFrame& in, BallFrame& out);
// TableBalls := the keyframe advanced by dt; sets PhysShotBusy when any ball moves.
void TableBallsInterpolate(const BallFrame* keyframe, double dt);
