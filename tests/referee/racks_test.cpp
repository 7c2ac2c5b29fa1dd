/*
 * Checks how balls are placed at the start of a game and when straight pool is racked again in
 * mid-game. RefRackForGameType reads the game type's entry in RefRackTable, shuffles and jiggles
 * the balls with the shared random generator, and sets the flags for the next shot; depending on
 * mode and type it also plays a sound or posts a request for pockets. Results are read from the
 * globals TableBalls, RefMatch, Random and SoundEvents, so tests that rack repeatedly depend on
 * what earlier racks left there.
 */
#include "referee_fixture.h"

#include "app/shell.h"

#include "physics/table_geometry.h"
#include "platform/headless/fake_time.h"
#include "platform/time.h"

#include <cmath>

using RackTest = RefereeTest;

// From the generator's initial state the 9-Ball rack draws 54459 and 2626 for the shuffle (which swaps the 2 and
// 3 and back) and jiggles each ball once, z then x.
TEST_F(RackTest, GoldenNineBallRackFromTheInitialState) {
  AppActive = 1;  // the status panel takes repaint requests only while the window is active
  Match(kRefNineBall, kRefPracticeAlone);
  RefRackForGameType(kRefNineBall);
  EXPECT_EQ(TableBalls[0].pos, (Vec3{0.0, 0.0, -33.328125}));
  // The layout puts this ball at z 22.21875; the 0.0074 or so above that, and the small x, come
  // from the jiggle.
  EXPECT_EQ(TableBalls[1].pos, (Vec3{-0.0007171630859375, 0.0, 22.2261962890625}));
  EXPECT_EQ(TableBalls[2].pos, (Vec3{-1.998443603515625, 0.0, 25.687744140625}));
  EXPECT_EQ(TableBalls[3].pos, (Vec3{2.005889892578125, 0.0, 25.689498901367188}));
  EXPECT_EQ(TableBalls[9].pos, (Vec3{0.0025787353515625, 0.0, 29.157073974609375}));
  // The final state pins the number of draws as well: one draw more or less would change the racks
  // that follow.
  EXPECT_EQ(Random.state, 25340402u);
  for (int n : {0, 1, 2, 3, 9}) EXPECT_EQ(TableBalls[n].state, kBallStopped) << n;
  // Balls outside the rack are parked well away from the table as well as marked off it.
  for (int n : {4, 5, 6, 7, 8, 10, 11, 12, 13, 14, 15}) {
    EXPECT_EQ(TableBalls[n].state, kBallOffTable) << n;
    EXPECT_EQ(TableBalls[n].pos, (Vec3{100.0, 0.0, 100.0})) << n;
  }
  EXPECT_EQ(RefMatch.game.flags, kRefFlagsBreakInKitchen);
  EXPECT_EQ(TableBalls[9].colourIndex, 0xc0);
  EXPECT_EQ(TableBalls[9].alternateColour, 1);
  EXPECT_EQ(TableBalls[8].colourIndex, 0x60);
  EXPECT_EQ(TableBalls[8].alternateColour, 0);
  EXPECT_TRUE(SceneFrame.fullRedraw);
  EXPECT_EQ(CamMoves.autoDistancePending, 1);
  EXPECT_EQ(Hud.dirtyTop, 1);
  EXPECT_EQ(Hud.dirtyBottom, 1);
  AppActive = 0;
}

