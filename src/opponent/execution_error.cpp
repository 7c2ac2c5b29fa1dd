/*
 * Turns the planned stroke in COSearch.params into the one played, by adding random errors to its
 * aim, English, elevation and speed. Difficulty is worked out from the untouched plan, composure
 * is drawn next, and both scale the ranges the errors come from. The break fills the same
 * parameters from a preset by game type and then passes through the same errors. The changes are
 * made in place, so a second call would pile new errors on the first.
 */
#include "opponent/execution_error.h"

#include "opponent/rule_hooks.h"
#include "opponent/shot_search.h"
#include "physics/rand.h"
#include "physics/trace.h"
#include "physics/vec.h"
#include "referee/match_state.h"

#include <algorithm>
#include <array>
#include <cmath>

COExecutionState COExecution;

namespace {
struct BreakPreset {
  double speed, elevation, aimX, aimZ, side, vertical, pointX;
};

constexpr double kLowElevation = 0.018407769;
constexpr double kHeadString = -22.21875;

// By game type 1..9 (index 0 unused); then 8-Ball under the Pub rules.
constexpr std::array<BreakPreset, 10> kBreaks = {{
    {0, 0, 0, 1, 0, 0, 0},
    {150.0, kLowElevation, -0.107349, 0.994221399, 0.2, 0.0, 10.984375},
    {340.0, kLowElevation, -0.342263832, 0.939603889, 0.0, 0.0, 18.21875},
    {340.0, 0.06981317, -0.284667968, 0.694335937, 0.0, -0.1, 18.21875},
    {340.0, kLowElevation, -0.12403473, 0.992277876, 0.0, 0.0, 5.5546875},
    {340.0, kLowElevation, -0.284667968, 0.694335937, 0.0, 0.0, 18.21875},
    {340.0, kLowElevation, -0.242535625, 0.9701425, 0.0, 0.0, 11.109375},
    {340.0, kLowElevation, -0.054542459, 0.998511452, -0.4, 0.0, 2.77734375},
    {340.0, kLowElevation, -0.284667968, 0.694335937, 0.0, 0.0, 18.21875},
    {340.0, kLowElevation, -0.12403473, 0.992277876, 0.0, 0.0, 5.5546875},
}};
constexpr BreakPreset kPubBreak = {340.0, kLowElevation, 0.0, 1.0, 0.0, 0.0, 0.0};

const BreakPreset& PresetForGame() {
  const RefGameType t = RefMatch.gameType;
  if (t == kRefEightBall && RefMatch.eightBallRules == kRefRulesPub) return kPubBreak;
  return t >= 1 && t <= 9 ? kBreaks[t] : kBreaks[0];
}

// The break speed by the player's class, from the highest class down.
double ClassSpeedChange(uint32_t code) {
  // This bonus adds to whichever class matches below: a code passing both this test and the next
  // gains 140, one passing no other loses 20.
  double change = COHasClass(code, kCOSkillChampion) ? 80.0 : 0.0;
  if (COHasClass(code, kCOSkillA)) return change + 60.0;
  if (COHasClass(code, kCOSkillB)) return change + 20.0;
  if (COHasClass(code, kCOSkillC)) return change - 20.0;
  if (COHasClass(code, kCOSkillD)) return change - 65.0;
  return change - 100.0;
}

// How hard the kept shot is for the player, before the stroke's own terms.
double KindDifficulty(const COProfile& p, const COShotCandidate& k) {
  const int kind = k.kind;
  // A kick weight of 1 gives 2.0 in all three formulas; 1.2 gives 2.4, 2.6 and 3.0.
  if (kind == 3) return 2.0 * p.kick;
  if (kind == 11) return 3.0 * (p.kick - 1.0) + 2.0;
  if (kind == 12 || kind == 19 || kind == 20) return 5.0 * (p.kick - 1.0) + 2.0;
  const bool pot = kind >= 5 && kind <= 7, combination = kind >= 8 && kind <= 10, bank = kind >= 16 && kind <= 18;
  if (!pot && !combination && !bank) return 0.0;
  const double D = k.distance;
  // The divisor is 8 to the power 1.5, so the fraction runs from 0 to 1 as the distance nears 8.
  // At distance 4 with cut factor 1 the term is 1 - 0.354 = 0.646: very close balls count as
  // harder.
  double d = D < 8.0 ? 1.0 - (D * std::sqrt(D) / 22.627417) * k.cutFactor : 0.0;
  if (combination) d += 0.25 * p.combo * (1.0 - k.combinationFactor);
  // Each distance band has its own weight.
  const double band = D <= 24.0 ? p.shortWeight : D < 48.0 ? p.mediumWeight : p.longWeight;
  // A weight of 1 is neutral; 1.5 adds 0.1 and a weight below 1 makes the shot easier.
  d += (band - 1.0) * 0.2;
  if (bank) d += 0.2 * p.bank;
  return d;
}

// What the planned English, elevation and speed add to the difficulty.
double StrokeDifficulty(const COProfile& p, const COShotParams& s) {
  const double side = s.englishSide, vertical = s.englishVertical;
  double d = (std::fabs(side) + 1.0) * p.elevationWeight * s.elevation;
  // The min keeps acos within its domain, since an offset above 1 would give NaN and spoil every
  // later sum.
  if (side != 0.0) d += (kVecQuarterTurn - std::acos(std::min(std::fabs(side), 1.0))) * 0.125 * p.englishWeight;
  if (vertical != 0.0) {
    const double weight = vertical > 0.0 ? p.drawWeight : p.followWeight;
    d += (kVecQuarterTurn - std::acos(std::min(std::fabs(vertical), 1.0))) * 0.075 * weight;
  }
  // A speed of 340 adds 0.12 times the weight.
  if (s.speed > 100.0) d += (s.speed - 100.0) / 2000.0 * p.highVelocity;
  if (side < 0.0) d += (p.reverseEnglish - 1.0) * side * 0.1;
  return d;
}

double PressureFactor() {
  const int32_t level = CORules.pressureLevel;
  if (level <= 0) return 0.0;
  // In this game the level only has to be positive; the target ball decides the factor.
  if (RefMatch.gameType == kRefThreeBall) return CORules.targetBall == 3 ? 4.0 : 0.0;
  switch (level) {
    case 1: return 4.0;
    case 2: return 2.0;
    case 3: return 1.5;
    case 4: return 1.25;
    default: return 0.0;
  }
}

// The composure left after the nerves of this shot: a choke, or failing that a distraction, may strike.
double Composure(const COProfile& p) {
  COPreScoreHook();
  const double F = PressureFactor();
  const double stake = 2.0 - p.state;
  const double chance = stake * p.choke * F * 0.05;
  if (chance > 0.0) {
    const double r = RandFloat();
    if (r < chance) {
      // Dividing by the chance reuses the same draw to grade the choke. With stake 1, choke 0.6
      // and factor 4 the chance is 0.12, so a draw of 0.03 has depth 0.25 and leaves 0.4.
      const double depth = r / chance;
      if (depth < 0.1) {
        DebugTrace(4, "CHOKE_TOTAL_ASPHYXIATE");
        return 0.0;
      }
      if (depth < 0.4) {
        DebugTrace(4, "CHOKE_MAJOR");
        return 0.4;
      }
      DebugTrace(4, "CHOKE_MINOR");
      return 0.8;
    }
  }
  const double r2 = RandFloat();
  // With a distraction of 0 this test fails for any draw from 0 up, so the division below never
  // meets a zero divisor.
  if (r2 < stake * p.distraction * 0.2) {
    if (r2 / (p.distraction * 0.2) < 0.1) {
      DebugTrace(4, "DISTRACTION_MAJOR");
      return 0.6;
    }
    DebugTrace(4, "DISTRACTION_MINOR");
    return 0.9;
  }
  return 1.0;
}
}  // namespace

