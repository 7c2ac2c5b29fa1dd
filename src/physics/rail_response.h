// Responses of a ball on the cloth to the table: pockets, cushion lines, nose segments and jaw points, and its
// own changes of motion state.
#pragma once

#include "physics/balls.h"

// One impulse model for every rail contact; n is the contact's unit normal from the rail toward the ball.
// Returns the normal impulse.
double BallCushionImpulse(BallFrame& frame, const Vec3& n);
// Over the event list: the pocket, cushion, segment and jaw-point responses in that order.
void PhysTableResponses();
// Over the event list: the state change of every pair that names its ball twice.
void PhysStateChanges();
