// The candidate generator's dispatch: which shot ideas each game type tries, pass by pass.
#pragma once

#include <array>
#include <cstdint>

// A game type's generator: adds the pass's candidates (COAddCandidate), may advance the pass counter (to
// kCONoFurtherPass when it has no further pass) and returns its result.
using COGenerator = uint32_t (*)(int32_t& passCounter);

// By game type 0..9; One Pocket (8) and type 0 have none.
extern std::array<COGenerator, 10> COGenerators;

// The generator of every game type with one: adds nothing and leaves the pass counter as it is.
uint32_t COGeneratePass(int32_t& passCounter);
// The game type's generator, with the skill ideas a player may not use with the ball in hand masked off the
// current profile for its call. Straight Pool and 8-Ball give the generator's result, other types 1.
uint32_t COGenerateCandidates(int32_t& passCounter);
