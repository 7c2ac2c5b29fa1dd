/*
 * Puts balls at chosen places and checks where the referee sets further ones down: object balls on
 * the long string, starting at the foot spot, z 22.21875, and the cue ball in the kitchen. A
 * search moves on when a place is blocked, so the balls placed first decide the result. Masks in
 * RefMatch.game say which balls to return, and the owed-ball test also follows the credits and
 * debts as they are used up.
 */
#include "referee_fixture.h"

#include "physics/table_geometry.h"

using SpottingTest = RefereeTest;

TEST_F(SpottingTest, SpotBallOnTheLongString) {
  struct Case {
    const char* name;
    std::vector<Vec3> blockers;  // balls 1, 2, ... at these places
    double expectedZ;
  };
  // Ball centres need 2 between them plus a margin of 1/65536: 22.21875 + 2 + 1/65536 is
  // 24.2187653. With the blocker 1 off the string, the distance along it is the square root of 4 -
  // 1, so 1.7320508 replaces the 2 and gives 23.9508161. Toward the head the full step is
  // subtracted, giving 20.2187347.
  const Case cases[] = {
      {"foot spot free", {}, 22.21875},
      {"behind a ball on the foot spot", {{0, 0, 22.21875}}, 24.218765258789062},
      {"behind a ball off the string", {{1, 0, 22.21875}}, 23.95081606635794},
      // Foot spot and the string to the rail taken: the search goes on from just short of the foot spot.
      {"toward the head when the foot side is full",
       {{0, 0, 22.21875}, {0, 0, 24.3}, {0, 0, 26.4}, {0, 0, 28.5}, {0, 0, 30.6}, {0, 0, 32.7}, {0, 0, 34.8},
        {0, 0, 36.9}, {0, 0, 39.0}, {0, 0, 41.1}, {0, 0, 43.2}},
       20.218734741210938},
  };
  for (const Case& c : cases) {
    Fresh();
    for (size_t k = 0; k < c.blockers.size(); ++k) Put(1 + static_cast<int>(k), c.blockers[k].x, c.blockers[k].z);
    ASSERT_TRUE(RefSpotBall(15)) << c.name;
    EXPECT_EQ(TableBalls[15].pos, (Vec3{0.0, 0.0, c.expectedZ})) << c.name;
    EXPECT_EQ(TableBalls[15].state, kBallStopped) << c.name;
    EXPECT_EQ(TableBalls[15].changed, 1) << c.name;
  }
}

// A refusal must leave the cue ball where it lies, though 0 is a valid index into TableBalls.
TEST_F(SpottingTest, SpotBallRefusesNumbersOutsideTheObjectBalls) {
  Put(0, 0.0, -30.0);
  for (int n : {0, 16, -1, 255}) EXPECT_FALSE(RefSpotBall(n)) << n;
  EXPECT_EQ(TableBalls[0].pos, (Vec3{0.0, 0.0, -30.0}));
}

TEST_F(SpottingTest, BallsForGameAreFilteredByType) {
  struct Case {
    RefGameType type;
    uint8_t flags;
    uint8_t reason;
    std::vector<int> spotted;
  };
  const Case cases[] = {
      {kRefNineBall, 0, 0, {9}},
      {kRefTenBall, 0, 0, {}},
      {kRefThreeBall, 0, 0, {}},
      {kRefRotation, 0, 0, {4, 9}},
      {kRefSharkSkins, kRefStageNineBall, 0, {9}},
      {kRefSharkSkins, kRefStageThreeBall, 0, {}},
      {kRefSharkSkins, kRefStageSixBall, kRefReasonLowBallNotFirst, {4, 9}},
  };
  for (const Case& c : cases) {
    Fresh();
    Match(c.type);
    RefMatch.game.flags = c.flags;
    RefMatch.game.reason = c.reason;
    // pocketedMask is filled with RefHighBit, while madeMask and respotMask take RefLowBit; keep
    // the two apart. The table is empty after Fresh, so a ball found on it was spotted by the
    // call.
    RefMatch.game.pocketedMask = RefHighBit(4) | RefHighBit(9);
    RefSpotBallsForGame();
    std::vector<int> spotted;
    for (int n = 1; n < 16; ++n) {
      if (OnTable(n)) spotted.push_back(n);
    }
    EXPECT_EQ(spotted, c.spotted) << c.type << " flags " << int(c.flags);
  }
}

