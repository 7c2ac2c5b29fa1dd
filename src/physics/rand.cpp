/*
 * Draws pseudo-random numbers from one global state, which both draws step before reading it.
 */
#include "physics/rand.h"

#include "platform/time.h"

RandomState Random;

namespace {
void RandStep() {
  uint32_t s = Random.state;
  for (int i = 0; i < 4; ++i) {
    s *= 2u;
    // Twice a state below the modulus fits 32 bits, and one subtraction reduces it.
    if (s > kRandModulus) s -= kRandModulus;
  }
  Random.state = s;
}
}  // namespace

void RandSeed() { Random.state |= static_cast<uint32_t>(PlatformCalendarSeconds()) & 0xFFFFu; }

int RandInt() {
  RandStep();
  return static_cast<int>((Random.state >> 8) & 0xFFFFu);
}

double RandFloat() {
  RandStep();
  return static_cast<double>(Random.state) / static_cast<double>(kRandModulus);
}
