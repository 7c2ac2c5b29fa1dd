// The cue's parameters, kept at the head of the match state so a take-back restores the aim with it, and the
// cue's clearance: whether the placed cue touches a ball or the room, and the lowest elevation that clears both.
#pragma once

#include "physics/vec.h"

#include <array>
#include <cstdint>
#include <vector>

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

// In and out of CueMinElevation; the layout of the computer's stroke record.
struct CuePose {
  std::array<double, 3> reserved{};
  double elevation = 0.0;  // in: the wanted elevation; out: the result
  double aimX = 0.0, aimZ = 0.0;
  double englishSide = 0.0, englishVertical = 0.0;
};

inline constexpr double kCueElevationMax = 1.57079632675;
inline constexpr double kCueElevationReset = 0.017453292;
inline constexpr double kCueLength = 50.6640625;
inline constexpr double kCueTipRadius = 0.1875;
inline constexpr double kCueButtRadius = 0.5;
inline constexpr double kCueNoBall = 100.0;  // x of an empty entry of the mirrored ball copy

// A face the cue must clear, in table coordinates: a convex polygon, its unit normal and plane offset.
struct CueFace {
  std::vector<Vec3> points;
  Vec3 normal;
  double offset = 0.0;  // normal . first point
};

struct CueModuleState {
  uint8_t touchesTable = 0;  // the last answer of CueHitsTable, read by rendering
  // The computer opponent's copy of the balls (the cue ball first), tested instead of the live ones by a
  // mirrored search.
  std::array<Vec3, 16> mirrorBalls{};
};
extern CueModuleState CueModule;

// A stored face placed by the low three bits of its object's draw type: 0 to 3 as stored, 4 mirrored in x,
// 5 mirrored in z, 6 turned half about the vertical; the points are the object's vertices plus its centre.
CueFace CuePlaceFace(const std::vector<Vec3>& vertices, const Vec3& centre, const Vec3& normal, uint8_t drawType);
// The scene's collision faces, placed (a damaged index leaves its face out).
std::vector<CueFace> CueSceneFaces();

// Wanted elevation back to one degree, no English, the cue at rest.
void CueReset();
// Sets the elevation to the lowest that clears everything and is at least e; 1 when it did not change.
int CueSetElevation(double e);
// Where the cue's tip is as placed: behind the contact point by the draw-back, off the axis by the English.
Vec3 CueTipPosition();
// 1 when the cue as placed touches an object ball or a collision face.
int CueHitsTable();
// The larger of the pose's wanted elevation and the smallest that clears balls and faces, at most vertical;
// reach lengthens the cue backward; mirror negates the aim and tests the mirrored copy of the balls.
void CueMinElevation(CuePose& pose, double reach, bool mirror);
