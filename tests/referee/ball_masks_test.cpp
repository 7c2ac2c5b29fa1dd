/*
 * Checks the ball masks the referee derives from a shot and the helpers that read or mark them.
 * Pocketed and on-table masks put ball 0 in the highest bit, while the respot mask puts it in the
 * lowest, so the two kinds must never be mixed. StartShot notes the table as it stands, so balls
 * are placed before it, and RefComputeShotMasks runs after the balls have moved.
 */
#include "referee_fixture.h"

using BallMasksTest = RefereeTest;

// High order is 0x8000 >> n, low order 1 << n: ball 8 is 0x0080 in the first and 0x0100 in the
// second.
TEST_F(BallMasksTest, BothBitOrders) {
  EXPECT_EQ(RefHighBit(0), 0x8000);
  EXPECT_EQ(RefHighBit(8), 0x0080);
  EXPECT_EQ(RefHighBit(15), 0x0001);
  EXPECT_EQ(RefLowBit(0), 0x0001);
  EXPECT_EQ(RefLowBit(15), 0x8000);
  uint16_t solids = 0, stripes = 0;
  for (int n = 1; n <= 7; ++n) solids |= RefHighBit(n);
  for (int n = 9; n <= 15; ++n) stripes |= RefHighBit(n);
  EXPECT_EQ(solids, kRefSolidsMask);
  EXPECT_EQ(stripes, kRefStripesMask);
  EXPECT_EQ(solids | stripes | RefHighBit(8), kRefObjectBallsMask);
}

TEST_F(BallMasksTest, PocketedMaskLeavesOutBallsAlreadyOffAndBallsOverARail) {
  SetTable({3, 7, 9});
  StartShot(0);
  Pot(3);
  Off(7);
  RefComputeShotMasks();
  EXPECT_EQ(RefMatch.game.pocketedMask, RefHighBit(3));
  EXPECT_EQ(RefMasks.pocketedCount, 1);
  // The cue ball, number 0, is in the mask although the list given to SetTable does not name it.
  EXPECT_EQ(RefMasks.onTableMask, RefHighBit(0) | RefHighBit(9));
}

TEST_F(BallMasksTest, ABallAtRestOnARailTopIsOffTheTableNotPocketed) {
  SetTable({3, 9});
  StartShot(0);
  TableBalls[9].state = kBallOffTable;  // taken off with no pocket and no exit recorded
  RefComputeShotMasks();
  EXPECT_EQ(RefMatch.game.pocketedMask, 0);
  EXPECT_EQ(RefShot.outcome.offTable[9], 1);
}

TEST_F(BallMasksTest, LowestBallIsReadWithoutChangingTheShotRecord) {
  SetTable({2, 5});
  StartShot(0);
  EXPECT_EQ(RefShot.outcome.lowestBall, 2);
  Pot(2);
  EXPECT_EQ(RefLowestBallOnTable(), 5);
  // The stored value stays that of the start of the shot, when the 2 was still on the table.
  EXPECT_EQ(RefShot.outcome.lowestBall, 2);
  Pot(5);
  EXPECT_EQ(RefLowestBallOnTable(), 2);  // none left: the stored one
  EXPECT_FALSE(RefLowestBallInKitchen());
}

TEST_F(BallMasksTest, LowestBallInKitchen) {
  SetTable({});
  Put(2, 3.0, -30.0);
  Put(4, 3.0, 10.0);
  EXPECT_TRUE(RefLowestBallInKitchen());
  // Only the 2 matters, being the lowest ball. At this z it already counts as outside.
  Put(2, 3.0, -22.21875);
  EXPECT_FALSE(RefLowestBallInKitchen());
}

TEST_F(BallMasksTest, ShootingAtTheEight) {
  SetTable({2, 8, 12});
  RefMatch.game.player = 0;
  RefMatch.game.group = 0;
  EXPECT_FALSE(RefShootingAtEight());
  RefMatch.game.group = 2;  // player 1 has the solids: player 0 shoots the stripes
  EXPECT_FALSE(RefShootingAtEight());
  TableBalls[12].state = kBallOffTable;
  EXPECT_TRUE(RefShootingAtEight());
  RefMatch.game.group = 1;
  EXPECT_FALSE(RefShootingAtEight());
}

TEST_F(BallMasksTest, MarkingBallsForRespotting) {
  SetTable({2, 3, 5, 9, 12});
  StartShot(0);
  Pot(3, 2);
  Pot(9, 2);
  Pot(12, 4);
  RefComputeShotMasks();
  // Everything pocketed except the banked 9 is marked: the 12 and the 3.
  RefShot.outcome.bankBall = 9;
  EXPECT_TRUE(RefMarkBankExtras());
  EXPECT_EQ(RefMatch.game.respotMask, RefLowBit(12) | RefLowBit(3));

  RefMatch.game.respotMask = 0;
  EXPECT_FALSE(RefMarkOtherPockets(2));  // only the 12 is elsewhere: two stay unmarked
  EXPECT_EQ(RefMatch.game.respotMask, RefLowBit(12));

  RefMatch.game.respotMask = 0;
  Off(5);
  Off(2);
  RefMatch.game.group = 1;  // player 0 has the solids
  EXPECT_TRUE(RefMarkOwnGroupOffTable());
  EXPECT_EQ(RefMatch.game.respotMask, RefLowBit(2) | RefLowBit(5));
  // On an open table nobody has a group of his own, so nothing is marked.
  RefMatch.game.group = 0;
  EXPECT_FALSE(RefMarkOwnGroupOffTable());
}
