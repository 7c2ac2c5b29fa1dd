// The trial of one shot idea: the stroke simulated silently with the real physics from the computer's ball
// table to rest, with what happened recorded for the rule tests and the scoring, and the resting positions written
// back into the ball table.
#pragma once

#include "opponent/pocket_windows.h"

#include <array>
#include <cstdint>

inline constexpr int kCOPathPoints = 63;
inline constexpr int kCOTrialSteps = 2000;

struct COOutcome {
  uint32_t pocketedMask = 0;           // bit b: ball b dropped (bit 0 the cue ball)
  std::array<int8_t, 16> pocketOf{};   // the pocket 0..5 it dropped into
  int8_t firstBallHit = 0;             // the first object ball the cue ball touched, 0 none
  int8_t secondBallHit = 0;            // the next ball it touched after the first, 0 none
  uint8_t doubleHit = 0;               // that next ball was the first one again
  uint8_t cushionTouched = 0;          // the cue ball met a cushion line, nose, jaw or rail model
  uint8_t noseAndJawHits = 0;
  uint8_t railAfterContact = 0;        // some ball met a cushion, nose or jaw after the cue ball's first contact
  uint8_t cushionsAfterContact = 0;    // cushion hits of the cue ball after its first contact
  double firstRailCosine = 1000.0;     // at the first of them, against that cushion's direction; 1000 none
  uint8_t nearPocketRails = 0;         // those hits near a pocket's mouth
  double contactSpeeds = 0.0;          // the cue ball's speeds at its later ball contacts
  double firstContactSpeed = 0.0;      // kinds 2-4: its speed at the first contact
  std::array<COVec, kCOPathPoints> path{};  // the cue ball at its first contact, at later ones and at rest
  int pathCount = 0;
  double pathLength = 0.0;
  uint32_t ballOffTable = 0;           // a ball landed off the table
  uint32_t plannedBallMade = 0;
  double pocketingSpeed = 0.0;         // of the ball dropped at the latest pocket event once the planned one had
  uint8_t ballsLeft = 0;               // on the table at rest
  uint8_t lastBallLeft = 0;            // the index of the last of them
};
extern COOutcome COTrialOutcome;

// The current candidate and stroke of the search (COSearch) tried from COBallTable; fills COTrialOutcome and
// leaves the final positions in COBallTable. Reads rule flag 0x10 of the match.
void COSimulateCandidate();
