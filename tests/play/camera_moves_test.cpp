// Camera moves: flights, turns, line-up, swaps and the replay's stroke, on the frame clock.
#include "physics/balls.h"
#include "physics/clock.h"
#include "play/camera_moves.h"
#include "play/play_control.h"
#include "referee/match_state.h"
#include "render/view.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

class CameraMovesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    RefMatch = RefereeMatch{};
    PlayControlReset();
    CamMoves = CamMoveState{};
    Cam = CamState{CamBuiltInUserView(), CamBuiltInAdversaryView(), false};
    ViewState = ViewStateRecord{};
    ViewState.focal = 1536.0;
    ViewState.projCentreX = 320;
    ViewState.projCentreY = 360;
    ViewSetupViewportFull({0, 0, 640, 480});
    FrameClock = FrameClockState{};
    FrameClock.now = 100000;
    TableBalls = {};
    TableBalls[0].state = kBallStopped;
    TableBalls[0].pos = {5, 0, -30};
    CamResetAfterSceneLoad();
  }
  static void Advance(uint32_t ms) { FrameClock.now += ms; }
  static Vec3 PivotInCamera() {
    ViewState.relPoint = VecSub(CamMoves.pivot, ViewState.position);
    Vec3 p;
    ViewTransformPoint(p);
    return p;
  }
};

void ExpectNear(const Vec3& a, const Vec3& b, double eps = 1e-9) {
  EXPECT_NEAR(a.x, b.x, eps);
  EXPECT_NEAR(a.y, b.y, eps);
  EXPECT_NEAR(a.z, b.z, eps);
}

TEST_F(CameraMovesTest, TheDefaultCameraLooksDownTheTableFromBehindTheHeadRail) {
  ExpectNear(RefMatch.game.view.lookAt, {0, 0, -33.328125});
  ExpectNear(ViewState.view, {0, std::sin(0.392699081), std::cos(0.392699081)});
  EXPECT_NEAR(VecDot(VecSub(RefMatch.game.view.lookAt, ViewState.position), ViewState.view), 144.0, 1e-9);
  EXPECT_EQ(PlayControl.tableLines, 1);
  EXPECT_NEAR(RefMatch.game.view.aimDistance[0], 144.0, 1e-9);
}

TEST_F(CameraMovesTest, AFlightNearItsTargetArrivesAtOnce) {
  const int32_t cx = ViewState.projCentreX;
  RefMatch.game.view.aimCentreX = static_cast<double>(cx) / 640.0;
  RefMatch.game.view.aimCentreY = static_cast<double>(ViewState.projCentreY) / 480.0;
  TableBalls[0].pos = {0.2, 0, -33.2};
  EXPECT_EQ(CamFlyToCueBall(1), 1);
  ExpectNear(CamMoves.pivot, {0.2, 0, -33.2});
}

TEST_F(CameraMovesTest, AFlightTakesItsTimeWithEasing) {
  TableBalls[0].pos = {10, 0, -20};
  const Vec3 start = CamMoves.pivot;
  ASSERT_EQ(CamFlyToCueBall(1), 0);
  Advance(625);  // t = 0.5: e = 0.75
  EXPECT_EQ(CamFlyToCueBall(0), 0);
  ExpectNear(CamMoves.pivot, VecAdd(start, VecScale(VecSub(Vec3{10, 0, -20}, start), 0.75)));
  Advance(625);
  EXPECT_EQ(CamFlyToCueBall(0), 0);  // the flight's end: arrival on the next call
  EXPECT_EQ(CamFlyToCueBall(0), 1);
  ExpectNear(CamMoves.pivot, {10, 0, -20});
  EXPECT_NEAR(VecDot(VecSub(CamMoves.pivot, ViewState.position), ViewState.view), 144.0, 1e-9);
  // Up to 7 pixels past the centre's target counts as there; one short of it is a move of its own.
  RefMatch.game.view.aimCentreY = static_cast<double>(ViewState.projCentreY - 7) / 480.0;
  EXPECT_EQ(CamFlyToCueBall(1), 1);
  RefMatch.game.view.aimCentreY = static_cast<double>(ViewState.projCentreY + 1) / 480.0;
  EXPECT_EQ(CamFlyToCueBall(1), 0);
}

TEST_F(CameraMovesTest, AFastFlightTakesAQuarterOfTheTime) {
  CamMoves.fastFly = 1;
  TableBalls[0].pos = {10, 0, -20};
  ASSERT_EQ(CamFlyToCueBall(1), 0);
  Advance(312);
  EXPECT_EQ(CamFlyToCueBall(0), 0);
  Advance(1);
  EXPECT_EQ(CamFlyToCueBall(0), 0);
  EXPECT_EQ(CamFlyToCueBall(0), 1);
}

