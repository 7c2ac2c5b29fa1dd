// Whole turns played from scripted keys and mouse motion alone, through the real physics and referee.
#include "play_fixture.h"

#include "physics/table_geometry.h"

namespace {

class PlayRackTest : public PlayTest {
 protected:
  // Heading that sends the cue ball to the ghost ball driving ball n toward pocket k.
  static double PotHeading(int n, int k) {
    const Vec3& ball = TableBalls[n].pos;
    Vec3 toPocket{TablePocketCentres[k].x - ball.x, 0.0, TablePocketCentres[k].z - ball.z};
    VecNormalizeXZ(toPocket);
    const Vec3& cue = TableBalls[0].pos;
    return std::atan2(ball.x - 2.0 * toPocket.x - cue.x, ball.z - 2.0 * toPocket.z - cue.z);
  }
  static int NearestCorner(int n) {
    const Vec3& b = TableBalls[n].pos;
    return (b.x < 0 ? 0 : 1) + (b.z < 0 ? 0 : 2);
  }
};

TEST_F(PlayRackTest, StartUpFliesToTheCueBallAndAims) {
  EXPECT_EQ(state, PS_AIM_ENTER);
  Pass();
  EXPECT_EQ(state, PS_AIM_ENTER);  // flying
  UntilAim();
  EXPECT_EQ(state, PS_AIM);
  EXPECT_EQ(PlayControl.prompt, kPromptAimBallInHand);  // the break, from behind the head string
  EXPECT_EQ(PlayControl.cueVisible, 1);
  EXPECT_EQ(PlayControl.aimMode, 1);
  // The camera looks at the cue ball along the aim.
  const Vec3& cue = TableBalls[0].pos;
  EXPECT_NEAR(RefMatch.game.view.lookAt.x, cue.x, 1e-9);
  EXPECT_NEAR(RefMatch.game.view.lookAt.z, cue.z, 1e-9);
}

TEST_F(PlayRackTest, AStrokeShootsAndTheNextTurnBegins) {
  UntilAim();
  const double toApex = std::atan2(TableBalls[1].pos.x - TableBalls[0].pos.x, TableBalls[1].pos.z - TableBalls[0].pos.z);
  AimAt(toApex);
  EXPECT_NEAR(ShotHeading(), toApex, 5e-4);
  Stroke(3.0);
  ASSERT_EQ(state, PS_BALLS_MOVING);
  EXPECT_EQ(PlayStateStack.count, 1u);
  EXPECT_EQ(PlayStateStack.entries[0], PS_AIM_ENTER);
  EXPECT_GT(RefMatch.snapshot.aim.cue.shotSpeed, 100.0);
  EXPECT_EQ(PlayControl.undoBlocked, 0);
  UntilTurn();
  // The turn began inside the step that popped the state the shot pushed; the camera flies to the cue ball.
  EXPECT_EQ(state, PS_AIM_ENTER);
  EXPECT_EQ(PlayStateStack.count, 0u);
  EXPECT_FALSE(PhysShotBusy);
  EXPECT_EQ(RefShot.outcome.firstBall, 1);  // judged from the shot's own record
}

// A rack of 9-Ball from the key and mouse alone: each turn aims the lowest ball at its nearest corner.
TEST_F(PlayRackTest, ARackOfNineBallFromKeysAndMouse) {
  ASSERT_EQ(RefMatch.gameType, kRefNineBall);
  int shots = 0;
  for (; shots < 150 && RefMatch.game.message != kRefMsgGameOver; ++shots) {
    UntilAim();
    ASSERT_EQ(state, PS_AIM) << "shot " << shots;
    RefResetShotState();  // for the lowest ball on the table
    const int lowest = RefShot.outcome.lowestBall;
    AimAt(shots == 0 ? 0.0 : PotHeading(lowest, NearestCorner(lowest)));
    Stroke(shots == 0 ? 3.5 : 1.2);
    ASSERT_EQ(state, PS_BALLS_MOVING) << "shot " << shots;
    UntilTurn();
  }
  EXPECT_EQ(RefMatch.game.message, kRefMsgGameOver);
  EXPECT_LT(shots, 150);
  EXPECT_EQ(RefMatch.game.games[0] + RefMatch.game.games[1], 1);
  EXPECT_LE(PlayStateStack.count, 1u);
}

}  // namespace
