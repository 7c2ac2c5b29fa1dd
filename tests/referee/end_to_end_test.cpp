// Shots simulated by the physics, event by event, into the recorder, and judged.
#include "referee_fixture.h"

#include "physics/motion.h"
#include "physics/params.h"
#include "physics/pocket_models.h"
#include "physics/scheduler.h"
#include "physics/table_geometry.h"

#include <cmath>

class EndToEndTest : public RefereeTest {
 protected:
  void SetUp() override {
    RefereeTest::SetUp();
    PhysSim = PhysSimState{};
    PhysEvents = PhysEventList{};
    PhysScheduler = PhysSchedulerState{};
    TableGeometry = TableGeometryState{};
    PocketModels = PocketModelsState{};
    TableConditions = TableConditionsState{};
    PhysParamsStandard();
    TablePocketTermsReset();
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
