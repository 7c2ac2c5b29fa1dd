// What a referee sees during a shot: first ball hit, rails, pockets, exits, the head string and clean banks.
#pragma once

#include "physics/balls.h"

#include <array>
#include <cstdint>

struct RefShotOutcome {
  uint8_t scratch = 0;             // the cue ball ended off the table (set by shot control)
  uint8_t bankBall = 0;            // bank pool: ball banked cleanly into a pocket; 255 spoiled
  uint8_t eightBallFoul = 0;
  uint8_t cueHitNonBallFirst = 0;  // cushion, jaw, pocket model or drop before any ball
  uint8_t firstPastHead = 0;       // ball in hand behind the head string, first contact beyond it
  std::array<uint8_t, 16> rails{};    // touched a cushion, jaw or pocket model, or dropped, after the first contact
  std::array<uint8_t, 16> pockets{};  // pocket 0..5 the ball dropped into, 255 none
  uint8_t flagsAtStart = 0;
  uint8_t firstBall = 0;              // first ball the cue ball touched, 0 none
  std::array<uint8_t, 16> offTable{};  // left the table over a rail
  double firstContactX = 1000.0;
  double firstContactZ = 1000.0;
  uint8_t railBalls = 0;        // balls with a rails flag, cue ball included
  uint8_t railObjectBalls = 0;  // object balls with a rails flag
  uint8_t lowestBall = 0;       // lowest object ball on the table at the shot start
};

struct RefContactPoint {
  double x = 0.0;
  double z = 0.0;
};
inline constexpr int kRefContactCapacity = 256;

// The remote side's called shot, judged for the computer (kind, pocket, object ball, second ball).
struct RefComputerCall {
  uint8_t kind = 0;
  uint8_t pocket = 0;
  uint8_t objectBall = 0;
  uint8_t secondBall = 0;
};

struct RefShotState {
  RefShotOutcome outcome;
  RefComputerCall computerCall;
  // Bank pool: rail contacts of the first ball, the first of them, kisses, steps since the first contact.
  int bankRailContacts = 0;
  RefContactPoint bankFirstRail;
  int bankKisses = 0;
  int stepCounter = 0;
  // Contact positions for the camera follow.
  std::array<RefContactPoint, kRefContactCapacity> contacts{};
  int contactCount = 0;
};
extern RefShotState RefShot;

// Before every shot is struck (also a replayed one).
void RefResetShotState();
// After every event step of a live shot, on the step's event list and the keyframe just advanced to it, before
// the responses change that keyframe.
void RefRecordShotEvents();
// The same on given (ball, code) pairs, as consecutive entries (count entries, two per pair), and keyframe.
void RefRecordEventEntries(const uint32_t* entries, uint32_t count, const BallFrame* keyframe);
