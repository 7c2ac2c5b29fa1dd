// The aim solvers of the shot kinds: each strikes the cue ball once with the physics' own cue strike in a reference
// direction, follows its path through the motion laws and turns the aim so that the path meets the target point;
// where a second ball is met the contact (with its throw) is modelled and the target corrected.
//
// What each kind reads of its candidate, besides the point, English, elevation and planned aim:
//   2, 4      objectBall; the planned aim decides where the cue ball first meets it.
//   3, 12     objectBall, cushion (0, 1, 4 or 5: an index of TableCushionNormals).
//   5-7, 14, 15  objectBall, pocket, target (the unit direction the ball must leave in).
//   8-10      objectBall, secondBall, pocket, target (the second ball's direction), secondCutFactor (written by
//             the speed rule).
//   11        objectBall, pocket, cushion, target (the object ball's direction).
//   16-18     objectBall, pocket, cushion, rail (the point on the ball-centre limit line the ball banks off).
#pragma once

#include "opponent/shot_search.h"

// Records the kind as the current one and runs its solver: 1 with the aim of params set, 0 when it cannot be aimed.
int COAimSolve(COShotCandidate& candidate, COShotParams& params);

// The solvers by family; each returns 1 with params' aim set, or 0.
int COAimNone(COShotCandidate& candidate, COShotParams& params);
int COAimAtBall(COShotCandidate& candidate, COShotParams& params);
int COAimPot(COShotCandidate& candidate, COShotParams& params);
int COAimCombination(COShotCandidate& candidate, COShotParams& params);
int COAimBank(COShotCandidate& candidate, COShotParams& params);
int COAimKick(COShotCandidate& candidate, COShotParams& params);
int COAimKickPot(COShotCandidate& candidate, COShotParams& params);
