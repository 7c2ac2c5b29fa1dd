// The rule tests that turn a trial's outcome into a score: the fixed scores of the placeholder and safety kinds,
// the legality test of Rotation, and the context the game types' scoring hooks are given.
#pragma once

#include <array>
#include <cstdint>

struct CORuleState {
  int ownPlayer = 0;  // the computer-player number - 1
  std::array<uint16_t, 16> firstWeights{}, secondWeights{};
  int32_t pressureLevel = 0;  // 1..4 select a pressure factor of the nerves; no hook writes it yet
  uint32_t targetBall = 0;    // the ball the shooter must hit first; no hook writes it yet
  int32_t hookPressure = 0;   // the pressure level as a trial began
  int8_t legality = 0;        // of the last trial, for the post-scoring hook
};
extern CORuleState CORules;

// The hook context for the computer about to shoot.
void CORuleSetup();
// Before a trial: the pocketed mask cleared and the pressure level handed to the hooks.
void COBeginOutcome();
// Kinds 0 and 1: a token score, 0.000001 for kind 0, 0.000002 otherwise.
void COScoreNoShot(int kind);
// Whether the trial's outcome is a legal shot for the game type: -1 not (or no test), 0 legal, 1 legal safety.
int COLegalTargetTest();
// The safety kinds 19 and 20: 0.00003 for a shot that hits nothing, 0.00004 for a legal first contact.
void COScoreSafety();
