// Next-event prediction: each moving ball's next own event (state change, pocket, cushion line, nose segment,
// jaw point) and the first contact time of each ball pair, cached until an event touches the ball.
#pragma once

#include <array>
#include <cstdint>

// The search state while one ball's events are predicted, and the quartic loaded for the root finder.
struct PhysPredictState {
  double best = 0.0;   // earliest time found so far, relative to the ball's phase start
  uint32_t code = 0;   // the PhysEventCode that produced it
  std::array<double, 5> quartic{};  // c0..c4, constant first
  double horizon = 0.0;
};
extern PhysPredictState PhysPredict;

// The root finder's internal result: the search passed the horizon.
inline constexpr double kPhysPastHorizon = 3000.0;
// The ball-centre limits' small tolerance on the cushion-line extents.
inline constexpr double kPhysExtentSlack = 1.0 / 32768.0;

void BallPredictAll();
// Whether a ball at z on a side cushion's line (x at a ball-centre limit) meets the cushion, outside the corner
// and side mouths; and at x on an end cushion's line.
bool PhysOnSideCushion(double z);
bool PhysOnEndCushion(double x);
// How far the ball being placed by hand can move in the unit direction (dx, dz) before it meets a rail, a pocket
// or, unless ignoreBalls (the amplified mouse), another ball. Loads the balls into keyframe 0, so it blocks the
// rewind of the last shot.
double BallMoveClearance(int ball, double dx, double dz, bool ignoreBalls);
void PhysPairTimesUpdate();
// best := t when t is earlier (ties keep the earlier candidate); the no-contact sentinel is never an event.
void PhysTakeEarlier(double t, uint32_t code);
// Time for a ball rolling at speed u to travel s; kPhysNoContact when it never gets there.
double PhysRollTime(double s, double u);
// First time in (0, horizon) at which the loaded quartic reaches zero, or kPhysNoContact: Newton from 0, and when
// that fails the search from the later inflection point; exactZeroCounts accepts an exact zero at the bottom of
// the bisection (jaw points).
double PhysQuarticFirstRoot(bool exactZeroCounts = false);
