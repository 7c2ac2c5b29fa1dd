// The cue as the player has laid it against the cue ball: aim, English, elevation and the stroke's speed.
#pragma once

#include "physics/vec.h"

#include <array>

struct CueState {
  Vec3 aimDir;                   // in the table plane, from the cue ball back toward the cue; the shot goes the other way
  double englishSide = 0.0;      // sideways offset of the tip from the ball's centre line, ball radii
  double englishVertical = 0.0;  // vertical offset of the tip, ball radii, positive downward
  double drawBack = 1.5;         // tip behind the contact point along the cue
  double elevation = 0.0;        // above the table plane, radians
  double elevationWanted = 0.017453292;
  double contactDepth = 1.0;
  double shotSpeed = 0.0;  // at most 500.0
};

// The leading block of the match state: the camera axes the aim was taken from, each negated, and the cue.
struct PlayAimBlock {
  std::array<Vec3, 3> aimAxes{};
  CueState cue;
};

// The aim block of the shot being played.
extern PlayAimBlock PlayAim;
