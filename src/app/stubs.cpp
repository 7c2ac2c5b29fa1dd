/*
 * Stores the last value passed, unchanged, in the atomic music flag.
 */
#include "app/stubs.h"

ShellStubsState ShellStubs;

void SndSetMusic(uint32_t on) { ShellStubs.musicOn = on; }