double CORandRange(const CORange& range) { return range.lo + RandFloat() * (range.hi - range.lo); }

void COApplyExecutionError(int mode) {
  COProfile* profile = CORoster.current;
  if (!profile) return;
  COProfile& P = *profile;
  const COShotCandidate& K = COSearch.kept;
  COShotParams& s = COSearch.params;

  const double d = KindDifficulty(P, K) + StrokeDifficulty(P, s);
  CORange aim{P.aim.lo * (d + 1.0), P.aim.hi * (d + 1.0)};
  double widen = 0.003;
  if (mode == kCOErrorSearched && K.kind != 19 && K.kind != 20) {
    const double cosine = K.outgoing[0] * K.incoming[0] + K.outgoing[1] * K.incoming[1];
    // The nerves widen the aim by the cut angle, so thin cuts suffer most. A cosine of 0.5 is
    // 1.047 radians, and nerves of 0.2 add 0.209 to each side. The clamp guards acos against
    // rounding past 1.
    widen = std::acos(std::clamp(cosine, -1.0, 1.0));
  }

  const double N = 1.0 - Composure(P);
  COExecution.nerves = N;
  // A player whose aim range has no width stays exact, even when nervous.
  if (aim.hi != aim.lo) {
    aim.lo -= widen * N;
    aim.hi += widen * N;
  }

  double turn[2];
  VecSinCos(CORandRange(aim), turn);
  // Rotates the aim by the drawn angle, with the sine in turn[0] and the cosine in turn[1].
  double dir[2] = {turn[1] * s.aimX - turn[0] * s.aimZ, turn[0] * s.aimX + turn[1] * s.aimZ};
  VecNormalize2(dir);
  s.aimX = dir[0];
  s.aimZ = dir[1];

  const double k = N + 1.0;
  const double sideError = CORandRange({P.english.lo * k, P.english.hi * k});
  // The planned sign picks the range, before any error is added; a plan without vertical English
  // uses the follow range.
  const CORange& vertical = s.englishVertical > 0.0 ? P.draw : P.follow;
  const double verticalError = CORandRange({vertical.lo * k, vertical.hi * k});
  s.englishSide += sideError;
  s.englishVertical += verticalError;
  // Both offsets shrink together, which keeps their direction on the ball: 0.8 and 0.6 sum to 1.0
  // in squares, so one step gives 0.72 and 0.54.
  while (s.englishSide * s.englishSide + s.englishVertical * s.englishVertical > 0.95) {
    s.englishSide *= 0.9;
    s.englishVertical *= 0.9;
  }

  // The butt is only ever raised.
  P.butt.lo = 0.0;
  // The cap stays just short of a quarter turn, 1.5708 radians, so the cue never stands upright.
  s.elevation = std::min(s.elevation + std::fabs(CORandRange({0.0, P.butt.hi * k})), 1.56);

  const double spread = P.velocity * s.speed;
  // A break can gain far less than it can lose. At speed 340 and velocity 0.04 the spread is 13.6,
  // so a calm player's error runs from -6.8 to 3.4 instead of 13.6.
  const double upper = mode == kCOErrorBreak ? spread / 4.0 * k : spread * k;
  s.speed = std::fabs(s.speed + CORandRange({-0.5 * spread * k, upper}));
}

