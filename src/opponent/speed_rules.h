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
// From the ball's position in the ball table to the pocket's centre.
double COBallPocketDistance(int ball, int pocket);
// Along the stroke's aim, from the candidate's point to the first touch of its object ball; kCORefusedSpeed when
// the aim misses the ball.
double COContactDistance(const COShotCandidate& candidate);
// The speed a ball must leave at for a cut of the candidate's cut factor to send the struck ball off at v.
double COCutSpeed(const COShotCandidate& candidate, double v);
// Sets the speed, step and increment of COSearch.params for the candidate's kind (kind 1 also its English;
// the combinations write their two cut factors into the candidate). A rule that cannot serve the candidate, or
// whose formulas give no finite speed, sets kCORefusedSpeed.
void COSpeedRule(COShotCandidate& candidate);
