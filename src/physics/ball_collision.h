// Ball-ball collisions on the cloth: single pairs by an impulse with surface friction, clusters of balls struck
// at once by a sharing rule.
#pragma once

#include "physics/balls.h"

// The result of one pair impulse.
struct PhysImpulseResult {
  double approach = 0.0;  // closing speed along the line of centres, 0 when not approaching
  bool keepResolved = false;  // the pair stays in PhysJustResolved
};

// The friction impulse between two touching balls that close at `approach` along their centres while their
// surfaces slip past each other at `slip`: what throws the struck ball off the line of centres.
double PhysThrowImpulse(double approach, double slip);
// On the frames of balls a (the mover) and b.
PhysImpulseResult PhysBallImpulse(BallFrame& a, BallFrame& b);
// The response for a list whose first pair is two balls.
void PhysBallContacts();
// The approach speed, or -1 when either ball is off the table.
double PhysBallPairResolve(int a, int b);
void PhysClusterPrune();
void PhysClusterResolve();
void BallAfterContact(BallFrame& frame);
