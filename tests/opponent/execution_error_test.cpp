// The computer's execution error: difficulty, nerves and the spreads of its profile perturb the kept stroke;
// breaks come from presets.
#include "opponent/execution_error.h"

#include "opponent/rule_hooks.h"
#include "opponent/shot_search.h"
#include "physics/rand.h"
#include "referee/match_state.h"
#include "support/trace_capture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace {
uint64_t PowMod(uint64_t b, uint64_t e, uint64_t m) {
  uint64_t r = 1;
  for (b %= m; e; e >>= 1, b = b * b % m) {
    if (e & 1) r = r * b % m;
  }
  return r;
}

// The generator set so that its next RandFloat() gives about r.
void NextDrawIs(double r) {
  const uint64_t m = kRandModulus;
  Random.state = static_cast<uint32_t>(static_cast<uint64_t>(r * m) * PowMod(16, m - 2, m) % m);
}

// The generator's state after n more draws, without drawing.
uint32_t StateAfter(int n) {
  const RandomState saved = Random;
  for (int i = 0; i < n; ++i) RandFloat();
  const uint32_t s = Random.state;
  Random = saved;
  return s;
}

class ExecutionErrorTest : public ::testing::Test {
 protected:
  void SetUp() override {
    RefMatch = RefereeMatch{};
    RefMatch.gameType = kRefNineBall;
    COSearch = COSearchState{};
    CORules = CORuleState{};
    COExecution = COExecutionState{};
    Random = RandomState{};
    COBallTable.fill({kCOOffTable, kCOOffTable});
    COBallTable[0] = {0.0, -20.0};
    COBallTable[1] = {5.0, 10.0};
    CORoster.current = &profile;
  }
  void TearDown() override {
    CORoster = CORosterState{};
    COSearch = COSearchState{};
    CORules = CORuleState{};
    RefMatch = RefereeMatch{};
    Random = RandomState{};
  }
  static COShotParams Stroke(double speed, double aimX, double aimZ, double side, double vertical,
                             double elevation) {
    COShotParams s;
    s.speed = speed;
    s.aimX = aimX;
    s.aimZ = aimZ;
    s.englishSide = side;
    s.englishVertical = vertical;
    s.elevation = elevation;
    return s;
  }
  COProfile profile;
};

