// The cue's parameters, kept at the head of the match state so a take-back restores the aim with it, and the
// cue's clearance against the balls and the room.
#pragma once

#include "physics/vec.h"

#include <array>
#include <cstdint>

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

inline constexpr double kCueElevationMax = 1.57079632675;
inline constexpr double kCueElevationReset = 0.017453292;

struct CueModuleState {
  uint8_t touchesTable = 0;  // the last answer of CueHitsTable, read by rendering
};
extern CueModuleState CueModule;

// Wanted elevation back to one degree, no English, the cue at rest.
void CueReset();
// Sets the elevation to the lowest that clears everything and is at least e; 1 when it did not change.
int CueSetElevation(double e);
// 1 when the cue as placed touches a ball or the room.
int CueHitsTable();
