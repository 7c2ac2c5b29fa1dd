// The view: viewport constants, projection, the 2D line clip, the camera movers and the follow camera.
#include "physics/balls.h"
#include "physics/clock.h"
#include "physics/shot_control.h"
#include "play/play_control.h"
#include "referee/match_state.h"
#include "referee/shot_recorder.h"
#include "render/frame.h"
#include "render/view.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

// Puts the shared globals the view works on back to a known state before each test. Some tests
// call SetUp again inside a loop, so that one case leaves nothing behind for the next.
class ViewTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ViewState = ViewStateRecord{};
    RefMatch.game = RefGameState{};
    RefMatch.bothComputers = 0;
    PlayControl.aimMode = 0;
    PlayControl.redraw = 0;
    PlayControl.tableLines = 0;
    SceneFrame.fullRedraw = false;
    PhysShot = PhysShotState{};
    RefShot = RefShotState{};
    // Only the state is reset and positions keep what they held, so a test that brings a ball into
    // play sets both.
    for (TableBall& b : TableBalls) b.state = kBallOffTable;
    FrameClock.now = 50000;
  }
  // The two redraw flags must agree: a camera move raises both, and a refused move leaves both as
  // SetUp cleared them.
  static void Redraws(bool expected) {
    EXPECT_EQ(PlayControl.redraw != 0, expected);
    EXPECT_EQ(SceneFrame.fullRedraw.load(), expected);
  }
};

// Checks unit length and right angles only; a mirrored set of axes would pass as well.
void ExpectOrthonormal(const Vec3& a, const Vec3& b, const Vec3& c) {
  EXPECT_NEAR(VecLength(a), 1.0, 1e-12);
  EXPECT_NEAR(VecLength(b), 1.0, 1e-12);
  EXPECT_NEAR(VecLength(c), 1.0, 1e-12);
  EXPECT_NEAR(VecDot(a, b), 0.0, 1e-12);
  EXPECT_NEAR(VecDot(b, c), 0.0, 1e-12);
  EXPECT_NEAR(VecDot(a, c), 0.0, 1e-12);
}

void ExpectNear(const Vec3& a, const Vec3& b, double eps = 1e-9) {
  EXPECT_NEAR(a.x, b.x, eps);
  EXPECT_NEAR(a.y, b.y, eps);
  EXPECT_NEAR(a.z, b.z, eps);
}

TEST_F(ViewTest, ViewportConstantsFollowTheProjection) {
  ViewState.focal = 1536.0;
  ViewState.projCentreX = 320;
  // Off the middle row 240 on purpose: the slopes above and below then differ (300/1536 and
  // 180/1536), while tanHalfY still comes from half the height, 240/1536.
  ViewState.projCentreY = 300;
  ViewSetupViewportFull({0, 0, 640, 480});
  const ViewStateRecord& v = ViewState;
  // The checks below compare floats exactly, so the expected values multiply by this reciprocal;
  // dividing by 1536 in another order could differ in the last bit.
  const float inv = 1.0f / 1536.0f;
  EXPECT_EQ(v.width, 640u);
  EXPECT_EQ(v.height, 480u);
  EXPECT_EQ(v.halfWidth, 320.0f);
  EXPECT_EQ(v.tanHalfX, 320.0f * inv);
  EXPECT_EQ(v.tanHalfY, 240.0f * inv);
  EXPECT_EQ(v.slopeLeft, 320.0f * inv);
  EXPECT_EQ(v.slopeRight, (640.0f - 320.0f) * inv);
  EXPECT_EQ(v.slopeTop, 300.0f * inv);
  EXPECT_EQ(v.slopeBottom, (480.0f - 300.0f) * inv);
  // Half of 639, the last column's index, is spread over the half-width tangent: 319.5 /
  // (320/1536) is about 1533.6 pixels per unit of slope.
  EXPECT_EQ(v.scaleX, 639.0f * 0.5f / (320.0f * inv));
  EXPECT_EQ(v.scaleY, 479.0f * 0.5f / (240.0f * inv));
  EXPECT_EQ(v.primDepth, 8u);
}

