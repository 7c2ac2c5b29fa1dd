// Shots simulated by the physics, event by event, into the recorder, and judged.
#include "referee_fixture.h"

#include "physics/shot_runner.h"

#include "physics/clock.h"
#include "physics/impact_sounds.h"
#include "physics/motion.h"
#include "physics/params.h"
#include "physics/pocket_models.h"
#include "physics/scheduler.h"
#include "physics/shot_control.h"
#include "physics/table_geometry.h"
#include "platform/headless/fake_time.h"
#include "referee/calls.h"

#include <cmath>

class EndToEndTest : public RefereeTest {
 protected:
  void SetUp() override {
    RefereeTest::SetUp();
    ShotResetPhysics();
    PhysShot = PhysShotState{};
    PhysSound = PhysSoundState{};
    PhysShotBusy = false;
    FrameClock = FrameClockState{};
    FakeTimeSetMs(50000);
    ClockReset();
    SndEventsInit();
  }
  void TearDown() override {
    ClockSetCallback(nullptr);
    FrameClock = FrameClockState{};
    PhysShot = PhysShotState{};
    RefereeTest::TearDown();
  }

  // A stroke of the cue along the unit direction (x, z) through the cue strike and shot control, shown by
  // game-loop passes 10 ms apart until the balls rest (shot control marks a scratch and places the cue ball),
  // then judged.
  static void Stroke(const Vec3& direction, double shotSpeed) {
    RefSaveSnapshot();
    RefResetShotState();
    CueState cue;
    cue.aimDir = Vec3{-direction.x, 0.0, -direction.z};
    cue.shotSpeed = shotSpeed;
    RefMatch.game.aim.cue = cue;
    ASSERT_EQ(PhysShotControl(kShotPlay), 0);
    for (int pass = 0; pass < 100000 && PhysShot.mode != kShotIdle; ++pass) {
      FakeTimeAdvanceMs(10);
      ClockUpdate();
      if (PhysShot.mode == kShotPlay) PhysShotSimulate();
      if (PhysShot.mode != kShotIdle) PhysShotPlayback();
    }
    ASSERT_EQ(PhysShot.mode, kShotIdle) << "the shot did not come to rest";
    RefEvaluateShot();
  }

  // A stun stroke of the cue ball at the given velocity, simulated to rest as a live shot is, then judged.
  static void Shoot(const Vec3& velocity) {
    RefSaveSnapshot();
    RefResetShotState();
    PhysLoadBalls(0.0);
    BallFrame& cue = PhysKeyframe(0)[0];
    Vec3 v = velocity;
    cue.speed = VecNormalize(v);
    cue.dir = v;
    cue.spinRate = 0.0;
    cue.spinAxis = Vec3{1, 0, 0};
    BallClassifyMotion(cue);
    PhysResetPredictions();
    for (int step = 0; step < 20000; ++step) {
      PhysFindNextEvent();
      if (PhysEvents.count == 0) {
        PhysShotFinalFrame();
        break;
      }
      PhysResolveShotEvents();
    }
    ASSERT_EQ(PhysEvents.count, 0u) << "the shot did not come to rest";
    TableBallsFromFrame(PhysKeyframe(PhysSim.currentSlot));
    if (TableBalls[0].state == kBallOffTable) {
      RefShot.outcome.scratch = 1;
      RefPlaceCueBallInKitchen();
    }
    RefEvaluateShot();
  }

  // Velocity that sends the cue ball at speed to the point where it drives ball n toward pocket k.
  static Vec3 PotVelocity(int n, int k, double speed) {
    const Vec3& ball = TableBalls[n].pos;
    Vec3 toPocket{TablePocketCentres[k].x - ball.x, 0.0, TablePocketCentres[k].z - ball.z};
    VecNormalizeXZ(toPocket);
    Vec3 aim{ball.x - 2.0 * toPocket.x - TableBalls[0].pos.x, 0.0, ball.z - 2.0 * toPocket.z - TableBalls[0].pos.z};
    VecNormalizeXZ(aim);
    return Vec3{aim.x * speed, 0.0, aim.z * speed};
  }
};

TEST_F(EndToEndTest, APottedBallKeepsTheShooterAtTheTable) {
  Match(kRefNineBall);
  Put(0, 10.0, 20.0);
  Put(1, 18.0, 38.0);
  Put(9, -10.0, 0.0);
  StartShot(0);
  Shoot(PotVelocity(1, 3, 60.0));
  const RefShotOutcome& out = RefShot.outcome;
  EXPECT_EQ(out.firstBall, 1);
  EXPECT_EQ(out.pockets[1], 3);
  EXPECT_EQ(out.scratch, 0);
  EXPECT_FALSE(OnTable(1));
  EXPECT_EQ(RefMatch.game.message, kRefMsgNone);
  EXPECT_EQ(RefMatch.game.player, 0);
}

TEST_F(EndToEndTest, ACueBallInAPocketIsAScratch) {
  Match(kRefNineBall);
  Put(0, 18.0, 38.0);
  Put(1, -10.0, 0.0);
  Put(9, -10.0, 10.0);
  StartShot(0);
  Vec3 toPocket{TablePocketCentres[3].x - 18.0, 0.0, TablePocketCentres[3].z - 38.0};
  VecNormalizeXZ(toPocket);
  Shoot(Vec3{toPocket.x * 40.0, 0.0, toPocket.z * 40.0});
  EXPECT_EQ(RefShot.outcome.firstBall, 0);
  EXPECT_EQ(RefShot.outcome.pockets[0], 3);
  EXPECT_EQ(RefShot.outcome.cueHitNonBallFirst, 1);
  EXPECT_EQ(RefMatch.game.reason, kRefReasonScratch);
  EXPECT_EQ(RefMatch.game.flags, kRefFlagBallInHand);
  EXPECT_EQ(RefMatch.game.player, 1);
  EXPECT_EQ(TableBalls[0].pos, (Vec3{0.0, 0.0, -33.328125}));
}

