#include "referee/kitchen_placement_stub.h"

#include "physics/balls.h"

// The start of the referee's placement search.
void RefPlaceCueBallInKitchen() {
  TableBalls[0].state = kBallStopped;
  TableBalls[0].pos = Vec3{0.0, 0.0, -33.328125};
  TableBalls[0].changed = 1;
}
