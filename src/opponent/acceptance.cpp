/*
 * Decides whether the search may stop by comparing its best score with a bar looked up by game
 * type and pass number. COAcceptBest asks BarOf, which reads the match's game type and
 * ball-in-hand flag and picks one band table. An empty bar refuses whatever the score, while minus
 * infinity accepts whatever the score.
 */
#include "opponent/acceptance.h"

#include "opponent/shot_search.h"
#include "referee/match_state.h"

#include <limits>
#include <optional>

namespace {
// The bar of a pass: none when the pass is never accepted, minus infinity when it takes anything.
using Bar = std::optional<double>;
constexpr double kAnything = -std::numeric_limits<double>::infinity();

struct Band {
  int32_t last;  // the band runs from the previous band's last pass + 1 to this one
  double bar;
};

// Takes the first band whose last pass is not below the pass, so the bands must stand in ascending
// order. In straight pool, pass 30 skips the band ending at 28 and gets 0.25 from the one ending
// at 36.
template <size_t N>
Bar FromBands(const Band (&bands)[N], int32_t first, int32_t pass) {
  if (pass < first) return std::nullopt;
  for (const Band& b : bands) {
    if (pass <= b.last) return b.bar;
  }
  return std::nullopt;
}

Bar Straight(int32_t pass) {
  static constexpr Band kBands[] = {{8, 1.0},   {16, 0.5},  {24, 0.5},  {28, 0.75},   {36, 0.25},
                                    {51, 0.5},  {66, 0.1},  {81, 0.01}, {96, 0.001}, {97, kAnything}};
  return FromBands(kBands, 1, pass);
}

Bar EightBall(int32_t pass, bool ballInHand) {
  static constexpr Band kBands[] = {{14, 2.0}, {21, 0.75}, {28, 0.5},   {35, 0.3},
                                    {42, 0.2}, {49, 0.01}, {56, 0.001}, {57, kAnything}};
  // With ball in hand only the first band, passes 1 to 14, can accept a shot.
  if (ballInHand && pass >= 15) return std::nullopt;
  return FromBands(kBands, 1, pass);
}

Bar NBall(int32_t pass, bool ballInHand, uint32_t generatorResult) {
  const double early = generatorResult != 0 ? 1.5 : 1.0;
  const Band bands[] = {{0, 2.0},  {6, early}, {7, 0.75},  {8, 0.5},       {9, 0.3},
                        {10, 0.2}, {11, 0.05}, {12, 0.001}, {13, kAnything}};
  if (ballInHand && pass >= 7) return std::nullopt;
  return FromBands(bands, 0, pass);
}

Bar Bank(int32_t pass) {
  static constexpr Band kBands[] = {{0, 0.05}, {1, 0.01}, {2, 0.001}, {3, kAnything}};
  return FromBands(kBands, 0, pass);
}

Bar BarOf(int32_t pass, uint32_t generatorResult) {
  const bool ballInHand = (RefMatch.game.flags & kRefFlagBallInHand) != 0;
  switch (RefMatch.gameType) {
    case kRefStraightPool:
      return Straight(pass);
    case kRefEightBall:
      return EightBall(pass, ballInHand);
    case kRefNineBall:
    case kRefRotation:
    case kRefTenBall:
    case kRefSixBall:
    case kRefThreeBall:
      return NBall(pass, ballInHand, generatorResult);
    case kRefBankPool:
      return Bank(pass);
    default:
      return std::nullopt;
  }
}
}  // namespace

int COAcceptBest(int32_t pass, uint32_t generatorResult) {
  const Bar bar = BarOf(pass, generatorResult);
  if (!bar) return 0;
  // The equality test is needed because a best score of minus infinity would fail the strict
  // comparison.
  return *bar == kAnything || COSearch.bestScore > *bar ? 1 : 0;
}