TEST_F(ViewTest, KnownPointsProjectToKnownPixels) {
  ViewState.focal = 768.0;
  ViewState.projCentreX = 160;
  ViewState.projCentreY = 150;
  // In the third case x is 10 * 768 / 100 = 76.8 pixels right of 160, giving pixel 237 and 76.8 *
  // 256 = 19660.8, or 19661 subpixels. Its y is -38.4 pixels, or -9830.4 subpixels; adding a half
  // and truncating toward zero gives the expected -9829.
  struct Case {
    Vec3 cam;
    int32_t px, py, sx, sy;
  } cases[] = {
      {{0, 0, 10}, 160, 150, 160 << 8, 150 << 8},
      {{1, 2, 768}, 161, 152, (160 << 8) + 256, (150 << 8) + 512},
      {{10, -5, 100}, 237, 112, 19661 + (160 << 8), -9829 + (150 << 8)},
      // Truncation toward zero, then an arithmetic shift: -0.6 px rounds to -1, not 0.
      {{-0.1, -0.3, 128}, 159, 148, -153 + (160 << 8), -460 + (150 << 8)},
  };
  for (const Case& c : cases) {
    const ViewPixel p = ViewProjectToPixel(c.cam);
    const ViewPixel s = ViewProjectToSubpixel(c.cam);
    EXPECT_EQ(p.x, c.px) << c.cam.x;
    EXPECT_EQ(p.y, c.py) << c.cam.y;
    EXPECT_EQ(s.x, c.sx) << c.cam.x;
    EXPECT_EQ(s.y, c.sy) << c.cam.y;
  }
}

TEST_F(ViewTest, LinesAreClippedToTheViewport) {
  ViewSetupViewportFull({0, 0, 100, 80});
  // The viewport holds columns 0..99 and rows 0..79, so x = 100 or y = 80 is already outside.
  // Lines wholly beyond one edge come back unchanged. In the last case row 79 lies 19 of 40 rows
  // down, so x = 20 + 20 * 19 / 40 = 29.5, expected as 30.
  struct Case {
    ViewLine in, out;
  } cases[] = {
      {{-10, 5, -1, 50}, {-10, 5, -1, 50}},   // wholly left
      {{10, -5, 50, -1}, {10, -5, 50, -1}},   // above
      {{100, 5, 150, 50}, {100, 5, 150, 50}}, // right
      {{10, 80, 50, 90}, {10, 80, 50, 90}},   // below
      {{10, 10, 90, 70}, {10, 10, 90, 70}},    // inside
      {{-10, 10, 10, 30}, {0, 20, 10, 30}},    // crosses the left edge
      {{50, -20, 50, 20}, {50, 0, 50, 20}},    // vertical through the top
      {{50, 40, 150, 40}, {50, 40, 99, 40}},   // horizontal through the right
      {{20, 60, 40, 100}, {20, 60, 30, 79}},   // through the bottom: x = 30 at the last row
  };
  for (Case c : cases) {
    ViewLine l = c.in;
    // Clips the line in place, which is why a copy is passed and then compared; the drawn pixels
    // are not checked.
    ViewDrawClippedLine(l, 0x0102);
    EXPECT_EQ(l.x0, c.out.x0) << c.in.x0 << "," << c.in.y0;
    EXPECT_EQ(l.y0, c.out.y0) << c.in.x0 << "," << c.in.y0;
    EXPECT_EQ(l.x1, c.out.x1) << c.in.x0 << "," << c.in.y0;
    EXPECT_EQ(l.y1, c.out.y1) << c.in.x0 << "," << c.in.y0;
  }
}