// Each type's rack: racked balls on the table, clear of each other, on the foot half; the rules' key balls.
TEST_F(RackTest, EveryGameTypeRacksItsOwnBalls) {
  struct Case {
    RefGameType type;
    int balls;       // object balls racked
    int mustRack;    // a ball the game needs on the table
    int jiggles;     // passes over the racked balls
  };
  const Case cases[] = {
      {kRefPractice, 4, 9, 2},     {kRefStraightPool, 15, 1, 2}, {kRefEightBall, 15, 8, 2},
      {kRefNineBall, 4, 9, 1},     {kRefRotation, 15, 15, 2},    {kRefTenBall, 10, 10, 2},
      {kRefSixBall, 6, 6, 2},      {kRefThreeBall, 3, 3, 2},     {kRefOnePocket, 15, 15, 2},
      {kRefBankPool, 15, 15, 2},   {kRefFourBallDemo, 4, 9, 2},  {kRefSharkSkins, 3, 3, 2},
  };
  for (const Case& c : cases) {
    Fresh();
    Match(c.type);
    uint32_t draws = 0;
    RefRackForGameType(c.type);
    // Counts draws by replaying the generator from its initial state until it meets the current
    // one. The 64-bit type matters: 987654321 * 16 is about 15.8 billion, past the 32-bit range.
    // The loop ends only if the rack left a state that lies on this sequence.
    for (uint64_t s = 987654321u; s != Random.state; s = s * 16 % kRandModulus) ++draws;
    int racked = 0;
    for (int n = 1; n < 16; ++n) {
      if (!OnTable(n)) continue;
      ++racked;
      const Vec3& p = TableBalls[n].pos;
      EXPECT_LE(std::abs(p.x), kTableSideLimit) << c.type;
      EXPECT_GT(p.z, 21.0) << c.type;
      EXPECT_LE(p.z, kTableEndLimit) << c.type;
      // Starting at 0 includes the cue ball in the distance check.
      for (int k = 0; k < n; ++k) {
        if (!OnTable(k)) continue;
        double dx = p.x - TableBalls[k].pos.x, dz = p.z - TableBalls[k].pos.z;
        // Squared distance, so 4.0 means centres at least 2 apart, the point where two balls
        // touch.
        EXPECT_GE(dx * dx + dz * dz, 4.0) << c.type << ": " << n << " and " << k;
      }
    }
    EXPECT_EQ(racked, c.balls) << c.type;
    EXPECT_TRUE(OnTable(c.mustRack)) << c.type;
    EXPECT_TRUE(OnTable(0)) << c.type;
    // A jiggle takes two draws per ball, one for z and one for x. For 9-ball that is 2 shuffle
    // draws plus 2 * 1 * 4, making 10.
    EXPECT_EQ(draws, RefRackTable[c.type].shuffleCount + 2u * c.jiggles * c.balls) << c.type;
  }
}

TEST_F(RackTest, RackLayoutsKeepTheirKeyPlaces) {
  const auto& eight = RefRackTable[kRefEightBall].layout;
  EXPECT_EQ(eight[8].x, 0.0);
  // Two rows behind the apex, z 25.6875, on the centre line: the middle of a full triangle.
  EXPECT_EQ(eight[8].z, 22.21875 + 2 * 1.734375);
  const auto& rotation = RefRackTable[kRefRotation].layout;
  EXPECT_EQ(rotation[1].z, 22.21875);
  // The 2 and 3 hold the back corners, with the 1 at the apex.
  EXPECT_EQ(rotation[2].x, -4.0);
  EXPECT_EQ(rotation[3].x, 4.0);
  const auto& ten = RefRackTable[kRefTenBall].layout;
  EXPECT_EQ(ten[10].x, 0.0);
  EXPECT_EQ(ten[10].z, 22.21875 + 2 * 1.734375);
  EXPECT_EQ(RefRackTable[kRefStraightPool].layout[1].z, 22.21875);
}

TEST_F(RackTest, FlagsFollowThePlayModeAndTheSharkSkinsStage) {
  Match(kRefTenBall, kRefNoReferee);
  RefRackForGameType(kRefTenBall);
  // With no referee to enforce it, the break carries no ball in hand or head string flag.
  EXPECT_EQ(RefMatch.game.flags, kRefFlagBreak);

  Match(kRefSharkSkins);
  // Push out and break bits are planted as leftovers: racking must keep the stage bits and drop
  // the rest.
  RefMatch.game.flags = kRefStageSixBall | kRefFlagPushOut | kRefFlagBreak;
  RefRackForGameType(kRefSixBall);
  EXPECT_EQ(RefMatch.game.flags, kRefStageSixBall | kRefFlagBallInHand | kRefFlagBehindHeadString);
  RefMatch.game.flags = kRefStageThreeBall;
  RefRackForGameType(kRefThreeBall);
  // The 3-ball stage opens a round and gets the break flags, while the 6-ball stage above
  // continues one and gets just ball in hand behind the head string.
  EXPECT_EQ(RefMatch.game.flags, kRefStageThreeBall | kRefFlagsBreakInKitchen);
}

