// Whether the best shot found so far is good enough to stop searching for this cue-ball placement: a bar by game
// type and pass, high for the first, simpler ideas and lower for later ones; the last pass takes anything.
#pragma once

#include <cstdint>

// 1 when the search's best score is strictly above the bar of the pass (or the pass takes anything), else 0.
// Reads the game type and the ball-in-hand rule flag of the match.
int COAcceptBest(int32_t pass, uint32_t generatorResult);