TEST_F(SpottingTest, SeveralBallsGoTowardTheFootRailInNumberOrder) {
  Match(kRefRotation);
  RefMatch.game.pocketedMask = RefHighBit(4) | RefHighBit(9);
  RefSpotBallsForGame();
  EXPECT_EQ(TableBalls[4].pos.z, 22.21875);
  EXPECT_EQ(TableBalls[9].pos.z, 22.21875 + 2.0 + 1.0 / 65536.0);
}

TEST_F(SpottingTest, WhenTheFootSideIsFullTheWholeSetGoesTowardTheHead) {
  Match(kRefRotation);
  // Balls 1 to 10 fill the string from the foot spot to the rail; 14 and 15 must be spotted.
  for (int n = 1; n <= 10; ++n) Put(n, 0.0, 22.21875 + 2.1 * (n - 1));
  RefMatch.game.pocketedMask = RefHighBit(14) | RefHighBit(15);
  RefSpotBallsForGame();
  double step = 2.0 + 1.0 / 65536.0;
  // Ball 15 takes the place nearest the foot spot, about 20.21873, and 14 the next at 18.21872, so
  // the numbers still rise toward the foot rail.
  EXPECT_DOUBLE_EQ(TableBalls[15].pos.z, 22.21875 - step);
  EXPECT_DOUBLE_EQ(TableBalls[14].pos.z, 22.21875 - 2 * step);
}

// Balls 5 and 6 tie at z -25, nearer the head string than 3, and 5 is the one moved. On an empty
// table the call must put nothing down.
TEST_F(SpottingTest, NearestHeadStringBallIsSpottedOnlyWhenAllAreBehindIt) {
  Put(3, 5.0, -30.0);
  Put(5, -5.0, -25.0);
  Put(6, 8.0, -25.0);
  RefSpotNearestHeadString();
  EXPECT_EQ(TableBalls[5].pos, (Vec3{0.0, 0.0, 22.21875}));
  EXPECT_EQ(TableBalls[6].pos.z, -25.0);
  // Now ball 5 is beyond the head string: nothing moves.
  RefSpotNearestHeadString();
  EXPECT_EQ(TableBalls[6].pos.z, -25.0);
  Fresh();
  RefSpotNearestHeadString();
  for (int n = 1; n < 16; ++n) EXPECT_FALSE(OnTable(n));
}

TEST_F(SpottingTest, CueBallInTheKitchen) {
  struct Case {
    const char* name;
    bool pub;
    std::vector<Vec3> balls;
    Vec3 expected;
  };
  // A row is tried at x 0, then 4, then -4, before z moves by 2. The usual start moves toward the
  // head string, -33.328125 to -31.328125; the Pub start is on the head string itself, so its next
  // row lies deeper, at -24.21875.
  const Case cases[] = {
      {"free", false, {}, {0, 0, -33.328125}},
      {"start taken", false, {{0, 0, -33.328125}}, {4, 0, -33.328125}},
      {"row taken", false, {{0, 0, -33.328125}, {4, 0, -33.328125}, {-4, 0, -33.328125}}, {0, 0, -31.328125}},
      {"pub start taken", true, {{0, 0, -22.21875}}, {4, 0, -22.21875}},
      {"pub row taken", true, {{0, 0, -22.21875}, {4, 0, -22.21875}, {-4, 0, -22.21875}}, {0, 0, -24.21875}},
  };
  for (const Case& c : cases) {
    Fresh();
    Match(c.pub ? kRefEightBall : kRefNineBall);
    RefMatch.eightBallRules = c.pub ? kRefRulesPub : kRefRulesBca;
    for (size_t k = 0; k < c.balls.size(); ++k) Put(1 + static_cast<int>(k), c.balls[k].x, c.balls[k].z);
    RefPlaceCueBallInKitchen();
    EXPECT_EQ(TableBalls[0].pos, c.expected) << c.name;
    EXPECT_EQ(TableBalls[0].state, kBallStopped) << c.name;
  }
}