void COBreakShot() {
  const BreakPreset& b = PresetForGame();
  COShotParams& s = COSearch.params;
  s = COShotParams{};
  s.speed = b.speed;
  s.elevation = b.elevation;
  s.aimX = b.aimX;
  s.aimZ = b.aimZ;
  s.englishSide = b.side;
  s.englishVertical = b.vertical;
  s.cueBallX = b.pointX;
  s.cueBallZ = kHeadString;
  // Half the breaks come from the other side of the head spot.
  if (RandInt() & 1) {
    // All three signs must flip together to give the true mirror image of the preset.
    s.aimX = -s.aimX;
    s.englishSide = -s.englishSide;
    s.cueBallX = -s.cueBallX;
  }
  double dir[2] = {s.aimX, s.aimZ};
  // Some presets are not unit vectors: 0.2847 and 0.6943 have length 0.75.
  VecNormalize2(dir);
  s.aimX = dir[0];
  s.aimZ = dir[1];
  const RefGameType t = RefMatch.gameType;
  if (t != kRefStraightPool && t != kRefOnePocket && CORoster.current) {
    // This comes before the errors because the speed error is a share of the final speed.
    s.speed += ClassSpeedChange(CORoster.current->skillCode);
  }
  // Kind 0 adds no difficulty of its own, so an earlier search's candidate cannot affect the
  // break.
  COSearch.kept.kind = 0;
  COApplyExecutionError(kCOErrorBreak);
}
