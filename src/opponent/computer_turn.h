// The computer's turn in the running game: thought out one step per game-loop pass so the window keeps drawing,
// then its kept stroke put on the live cue for the cue strike. Game thread only.
#pragma once

#include "opponent/shot_search.h"

enum COTurnStepResult : int {
  kCOTurnThinking = 0,  // not decided yet, or the called shot is still shown
  kCOTurnStrike = 1,    // the stroke is on the cue
  kCOTurnOver = 2,      // nothing to strike: a push out passed back or a shot given back; the turn is handed on
};

// The kept stroke on the live cue: the cue ball at its point (the computer's placement under ball in hand), the
// cue along the stroke with its English, elevation and speed.
void COStrokeToCue(const COShotParams& stroke);
// The balls at rest with the computer to shoot: its thinking begins. False when no profile can think.
bool COTurnBegin();
// One step of the thinking. Between steps the live table is the real one, for the frames drawn meanwhile.
COTurnStepResult COTurnStep();
// The turn abandoned; the live table stays as it is now.
void COTurnStop();

// Computer players built into the program, one of each skill class, installed when the roster is empty.
void COInstallBuiltInRoster();
