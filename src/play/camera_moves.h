// Camera views kept with the match state, and the camera requests other modules raise.
#pragma once

#include "physics/vec.h"

#include <array>
#include <cstdint>

// The view section of RefGameState: restored with a take-back.
struct CamMatchViews {
  Vec3 lookAt;
  Vec3 negRight, negUp, negView;
  double centreX = 0.5, centreY = 0.75;
  std::array<double, 2> viewDistance{};
  Vec3 aimNegRight, aimNegUp, aimNegView;
  double aimCentreX = 0.5, aimCentreY = 0.75;
  std::array<double, 2> aimDistance{};
};

struct CamMoveState {
  uint8_t autoDistancePending = 0;  // the next aim entry picks the camera distance afresh
};
extern CamMoveState CamMoves;