TEST_F(RackTest, PubRulesRackTheCueBallOnTheDAndOnePocketAsksForPockets) {
  Match(kRefEightBall);
  RefMatch.eightBallRules = kRefRulesPub;
  RefRackForGameType(kRefEightBall);
  EXPECT_EQ(TableBalls[0].pos.z, -25.921875);
  EXPECT_TRUE(PostedCommands().empty());

  Match(kRefOnePocket);
  RefRackForGameType(kRefOnePocket);
  EXPECT_EQ(PostedCommands(), std::vector<int>{108});
  Match(kRefOnePocket, kRefRemote);
  RefMatch.game.player = 1;
  RefRackForGameType(kRefOnePocket);
  // The list is not cleared after the previous rack, so a size of 1 means the remote player's turn
  // added no second request.
  EXPECT_EQ(PostedCommands().size(), 1u);
}

TEST_F(RackTest, AThirdFoulLossAsksTheIncomingShooterForPocketsInARemoteMatch) {
  Match(kRefOnePocket, kRefRemote);
  RefMatch.game.player = 0;  // the local player fouls the third time: the remote side shoots next
  // The turn passes to the other side before pockets are asked for; asking on behalf of the
  // fouling player would swap the results of the two halves of this test.
  RefThreeFoulLoss(kRefOnePocket);
  EXPECT_EQ(RefMatch.game.player, 1);
  EXPECT_TRUE(PostedCommands().empty());

  Match(kRefOnePocket, kRefRemote);
  RefMatch.game.player = 1;  // the remote side fouls: the local player is asked
  RefThreeFoulLoss(kRefOnePocket);
  EXPECT_EQ(RefMatch.game.player, 0);
  EXPECT_EQ(PostedCommands(), std::vector<int>{108});
}

TEST_F(RackTest, NoRackForAnUnknownGameType) {
  RefRackForGameType(12);
  RefRackForGameType(-1);
  // Even the cue ball is left unplaced when the type has no rack.
  for (const TableBall& b : TableBalls) EXPECT_EQ(b.state, kBallOffTable);
}

TEST_F(RackTest, TheFirstRackIsSilentTheNextSoundAfterHalfASecond) {
  RefRacks.rackSoundEnable = kRefRackSoundEnabled;
  FakeTimeSetMs(1000);
  RefRackForGameType(kRefNineBall);
  EXPECT_EQ(SoundEvents.requestCount, 0u);
  EXPECT_EQ(PlatformTimeMs(), 1000u);
  RefRackForGameType(kRefNineBall);
  ASSERT_EQ(SoundEvents.requestCount, 1u);
  EXPECT_EQ(SoundEvents.requests[0].slot, 0);
  EXPECT_EQ(SoundEvents.requests[0].volume, -500);
  // Racking itself waits until half a second has passed since the previous rack: from 1000 the
  // clock reaches at least 1500.
  EXPECT_GE(PlatformTimeMs(), 1500u);

  SoundEvents.gate = false;
  RefRackForGameType(kRefNineBall);
  RefRacks.rackSoundEnable = 0;
  // Opened again so that the cleared rackSoundEnable alone keeps this rack silent. The closed gate
  // was tested on its own just before.
  SoundEvents.gate = true;
  RefRackForGameType(kRefNineBall);
  EXPECT_EQ(SoundEvents.requestCount, 1u);
}