TEST_F(ViewTest, DollyKeepsTheCameraInTheRoomAndOffTheLookAt) {
  // The camera moves by d along its view axis. A step of -20 from z = -500 would reach -520,
  // beyond 512, and is refused whole, not shortened. From -30 a step of 20 would reach -10: free
  // movement allows that, but aiming cuts it to -16.
  struct Case {
    bool aim;
    Vec3 position, view;
    double d;
    Vec3 expected;
    bool moved;
  } cases[] = {
      {false, {0, 0, -500}, {0, 0, 1}, -20, {0, 0, -500}, false},  // away beyond 512
      {false, {0, 0, -500}, {0, 0, 1}, -10, {0, 0, -510}, true},   // away, still inside
      {false, {0, 0, -600}, {0, 0, 1}, 20, {0, 0, -580}, true},    // toward the centre: always
      {true, {0, 0, -30}, {0, 0, 1}, 20, {0, 0, -16}, true},       // aiming: stops 16 before the look-at
      {false, {0, 0, -30}, {0, 0, 1}, 20, {0, 0, -10}, true},
  };
  for (const Case& c : cases) {
    // Clears the redraw flags for each case; left set by an earlier move, they would satisfy the
    // next check without a new redraw.
    SetUp();
    PlayControl.aimMode = c.aim;
    ViewState.position = c.position;
    ViewState.view = c.view;
    ViewDolly(c.d);
    ExpectNear(ViewState.position, c.expected);
    Redraws(c.moved);
  }
}

TEST_F(ViewTest, OrbitSwingsAboutTheFixedPivot) {
  ViewState.position = {0, -40, -100};
  ViewState.view = {0, 0, 1};
  ViewState.up = {0, 1, 0};
  ViewState.right = {1, 0, 0};
  const Vec3 pivot{0, 0, 0};
  ViewState.relPoint = VecSub(pivot, ViewState.position);
  // This is the depth along the view axis, 100, not the full distance to the pivot, which is about
  // 107.7. The 40 units of height offset must be gone after the orbit, when the pivot lies on the
  // view axis.
  ViewState.orbitDistance = VecDot(ViewState.relPoint, ViewState.view);
  ViewState.yaw = 0.3;
  ViewState.pitchAngle = 0.2;
  ViewState.roll = 0.1;
  ViewOrbit();
  const ViewStateRecord& v = ViewState;
  ExpectOrthonormal(v.right, v.up, v.view);
  const Vec3 rel = VecSub(pivot, v.position);
  // The camera ends orbitDistance behind the pivot, on the new view axis.
  EXPECT_NEAR(VecDot(rel, v.view), 100.0, 1e-9);
  EXPECT_NEAR(VecDot(rel, v.up), 0.0, 1e-9);
  EXPECT_NEAR(VecDot(rel, v.right), 0.0, 1e-9);
  EXPECT_EQ(v.yaw, 0.3);  // pending angles are the caller's to clear
}

TEST_F(ViewTest, AimingRefusesAnUpwardPitchButTurnsOtherwise) {
  PlayControl.aimMode = 1;
  ViewState.view = {0, 0, 1};
  ViewState.up = {0, 1, 0};
  ViewState.right = {1, 0, 0};
  ViewState.pitchAngle = -0.2;  // tilts the view axis upward (y < 0)
  ViewState.yaw = 0.5;
  ViewOrbit();
  // Only the pitch is dropped; the yaw pending in the same call still turns the view.
  EXPECT_NEAR(ViewState.view.y, 0.0, 1e-12);
  EXPECT_NEAR(ViewState.view.x, -std::sin(0.5), 1e-12);
  // ViewOrbit leaves the pending angles in place, so the yaw already used has to be cleared or it
  // would be applied twice.
  ViewState.yaw = 0.0;
  ViewState.pitchAngle = 0.2;  // downward is allowed
  ViewOrbit();
  // sin 0.2 is about 0.199, so this bound checks the direction of the tilt and not its exact size.
  EXPECT_GT(ViewState.view.y, 0.1);
  ExpectOrthonormal(ViewState.right, ViewState.up, ViewState.view);
}

// Aim axes (negated camera axes) of a camera looking along +z, pitched down by a and turned by yaw.
std::array<Vec3, 3> AimAxes(double a, double yaw) {
  const double c = std::cos(yaw), s = std::sin(yaw);
  // Turns about the vertical axis with the sign ViewOrbit uses: +z goes to (-sin yaw, 0, cos yaw).
  auto turn = [&](Vec3 v) { return Vec3{c * v.x - s * v.z, v.y, c * v.z + s * v.x}; };
  // The order is right, up, view, each negated. The pitch is already in the vectors before the
  // turn; with both angles zero they are plain -x, -y and -z.
  return {turn({-1, 0, 0}), turn({0, -std::cos(a), std::sin(a)}), turn({0, -std::sin(a), -std::cos(a)})};
}

