// The search machinery with scripted generators: passes, placements, acceptance, the tie rule and the variations.
#include "opponent/shot_search.h"

#include "opponent/candidates.h"
#include "opponent/save_stack.h"
#include "physics/impact_sounds.h"
#include "physics/shot_runner.h"
#include "play/cue_pose.h"
#include "referee/match_state.h"

#include <gtest/gtest.h>

#include <vector>

namespace {
// The passes the scripted generator has been asked for, and what it adds.
std::vector<int32_t> passesAsked;
std::vector<COShotCandidate> script;

uint32_t ScriptedGenerator(int32_t& pass) {
  passesAsked.push_back(pass);
  for (const auto& c : script) COAddCandidate(c);
  pass = kCONoFurtherPass;
  return 0;
}

COShotCandidate Candidate(int8_t kind, int8_t objectBall, int8_t variations = 1) {
  COShotCandidate c;
  c.kind = kind;
  c.objectBall = objectBall;
  c.variations = variations;
  c.pointZ = -30.0;
  c.aimZ = 1.0;
  return c;
}

class ShotSearchTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ShotSetUp({});
    TablePocketTermsReset();
    COBallTable.fill({kCOOffTable, kCOOffTable});
    RefMatch = RefereeMatch{};
    COSearch = COSearchState{};
    COSearch.best.kind = kCONoKind;
    COStack = COStackState{};
    passesAsked.clear();
    script.clear();
  }
  void TearDown() override {
    COGenerators[kRefNineBall] = COGeneratePass;
    COSearch = COSearchState{};
    RefMatch = RefereeMatch{};
    PhysSound.mute = false;
  }
  // Steps until done or the step budget runs out; the steps taken.
  int Run(uint32_t& state, int budget) {
    for (int i = 1; i <= budget; ++i)
      if (COSearchStep(state)) return i;
    return -1;
  }
};

uint32_t NoIdeasAndNoPassChange(int32_t&) { return 0; }

TEST_F(ShotSearchTest, WithoutIdeasTheSearchStartsTheSamePassForever) {
  COGenerators[kRefNineBall] = NoIdeasAndNoPassChange;
  uint32_t state = kCOSearchInit;
  EXPECT_EQ(Run(state, 50), -1);
  EXPECT_EQ(state, kCOSearchSearching);
  EXPECT_EQ(COSearch.pass, 0);
  EXPECT_EQ(COSearch.placement, 0u);
  EXPECT_TRUE(COStack.records.empty());  // each pass's work area popped again
}

TEST_F(ShotSearchTest, AGeneratorWithNoFurtherPassEndsWithTheInitialBest) {
  COGenerators[kRefNineBall] = ScriptedGenerator;
  uint32_t state = kCOSearchInit;
  EXPECT_EQ(Run(state, 5), 3);  // init, the empty pass, the finish
  EXPECT_EQ(COSearch.kept.kind, kCONoKind);
  EXPECT_EQ(COSearch.bestScore, 0.0);
  EXPECT_EQ(passesAsked, std::vector<int32_t>{0});
}

TEST_F(ShotSearchTest, TheBestIdeaIsKeptAndEqualScoresKeepTheEarlier) {
  COGenerators[kRefNineBall] = ScriptedGenerator;
  COBallTable[0] = {0.0, -30.0};
  COBallTable[2] = {0.0, -20.0};
  COBallTable[3] = {0.0, -10.0};
  script = {Candidate(0, 1), Candidate(1, 2), Candidate(1, 3), Candidate(0, 4)};
  uint32_t state = kCOSearchInit;
  // init, the pass start, one step per candidate, the finish
  EXPECT_EQ(Run(state, 20), 7);
  EXPECT_EQ(COSearch.kept.kind, 1);
  EXPECT_EQ(COSearch.kept.objectBall, 2);
  EXPECT_DOUBLE_EQ(COSearch.bestScore, 0.000002);
  EXPECT_TRUE(COStack.records.empty());
}

// A safety from right in front of another ball: the cue must rise over it, and the kept stroke is one whose
// elevation clears the table as it stands. A pot, whose aim solver this system lacks, and a stroke with English
// off the tip contribute nothing.
TEST_F(ShotSearchTest, KeptStrokesClearTheTable) {
  COGenerators[kRefNineBall] = ScriptedGenerator;
  COBallTable[0] = {0.0, -30.0};
  COBallTable[1] = {0.0, -33.0};
  COBallTable[2] = {10.0, 10.0};
  COShotCandidate safety = Candidate(19, 2);
  safety.englishSide = 0.3;
  safety.targetX = 1.0;  // to the right of the aim line: the side English is mirrored
  COShotCandidate pot = safety;
  pot.kind = 5;
  COShotCandidate offTheTip = safety;
  offTheTip.englishVertical = 0.96;
  script = {pot, offTheTip, safety};
  COSearch.params.speed = 40.0;
  uint32_t state = kCOSearchInit;
  ASSERT_GT(Run(state, 20), 0);
  ASSERT_EQ(COSearch.kept.kind, 19);
  COShotParams kept = COSearch.params;
  EXPECT_GT(kept.elevation, 5.0 * 0.017453292);
  EXPECT_DOUBLE_EQ(kept.englishSide, -0.3);
  CuePose pose;
  pose.elevation = kept.elevation;
  pose.aimZ = kept.aimZ;
  pose.englishSide = kept.englishSide;
  CueMinElevation(pose, 20.0, true);
  EXPECT_EQ(pose.elevation, kept.elevation);
}

TEST_F(ShotSearchTest, TheListIsBounded) {
  for (size_t i = 0; i < kCOMaxCandidates; ++i) EXPECT_TRUE(COAddCandidate(Candidate(0, 1)));
  EXPECT_FALSE(COAddCandidate(Candidate(0, 1)));
  EXPECT_EQ(COSearch.candidates.size(), kCOMaxCandidates);
}

TEST_F(ShotSearchTest, VariationCounts) {
  struct Case {
    int8_t kind, variations;
    bool ballInHand;
    int count;
    double stretch;
  };
  const Case cases[] = {
      {2, 5, true, 2, 1.0}, {2, 1, true, 1, 1.0},  {5, 4, false, 4, 2.0},
      {17, 8, false, 8, 1.0}, {10, 5, true, 2, 4.0}, {11, 2, false, 2, 1.0},
  };
  for (const auto& c : cases) {
    RefMatch.game.flags = c.ballInHand ? kRefFlagBallInHand : 0;
    COSearch.params.speedStep = 3.0;
    COSearch.params.stepIncrement = 0.5;
    COShotCandidate candidate = Candidate(c.kind, 1, c.variations);
    EXPECT_EQ(COVariationCount(candidate), c.count) << int{c.kind};
    EXPECT_EQ(candidate.variations, c.count);
    EXPECT_DOUBLE_EQ(COSearch.params.speedStep, 3.0 * c.stretch) << int{c.kind};
    EXPECT_DOUBLE_EQ(COSearch.params.stepIncrement, 0.5 * c.stretch);
  }
}
}  // namespace
