// A computer player never plays its chosen shot exactly: how hard the shot is for it, its nerves at the moment and
// its profile's spreads perturb the kept stroke. Breaks are not searched but taken from a preset per game type.
#pragma once

#include "opponent/roster.h"

inline constexpr int kCOErrorSearched = 0;
inline constexpr int kCOErrorBreak = 1;
inline constexpr int kCOErrorFallback = 2;

struct COExecutionState {
  double nerves = 0.0;  // 1 - composure of the last perturbed shot; 0 for a calm one
};
extern COExecutionState COExecution;

// lo + RandFloat() * (hi - lo).
double CORandRange(const CORange& range);
// The stroke of the game type's break, mirrored at random, its speed adjusted by the player's class, then
// perturbed. The kept candidate's kind becomes 0.
void COBreakShot();
// Perturbs the kept stroke (COSearch.params) by the current profile's spreads, widened by the kept candidate's
// difficulty and the nerves drawn now; mode kCOErrorSearched, kCOErrorBreak or kCOErrorFallback.
void COApplyExecutionError(int mode);