TEST_F(ViewTest, AimDirectionPointsBackAlongTheHeadingAtAnyPitch) {
  PlayAimBlock& aim = RefMatch.game.aim;
  // At 0.3 the third axis is nearly level (its y is -sin 0.3, about -0.30) and gives the heading.
  // At 1.3 its y is about -0.96, so the second axis, with y about -0.27, has to serve; its level
  // part points forward, so the sign must be reversed.
  for (double a : {0.3, 1.3}) {  // the third axis is the flatter one, then the second
    aim.aimAxes = AimAxes(a, 0.4);
    ViewUpdateAimDirection(0);
    ExpectNear(aim.cue.aimDir, {std::sin(0.4), 0, -std::cos(0.4)});
  }
  ViewState.pitchAngle = 0.1;
  ViewState.yaw = 0.2;
  ViewApplyRotation();
  ExpectOrthonormal(aim.aimAxes[0], aim.aimAxes[1], aim.aimAxes[2]);
  // The loop left the axes at yaw 0.4, and the pending 0.2 makes 0.6. The pitch applied with it
  // must not show in the heading.
  ExpectNear(aim.cue.aimDir, {std::sin(0.6), 0, -std::cos(0.6)});
  EXPECT_EQ(aim.cue.elevation, aim.cue.elevationWanted);  // the reapply set the elevation again
}

// The camera looks down the table from behind the head rail.
void FollowCamera() {
  ViewState.focal = 768.0;
  ViewState.projCentreX = 160;
  ViewState.projCentreY = 150;
  // Comes after the focal length and the projection centre, because the edge slopes are derived
  // from them.
  ViewSetupViewportFull({0, 0, 320, 240});
  ViewState.view = {0, 0, 1};
  ViewState.up = {0, 1, 0};
  ViewState.right = {1, 0, 0};
  // Position and followDistance are set to agree: the camera stands 40 units from the origin,
  // along its view axis.
  ViewState.position = {0, 0, -40};
  ViewState.followDistance = 40.0;
}

TEST_F(ViewTest, WithEveryBallAtRestTheCornersAloneDecide) {
  FollowCamera();
  EXPECT_EQ(ViewFitDistance(), 0);
  // The fit reports through its return value, 0 while the camera is too near, and leaves the
  // distance it wants in followWanted.
  const double cornersOnly = ViewState.followWanted;
  EXPECT_GT(cornersOnly, 40.0);
  // A stopped ball must not influence the fit, so the wanted distance is compared exactly with the
  // one found before.
  TableBalls[3].state = kBallStopped;
  TableBalls[3].pos = {20, 0, 40};
  TableBalls[5].state = kBallOffTable;
  EXPECT_EQ(ViewFitDistance(), 0);
  EXPECT_EQ(ViewState.followWanted, cornersOnly);
  // One unit more than wanted makes the fit return 1. The position moves along with the distance
  // so that the two still agree.
  ViewState.followDistance = cornersOnly + 1.0;
  ViewState.position = {0, 0, -cornersOnly - 1.0};
  EXPECT_EQ(ViewFitDistance(), 1);
}

TEST_F(ViewTest, FollowBacksOffNeverNearerAndSettles) {
  FollowCamera();
  RefMatch.game.view.lookAt = {0, 0, 0};
  TableBalls[0].state = kBallRolling;
  TableBalls[0].pos = {20, 0, 30};  // beyond the narrowed right edge
  // This first call only has to start the following; the loop then checks each step against the
  // one before.
  ViewAutoFollow();
  EXPECT_EQ(ViewState.followState, 1);
  double last = ViewState.followDistance;
  double lastSpeed = 0.0;
  // 200 steps of 16 ms give the camera 3.2 seconds to back off and settle. Each step may add at
  // most 150 * 0.016 = 2.4 units/s of speed.
  for (int i = 0; i < 200; ++i) {
    FrameClock.now += 16;
    ViewAutoFollow();
    EXPECT_GE(ViewState.followDistance, last);
    // Acceleration limited to 150 units/s^2 (with a little room for rounding).
    EXPECT_LE(ViewState.followSpeed - lastSpeed, 150.0 * 0.016 + 1e-9);
    last = ViewState.followDistance;
    lastSpeed = ViewState.followSpeed;
    if (ViewState.followState == 0) break;
  }
  EXPECT_EQ(ViewState.followState, 0);  // settled 750 ms after the last unsettled step
  EXPECT_GT(ViewState.followDistance, 40.0);
  // The camera stands followDistance behind the look-at point.
  EXPECT_NEAR(VecDot(VecSub(RefMatch.game.view.lookAt, ViewState.position), ViewState.view), ViewState.followDistance,
              1e-9);
}