TEST_F(EndToEndTest, HittingAHigherBallFirstIsAFoul) {
  Match(kRefNineBall);
  Put(0, 0.0, -20.0);
  Put(1, 15.0, 30.0);
  Put(9, 0.0, 0.0);
  StartShot(0);
  Shoot(Vec3{0.0, 0.0, 80.0});
  EXPECT_EQ(RefShot.outcome.firstBall, 9);
  EXPECT_EQ(RefMatch.game.message, kRefMsgFoul);
  EXPECT_EQ(RefMatch.game.reason, kRefReasonLowBallNotFirst);
  EXPECT_EQ(RefMatch.game.player, 1);
  EXPECT_EQ(RefMatch.game.flags, kRefFlagBallInHand);
}

// From the rack to the end of the game: each shot aims the lowest ball at the nearest corner pocket.
TEST_F(EndToEndTest, AWholeNineBallGame) {
  Match(kRefNineBall);
  RefRackForGameType(kRefNineBall);
  int shots = 0;
  for (; shots < 200 && RefMatch.game.message != kRefMsgGameOver; ++shots) {
    StartShot(RefMatch.game.flags);
    int lowest = RefShot.outcome.lowestBall;
    const Vec3& ball = TableBalls[lowest].pos;
    int pocket = (ball.x < 0 ? 0 : 1) + (ball.z < 0 ? 0 : 2);
    Shoot(PotVelocity(lowest, pocket, shots == 0 ? 200.0 : 50.0));
  }
  EXPECT_EQ(RefMatch.game.message, kRefMsgGameOver);
  EXPECT_LT(shots, 200);
  EXPECT_EQ(RefMatch.game.games[0] + RefMatch.game.games[1], 1);
  EXPECT_EQ(RefMatch.game.flags, kRefFlagsBreakInKitchen);  // racked for the next game
}

// The same game played by strokes of the cue, as play control hands them to the physics.
TEST_F(EndToEndTest, AWholeNineBallGameByStrokes) {
  Match(kRefNineBall);
  RefRackForGameType(kRefNineBall);
  int shots = 0;
  for (; shots < 200 && RefMatch.game.message != kRefMsgGameOver; ++shots) {
    RefResetShotState();  // for the lowest ball on the table
    int lowest = RefShot.outcome.lowestBall;
    const Vec3& ball = TableBalls[lowest].pos;
    int pocket = (ball.x < 0 ? 0 : 1) + (ball.z < 0 ? 0 : 2);
    Vec3 direction = PotVelocity(lowest, pocket, 1.0);
    Stroke(direction, shots == 0 ? 400.0 : 120.0);
  }
  EXPECT_EQ(RefMatch.game.message, kRefMsgGameOver);
  EXPECT_LT(shots, 200);
  EXPECT_EQ(RefMatch.game.games[0] + RefMatch.game.games[1], 1);
  EXPECT_EQ(RefMatch.game.flags, kRefFlagsBreakInKitchen);
}

// The 1 into the right foot corner (pocket 3), with two more balls out of the way.
class CalledShotEndToEndTest : public EndToEndTest {
 protected:
  static void PotTheOneInTheFootCorner() {
    Put(0, 10.0, 20.0);
    Put(1, 18.0, 38.0);
    Put(2, -15.0, -10.0);
    Put(3, -15.0, 0.0);
    StartShot(0);
    Shoot(PotVelocity(1, 3, 60.0));
    ASSERT_EQ(RefShot.outcome.pockets[1], 3);
  }
};

TEST_F(CalledShotEndToEndTest, StraightPoolJudgesTheCall) {
  Match(kRefStraightPool);
  RefSetCalledShot(1, 3);
  PotTheOneInTheFootCorner();
  EXPECT_EQ(RefMatch.game.scores[0], 1);
  EXPECT_EQ(RefMatch.game.player, 0);
  EXPECT_FALSE(OnTable(1));

  Fresh();
  Match(kRefStraightPool);
  RefSetCalledShot(1, 2);
  PotTheOneInTheFootCorner();
  EXPECT_EQ(RefMatch.game.message, kRefMsgMiscall);
  EXPECT_EQ(RefMatch.game.scores[0], 0);
  EXPECT_EQ(RefMatch.game.player, 1);
  EXPECT_TRUE(OnTable(1));
}

TEST_F(CalledShotEndToEndTest, OnePocketCreditsThePocketsOwner) {
  for (int own : {3, 2}) {
    SCOPED_TRACE(own);
    Fresh();
    Match(kRefOnePocket);
    RefSetCalledShot(-1, own);
    PotTheOneInTheFootCorner();
    int owner = own == 3 ? 0 : 1;
    EXPECT_EQ(RefMatch.game.madeMask[owner], RefLowBit(1));
    EXPECT_EQ(RefMatch.game.madeMask[1 - owner], 0);
    EXPECT_EQ(RefMatch.game.player, owner == 0 ? 0 : 1);
  }
}

TEST_F(CalledShotEndToEndTest, BankPoolCountsNoBallPocketedStraightIn) {
  Match(kRefBankPool);
  RefSetCalledShot(1, 3);
  PotTheOneInTheFootCorner();
  EXPECT_EQ(RefShot.outcome.bankBall, 0);
  EXPECT_EQ(RefMatch.game.message, kRefMsgIllegalNotFoul);
  EXPECT_EQ(RefMatch.game.reason, kRefReasonNotBankShot);
  EXPECT_TRUE(OnTable(1));
  EXPECT_EQ(RefMatch.game.player, 1);
}
