// The computer opponent's shot search: for each cue-ball placement, passes of shot ideas from the generator, each
// idea tried over its speed variations and the best kept, until a pass's best is good enough.
#pragma once

#include "opponent/pocket_windows.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

// Its first eight fields have the layout of a cue pose and are the stroke record of a trial strike.
struct COShotParams {
  double speed = 0.0;
  double speedStep = 0.0;
  double stepIncrement = 0.0;
  double elevation = 0.0;
  double aimX = 0.0;  // the direction the cue ball is sent
  double aimZ = 0.0;
  double englishSide = 0.0;
  double englishVertical = 0.0;
  double cueBallX = 0.0;
  double cueBallZ = 0.0;
};

// One shot idea of the computer: its kind and balls, and the plan the aim solver and set-up complete.
struct COShotCandidate {
  int8_t kind = 0;  // COShotKind 0..20
  int8_t pocket = 0;
  int8_t objectBall = 0;
  int8_t secondBall = 0;  // the ball a combination pots; kind 11: the ball to pot when not 0
  int8_t extra = 0;
  int8_t cushion = 0;  // kick and bank kinds: an index of TableCushionNormals
  std::array<int8_t, 2> generatorBytes{};
  int8_t variations = 1;
  double combinationFactor = 0.0;
  std::array<double, 2> incoming{}, outgoing{};
  double cutFactor = 0.0, secondCutFactor = 0.0;
  double distance = 0.0, kickDistance = 0.0;
  double englishSide = 0.0, englishVertical = 0.0, elevation = 0.0;
  double aimX = 0.0, aimZ = 0.0;
  double pointX = 0.0, pointZ = 0.0;
  double targetX = 0.0, targetZ = 0.0;
  double railX = 0.0, railZ = 0.0;
};

// The kind of a candidate slot that holds none.
inline constexpr int8_t kCONoKind = -1;
inline constexpr size_t kCOMaxCandidates = 256;
inline constexpr size_t kCOMaxPlacements = 72;
// The pass number of a generator that has no further pass.
inline constexpr int32_t kCONoFurtherPass = -1;

inline constexpr uint32_t kCOSearchInit = 0;
inline constexpr uint32_t kCOSearchSearching = 1;
inline constexpr uint32_t kCOSearchFinishing = 2;
inline constexpr uint32_t kCOSearchDone = 3;

struct COSearchState {
  COShotParams params;      // the stroke being tried; after the finish, the kept shot
  COShotCandidate current;  // the candidate being tried
  COShotCandidate best;     // the best kept so far; kind kCONoKind before the first
  COShotCandidate kept;     // the best, copied by the finish
  COShotParams bestParams;
  double bestScore = 0.0;  // higher is better
  double bestTie = 1000.0;  // lower is better, among equal scores
  double score = 0.0;       // of the candidate just evaluated
  double tie = 1000.0;

  std::vector<COShotCandidate> candidates;  // the pass's list, bounded by kCOMaxCandidates
  size_t next = 0;                          // the next candidate of the pass to try
  std::vector<COVec> placements;            // cue-ball placements to search from, at most kCOMaxPlacements
  size_t placement = 0;                     // the cursor
  int groupCounter = 0;
  int32_t pass = 0;
  int32_t passCounter = 0;  // handed to the generator, which advances it
  uint32_t generatorResult = 0;
  int accepted = 0;  // of the last pass
};
extern COSearchState COSearch;

// One step of the search on the state word: the init, one pass start or one candidate, or the finish. 1 once the
// state word is kCOSearchDone, else 0.
int COSearchStep(uint32_t& state);
// Scores the current candidate with the stroke being tried: a trial from the ball table (left as it was), then the
// rule tests; sets COSearch.score and tie.
void COEvaluateCandidate();
// The stroke from the candidate: its point, planned aim, English (the side mirrored to the target's side of the aim
// line) and elevation raised to clear the table.
void COSetupShot(const COShotCandidate& candidate);
// COSetupShot and the kind's speed rule, then 1 (refused) for a speed above 450 or English off the cue tip, else 0.
int COSetupAndValidate(COShotCandidate& candidate);
// Copies a score and tie value, the stroke being tried and the current candidate into the best slots.
void COKeepBest(double score, double tie);
// The candidate's number of variations: halved under ball in hand (stored back); for kinds 5-10 and 16-18 with
// fewer than 8 the speed step and increment are stretched to span the same range.
int COVariationCount(COShotCandidate& candidate);
// 9-Ball with nothing good found after the break: declares a push out and keeps the best of the push-out pass,
// perturbed by the execution error.
void COFallbackPass();
// Appends a candidate to the pass's list; refused (false, traced) when the list is full.
bool COAddCandidate(const COShotCandidate& candidate);
