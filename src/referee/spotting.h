// Putting balls back on the table: on the long string, and the cue ball behind the head string.
#pragma once

#include <cstdint>

inline constexpr double kRefFootSpotZ = 22.21875;
inline constexpr double kRefKitchenStartZ = -33.328125;
inline constexpr double kRefPubKitchenStartZ = -22.21875;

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
// Cue ball behind the head string (8-ball Pub rules: on it), clear of every other ball.
void RefPlaceCueBallInKitchen();
// Any ball 1..15 lies within distance 2 of the cue ball, wherever its record keeps it.
bool RefCueBallOverlaps();
