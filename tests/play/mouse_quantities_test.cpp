// What one frame's mouse counts do to each quantity, by scale mode, at the default mouse speed.
#include "play_fixture.h"

#include <functional>

namespace {

class MouseQuantitiesTest : public PlayTest {};

TEST_F(MouseQuantitiesTest, CountsToQuantities) {
  UntilAim();
  // The changes below are worked out for this speed, so another default would make the rows
  // meaningless.
  ASSERT_EQ(Mouse.speed, 320);
  const double k = kPlayRotationPerCount;
  CueState& cue = RefMatch.game.aim.cue;
  // Each row samples a quantity, runs one step and samples it again; change is the signed
  // difference for the given counts.
  struct Case {
    const char* name;
    uint8_t scale;
    int32_t dx, dy;
    std::function<double()> before;
    std::function<void()> step;
    std::function<double()> after;
    double change;
  };
  auto yaw = [] { return ViewState.yaw; };
  auto pitch = [] { return ViewState.pitchAngle; };
  auto force = [] { return PlayControl.storedForce; };
  auto side = [&cue] { return cue.englishSide; };
  auto elevation = [&cue] { return cue.elevation; };
  auto drawBack = [&cue] { return cue.drawBack; };
  auto lookAtX = [] { return RefMatch.game.view.lookAt.x; };
  // Yaw and pitch are compared with zero because the step sets them to this frame's rotation. The
  // second yaw row expects its own turn alone, without the one the first row left behind.
  auto zero = [] { return 0.0; };
  // Fine Tune divides by a different amount for each quantity: 16 for yaw, force and English, 2
  // for the stroke and 128 for the slide. Amplify makes the stroke 4 times as large. One normal
  // stroke row is 10 * 0.1171875 * 0.66666666, about 0.78125.
  const Case cases[] = {
      {"yaw", kMouseScaleNormal, 10, 0, zero, PlayRotateFromMouse, yaw, -10 * 16 * 320 * k},
      {"yaw, Fine Tune", kMouseScaleFineTune, 10, 0, zero, PlayRotateFromMouse, yaw, -10 * 320 * k},
      {"pitch, Fine Tune", kMouseScaleFineTune, 0, 10, zero, PlayRotateFromMouse, pitch, 10 * 16 * 320 * k},
      {"force", kMouseScaleNormal, 0, 10, force, PlayForceStep, force, -0.78125},
      {"force, Fine Tune", kMouseScaleFineTune, 0, 10, force, PlayForceStep, force, -0.048828125},
      {"English", kMouseScaleNormal, -10, 0, side, PlayEnglishStep, side, 0.0123828125},
      {"English, Fine Tune", kMouseScaleFineTune, -10, 0, side, PlayEnglishStep, side, 0.00077392578125},
      {"butt", kMouseScaleFineTune, 0, -10, elevation, PlayElevationStep, elevation, 10 * 16 * 320 * k},
      {"stroke", kMouseScaleNormal, 0, 10, drawBack, PlayStrokeFromMouse, drawBack, 0.66666666 * 0.1171875 * 10},
      {"stroke, Amplify", kMouseScaleAmplify, 0, 10, drawBack, PlayStrokeFromMouse, drawBack,
       0.66666666 * 0.46875 * 10},
      {"stroke, Fine Tune", kMouseScaleFineTune, 0, 10, drawBack, PlayStrokeFromMouse, drawBack,
       0.66666666 * 0.05859375 * 10},
      {"slide", kMouseScaleNormal, 10, 0, lookAtX, [] { PlayMoveLookAt(false); }, lookAtX, 0.1953125},
      {"slide, Fine Tune", kMouseScaleFineTune, 10, 0, lookAtX, [] { PlayMoveLookAt(false); }, lookAtX,
       0.00152587890625},
      {"hand slide ignores Fine Tune", kMouseScaleFineTune, 10, 0, lookAtX, [] { PlayMoveLookAt(true); }, lookAtX,
       0.1953125},
  };
  for (const Case& c : cases) {
    RefMatch.game.play.mouseScale = c.scale;
    cue.drawBack = 20.0;  // clear of the ball for the stroke
    cue.elevation = 0.5;
    PlayControl.aimMode = 0;
    // Straight down the table along +z, flat: the slide's right axis is +x.
    ViewState.right = {1, 0, 0};
    ViewState.up = {0, 1, 0};
    ViewState.view = {0, 0, 1};
    RefMatch.game.view.lookAt = {0, 0, 0};
    // Sampled after the resets above, which change some of the quantities. Force and English are
    // not reset and carry over from row to row, so only the difference can be checked.
    const double before = c.before();
    MouseDelta = {c.dx, c.dy};
    c.step();
    EXPECT_NEAR(c.after() - before, c.change, 1e-12) << c.name;
  }
  // Zoom: a pulled-back frame brings the camera 0.78125 nearer.
  RefMatch.game.play.mouseScale = kMouseScaleFineTune;
  // The view still points along +z from the last row, so moving nearer raises z, from -100 to
  // -99.21875.
  ViewState.position = {0, 0, -100};
  MouseDelta = {0, 10};
  PlayZoomFromMouse();
  EXPECT_NEAR(ViewState.position.z, -100 + 0.78125, 1e-12);
}

}  // namespace
