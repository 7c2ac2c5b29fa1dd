// The candidate generator: its passes by game type, the ideas it offers on a table, the ideas the skill code
// allows, the legal balls and the ball-in-hand placements.
#include "opponent/candidates.h"

#include "opponent/roster.h"
#include "opponent/shot_search.h"
#include "physics/table_geometry.h"
#include "referee/match_state.h"

#include <gtest/gtest.h>

#include <cmath>
#include <set>
#include <vector>

namespace {
class CandidatesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    TablePocketTermsReset();
    RefMatch = RefereeMatch{};
    RefMatch.gameType = kRefNineBall;
    COSearch = COSearchState{};
    COPocketWindows = COPocketWindowsState{};
    COSetupPocketJaws();
    COBallTable.fill({kCOOffTable, kCOOffTable});
    profile.skillCode = kCOSkillChampion;
    CORoster.current = &profile;
  }
  void TearDown() override {
    CORoster = CORosterState{};
    COSearch = COSearchState{};
    RefMatch = RefereeMatch{};
  }
  static void Table(std::initializer_list<std::array<double, 3>> balls) {
    COBallTable.fill({kCOOffTable, kCOOffTable});
    for (const auto& b : balls) COBallTable[static_cast<int>(b[0])] = {b[1], b[2]};
    COComputePocketWindows();
  }
  // The passes the generator goes through from the first, with the number of ideas each offered.
  static std::vector<int32_t> Passes() {
    std::vector<int32_t> passes;
    int32_t pass = 0;
    while (pass != kCONoFurtherPass && passes.size() < 20) {
      passes.push_back(pass);
      COSearch.candidates.clear();
      COGenerateCandidates(pass);
    }
    return passes;
  }
  static std::set<int> Kinds() {
    std::set<int> kinds;
    for (const COShotCandidate& c : COSearch.candidates) kinds.insert(c.kind);
    return kinds;
  }
  COProfile profile;
};

TEST_F(CandidatesTest, EachGameTypeStepsThroughItsPassesToTheEnd) {
  Table({{0, 0.0, -20.0}, {1, 5.0, 10.0}, {9, -8.0, 20.0}});
  struct Case {
    RefGameType type;
    std::vector<int32_t> passes;
  };
  const Case cases[] = {
      {kRefNineBall, {0, 1, 7, 10, 12}},
      {kRefThreeBall, {0, 1, 7, 10, 12}},
      {kRefStraightPool, {0, 1, 9, 29, 67, 97}},  // pass 0 only leads to the first numbered pass
      {kRefEightBall, {0, 1, 2, 15, 43, 57}},
      {kRefBankPool, {0, 1, 3}},
      {kRefOnePocket, {0}},  // no generator: nothing more to try
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.type);
    RefMatch.gameType = c.type;
    EXPECT_EQ(Passes(), c.passes);
  }
}

// The first pass offers straight pots of the ball to be hit first, into the pockets it can reach, with the cue
// ball reaching the contact point; each as solved and as a planned straight line.
TEST_F(CandidatesTest, TheFirstPassPotsTheLowestBallWhereItsWayIsOpen) {
  // The 1 in the middle of the foot half; the 2 stands between it and the +x +z corner.
  Table({{0, 0.0, -10.0}, {1, 0.0, 20.0}, {2, 5.0, 27.0}, {9, -15.0, -30.0}});
  int32_t pass = 0;
  COGenerateCandidates(pass);
  EXPECT_EQ(pass, 1);
  std::set<int> pockets;
  for (const COShotCandidate& c : COSearch.candidates) {
    EXPECT_EQ(c.objectBall, 1);
    EXPECT_TRUE(c.kind == 7 || c.kind == 13);
    EXPECT_EQ(c.pointX, 0.0);
    EXPECT_EQ(c.pointZ, -10.0);
    EXPECT_NEAR(std::hypot(c.aimX, c.aimZ), 1.0, 1e-12);
    EXPECT_GE(c.cutFactor, 0.26);
    pockets.insert(c.pocket);
  }
  EXPECT_EQ(pockets, (std::set<int>{2}));  // not 3 (the 2 is in the way), none behind the ball
  EXPECT_EQ(COSearch.candidates.size(), 2u);
}

// Spin pots and banks are ideas of the better classes, and none of them with the ball in hand; combinations
// stay.
TEST_F(CandidatesTest, TheSkillCodeChoosesTheIdeas) {
  Table({{0, 0.0, -10.0}, {1, 0.0, 10.0}, {2, 8.0, 30.0}, {9, -15.0, -30.0}});
  const auto second = [] {
    int32_t pass = 1;
    COSearch.candidates.clear();
    COGenerateCandidates(pass);
    return Kinds();
  };
  EXPECT_EQ(second(), (std::set<int>{5, 6, 8, 16}));
  RefMatch.game.flags = kRefFlagBallInHand;
  EXPECT_EQ(second(), (std::set<int>{8}));
  EXPECT_EQ(profile.skillCode, kCOSkillChampion);  // restored
  RefMatch.game.flags = 0;
  profile.skillCode = kCOSkillD;
  EXPECT_EQ(second(), (std::set<int>{}));
}

uint32_t seenCode = 0;
uint32_t NoteTheSkillCode(int32_t&) {
  seenCode = CORoster.current->skillCode;
  return 0;
}

