// Straight-line geometry of shot ideas on the computer's ball table: whether a ball can travel between two points
// without meeting another, and how a ball is potted straight from where the cue ball lies.
#pragma once

#include "opponent/pocket_windows.h"

// A straight pot of ball `ball` into pocket `pocket` with the cue ball at `cue`.
struct COPotLine {
  bool pocketable = false;  // the ball's pocket window is open (and a side pocket is entered across the rail)
  bool open = false;        // pocketable, and the cue ball reaches the contact point at a cut it can make
  COVec ghost{};            // where the cue ball's centre is at the contact
  COVec aim{};              // unit, from the cue ball to the ghost
  COVec target{};           // unit, from the ball to the pocket
  double cut = 0.0;         // cosine of the cut: aim . target
  double cueDistance = 0.0;  // cue ball to the ghost
  double potDistance = 0.0;  // ball to the pocket centre
};

// Whether a ball travelling from a to b meets no ball of COBallTable but the two skipped.
bool COPathClear(const COVec& a, const COVec& b, int skip1, int skip2);
// The straight pot by the ball `striker` (the cue ball, or the first ball of a combination) from `from`, using the
// pocket windows for the ball's way to the pocket. Cuts thinner than about 75 degrees, and side pockets entered
// along the rail, are not open.
COPotLine COStraightPot(const COVec& from, int ball, int pocket, int striker = 0);
// How good the table leaves a player with the cue ball at `cue`: the best straight pot of any ball in the mask
// (bit b for ball b), by its cut and length, 0 (none) to 1; the windows are worked out for the table as it is
// and put back afterwards.
double COLeaveQuality(const COVec& cue, uint32_t balls);
