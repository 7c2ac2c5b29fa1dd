// Balls in flight: their events (landing, other balls, the faces, edges and points of the pocket models near the
// flight) are searched afresh at every step, and the responses turn them back into motion.
#pragma once

#include "physics/balls.h"
#include "physics/scheduler.h"

#include <array>
#include <cstdint>

// Packed airborne event codes: the first non-zero field in the order point, edge, face, ball, pocket decides.
inline constexpr uint32_t kCodeLanding = kCodeAirborneFirst;
inline constexpr uint32_t kCodeOffTable = 128;
inline constexpr uint32_t kCodeModelShift = 28;  // pocket model number + 1
inline constexpr uint32_t kCodePointShift = 24;  // point + 1
inline constexpr uint32_t kCodeEdgeShift = 20;   // edge + 1
inline constexpr uint32_t kCodeFaceShift = 16;   // face + 1
inline constexpr uint32_t kCodeBallShift = 11;   // other ball + 1
inline constexpr uint32_t kCodeDropShift = 8;    // pocket + 1
// The nose edge of the cushion-top models 0..5, which a ball in flight meets as a cushion.
inline constexpr int kCushionTopModels = 6;
inline constexpr int kNoseEdge = 2;

struct PhysAirborneCode {
  int model = -1;  // each -1 when its field is empty
  int point = -1;
  int edge = -1;
  int face = -1;
  int ball = -1;
  int pocket = -1;
};
PhysAirborneCode PhysAirborneDecode(uint32_t code);

// A ball taken off the table x = z = 100.0, out of every search.
inline constexpr double kOffTablePosition = 100.0;

struct PhysAirborneState {
  double pocketZoneRadius = 0.0;  // Rz
  double pocketZoneRadiusSq = 0.0;
  // The search of one step.
  double best = 0.0;
  uint32_t ball = 0;
  uint32_t code = 0;
  Vec3 landing;
  bool wellInside = false;  // the landing point and the position both lie inside the ball-centre rectangle
  std::array<int, 12> zones{};
  uint32_t zoneCount = 0;
  std::array<Vec3, kBallCount> accel{};  // per ball, for the pair search
};
extern PhysAirborneState PhysAirborne;

// Time until a ball in flight comes down to the cloth; kPhysContactNow for one on it and not rising.
double BallLandingTime(const BallFrame& f);
// A ball in flight meets the cloth: it bounces with the bed's restitution and friction and is classified again.
void BallBedBounce(BallFrame& f);

// Rz = sqrt((0.875 + corner cut)^2 + 0.875^2) + 1, from the current pocket terms.
void TableAirPocketRadius();
// The earliest airborne event of the keyframe not later than dt, with its ball and code; DBL_MAX when none.
double PhysAirborneNext(const BallFrame* keyframe, double dt, uint32_t& ball, uint32_t& code);
// The response for the first pair of the event list, on the next keyframe.
void PhysAirborneResolve();
// Whether the response to the list's first pair would leave its ball resting on a rail top, off the table.
bool PhysAirborneRestsOnRail();