TEST_F(CameraMovesTest, ATurnKeepsThePivotOnScreenAndEndsOnItsTarget) {
  // The overhead view's axes as the target.
  CamMatchViews& w = RefMatch.game.view;
  w.negRight = {0, 0, -1};
  w.negUp = {-1, 0, 0};
  w.negView = {0, -1, 0};
  const Vec3 pivot = PivotInCamera();
  ASSERT_EQ(CamTurnToRelativeView(1), 0);
  for (int i = 0; i < 100; ++i) {
    Advance(16);
    if (CamTurnToRelativeView(0)) break;
    ExpectNear(PivotInCamera(), pivot, 1e-9);
    EXPECT_NEAR(VecLength(ViewState.view), 1.0, 1e-12);
    EXPECT_NEAR(VecDot(ViewState.up, ViewState.view), 0.0, 1e-12);
    EXPECT_NEAR(VecDot(ViewState.right, ViewState.view), 0.0, 1e-12);
  }
  EXPECT_EQ(ViewState.right, (Vec3{0, 0, 1}));
  EXPECT_EQ(ViewState.view, (Vec3{0, 1, 0}));
  ExpectNear(PivotInCamera(), pivot, 1e-9);
  // Within 0.001 of the target: done at once.
  EXPECT_EQ(CamTurnToRelativeView(1), 1);
}

TEST_F(CameraMovesTest, LineUpAimsAtTheLowestBallWithARepeatingJitter) {
  TableBalls[3].state = kBallStopped;
  TableBalls[3].pos = {5, 0, 20};
  TableBalls[7].state = kBallStopped;
  TableBalls[7].pos = {-10, 0, 0};
  std::array<Vec3, 8> first;
  for (int i = 0; i < 16; ++i) {
    CamLineUpView();
    const std::array<Vec3, 3>& a = RefMatch.game.aim.aimAxes;
    Vec3 cross;
    VecCross(a[0], a[1], cross);
    EXPECT_NEAR(VecDot(cross, a[2]), -1.0, 1e-9);  // negated axes of a right-handed camera
    if (i < 8) first[i] = a[2];
    else EXPECT_EQ(a[2], first[i - 8]);
    // The shot heads from the cue ball to ball 3, give or take the jitter.
    const Vec3& d = RefMatch.game.aim.cue.aimDir;
    EXPECT_LT(std::fabs(std::atan2(-d.x, -d.z)), 0.03);
  }
}

TEST_F(CameraMovesTest, SwapsNestAndRestoreExactly) {
  const Vec3 position = ViewState.position, up = ViewState.up;
  CamViewSwapIn(CamOverheadPreset(), 1);
  EXPECT_EQ(PlayControl.dropKey, 1);
  EXPECT_EQ(ViewState.projCentreX, 320);
  EXPECT_EQ(ViewState.projCentreY, 240);
  CamViewSwapIn(Cam.userView, 1);
  CamViewSwapBack(1);
  EXPECT_EQ(ViewState.position, (Vec3{0, -240, 0}));
  CamViewSwapBack(1);
  EXPECT_EQ(ViewState.position, position);
  EXPECT_EQ(ViewState.up, up);
  EXPECT_EQ(ViewState.projCentreY, 360);
  EXPECT_EQ(PlayControl.dropKey, 0);
  CamViewSwapBack(1);  // nothing swapped in: nothing happens
  EXPECT_EQ(ViewState.position, position);
}

TEST_F(CameraMovesTest, TheReplayStrokeSlowsOnlyItsStrikeInSlowMotion) {
  RefMatch.game.aim.cue.shotSpeed = 32.0;  // swings to 3.0
  auto run = [](uint32_t shift) {
    ClockSetShift(shift);
    FrameClock.base = FrameClock.now;
    FrameClock.ticks = 0;
    uint32_t start = FrameClock.now;
    int done = PlayStrokeAnimation(1);
    while (!done) {
      FrameClock.now += 1;
      FrameClock.ticks = (FrameClock.now - start) >> shift;
      done = PlayStrokeAnimation(0);
    }
    return FrameClock.now - start;
  };
  const uint32_t real = run(0);
  const uint32_t slow = run(1);
  EXPECT_EQ(RefMatch.game.aim.cue.drawBack, 1.0);
  // Three swings of a third of a second each, then the strike of 62.5 ms of shot time, and a call or two per
  // phase to set its end and begin the next.
  EXPECT_GE(real, 3 * 333u + 62u);
  EXPECT_LE(real, 3 * 333u + 62u + 4u * 3u);
  EXPECT_NEAR(slow - real, 63, 4);
}

TEST_F(CameraMovesTest, TheCurrentCameraIsKeptAsTheUserAndAdversaryViews) {
  CamStoreUserView();
  EXPECT_EQ(Cam.userView.position, ViewState.position);
  EXPECT_EQ(Cam.userView.view, ViewState.view);
  EXPECT_EQ(Cam.userView.centreY, 360.0 / 480.0);
  CamStoreAdversaryView();
  EXPECT_EQ(Cam.adversaryView.negView, VecScale(ViewState.view, -1.0));
  EXPECT_NEAR(Cam.adversaryView.distance, 144.0, 1e-9);
  // A swap-in of the stored view shows the camera as it was.
  const Vec3 position = ViewState.position;
  CamViewSwapIn(Cam.userView, 0);
  EXPECT_EQ(ViewState.position, position);
  EXPECT_EQ(ViewState.projCentreY, 360);
}

}  // namespace
