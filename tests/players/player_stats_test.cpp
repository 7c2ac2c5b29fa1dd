/*
 * Checks how reports from a game turn into figures in the player records: the counters,
 * straight-pool runs, undo after a miscall, ratings and the handicap. Reports name a player slot,
 * and the slot leads to a database record, so the tests act on slots and then read the records
 * back by id. A gate in the global PlayerStats decides whether a report counts at all, which is
 * why the shared set-up opens it. Whole records are compared where possible, so a write to a wrong
 * word or a wrong player shows up too.
 */
#include "player_fixture.h"

#include <functional>

namespace {

// Ann sits in slot 0 with id 0 and Bob in slot 1 with id 1. The database starts empty, so ids
// follow the order of the two assignments, and Ann() and Bob() depend on that order.
class PlayerStatsTest : public PlayerDbTest {
 protected:
  void SetUp() override {
    PlayerDbTest::SetUp();
    PlayerSlotAssign("Ann", 0, 0);
    PlayerSlotAssign("Bob", 1, 0);
    // Has to follow the base SetUp, which puts PlayerStats back to its defaults. Mode 1 is one of
    // the modes in which the gate lets reports through.
    PlayerStats.playMode = 1;
  }
  // Returns a copy, so a record kept before a report does not change with it. The lookup is
  // dereferenced unchecked, so the record must exist.
  static PlayerRecord Ann() { return *PlayerDbFindById(0); }
  static PlayerRecord Bob() { return *PlayerDbFindById(1); }
  // Takes the game type counted from 1 and changes only these two words. Shots, wins and the rest
  // of the block keep their values.
  static void SetBlock(int32_t id, int gameType, int32_t rating, int32_t played) {
    PlayerDbEdit(id, [&](PlayerRecord& record) {
      record.games[gameType - 1].rating = rating;
      record.games[gameType - 1].played = played;
    });
  }
};

}  // namespace