// With the places x = 0, 4, -4 blocked all the way to the head string, the search stays behind it.
TEST_F(SpottingTest, KitchenSearchNeverLeavesTheKitchen) {
  Match(kRefNineBall);
  int n = 1;
  for (double z : {-33.3, -30.8, -28.3, -25.8, -23.3}) {
    for (double x : {0.0, 4.0, -4.0}) Put(n++, x, z);
  }
  RefPlaceCueBallInKitchen();
  const Vec3& cue = TableBalls[0].pos;
  EXPECT_FALSE(RefCueBallOverlaps());
  EXPECT_LE(std::abs(cue.x), kTableSideLimit);
  EXPECT_GE(cue.z, -kTableEndLimit);
  EXPECT_LT(cue.z, -22.21875);
}

TEST_F(SpottingTest, OffTableBallsBlockAtTheirKeptPlaces) {
  Put(4, 0.0, -33.328125);
  // Set after Put, so ball 4 keeps its coordinates. The search goes by position and moves the cue
  // ball to x 4.
  TableBalls[4].state = kBallOffTable;
  EXPECT_FALSE(OnTable(4));
  RefPlaceCueBallInKitchen();
  EXPECT_EQ(TableBalls[0].pos.x, 4.0);
}

TEST_F(SpottingTest, OwedBallsAreReturnedAndPaidFromCreditedBalls) {
  RefGameState& g = RefMatch.game;
  g.madeMask[0] = RefLowBit(4) | RefLowBit(9);
  // The lowest credited ball is the one given back, so 4 goes and 9 stays. With no credit the
  // return fails and a debt of 1 is noted instead.
  EXPECT_TRUE(RefReturnOwedBall(0));
  EXPECT_TRUE(OnTable(4));
  EXPECT_EQ(g.madeMask[0], RefLowBit(9));
  g.madeMask[1] = 0;
  EXPECT_FALSE(RefReturnOwedBall(1));
  EXPECT_EQ(g.owedBalls[1], 1);

  g.owedBalls[0] = 2;
  g.madeMask[0] = RefLowBit(3) | RefLowBit(6) | RefLowBit(11);
  EXPECT_TRUE(RefPayOwedBalls(0));
  EXPECT_TRUE(OnTable(3));
  EXPECT_TRUE(OnTable(6));
  EXPECT_FALSE(OnTable(11));
  EXPECT_EQ(g.madeMask[0], RefLowBit(11));
  // One credited ball against a debt of 2: it is still handed over, the debt falls to 1, and false
  // reports that something remains owed.
  g.owedBalls[0] = 2;
  g.madeMask[0] = RefLowBit(5);
  EXPECT_FALSE(RefPayOwedBalls(0));
  EXPECT_EQ(g.owedBalls[0], 1);
  EXPECT_TRUE(OnTable(5));
  EXPECT_FALSE(RefPayOwedBalls(1));  // owes one, has nothing
}

TEST_F(SpottingTest, MarkedBallsAreRespotted) {
  RefMatch.game.respotMask = RefLowBit(5) | RefLowBit(12);
  // Ball 5 goes down first and gets the foot spot. The mask is emptied so that a later call does
  // not spot the same balls again.
  RefRespotMarked();
  EXPECT_TRUE(OnTable(5));
  EXPECT_TRUE(OnTable(12));
  EXPECT_EQ(TableBalls[5].pos.z, 22.21875);
  EXPECT_EQ(RefMatch.game.respotMask, 0);
}
