// A computer turn on the live game state: the begin saves everything the trials will disturb onto the save stack
// and sets up the computer's view of the table; the finish puts it all back. Game thread only.
#pragma once

#include "play/cue_pose.h"

#include <cstddef>
#include <cstdint>

inline constexpr int kCOThinkBegin = 0;
inline constexpr int kCOThinkStep = 1;
inline constexpr int kCOThinkFinish = 2;

struct COTurnState {
  uint32_t searchState = 0;         // 0 init, 1 searching, 2 finishing, 3 done
  uint32_t callShotWait = 0;        // the finish asked the user interface to show the computer's called shot; the
                                    // wait ends when GameLoop.timedCallShotOpen falls (the display has closed)
  uint16_t savedComputer = 0;       // the match's computer-player number as the turn began
  uint32_t savedRandom = 0;         // remote play: the random generator as the turn began
  size_t startDepth = 0;            // the save stack's depth as the turn began
  PlayAimBlock savedAim;            // the live aim, cue and axes, which every trial strike overwrites
};
extern COTurnState COTurn;

// mode 0 begin, 1 one search step (finishing when the search is done), 2 finish (abandoning any search).
// 0 while no shot is ready, non-zero once it is (the kept shot, perturbed, in COSearch.params): 1 shoot it, 2 a
// played push out passed back (nothing to shoot), 3 Rotation after a foul gives the shot back; 0 also while the
// computer's called shot is shown, and 1 once that display has closed. A break is played from its preset. A
// begin without a profile for the computer-player number is refused (traced, nothing changed); a finish without
// a begun turn changes nothing.
int COThink(int mode);
