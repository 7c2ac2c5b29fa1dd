// The candidate generator: which shot ideas each game type tries, pass by pass, and where the cue ball may be
// put when the computer has it in hand.
#pragma once

#include "opponent/pocket_windows.h"

#include <array>
#include <cstdint>
#include <vector>

// A game type's generator: adds the pass's candidates (COAddCandidate), advances the pass counter (to
// kCONoFurtherPass when it has no further pass) and returns its result.
using COGenerator = uint32_t (*)(int32_t& passCounter);

// By game type 0..9; One Pocket (8) and type 0 have none.
extern std::array<COGenerator, 10> COGenerators;

// The extra byte of an idea that plays safe: it calls no ball.
inline constexpr int8_t kCOIdeaSafety = 1;

// The pass counter of the 9-Ball push-out pass.
inline constexpr int32_t kCOPushOutPass = -2;

// The generator of every game type with one. Each game type's passes offer, in this order: straight pots of
// every legal ball into every open pocket; pots with draw or follow, combinations and banks; kicks at a legal
// ball that cannot be hit directly; safeties; and a last stroke at the nearest legal ball. The pass counter then
// goes to the number of the next pass, whose acceptance bar is lower, and after the last to kCONoFurtherPass.
uint32_t COGeneratePass(int32_t& passCounter);
// The game type's generator, with the skill ideas a player may not use with the ball in hand masked off the
// current profile for its call. Straight Pool and 8-Ball give the generator's result, other types 1. A game
// type without a generator has no further pass.
uint32_t COGenerateCandidates(int32_t& passCounter);

// The balls (bit b for ball b) the shooter may hit first on COBallTable; for the player who shoots next when
// `opponent` is set.
uint32_t COLegalBalls(bool opponent = false);
// Where the computer may put the cue ball: with the ball in hand, spots straight behind each legal ball on its
// lines to the open pockets (in the kitchen when it must start there), at most kCOMaxPlacements; otherwise, or
// when no spot is free, where the cue ball lies. Reads the pocket windows of COBallTable.
std::vector<COVec> COPlacements();