// With the ball in hand, anywhere or in the kitchen, a Champion's ideas are seen as 0x80A9, and only then.
TEST_F(CandidatesTest, TheBallInHandMasksTheSkillCodeForTheGenerator) {
  COGenerators[kRefNineBall] = NoteTheSkillCode;
  for (uint8_t flags : {uint8_t{0}, kRefFlagBallInHand, kRefFlagBehindHeadString}) {
    RefMatch.game.flags = flags;
    int32_t pass = 0;
    COGenerateCandidates(pass);
    EXPECT_EQ(seenCode, flags ? 0x80A9u : kCOSkillChampion) << int(flags);
    EXPECT_EQ(profile.skillCode, kCOSkillChampion);
  }
  COGenerators[kRefNineBall] = COGeneratePass;
}

TEST_F(CandidatesTest, TheLegalBallsOfEightBall) {
  RefMatch.gameType = kRefEightBall;
  Table({{0, 0.0, -20.0}, {2, 5.0, 0.0}, {8, 0.0, 20.0}, {12, -5.0, 10.0}});
  EXPECT_EQ(COLegalBalls(), (1u << 2) | (1u << 12));  // open table: all but the 8
  RefMatch.game.group = 1;                             // player 0 has the solids
  EXPECT_EQ(COLegalBalls(), 1u << 2);
  EXPECT_EQ(COLegalBalls(true), 1u << 12);
  COBallTable[2] = {kCOOffTable, kCOOffTable};
  EXPECT_EQ(COLegalBalls(), 1u << 8);
  RefMatch.gameType = kRefRotation;
  EXPECT_EQ(COLegalBalls(), 1u << 8);
  RefMatch.gameType = kRefStraightPool;
  EXPECT_EQ(COLegalBalls(), (1u << 8) | (1u << 12));
}

// With the ball in hand the cue ball goes straight behind the ball to be hit, on its open lines, never onto
// another ball or off the table; in the kitchen when it must start there; otherwise where it lies.
TEST_F(CandidatesTest, PlacementsForTheBallInHand) {
  Table({{0, 10.0, -40.0}, {3, 0.0, 20.0}, {5, 6.0, 14.0}, {9, 18.0, 40.0}});
  EXPECT_EQ(COPlacements(), std::vector<COVec>{COBallTable[0]});
  RefMatch.game.flags = kRefFlagBallInHand;
  const std::vector<COVec> spots = COPlacements();
  ASSERT_GT(spots.size(), 4u);
  EXPECT_LE(spots.size(), kCOMaxPlacements);
  for (const COVec& s : spots) {
    EXPECT_LT(std::fabs(s[0]), kTableSideLimit);
    EXPECT_LT(std::fabs(s[1]), kTableEndLimit);
    for (int b : {3, 5, 9}) EXPECT_GT(std::hypot(s[0] - COBallTable[b][0], s[1] - COBallTable[b][1]), 2.0);
  }
  // The first: 6 behind the 3 on its line to the first pocket it reaches.
  EXPECT_NEAR(std::hypot(spots[0][0], spots[0][1] - 20.0), 6.0, 1e-9);
  RefMatch.game.flags = kRefFlagBallInHand | kRefFlagBehindHeadString;
  for (const COVec& s : COPlacements()) EXPECT_LT(s[1], kTableHeadString);
}

// A ball the cue ball cannot reach straight is kicked at off one cushion, to hit it and to pot it; each rail point
// lies on a cushion's ball-centre line clear of the pocket mouths, with the aim at it.
TEST_F(CandidatesTest, AHiddenBallIsKickedAt) {
  Table({{0, 0.0, -30.0}, {1, 0.0, 10.0}, {2, 0.0, -10.0}, {9, -15.0, -30.0}});
  int32_t pass = 7;
  COGenerateCandidates(pass);
  EXPECT_EQ(pass, 10);
  EXPECT_EQ(Kinds(), (std::set<int>{3, 11}));
  for (const COShotCandidate& c : COSearch.candidates) {
    SCOPED_TRACE(c.kind);
    EXPECT_EQ(c.objectBall, 1);
    const bool side = c.cushion == 0 || c.cushion == 1;
    EXPECT_EQ(std::fabs(side ? c.railX : c.railZ), side ? kTableSideLimit : kTableEndLimit);
    const double toRail = std::hypot(c.railX - c.pointX, c.railZ - c.pointZ);
    EXPECT_NEAR(c.aimX, (c.railX - c.pointX) / toRail, 1e-12);
    EXPECT_NEAR(c.aimZ, (c.railZ - c.pointZ) / toRail, 1e-12);
    if (side) {
      EXPECT_GE(std::fabs(c.railZ), TableGeometry.terms.sideCut);
    }
  }
}

// 9-Ball's push out: gentle rolls of the cue ball all round, then no further pass.
TEST_F(CandidatesTest, ThePushOutPass) {
  Table({{0, 0.0, -20.0}, {1, 5.0, 10.0}, {9, -8.0, 20.0}});
  int32_t pass = kCOPushOutPass;
  COGenerateCandidates(pass);
  EXPECT_EQ(pass, kCONoFurtherPass);
  ASSERT_EQ(COSearch.candidates.size(), 12u);
  for (const COShotCandidate& c : COSearch.candidates) {
    EXPECT_EQ(c.kind, 13);
    EXPECT_EQ(c.extra, kCOIdeaSafety);
  }
}
}  // namespace
