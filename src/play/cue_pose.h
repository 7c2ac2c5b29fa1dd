// The cue's parameters, kept at the head of the match state so a take-back restores the aim with it.
#pragma once

#include "physics/vec.h"

#include <array>

struct CueState {
  Vec3 aimDir;                    // table plane, from the cue ball back toward the cue
  double englishSide = 0.0;       // ball radii
  double englishVertical = 0.0;   // ball radii, positive downward
  double drawBack = 1.5;          // tip behind the contact point
  double elevation = 0.0;         // radians above the table plane
  double elevationWanted = 0.017453292;
  double contactDepth = 1.0;
  double shotSpeed = 0.0;         // at most 500.0
};

// The leading block of RefGameState: the camera axes (negated) when the aim was last set, then the cue.
struct PlayAimBlock {
  std::array<Vec3, 3> aimAxes{};
  CueState cue;
};
