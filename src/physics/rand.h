// The program's one pseudo-random generator: state := state * 16 mod 999999893, done by doublings.
#pragma once

#include <cstdint>

struct RandomState {
  uint32_t state = 987654321u;
};
extern RandomState Random;

inline constexpr uint32_t kRandModulus = 999999893u;

// state |= low 16 bits of the calendar time in seconds; once, when the game starts.
void RandSeed();
// One step; (state >> 8) & 0xFFFF.
int RandInt();
// One step; state / 999999893, in [0, 1).
double RandFloat();