// With no spreads and calm nerves only the listed clean-ups change the stroke.
TEST_F(ExecutionErrorTest, AProfileWithoutSpreadsChangesOnlyWhatItMust) {
  struct Case {
    const char* name;
    COShotParams in, out;
  };
  const Case cases[] = {
      {"as planned", Stroke(120, 0.6, 0.8, 0.2, -0.3, 0.1), Stroke(120, 0.6, 0.8, 0.2, -0.3, 0.1)},
      {"aim made unit", Stroke(120, 3, 4, 0, 0, 0), Stroke(120, 0.6, 0.8, 0, 0, 0)},
      {"speed made positive", Stroke(-50, 0, 1, 0, 0, 0), Stroke(50, 0, 1, 0, 0, 0)},
      // 0.8, 0.8: 1.28, then 1.0368, then 0.8398 after two scalings.
      {"English back on the tip", Stroke(80, 0, 1, 0.8, 0.8, 0), Stroke(80, 0, 1, 0.648, 0.648, 0)},
      {"elevation at most 1.56", Stroke(80, 0, 1, 0, 0, 1.57), Stroke(80, 0, 1, 0, 0, 1.56)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    COSearch.params = c.in;
    COApplyExecutionError(kCOErrorSearched);
    const COShotParams& s = COSearch.params;
    EXPECT_DOUBLE_EQ(s.speed, c.out.speed);
    EXPECT_NEAR(s.aimX, c.out.aimX, 1e-12);
    EXPECT_NEAR(s.aimZ, c.out.aimZ, 1e-12);
    EXPECT_NEAR(s.englishSide, c.out.englishSide, 1e-12);
    EXPECT_NEAR(s.englishVertical, c.out.englishVertical, 1e-12);
    EXPECT_DOUBLE_EQ(s.elevation, c.out.elevation);
    EXPECT_EQ(COExecution.nerves, 0.0);
  }
}

// State 0.5, Choke 2 and the pressure of a shot at the 9 give a choke chance of 0.6; the draw decides how bad.
// A choke draws no distraction: the stroke then takes its five draws.
TEST_F(ExecutionErrorTest, TheNervesOfAShotAtTheGameBall) {
  COBallTable[1] = {kCOOffTable, kCOOffTable};
  COBallTable[9] = {5.0, 10.0};
  profile.state = 0.5;
  profile.choke = 2.0;
  profile.distraction = 5.0;
  struct Case {
    double draw, nerves;
    std::string event;
  };
  const Case cases[] = {{0.05, 1.0, "CHOKE_TOTAL_ASPHYXIATE"}, {0.2, 0.6, "CHOKE_MAJOR"}, {0.5, 0.2, "CHOKE_MINOR"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.event);
    TraceCapture trace;
    COSearch.params = Stroke(100, 0, 1, 0, 0, 0);
    NextDrawIs(c.draw);
    const uint32_t after = StateAfter(6);
    COApplyExecutionError(kCOErrorSearched);
    EXPECT_EQ(CORules.pressureLevel, 1);
    EXPECT_NEAR(COExecution.nerves, c.nerves, 1e-9);
    EXPECT_EQ(Random.state, after);
    EXPECT_EQ(trace.texts, std::vector<std::string>{c.event});
  }
  // No pressure, no choke: a distraction may still strike (draw 0.3 of a chance of 1.5 × 5 × 0.2).
  COBallTable[9] = {kCOOffTable, kCOOffTable};
  COBallTable[1] = {5.0, 10.0};
  TraceCapture trace;
  NextDrawIs(0.3);
  COApplyExecutionError(kCOErrorSearched);
  EXPECT_EQ(CORules.pressureLevel, 0);
  EXPECT_NEAR(COExecution.nerves, 0.1, 1e-9);
  EXPECT_EQ(trace.texts, std::vector<std::string>{"DISTRACTION_MINOR"});
}

// The aim error is the aim spread widened by the difficulty; each distance band reads its own weight.
TEST_F(ExecutionErrorTest, TheDifficultyWidensTheAimError) {
  profile.aim = {0.0, 0.01};
  profile.shortWeight = 2.0;
  profile.mediumWeight = 3.0;
  profile.longWeight = 4.0;
  profile.combo = 2.0;
  profile.bank = 1.5;
  profile.kick = 1.5;
  struct Case {
    int kind;
    double distance, cut;
    double d;
  };
  const Case cases[] = {
      {5, 4.0, 0.5, 1.0 - 8.0 / 22.627417 * 0.5 + 0.2},  // short, with the short-distance term
      {7, 24.0, 1.0, 0.2},                      // 24 is still short
      {6, 30.0, 1.0, 0.4},                      // medium
      {7, 48.0, 1.0, 0.6},                      // long from 48
      {8, 30.0, 1.0, 0.4 + 0.25 * 2.0 * 0.5},   // a combination, factor 0.5
      {16, 60.0, 1.0, 0.6 + 0.3},               // a bank
      {3, 0.0, 0.0, 3.0},
      {11, 0.0, 0.0, 3.5},
      {12, 0.0, 0.0, 4.5},
      {2, 10.0, 1.0, 0.0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.kind);
    COSearch.kept = COShotCandidate{};
    COSearch.kept.kind = static_cast<int8_t>(c.kind);
    COSearch.kept.distance = c.distance;
    COSearch.kept.cutFactor = c.cut;
    COSearch.kept.combinationFactor = 0.5;
    COSearch.params = Stroke(50, 0, 1, 0, 0, 0);
    RandomState copy = Random;
    std::swap(copy, Random);
    RandFloat();  // the distraction's draw
    const double r = RandFloat();
    std::swap(copy, Random);
    COApplyExecutionError(kCOErrorSearched);
    const double turned = std::atan2(COSearch.params.aimX, COSearch.params.aimZ);
    EXPECT_NEAR(-turned, r * 0.01 * (c.d + 1.0), 1e-9);
  }
}

TEST_F(ExecutionErrorTest, TheStrokesOwnTermsAddToTheDifficulty) {
  profile.aim = {0.0, 0.01};
  profile.elevationWeight = 2.0;
  profile.englishWeight = 3.0;
  profile.drawWeight = 4.0;
  profile.highVelocity = 5.0;
  profile.reverseEnglish = 2.0;
  COSearch.kept.kind = 2;
  COSearch.params = Stroke(300, 0, 1, -0.5, 0.5, 0.1);
  const double d = 1.5 * 2.0 * 0.1 + (kVecQuarterTurn - std::acos(0.5)) * 0.125 * 3.0 +
                   (kVecQuarterTurn - std::acos(0.5)) * 0.075 * 4.0 + 200.0 / 2000.0 * 5.0 + 1.0 * -0.5 * 0.1;
  RandomState copy = Random;
  std::swap(copy, Random);
  RandFloat();
  const double r = RandFloat();
  std::swap(copy, Random);
  COApplyExecutionError(kCOErrorSearched);
  EXPECT_NEAR(-std::atan2(COSearch.params.aimX, COSearch.params.aimZ), r * 0.01 * (d + 1.0), 1e-9);
}

// The butt error only raises the cue; the Butt range's low end is cleared in the profile.
TEST_F(ExecutionErrorTest, TheButtOnlyRises) {
  profile.butt = {-0.2, 0.1};
  COSearch.params = Stroke(50, 0, 1, 0, 0, 0.05);
  COApplyExecutionError(kCOErrorSearched);
  EXPECT_EQ(profile.butt.lo, 0.0);
  EXPECT_GE(COSearch.params.elevation, 0.05);
  EXPECT_LE(COSearch.params.elevation, 0.15);
}

TEST_F(ExecutionErrorTest, BreaksComeFromThePresetAdjustedByClass) {
  struct Case {
    RefGameType type;
    uint32_t skill;
    double speed;
  };
  const Case cases[] = {
      {kRefNineBall, kCOSkillChampion, 480.0}, {kRefNineBall, kCOSkillA, 400.0}, {kRefNineBall, kCOSkillB, 360.0},
      {kRefNineBall, kCOSkillC, 320.0},        {kRefNineBall, kCOSkillD, 275.0}, {kRefNineBall, kCOSkillSuck, 240.0},
      {kRefStraightPool, kCOSkillChampion, 150.0}, {kRefOnePocket, kCOSkillSuck, 340.0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.speed);
    RefMatch.gameType = c.type;
    profile.skillCode = c.skill;
    Random = RandomState{};  // its first RandInt is odd: the break from the other side
    COBreakShot();
    const COShotParams& s = COSearch.params;
    EXPECT_DOUBLE_EQ(s.speed, c.speed);
    EXPECT_EQ(s.cueBallZ, -22.21875);
    EXPECT_NEAR(std::hypot(s.aimX, s.aimZ), 1.0, 1e-12);
    EXPECT_GT(s.aimX, 0.0);  // mirrored
    EXPECT_LT(s.cueBallX, 0.0);
    EXPECT_EQ(COSearch.kept.kind, 0);
  }
  // The next break from the start state's second number (even) is not mirrored; Pub 8-Ball breaks straight.
  RefMatch.gameType = kRefNineBall;
  Random = RandomState{};
  RandInt();
  COBreakShot();
  EXPECT_EQ(COSearch.params.cueBallX, 18.21875);
  RefMatch.gameType = kRefEightBall;
  RefMatch.eightBallRules = kRefRulesPub;
  COBreakShot();
  EXPECT_EQ(COSearch.params.cueBallX, 0.0);
  EXPECT_EQ(COSearch.params.aimZ, 1.0);
}

// A break's speed error reaches only a quarter of the spread above the planned speed.
TEST_F(ExecutionErrorTest, ABreakIsNeverMuchHarderThanPlanned) {
  profile.velocity = 0.2;
  profile.skillCode = kCOSkillSuck;
  for (int i = 0; i < 50; ++i) {
    COBreakShot();
    EXPECT_LE(COSearch.params.speed, 240.0 * (1.0 + 0.2 / 4.0) + 1e-9);
    EXPECT_GE(COSearch.params.speed, 240.0 * (1.0 - 0.1) - 1e-9);
  }
}
}  // namespace
