// The computer opponent's shot search: the stroke being tried and the best found.
#pragma once

#include <array>
#include <cstdint>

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

struct COSearchState {
  COShotParams params;      // the stroke being tried (COShotParams)
  COShotCandidate current;  // the candidate being tried
  COShotCandidate best;     // the best kept so far; kind kCONoKind before the first
  double bestScore = 0.0;  // of the best candidate kept so far
};
extern COSearchState COSearch;
