// How hard the cue ball is struck for a shot idea, from the distances the balls must travel and the table's
// decelerations, and the speed steps of its variations.
#pragma once

#include "opponent/shot_search.h"

#include <limits>

// The speed of a rule that cannot serve the candidate; the validity test refuses it.
inline constexpr double kCORefusedSpeed = std::numeric_limits<double>::max();

// The speed that carries a ball d and lets it stop.
double COSpeedForDistance(double d);
// The speed that carries a ball d and leaves it at v.
double COSpeedWithEnd(double d, double v);
// Along the stroke's aim, from the candidate's point to the first touch of its object ball; kCORefusedSpeed when
// the aim misses the ball.
double COContactDistance(const COShotCandidate& candidate);
// Sets the speed, step and increment of COSearch.params for the candidate's kind (some kinds also set English).
// Only the kinds whose aim this system can solve have a rule; the others are refused.
void COSpeedRule(const COShotCandidate& candidate);
