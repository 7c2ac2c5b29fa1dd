// CD audio. There is no CD music here: every operation does nothing and answers 0, which its callers
// read as success and, for the state, as stopped.
#pragma once

#include <cstdint>

uint32_t CDPlay();
uint32_t CDClose();
uint32_t CDStop();
uint32_t CDPause();
uint32_t CDEject();
uint32_t CDNextTrack();
uint32_t CDPrevTrack();
// reason: 1 the game is halted, 2 a movie starts (or, for CDResume, ends).
uint32_t CDSuspend(uint32_t reason);
uint32_t CDResume(uint32_t reason);
// 0 or 3 stopped, 1 playing, 2 or 4 paused.
uint32_t CDGetState();
