// After the computer has chosen: a push out passed back when nothing good was found, the announcement of a
// called shot in the games that need one, and the spotting of a ball in Rotation.
#pragma once

#include "opponent/shot_search.h"

#include <cstdint>

// The ball the referee judges the candidate by: the second ball of a combination (and of a kick pot that names
// one), else the object ball.
int COCalledBall(const COShotCandidate& candidate);
// The result for COThink's caller: 2 when a played push out is passed back, 0 while a called shot is being
// shown (the turn reports the shot ready when the display has closed), else the result.
int COCallShotFollowUp(int result, bool pushOutSettled);
// Announces the best candidate's call when its kind calls one; 0 after asking for the display, else the result.
int COAnnounceCalledShot(int result);
