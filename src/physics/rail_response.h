// Responses of a ball on the cloth to the table: pockets, cushion lines, nose segments and jaw points, and its
// own changes of motion state.
#pragma once

#include "physics/balls.h"

// One impulse model for every rail contact; n is the contact's unit normal from the rail toward the ball.
// Returns the normal impulse.
double BallCushionImpulse(BallFrame& frame, const Vec3& n);

// Below this height a ball in flight meets a cushion nose edge as a ball on the cloth meets the cushion.
inline constexpr double kRailLowHeight = 0.125;

// The contact basis of a rail impulse: e1 into the rail, e2 across it (down for a ball on the cloth); e3 = e1 x e2.
struct RailContact {
  Vec3 e1;
  Vec3 e2;
  double minRebound = 0.1;
  bool keepVertical = false;  // a ball in flight keeps its vertical velocity
  bool lowHeight = false;     // a ball in flight below kRailLowHeight, at this height above the cloth
  double height = 0.0;
};
double BallRailImpulse(BallFrame& frame, const RailContact& contact);
// A rebound vn (away from the surface, negative) slower than the minimum is pushed out by the minimum more.
double PhysMinimumRebound(double vn, double minimum);
// Over the event list: the pocket, cushion, segment and jaw-point responses in that order.
void PhysTableResponses();
// Over the event list: the state change of every pair that names its ball twice.
void PhysStateChanges();
