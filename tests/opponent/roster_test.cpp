// Computer profiles: skill codes and default ratings, the roster's player records, choosing the player, and the
// display swap that shows the real table while the computer thinks.
#include "opponent/roster.h"

#include "opponent/save_stack.h"
#include "physics/rand.h"
#include "players/player_fixture.h"
#include "referee/match_state.h"

#include <gtest/gtest.h>

#include <vector>

namespace {
// The rating goes by the exact code, while COHasClass goes by bits. So 0xFFFF holds the champion's
// bits but still gets 1350, the rating that every listed code outside the six classes falls back
// to.
TEST(Roster, DefaultRatingsAndClasses) {
  struct Case {
    uint32_t code;
    int32_t rating;
  };
  const Case cases[] = {{kCOSkillChampion, 1975}, {kCOSkillA, 1850}, {kCOSkillB, 1725}, {kCOSkillC, 1600},
                        {kCOSkillD, 1475},        {kCOSkillSuck, 1350}, {2, 1350},      {0xFFFF, 1350},
                        {0x7FFF, 1350},           {0, 1350}};
  for (const Case& c : cases) EXPECT_EQ(CODefaultRating(c.code), c.rating) << c.code;
  // Classes by bit inclusion: a code that is none of the six falls into the highest class whose bits it holds.
  EXPECT_TRUE(COHasClass(0xFFFF, kCOSkillChampion));
  // 0x3BEB contains all the bits of the B code but lacks at least one of the A code, so it passes
  // for B and fails for A.
  EXPECT_TRUE(COHasClass(0x3BEB, kCOSkillB));
  EXPECT_FALSE(COHasClass(0x3BEB, kCOSkillA));
  EXPECT_FALSE(COHasClass(0x2, kCOSkillSuck));
  // The champion's code holds the bits of each lower class, so a test for a lower class also
  // passes for a champion.
  for (uint32_t lower : {kCOSkillA, kCOSkillB, kCOSkillC, kCOSkillD, kCOSkillSuck}) {
    EXPECT_TRUE(COHasClass(kCOSkillChampion, lower)) << lower;
  }
}

COProfile Profile(const char* name, uint32_t skillCode = kCOSkillSuck) {
  COProfile p;
  p.name = name;
  p.skillCode = skillCode;
  return p;
}

class RosterTest : public PlayerDbTest {
 protected:
  void TearDown() override {
    CORoster = CORosterState{};
    COThinking.thinking = 0;
    COThinking.realTableDepth = 0;
    COStack = COStackState{};
    RefMatch = RefereeMatch{};
    Random = RandomState{};
    PlayerDbTest::TearDown();
  }
  // CORoster keeps a bare pointer into the fixture's vector. The profiles stay valid only until
  // the next UseRoster, and the vector must not be resized in between; TearDown clears the pointer
  // before the vector goes.
  void UseRoster(std::vector<COProfile> profiles) {
    roster = std::move(profiles);
    CORoster.profiles = roster.data();
    CORoster.count = static_cast<uint32_t>(roster.size());
  }
  std::vector<COProfile> roster;
};

TEST_F(RosterTest, AnEmptyRosterAddsNoRecord) {
  CORosterRatings();
  EXPECT_TRUE(PlayerDbGet().empty());
}

TEST_F(RosterTest, NewComputerPlayersGetTheirClassRatingAndKnownOnesKeepTheirs) {
  const int32_t known = PlayerDbFindOrAdd("Vera", 1);
  PlayerDbEdit(known, [](PlayerRecord& r) {
    // Each game type gets its own rating (1100, 1101, ...), so a rating that was overwritten or
    // moved to another game type would show.
    for (size_t t = 0; t < r.games.size(); ++t) r.games[t].rating = 1100 + static_cast<int32_t>(t);
  });
  // Vera is listed as a champion on purpose: a reset to the class rating would turn her 1100s into
  // 1975.
  UseRoster({Profile("Vera", kCOSkillChampion), Profile("Otto", kCOSkillB), Profile("vera", kCOSkillD)});
  CORosterRatings();
  EXPECT_EQ(roster[0].playerId, static_cast<uint32_t>(known));
  const PlayerRecord vera = *PlayerDbFindById(known);
  for (size_t t = 0; t < vera.games.size(); ++t) EXPECT_EQ(vera.games[t].rating, 1100 + static_cast<int32_t>(t));
  // Names are matched exactly: "vera" is another player.
  for (const auto& [index, rating] : {std::pair{1, 1725}, std::pair{2, 1475}}) {
    const PlayerRecord r = *PlayerDbFindById(static_cast<int32_t>(roster[index].playerId));
    EXPECT_EQ(r.name, roster[index].name);
    EXPECT_EQ(r.kind, 1);
    for (const PlayerGameStats& g : r.games) EXPECT_EQ(g.rating, rating);
  }
  EXPECT_EQ(PlayerDbGet().size(), 3u);
}

TEST_F(RosterTest, SelectingAPlayerDrawsItsStateAndRefusesANumberWithoutAProfile) {
  UseRoster({Profile("Vera"), Profile("Otto")});
  // Computer player numbers count from 1, so 2 selects roster[1].
  RefMatch.computerPlayers[0] = 2;
  Random.state = 12345;
  RandomState before = Random;
  ASSERT_TRUE(COSelectPlayer());
  EXPECT_EQ(CORoster.current, &roster[1]);
  // Rewinding the generator repeats the draw that the selection made: the profile's state must
  // equal the first RandFloat from this seed.
  Random = before;
  EXPECT_EQ(roster[1].state, RandFloat());
  // 0 and 3 lie just outside the valid numbers 1 and 2. A refusal also clears the player chosen
  // before.
  for (uint16_t n : {0, 3}) {
    RefMatch.computerPlayers[0] = n;
    EXPECT_FALSE(COSelectPlayer()) << n;
    EXPECT_EQ(CORoster.current, nullptr);
  }
  UseRoster({});
  RefMatch.computerPlayers[0] = 1;
  EXPECT_FALSE(COSelectPlayer());
}

TEST_F(RosterTest, TheDisplaySwapShowsTheRealTableAndPutsTheTrialBack) {
  TableBalls = {};
  TableBalls[3].pos = Vec3{1, 0, 2};
  TableBalls[3].state = kBallStopped;
  const COTableBallsSave real = TableBalls;
  // Without a search both do nothing.
  EXPECT_EQ(COShowRealState(), 0);
  CORestoreThinkState();
  EXPECT_EQ(COStack.records.size(), 0u);

  // On the empty stack the real table becomes the first record, the one realTableDepth 0 refers
  // to.
  ASSERT_TRUE(COStackPush(real));
  COThinking.realTableDepth = 0;
  COThinking.thinking = 1;
  TableBalls[3].pos = Vec3{-5, 0, 7};  // a trial moved the ball
  const COTableBallsSave trial = TableBalls;
  ASSERT_EQ(COShowRealState(), 1);
  EXPECT_EQ(TableBalls[3].pos, real[3].pos);
  CORestoreThinkState();
  EXPECT_EQ(TableBalls[3].pos, trial[3].pos);
  // Only the real table's record is left: the swap leaves no copy of the trial on the stack.
  EXPECT_EQ(COStack.records.size(), 1u);
}
}  // namespace