TEST_F(PlayerStatsTest, EachReportGoesToItsWord) {
  struct Case {
    const char* what;
    std::function<void()> report;
    std::function<void(PlayerRecord&)> expect;  // the change to slot 0's record
  };
  // Records are not reset between cases. Setting a word to its final value works only because no
  // two cases touch the same word; a second shot case for type 3 would have to expect 2.
  const std::vector<Case> cases = {
      {"shot", [] { PlayerStatAddShot(0, 3); }, [](PlayerRecord& r) { r.games[2].shots = 1; }},
      {"inning", [] { PlayerStatEndInning(0, 2); }, [](PlayerRecord& r) { r.games[1].innings = 1; }},
      {"balls made", [] { PlayerStatAddBallsMade(0, 5, 3); }, [](PlayerRecord& r) { r.games[4].ballsMade = 3; }},
      {"foul", [] { PlayerStatAddFoul(0, 8); }, [](PlayerRecord& r) { r.games[7].fouls = 1; }},
      {"rotation points", [] { PlayerStatAddRotationPoints(0, 4, 12); },
       [](PlayerRecord& r) { r.rotationPoints = 12; }},
      {"game-ball shot", [] { PlayerStatAddGameBallShot(0, 9); },
       [](PlayerRecord& r) { r.games[8].gameBallShots = 1; }},
      {"game ball made", [] { PlayerStatAddGameBallMade(0, 7); },
       [](PlayerRecord& r) { r.games[6].gameBallsMade = 1; }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    PlayerRecord expected = Ann();
    const PlayerRecord bob = Bob();
    c.report();
    c.expect(expected);
    EXPECT_EQ(Ann(), expected);
    EXPECT_EQ(Bob(), bob);
  }
}

TEST_F(PlayerStatsTest, GateDecidesWhetherAnythingIsRecorded) {
  struct Case {
    int playMode;
    int replayCount;
    bool replayedLiveShot;
    bool statsOff;
    bool records;
  };
  // Modes 1, 2 and 3 record. A replay count of 1 records only with the mark, a count of 2 not even
  // with it, and statsOff blocks a mode that would otherwise record.
  const std::vector<Case> cases = {
      {0, 0, false, false, false}, {1, 0, false, false, true},  {2, 0, false, false, true},
      {3, 0, false, false, true},  {4, 0, false, false, false}, {5, 0, false, false, false},
      {1, 2, true, false, false},  {1, 1, false, false, false}, {1, 1, true, false, true},
      {1, 0, false, true, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "mode " << c.playMode << " replay " << c.replayCount << " mark "
                                    << c.replayedLiveShot << " off " << c.statsOff);
    PlayerStats.playMode = c.playMode;
    PlayerStats.replayCount = c.replayCount;
    PlayerStats.replayedLiveShot = c.replayedLiveShot;
    PlayerStats.statsOff = c.statsOff;
    const PlayerRecord before = Ann();
    PlayerStatAddShot(0, 3);
    PlayerStatAddStraightPoints(0, 1, 2);
    PlayerRatingUpdate(0, 1, 3, 1);
    // One comparison covers three reports: a closed gate must stop all of them, while an open one
    // passes as soon as one of them changes the record.
    EXPECT_EQ(Ann() != before, c.records);
  }
}

TEST_F(PlayerStatsTest, GameTypesWithoutABlockAndSlotsWithoutARecordRecordNothing) {
  const std::vector<PlayerRecord> before = PlayerDbGet();
  // Only types 1 to 9 have a block. Used as an index, type 0 would land before the first block and
  // type 10 past the last.
  for (int gameType : {-1, 0, 10, 11, 12, 1000}) {
    PlayerStatAddShot(0, gameType);
    PlayerStatEndInning(0, gameType);
    PlayerStatAddStraightPoints(0, gameType, 3);
    PlayerStatAddPointsPossible(gameType, 50);
    PlayerRatingUpdate(0, 1, gameType, 1);
  }
  // Slot 2 was never assigned. Clearing slot 1 detaches Bob but leaves his record in the database,
  // so the final comparison also shows that his figures stay put.
  PlayerStatAddShot(2, 3);
  PlayerSlotClear(1);
  PlayerStatAddFoul(1, 3);
  // With only one side known, no rating moves, not even that of the player who has a record.
  PlayerRatingUpdate(0, -1, 3, 1);
  EXPECT_EQ(PlayerDbGet(), before);
}

// Ann's run goes 3, 5, 4, 6. The foul takes a point off the run as well as off the total, but does
// not end the run.
TEST_F(PlayerStatsTest, StraightPoolRunsAndPointsPossible) {
  PlayerStatAddStraightPoints(0, 1, 3);
  PlayerStatAddStraightPoints(0, 1, 2);
  PlayerStatAddStraightPoints(0, 1, -1);  // a foul
  PlayerStatEndInning(0, 3);              // only a straight-pool turn ends the run
  PlayerStatAddStraightPoints(0, 1, 2);
  EXPECT_EQ(Ann().straightLongestRun, 6);
  PlayerStatEndInning(1, 1);
  PlayerStatAddStraightPoints(1, 1, 4);
  // Takes no slot: the possible points are added to both players at once.
  PlayerStatAddPointsPossible(1, 50);

  EXPECT_EQ(Ann().straightPoints, 6);
  EXPECT_EQ(Ann().straightLongestRun, 6);
  EXPECT_EQ(Bob().straightPoints, 4);
  EXPECT_EQ(Bob().straightLongestRun, 4);
  EXPECT_EQ(Ann().straightPointsPossible, 50);
  EXPECT_EQ(Bob().straightPointsPossible, 50);
}

TEST_F(PlayerStatsTest, MiscallTakesBackTheShotsStatisticsOnly) {
  PlayerStatAddShot(0, 3);
  PlayerStatsSnapshot();
  const PlayerRecord ann = Ann();
  const PlayerRecord bob = Bob();
  PlayerStatAddShot(0, 3);
  PlayerStatAddBallsMade(0, 3, 2);
  PlayerStatAddRotationPoints(0, 4, 5);
  PlayerStatAddStraightPoints(1, 1, 3);
  PlayerStatAddPointsPossible(1, 50);
  // An edit between snapshot and restore that is not a statistic. It has to survive, so the
  // restore cannot simply put the old record back.
  PlayerDbEdit(0, [](PlayerRecord& r) { r.kind = 1; });
  PlayerStatsRestore();
  PlayerRecord expected = ann;
  expected.kind = 1;
  EXPECT_EQ(Ann(), expected);
  EXPECT_EQ(Bob(), bob);
}

TEST_F(PlayerStatsTest, MiscallNeverCopiesOnePlayersFiguresOntoAnother) {
  PlayerStatsSnapshot();
  PlayerSlotAssign("Cy", 1, 0);
  PlayerStatAddShot(1, 3);
  // Slot 1 held Bob at the snapshot and holds Cy now. A restore going by slot alone would write
  // Bob's figures into Cy's record.
  const PlayerRecord cy = *PlayerDbFindById(2);
  PlayerStatsRestore();
  EXPECT_EQ(PlayerDbFindById(2), cy);
}

TEST_F(PlayerStatsTest, RatingsMoveAfterEachGame) {
  // The winner is 1 for the first slot passed to PlayerRatingUpdate and 2 for the second. The
  // change is truncated, not the new rating: a loss of 2.5 from 1000 gives 998. The game being
  // rated already counts, so 0 games played enters the formulas as 1, and the bonus divisor is (1
  // + 15) >> 1 = 8.
  struct Case {
    const char* what;
    int32_t ratingA, playedA, ratingB, playedB;
    int winner;
    int32_t expectedA, expectedB;
  };
  // Expected ratings worked out by hand from K = 32, E = 1 / (10^((rB - rA) / 800) + 1), truncation, the floor of
  // 100, K scaled by games / 12 against a newcomer, and the newcomer bonus (rB - rA) / ((games + 15) >> 1).
  const std::vector<Case> cases = {
      {"two new players", 1000, 0, 1000, 0, 1, 1016, 984},
      {"loser floored at 100", 105, 30, 105, 30, 2, 100, 121},
      {"bonus after the floor", 50, 0, 1000, 30, 1, 218, 998},  // 80 -> 100, + 950 / 8; Bob K = 32 / 12
      {"established beats newcomer", 1000, 20, 1000, 4, 1, 1006, 984},  // K = 32 x 5 / 12
      {"newcomer beats stronger veteran", 1000, 9, 1200, 30, 1, 1036, 1183},  // +20 + 200 / 12; Bob K = 32 x 10/12
      {"newcomer beats weaker veteran: no negative bonus", 1500, 0, 1000, 30, 1, 1506, 1000},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    SetBlock(0, 2, c.ratingA, c.playedA);
    SetBlock(1, 2, c.ratingB, c.playedB);
    // SetBlock leaves the wins alone, so they add up over the cases and are compared with the
    // count before the game.
    const int32_t wonA = Ann().games[1].won;
    const int32_t wonB = Bob().games[1].won;
    PlayerRatingUpdate(0, 1, 2, c.winner);
    EXPECT_EQ(Ann().games[1].rating, c.expectedA);
    EXPECT_EQ(Bob().games[1].rating, c.expectedB);
    EXPECT_EQ(Ann().games[1].played, c.playedA + 1);
    EXPECT_EQ(Bob().games[1].played, c.playedB + 1);
    EXPECT_EQ(Ann().games[1].won, wonA + (c.winner == 1));
    EXPECT_EQ(Bob().games[1].won, wonB + (c.winner == 2));
  }
}

TEST_F(PlayerStatsTest, RatingChangeIsSavedAtOnce) {
  PlayerRatingUpdate(0, 1, 3, 2);
  std::vector<PlayerRecord> saved;
  std::string problem;
  // Reads the file itself rather than the database, so the check fails if the update stayed in
  // memory. The assert also guards the index below.
  ASSERT_EQ(PlayerFileRead(file, saved, problem), PlayerFileReadResult::kRead);
  EXPECT_EQ(saved, PlayerDbGet());
  EXPECT_EQ(saved[1].games[2].rating, 1016);
}

TEST_F(PlayerStatsTest, CountersFromTheFileStopAtTheirLimits) {
  PlayerDbEdit(0, [](PlayerRecord& r) { r.games[2].shots = INT32_MAX; });
  SetBlock(0, 3, INT32_MIN, -15);  // the newcomer bonus would divide by (-14 + 15) >> 1 = 0
  // The gap between the two ratings is 4294967295, which does not fit in 32 bits. Ann still ends
  // on the floor of 100 with no bonus, and Bob, an all but certain winner who lost, keeps his
  // rating.
  SetBlock(1, 3, INT32_MAX, 30);
  PlayerStatAddShot(0, 3);
  PlayerRatingUpdate(0, 1, 3, 1);
  EXPECT_EQ(Ann().games[2].shots, INT32_MAX);
  EXPECT_EQ(Ann().games[2].rating, 100);
  EXPECT_EQ(Bob().games[2].rating, INT32_MAX);
}

// The sign tells who is stronger: negative means the second player. The size is the stronger
// player's chance, 0.5 when level and capped at 0.8, so 3000 against 1000 gives no more than 1600
// against 1000.
TEST(PlayerHandicap, WinChanceAndHeadStart) {
  EXPECT_DOUBLE_EQ(PlayerHandicapWinChance(1600, 1000), 0.8);
  EXPECT_DOUBLE_EQ(PlayerHandicapWinChance(1000, 1600), -0.8);
  EXPECT_DOUBLE_EQ(PlayerHandicapWinChance(1200, 1000), 0.6);
  EXPECT_DOUBLE_EQ(PlayerHandicapWinChance(1000, 1000), 0.5);
  EXPECT_DOUBLE_EQ(PlayerHandicapWinChance(3000, 1000), 0.8);

  struct Case {
    int32_t r1, r2;
    int n;
    int balls;
  };
  // The head start carries the same sign. Ratings 2500 and 1600 give the same 4 balls because the
  // chance is capped, and with n at 1 or 2 nothing is given.
  const std::vector<Case> cases = {
      {1600, 1000, 7, 4}, {1000, 1600, 7, -4}, {2500, 1000, 7, 4},  {1200, 1000, 7, 1},
      {1000, 1000, 7, 0}, {1600, 1000, 2, 0},  {1600, 1000, 1, 0},  {1600, 1000, 50, 36},
  };
  for (const Case& c : cases)
    EXPECT_EQ(PlayerHandicapBalls(c.r1, c.r2, 1, c.n), c.balls) << c.r1 << " " << c.r2 << " " << c.n;
}
