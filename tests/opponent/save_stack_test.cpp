// The save stack: a computer turn's physics save and restore is exact, and a wrong push or pop is refused.
#include "opponent/save_stack.h"

#include "opponent/shot_search.h"
#include "physics/impact_sounds.h"
#include "physics/shot_runner.h"
#include "physics_snapshot.h"

#include <gtest/gtest.h>

namespace {
class SaveStackTest : public ::testing::Test {
 protected:
  void TearDown() override {
    COStack = COStackState{};
    PhysSound.mute = false;
  }
};

// A shot halfway, saved; a whole trial shot run over it; restored: the physics and the table as they were.
TEST_F(SaveStackTest, ATrialBetweenSaveAndRestoreLeavesNoTrace) {
  const Vec3 v{0, 0, 80};
  ShotSetUp({{0, 0, -30, v, {-v.z, 0, v.x}}, {1, 0.5, 10, {}, {}}, {2, -3, 20, {}, {}}});
  ShotRun(6);
  PhysShot.eventBufSize = PhysSim.counter;
  PhysShot.played = true;
  PhysShot.lastKeyframeIndex = 3;
  TableBalls[5].pos = Vec3{1.25, 0, -7.5};
  TableBalls[5].state = kBallStopped;
  const PhysicsSnapshot before;

  ASSERT_TRUE(COPushPhysState());
  ASSERT_TRUE(COStackPush(TableBalls));
  PhysSound.mute = true;
  COShotParams stroke;
  stroke.speed = 150;
  stroke.aimX = 0.3;
  stroke.aimZ = 0.95;
  TableBalls[0].pos = Vec3{0, 0, -30};
  TableBalls[0].state = kBallStopped;
  PhysShotStartTrial(stroke);
  EXPECT_TRUE(ShotRun(20000).ended);
  TableBallsFromFrame(PhysKeyframe(PhysSim.currentSlot));

  ASSERT_TRUE(COStackPop(TableBalls));
  ASSERT_TRUE(COPopPhysState());
  EXPECT_TRUE(COStack.records.empty());
  before.ExpectUnchanged();
}

TEST_F(SaveStackTest, WrongPushesAndPopsAreRefusedAndChangeNothing) {
  COTableBallsSave balls{};
  EXPECT_FALSE(COStackPop(balls));  // empty
  COBallTableSave table{};
  table[2] = {3.5, 4.5};
  ASSERT_TRUE(COStackPush(table));
  balls[1].pos.x = 9;
  EXPECT_FALSE(COStackPop(balls));  // another kind on top
  EXPECT_EQ(balls[1].pos.x, 9);
  EXPECT_FALSE(COPopPhysState());
  ASSERT_EQ(COStack.records.size(), 1u);
  for (size_t i = 1; i < kCOStackDepth; ++i) ASSERT_TRUE(COStackPush(balls));
  EXPECT_FALSE(COStackPush(balls));  // full
  EXPECT_EQ(COStack.records.size(), kCOStackDepth);
  COStackCutTo(1);
  COBallTableSave back{};
  ASSERT_TRUE(COStackPop(back));
  EXPECT_EQ(back[2], (COVec{3.5, 4.5}));
}
}  // namespace
