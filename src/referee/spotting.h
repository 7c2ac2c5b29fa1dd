// Putting balls back on the table: on the long string, and the cue ball behind the head string.
#pragma once

#include <cstdint>

inline constexpr double kRefFootSpotZ = 22.21875;
inline constexpr double kRefKitchenStartZ = -33.328125;
inline constexpr double kRefPubKitchenStartZ = -22.21875;

// Ball n on the table at rest at (x, z).
void RefPlaceBall(int n, double x, double z);
// Spots ball n (1..15) on the long string from the foot spot; refuses other numbers with a trace.
bool RefSpotBall(int n);
// The balls pocketed on this shot that the game type puts back.
void RefSpotBallsForGame();
// Every ball pocketed on this shot.
void RefSpotPocketedBalls();
// Every object ball that left the table over a rail on this shot.
void RefSpotOffTableBalls();
// When every object ball on the table lies behind the head string, spots the one nearest to it.
void RefSpotNearestHeadString();
// Spots every ball marked in respotMask, from ball 0 up, and clears the marks.
void RefRespotMarked();
// Player p gives back the lowest of the balls credited to him (true), or owes one more ball (false).
bool RefReturnOwedBall(int p);
// Player p pays what he owes with credited balls, lowest first; true when the debt is paid off.
bool RefPayOwedBalls(int p);
// Cue ball behind the head string (8-ball Pub rules: on it), clear of every other ball.
void RefPlaceCueBallInKitchen();
// Any ball 1..15 lies within distance 2 of the cue ball, wherever its record keeps it.
bool RefCueBallOverlaps();