TEST_F(ViewTest, FollowTurnsToTheContactsOnceTheShotIsSimulated) {
  FollowCamera();
  RefShot.contacts[0] = {10, 20};
  RefShot.contacts[1] = {14, 30};
  RefShot.contacts[2] = {100, 0};  // off the table: ignored
  RefShot.contactCount = 3;
  PhysShot.simDone = true;
  ViewState.followWanted = 60.0;
  // Dates the last step 100 ms back, so that the advance has time to move through.
  ViewState.followLastMs = FrameClock.now - 100;
  EXPECT_EQ(ViewFollowAdvance(), 0);
  EXPECT_EQ(ViewState.followOnContacts, 1);
  // Contacts are x and z pairs; the centre lies midway between the two on the table: (10 + 14) / 2
  // = 12 and (20 + 30) / 2 = 25.
  ExpectNear(ViewState.followContactCentre, {12, 0, 25});
  // Asks only that the look-at has gone to the contacts' side of the origin, not that it has
  // reached their centre.
  EXPECT_GT(RefMatch.game.view.lookAt.x, 0.0);
  EXPECT_GT(RefMatch.game.view.lookAt.z, 0.0);
}

TEST_F(ViewTest, PlacingTheFollowCameraDriftsTheCentre) {
  for (int demo = 0; demo < 2; ++demo) {
    SetUp();
    FollowCamera();
    RefMatch.bothComputers = static_cast<uint8_t>(demo);
    // Zeroed after FollowCamera, which sets the centre itself, so the values below are exactly one
    // step of drift.
    ViewState.projCentreX = 0;
    ViewState.projCentreY = 0;
    ViewFollowPlaceCamera();
    // With a player, one step covers a sixteenth of the way to (160, 120), giving (10, 7). With
    // two computers it covers a thirty-second of the way to (160, 150), giving (5, 4).
    EXPECT_EQ(ViewState.projCentreX, demo ? 160 >> 5 : 160 >> 4);
    EXPECT_EQ(ViewState.projCentreY, demo ? 150 >> 5 : 120 >> 4);
    Redraws(true);
  }
}

TEST_F(ViewTest, FollowResetTakesTheShootersDistance) {
  RefMatch.game.view.aimDistance = {100.0, 150.0};
  // Index 1 selects the second distance, 150; the two follow fields are set beforehand so that the
  // reset has something to clear.
  RefMatch.game.player = 1;
  ViewState.followState = 1;
  ViewState.followOnContacts = 1;
  ViewFollowReset();
  EXPECT_EQ(ViewState.followDistance, 150.0);
  EXPECT_EQ(ViewState.followState, 0);
  EXPECT_EQ(ViewState.followOnContacts, 0);
}

TEST_F(ViewTest, RefreshPreparesTheOverlaysInCameraSpace) {
  // The axes are swapped round so that a mixed-up component shows: an offset (x, y, z) from the
  // camera reads (z, x, y) in camera space. The long string's end at offset (0, 1, -44.4375)
  // therefore becomes (-44.4375, 0, 1).
  ViewState.right = {0, 0, 1};
  ViewState.up = {1, 0, 0};
  ViewState.view = {0, 1, 0};
  // SetUp turns the table lines off, and the check of tableLines below needs them on.
  PlayControl.tableLines = 1;
  ViewRefresh();
  ExpectNear(ViewState.crossMarker[1], {0, 0, -7});
  ExpectNear(ViewState.xMarker[1], {1, 1, 1});
  ExpectNear(ViewState.tableLines[6], {-44.4375, 0, 1});  // the long string's head end
  EXPECT_TRUE(SceneFrame.fullRedraw.load());
}

}  // namespace