TEST_F(RackTest, StraightPoolRerackAroundTheLastBall) {
  struct Case {
    const char* name;
    Vec3 ball9;
    Vec3 cue;
    Vec3 ball9After;
    Vec3 cueAfter;
    uint8_t flagsAdded;
  };
  // Behind the apex at z 22.21875, so a ball here is in the way of the new rack.
  const Vec3 inRack{0.0, 0.0, 25.0};
  // The last ball in the rack goes to the head spot, or to the centre spot if the cue ball holds
  // the head spot. If both are in the rack, it takes the foot spot and the cue ball goes to the
  // kitchen in hand. If the cue ball alone is in the way, the last ball decides: at z -30 the cue
  // ball gets the head spot with no flags, at z 5 it goes to the kitchen in hand.
  const Case cases[] = {
      {"clear of the rack: nothing moves", {10, 0, 0}, {5, 0, -10}, {10, 0, 0}, {5, 0, -10}, 0},
      {"in the rack: to the head spot", inRack, {5, 0, -10}, {0, 0, -22.21875}, {5, 0, -10}, 0},
      {"cue ball on the head spot: to the centre spot", inRack, {0, 0, -22.21875}, {0, 0, 0}, {0, 0, -22.21875}, 0},
      {"cue ball in the rack too: foot spot, cue ball in the kitchen", inRack, {0, 0, 30}, {0, 0, 22.21875},
       {0, 0, -33.328125}, kRefFlagBallInHand | kRefFlagBehindHeadString},
      {"cue ball in the rack, last ball in the kitchen", {3, 0, -30}, {0, 0, 26}, {3, 0, -30}, {0, 0, -22.21875}, 0},
      {"cue ball in the rack, last ball up the table", {3, 0, 5}, {0, 0, 26}, {3, 0, 5}, {0, 0, -33.328125},
       kRefFlagBallInHand | kRefFlagBehindHeadString},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Fresh();
    Match(kRefStraightPool);
    RefMatch.game.flags = 0;
    Put(0, c.cue.x, c.cue.z);
    Put(9, c.ball9.x, c.ball9.z);
    RefRerackStraightPool(9);
    EXPECT_EQ(TableBalls[9].pos, c.ball9After);
    EXPECT_EQ(TableBalls[0].pos, c.cueAfter);
    EXPECT_EQ(RefMatch.game.flags, c.flagsAdded);
    EXPECT_EQ(RefMatch.game.reRackBall, 9);
    // The saved position is where the ball lay before the rerack, even when it has since been
    // moved.
    EXPECT_EQ(RefMatch.game.savedReRackBall, c.ball9);
    for (int n = 1; n < 16; ++n) {
      if (n == 9) continue;
      EXPECT_TRUE(OnTable(n)) << n;
      double dx = TableBalls[n].pos.x, dz = TableBalls[n].pos.z - 22.21875;
      // The apex stays empty of the other fourteen balls, which leaves room when the last ball is
      // put on the foot spot.
      EXPECT_GE(dx * dx + dz * dz, 4.0) << "ball " << n << " on the apex";
    }
  }
}

TEST_F(RackTest, StraightPoolFullRerackMovesTheCueBallOnlyWhenInTheWay) {
  Match(kRefStraightPool);
  RefMatch.game.flags = 0;
  Put(0, 10.0, 10.0);
  RefRackStraightPool15();
  EXPECT_EQ(TableBalls[0].pos, (Vec3{10.0, 0.0, 10.0}));
  EXPECT_EQ(RefMatch.game.flags, 0);
  for (int n = 1; n < 16; ++n) EXPECT_TRUE(OnTable(n));
  // Inside the rack area, so this time the cue ball must give way and comes into hand.
  Put(0, 0.0, 25.0);
  RefRackStraightPool15();
  EXPECT_EQ(TableBalls[0].pos, (Vec3{0.0, 0.0, -33.328125}));
  EXPECT_EQ(RefMatch.game.flags, kRefFlagBallInHand | kRefFlagBehindHeadString);
}
