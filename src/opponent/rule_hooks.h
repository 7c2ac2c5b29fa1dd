// The rule tests that turn a trial's outcome into a score: the fixed scores of the placeholder and safety kinds,
// each game type's legality test, and its scoring hooks: a legal pot scores from 1 up by the position it leaves,
// a shot that wins the game 5, a legal safety from 0.02 up by how little it leaves the opponent, a foul nothing.
#pragma once

#include <array>
#include <cstdint>

struct CORuleState {
  int ownPlayer = 0;  // the computer-player number - 1
  std::array<uint16_t, 16> firstWeights{}, secondWeights{};
  int32_t pressureLevel = 0;  // 1..4 select a pressure factor of the nerves; 1 when the shot is at the game ball
  uint32_t targetBall = 0;    // the ball the shooter must hit first (the lowest; the 8), 0 when any of a set
  uint32_t legalBalls = 0;    // bit b: ball b may be hit first, as the trial began
  int32_t hookPressure = 0;   // the pressure level as a trial began
  int8_t legality = 0;        // of the last trial, for the post-scoring hook
  std::array<uint8_t, 16> callBalls{};  // kCOCallNeeded: a pot of that ball announces its call
};
inline constexpr uint8_t kCOCallNeeded = 2;
extern CORuleState CORules;

// The hook context for the computer about to shoot; every ball needs a call in the games whose shots are called.
void CORuleSetup();
// Before a trial: the pocketed mask cleared and the pressure level handed to the hooks.
void COBeginOutcome();
// Kinds 0 and 1: a token score, 0.000001 for kind 0, 0.000002 otherwise.
void COScoreNoShot(int kind);
// Before a trial and before the nerves: the target ball, the balls that may be hit first and the pressure.
void COPreScoreHook();
// After a trial judged legal (CORules.legality 0 a pot that keeps the table, 1 the turn passes without a foul):
// sets COSearch.score and tie (the cue ball's path length).
void COPostScoreHook();
// Whether the trial's outcome is a legal shot for the game type: -1 a foul (or a called ball missed in
// Rotation), 0 a legal pot, 1 legal with nothing potted that counts; One Pocket 0.
int COLegalTargetTest();
// The safety kinds 19 and 20: 0.00003 for a shot that hits nothing, 0.00004 for a legal first contact.
void COScoreSafety();
