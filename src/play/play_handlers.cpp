/*
 * Carries out the work of the play states, mostly by turning MouseDelta into movement of the
 * camera, the cue, a ball or the shot force. The play-state machine calls an entry function until
 * it returns 1 and then the matching step once a pass; flyDone, turnDone and dragStep remember
 * progress between passes. Moves are scaled by Mouse.speed, and many also by the mouse scale mode.
 * A stroke ends in PlaySetShotSpeed, which saves the snapshot that PlayUndoStep and PlayReplayStep
 * later restore. Handlers that change the picture raise redraw or request one from the view.
 */
#include "play/play_handlers.h"

#include "physics/trace.h"

#include "display/hud.h"
#include "display/sound_events.h"
#include "physics/balls.h"
#include "physics/clock.h"
#include "physics/motion.h"
#include "physics/predict.h"
#include "physics/shot_control.h"
#include "physics/table_geometry.h"
#include "play/camera_moves.h"
#include "play/cue_pose.h"
#include "play/input_dispatch.h"
#include "play/mouse.h"
#include "play/play_control.h"
#include "referee/ball_masks.h"
#include "referee/calls.h"
#include "referee/match_state.h"
#include "referee/shot_recorder.h"
#include "render/view.h"
#include "ui/dlg_call_shot.h"

#include <algorithm>
#include <cmath>

PlayHandlerState PlayHandlers;

namespace {

constexpr double kStrokeGain = 0.66666666;
constexpr double kDrawBackMax = 100.0;
constexpr double kDrawBackRest = 1.5;
constexpr double kElevationStepLimit = 1.570796327;
constexpr double kEnglishSlack = 0.000244140625;
constexpr double kMoveSlack = 0.001953125;
constexpr uint32_t kHoldOffMs = 1000;
constexpr double kKitchenLine = -22.21875;
constexpr double kPubRadius = 7.40625;
constexpr int32_t kCallShotCommand = 40143;

PlayControlState& Pc() { return PlayControl; }
CueState& Cue() { return RefMatch.game.aim.cue; }
double Speed() { return static_cast<double>(Mouse.speed); }
uint8_t Scale() { return RefMatch.game.play.mouseScale; }
bool Motion() { return MouseDelta.dx != 0 || MouseDelta.dy != 0; }
Vec3& LookAt() { return RefMatch.game.view.lookAt; }

void PlaceMarkers() {
  ViewPrepareCrossMarker();
  ViewPrepareXMarker();
}

// The camera turned about the look-at point by nothing: it stands on its axis at its distance again.
void ReapplyCamera() {
  CamPivotDistance();
  ViewState.yaw = ViewState.pitchAngle = ViewState.roll = 0.0;
  ViewOrbit();
}

void AimFromCamera() {
  CamAimFromCamera();
  ViewUpdateAimDirection(1);
}

void ShowCue() {
  // Only a hidden cue is reset; one already on show keeps its pose.
  if (!Pc().cueVisible) CueReset();
  Pc().cueVisible = 1;
}

// The ball nearest the look-at point on the table, within 100 units; the selection stays when none is.
void SelectNearestBall() {
  double best = 10000.0;
  for (int n = 0; n < kBallCount; ++n) {
    const TableBall& b = TableBalls[n];
    if (b.state == kBallOffTable) continue;
    const double dx = b.pos.x - LookAt().x, dz = b.pos.z - LookAt().z;
    const double d = dx * dx + dz * dz;
    // Distances are compared squared, 10000 being 100 squared; at equal distance the lower ball
    // number wins.
    if (d < best) {
      best = d;
      Pc().selectedBall = static_cast<int16_t>(n);
    }
  }
}

// An invalid selection counts as ball 0, so callers can index TableBalls with the result.
int Selected() {
  const int n = Pc().selectedBall;
  return (n >= 0 && n < kBallCount) ? n : 0;
}

bool Overlaps(int ball) {
  const Vec3& p = TableBalls[ball].pos;
  for (int n = 0; n < kBallCount; ++n) {
    if (n == ball || TableBalls[n].state == kBallOffTable) continue;
    const double dx = TableBalls[n].pos.x - p.x, dz = TableBalls[n].pos.z - p.z;
    // Centres closer than 2 units overlap, compared squared: offsets 1 and 1.5 give 3.25 and
    // overlap, while 2 and 0 give 4 and merely touch.
    if (dx * dx + dz * dz < 4.0) return true;
  }
  return false;
}

void ComputeTableMove(bool normalScale) {
  PlayControlState& pc = Pc();
  pc.tableMoveX = pc.tableMoveZ = 0.0;
  // Fine tuning moves 1/128 as far unless the caller asks for normal scale. At speed 320, 10
  // counts move 1024 x 320 x 10 / 256 / 65536 = 0.195 units.
  const double g = (!normalScale && Scale() == kMouseScaleFineTune) ? 8.0 : 1024.0;
  const ViewStateRecord& v = ViewState;
  if (MouseDelta.dy != 0) {
    const double a = g * Speed() * MouseDelta.dy * 0.00390625 / 65536.0;
    // Takes whichever of the two vectors lies flatter. Looking steeply down, the view direction
    // has little x and z left, so the up vector gives the direction along the table.
    if (std::fabs(v.up.y) < std::fabs(v.view.y)) {
      pc.tableMoveX += a * v.up.x;
      pc.tableMoveZ += a * v.up.z;
    } else {
      pc.tableMoveX -= a * v.view.x;
      pc.tableMoveZ -= a * v.view.z;
    }
  }
  if (MouseDelta.dx != 0) {
    const double b = g * Speed() * MouseDelta.dx * 0.00390625 / 65536.0;
    pc.tableMoveX += b * v.right.x;
    pc.tableMoveZ += b * v.right.z;
  }
}

// Limits the move of the selected ball; false when it may not move at all.
bool ClampBallMove(int ball) {
  PlayControlState& pc = Pc();
  const Vec3& p = TableBalls[ball].pos;
  // Cuts a move that would cross the line so that the ball lands on it: from z -22.5, a move of
  // 0.5 overshoots by 0.21875 and becomes 0.28125.
  if (ball == 0 && (RefMatch.game.flags & kRefFlagBehindHeadString) && pc.tableMoveZ > 0.0) {
    const double over = p.z + pc.tableMoveZ - kKitchenLine;
    if (over >= 0.0) pc.tableMoveZ -= over;
  }
  if (ball == 0 && RefMatch.gameType == kRefEightBall && RefMatch.eightBallRules == kRefRulesPub &&
      RefMatch.playMode != kRefNoReferee) {
    const double x = p.x + pc.tableMoveX, z = p.z + pc.tableMoveZ;
    const double dx = x, dz = z - kKitchenLine;
    const double d = std::sqrt(dx * dx + dz * dz);
    // Outside the circle around the middle of the line, the move is shortened along the radius to
    // its edge: a target 10 units sideways comes back by 2.59375. d is above the radius here, so
    // the division cannot meet zero.
    if (d > kPubRadius) {
      pc.tableMoveX -= dx / d * (d - kPubRadius);
      pc.tableMoveZ -= dz / d * (d - kPubRadius);
    }
  }
  // The limits above can cancel the whole move, and the division by length below needs a non-zero
  // one.
  if (pc.tableMoveX == 0.0 && pc.tableMoveZ == 0.0) return false;
  const double length = std::sqrt(pc.tableMoveX * pc.tableMoveX + pc.tableMoveZ * pc.tableMoveZ);
  const double dx = pc.tableMoveX / length, dz = pc.tableMoveZ / length;
  double c = BallMoveClearance(ball, dx, dz, Scale() == kMouseScaleAmplify);
  if (c <= kMoveSlack) return false;
  // Stops the ball a little short of contact: with 0.5 clear, a move of 0.8 is cut to 0.498046875
  // in the same direction.
  c -= kMoveSlack;
  if (c < length) {
    pc.tableMoveX = c * dx;
    pc.tableMoveZ = c * dz;
  }
  return true;
}

// Moves the ball, the camera and the look-at point by the clamped move.
void MoveSelectedBall(int ball) {
  ComputeTableMove(false);
  if (!ClampBallMove(ball)) return;
  PlayControlState& pc = Pc();
  TableBall& b = TableBalls[ball];
  b.pos.x += pc.tableMoveX;
  b.pos.z += pc.tableMoveZ;
  b.changed = 1;
  // The camera shifts exactly as the ball does, so the ball keeps its place in the picture.
  ViewState.position.x += pc.tableMoveX;
  ViewState.position.z += pc.tableMoveZ;
  LookAt() = {b.pos.x, 0.0, b.pos.z};
  CamMoves.pivot = LookAt();
  PlaceMarkers();
  // Asks for the elevation the player chose, not the one in force, so that the choice is tried
  // again at the new place.
  CueSetElevation(Cue().elevationWanted);
  ViewRequestRedraw();
}

// The ball back where it last overlapped nothing.
void BackToSpot(int ball) {
  TableBalls[ball].pos = Pc().ballSpot;
  TableBalls[ball].changed = 1;
  LookAt() = {Pc().ballSpot.x, 0.0, Pc().ballSpot.z};
  CamMoves.pivot = LookAt();
  PlaceMarkers();
  // The motion is used up, so nothing later in the frame applies it to the restored ball.
  MouseDelta = {};
  ReapplyCamera();
}

void FinishPick() {
  Pc().markerShown = 1;
  CamMoves.fastFly = 0;
  PlaceMarkers();
  Pc().redraw = 1;
}

// The take-back's entry: the match and the balls as before the shot.
void TakeBackEntry() {
  SndEventsFlush();
  Pc().lineUpPending = 1;
  CamMoves.viewReset = 1;
  RefMatch.game.message = kRefMsgNone;
  RefRestoreSnapshot();
  Pc().cueVisible = 1;
  // A stroke's snapshot is taken with the tip already at the ball, so the rest position has to be
  // set after the restore.
  Cue().drawBack = kDrawBackRest;
  HudDirtyAll();
}

int FlyAndTurnBack(int entered) {
  PlayHandlerState& h = PlayHandlers;
  if (entered) h.flyDone = h.turnDone = 0;
  const int16_t r = RefMatch.game.play.returnState;
  // Flight and turn run side by side, and each is no longer called once it reports done; both must
  // finish before the result is 1.
  if (!h.flyDone) h.flyDone = static_cast<uint8_t>(CamFlyToLookAt(entered));
  if (!h.turnDone) {
    h.turnDone = static_cast<uint8_t>((r == PS_AIM_ENTER || r == PS_AIM) ? CamTurnToAimView(entered)
                                                                         : CamTurnToRelativeView(entered));
  }
  return h.flyDone && h.turnDone;
}

}  // namespace

void PlayRotateFromMouse() {
  CamPivotDistance();
  // Fine tuning slows only the sideways turn; the pitch keeps its factor of 16.
  const double f = Scale() == kMouseScaleFineTune ? 1.0 : 16.0;
  ViewState.pitchAngle = MouseDelta.dy * 16.0 * Speed() * kPlayRotationPerCount;
  ViewState.yaw = MouseDelta.dx * f * Speed() * -kPlayRotationPerCount;
  ViewState.roll = 0.0;
  ViewOrbit();
}

void PlayZoomFromMouse() {
  if (MouseDelta.dy != 0) ViewDolly(4096.0 * Speed() * MouseDelta.dy * 0.00390625 / 65536.0);
  // Sideways motion is dropped while zooming, so it cannot turn the view as well.
  MouseDelta.dx = 0;
}

void PlayZoomStep() {
  PlaySetHint(kHintZoomView);
  if (MouseDelta.dy != 0) {
    PlayZoomFromMouse();
    Pc().cueVisible = 1;
    Pc().redraw = 1;
  }
  // Zooming by hand ends the automatic follow, even on a pass without motion.
  Pc().followCamera = 0;
  ViewFollowReset();
}

void PlayMoveLookAt(bool normalScale) {
  ComputeTableMove(normalScale);
  Vec3& l = LookAt();
  Vec3& c = ViewState.position;
  l.x += Pc().tableMoveX;
  l.z += Pc().tableMoveZ;
  c.x += Pc().tableMoveX;
  c.z += Pc().tableMoveZ;
  auto limit = [&](double& value, double& camera, double lo, double hi) {
    // The excess is signed and taken from both point and camera, so their offset survives. A
    // look-at point 0.3 past the upper edge moves both back by 0.3.
    const double excess = value > hi ? value - hi : (value < lo ? value - lo : 0.0);
    value -= excess;
    camera -= excess;
  };
  limit(l.x, c.x, -kTableSideNose, kTableSideNose);
  limit(l.z, c.z, -kTableEndNose, kTableEndNose);
  CamMoves.pivot = l;
  ViewRequestRedraw();
  PlaceMarkers();
}

void PlayViewEnter() {
  PlaySetHint(kHintRotateView);
  PlaySetPrompt(kPromptView);
  Pc().aimMode = 0;
  PlaceMarkers();
  ReapplyCamera();
  CueSetElevation(Cue().elevationWanted);
  Pc().redraw = 1;
}

void PlayViewStep() {
  if (Pc().zoomHeld) {
    PlayZoomStep();
  } else if (Motion()) {
    PlayRotateFromMouse();
    Pc().redraw = 1;
  }
}

int PlayAimEnterStep(int entered) {
  PlayControlState& pc = Pc();
  PlayHandlerState& h = PlayHandlers;
  pc.dropKey = 1;
  if (entered) {
    pc.aimMode = 1;
    Cue().drawBack = kDrawBackRest;
    const uint8_t flags = RefMatch.game.flags;
    // A push-out prompt takes precedence over the ball-in-hand and plain aiming prompts.
    PlaySetPrompt((flags & kRefFlagPushOut) ? static_cast<uint8_t>(kPromptAimPushOut)
                                            : static_cast<uint8_t>(((flags & kRefFlagBallInHand) | 1) * 2));
    PlaySetHint(kHintLineUpShot);
    LookAt() = {TableBalls[0].pos.x, 0.0, TableBalls[0].pos.z};
    h.flyDone = h.turnDone = 0;
  }
  if (!h.flyDone) h.flyDone = static_cast<uint8_t>(CamFlyToCueBall(entered));
  // With no line-up asked for, the turn counts as done and the camera keeps its direction.
  if (!h.turnDone) h.turnDone = static_cast<uint8_t>(pc.lineUpPending ? CamTurnToAimView(entered) : 1);
  pc.redraw = 1;
  if (!h.flyDone || !h.turnDone) return 0;
  // Cleared only on completion, so an entry that is interrupted still lines up the next time.
  pc.lineUpPending = 0;
  ReapplyCamera();
  // The aim is derived from the camera, so the camera has to be settled first.
  AimFromCamera();
  ShowCue();
  CamMoves.autoDistancePending = 0;
  pc.dropKey = 0;
  return 1;
}

void PlayAimStep() {
  if (Pc().zoomHeld) {
    PlayZoomStep();
  } else if (Motion()) {
    PlayRotateFromMouse();
    // Turning the camera is what aims the cue; the zoom branch leaves the aim alone.
    AimFromCamera();
    Pc().cueVisible = 1;
    Pc().redraw = 1;
  }
  CamStoreAimView();
}

int PlayMoveEnterStep(int entered) {
  if (entered) {
    PlaySetHint(kHintRotateView);
    PlaySetPrompt(kPromptMoveBall);
    PlayHandlers.crossMarkerLowered = 0;
    const int n = Pc().selectedBall;
    // A selection that is invalid or off the table is replaced by the cue ball before the camera
    // flies to it.
    if (n < 0 || n >= kBallCount || TableBalls[n].state == kBallOffTable) Pc().selectedBall = 0;
    LookAt() = {TableBalls[Selected()].pos.x, 0.0, TableBalls[Selected()].pos.z};
    CamMoves.keepDistance = 1;
  }
  if (!CamFlyToSelectedBall(entered)) return 0;
  CamMoves.keepDistance = 0;
  PlaceMarkers();
  ReapplyCamera();
  Pc().markerShown = 1;
  Pc().redraw = 1;
  return 1;
}

void PlayMoveStep() {
  PlaySetHint(kHintRotateView);
  if (Pc().zoomHeld) {
    PlayZoomStep();
  } else if (Motion()) {
    PlayRotateFromMouse();
  }
}

void PlayBallDragStep(int entered) {
  PlayControlState& pc = Pc();
  // Step 0 checks the selection, 1 waits for the camera to reach a newly picked ball, 2 shows the
  // drag hint and 3 drags. With a ball on the table, 0 leads to 2 and dragging starts on the next
  // pass.
  uint8_t& step = pc.dragStep;
  if (entered) step = 0;
  const int ball = Selected();
  if (step == 0) {
    pc.ballSpot = TableBalls[ball].pos;
    if (TableBalls[ball].state != kBallOffTable) {
      step = 2;
      return;
    }
    PlaySetHint(kHintSelectBall);
    if (Motion()) PlayMoveLookAt(true);
    SelectNearestBall();
    LookAt() = {TableBalls[Selected()].pos.x, 0.0, TableBalls[Selected()].pos.z};
    pc.markerShown = 0;
    CamMoves.fastFly = 1;
    if (CamFlyToSelectedBall(1)) FinishPick();
    else step = 1;
    return;
  }
  if (step == 1) {
    if (CamFlyToSelectedBall(0)) {
      FinishPick();
      step = 0;
    }
    return;
  }
  if (step == 2) {
    PlaySetHint(kHintMoveBall);
    PlayHandlers.crossMarkerLowered = 1;
    pc.redraw = 1;
    step = 3;
  }
  if (Motion()) MoveSelectedBall(ball);
  // Updated only at places free of overlap, so PlayBallDragRelease has somewhere valid to return
  // the ball to.
  if (!Overlaps(ball)) pc.ballSpot = TableBalls[ball].pos;
}

void PlayBallDragRelease() {
  const int ball = Selected();
  if (Overlaps(ball)) BackToSpot(ball);
  PlayHandlers.crossMarkerLowered = 0;
}

void PlayBallInHandRelease() {
  if (!Overlaps(0)) return;
  BackToSpot(0);
  // The cue ball has jumped back and the camera with it, so the aim must be taken afresh.
  AimFromCamera();
  Pc().cueVisible = 1;
  Pc().redraw = 1;
}

void PlayStrokeEnter() {
  Pc().strokeFired = 0;
  PlaySetPrompt(kPromptShoot);
  PlaySetHint(kHintRotateView);
  // Drops samples from before the stroke, which would otherwise count towards its speed.
  MouseStrokeReset();
  Pc().redraw = 1;
  if (RefMatch.gameType == kRefEightBall && RefMustCallShot() && RefMatch.game.calledBall == kRefNone &&
      RefShootingAtEight()) {
    DlgCallShot.ball = 8;  // the call is the 8's: only its pocket is chosen
    KeyPostCommand(kCallShotCommand);
  }
}

void PlayStrokeFromMouse() {
  PlaySetHint(kHintStrokeCue);
  CueState& c = Cue();
  const int32_t dy = MouseDelta.dy;
  if (dy == 0) {
    CueModule.touchesTable = static_cast<uint8_t>(CueHitsTable());
    return;
  }
  // Relative to the normal 2^-24, fine tuning halves the cue's travel and amplifying makes it four
  // times as long. The same factor scales the shot speed below.
  const double t = Scale() == kMouseScaleFineTune ? std::ldexp(1.0, -25)
                   : Scale() == kMouseScaleAmplify ? std::ldexp(1.0, -22)
                                                   : std::ldexp(1.0, -24);
  const double before = c.drawBack;
  // At speed 320 and normal scale, 10 counts back draw the cue 6144 x 320 x 10 / 2^24 x 2/3 = 0.78
  // units. Only the backward end is limited; the forward end is the strike below.
  c.drawBack = std::min(kDrawBackMax, c.drawBack + kStrokeGain * (6144.0 * Speed() * t * dy));
  // A pull that would bring the cue into the table is undone; forward motion is not held up, so a
  // stroke can always be completed.
  if (dy > 0 && CueHitsTable()) c.drawBack = before;
  // contactDepth is how far out the ball's surface lies at the tip's offset, 1.0 for a centre hit.
  // Reaching it fires the stroke, with its speed taken from the recent samples and not from this
  // frame's motion.
  if (c.drawBack <= c.contactDepth) {
    PlaySetShotSpeed(MouseShotSpeed(MouseStrokeSpeed(), t));
    DebugTrace(1, "Stroke: shot speed %.1f", Cue().shotSpeed);
    Pc().strokeFired = 1;
    PlaySaveShotAngle();
    return;
  }
  Pc().redraw = 1;
  CueModule.touchesTable = static_cast<uint8_t>(CueHitsTable());
}

uint32_t PlayStrokeStep() {
  PlayStrokeFromMouse();
  return Pc().strokeFired ? uint32_t{PS_SHOOT} : uint32_t{PS_STROKE};
}

void PlayBallsMovingStep() {
  PlayControlState& pc = Pc();
  if (pc.holdOff) {
    const bool otherSide = RefMatch.game.player == 1 &&
                           (RefMatch.playMode == kRefVsComputer || RefMatch.playMode == kRefRemote);
    // For a second after the stroke the hand's follow-through must not swing the camera. Holding
    // zoom or a shot by the other side ends the wait early.
    if (ClockNowMs() - pc.strokeTimeMs < kHoldOffMs && !pc.zoomHeld && !otherSide) return;
    pc.holdOff = 0;
  }
  if (!Motion()) return;
  pc.redraw = 1;
  if (pc.zoomHeld) PlayZoomFromMouse();
  else PlayRotateFromMouse();
}

int PlayUndoStep(int entered) {
  if (entered) TakeBackEntry();
  return FlyAndTurnBack(entered);
}

int PlayReplayStep(int entered) {
  // No speed in the snapshot means no stored shot. The physics is then still idle, which
  // RunHandler takes as its cue to return at once.
  if (RefMatch.snapshot.aim.cue.shotSpeed == 0.0) return 1;
  if (entered) {
    TakeBackEntry();
    PlaySetPrompt(kPromptReplay);
    // Rates are zero or negative and the clock wants a positive shift: -2 becomes 2, a quarter of
    // normal speed.
    ClockSetShift(static_cast<uint32_t>(-Pc().replayRate));
    CamRestoreReplayView();
    CamStoreRelativeView();
    RefSaveSnapshot();
    RefMatch.game.play.mouseScale = kMouseScaleNormal;
    PlaySetHint(kHintNone);
    // Marks the physics busy before the shot itself starts; leaving the replay during the stroke
    // animation therefore has to lower it again, as AbandonReplay does.
    PhysShotBusy = true;
  }
  if (!PlayStrokeAnimation(entered)) return 0;
  Pc().cueVisible = 0;
  PlaySaveShotAngle();
  RefResetShotState();
  PhysShotControl(kShotPlay);
  PlaySetPrompt(kPromptReplay);
  return 1;
}

void PlayEnglishStep() {
  PlaySetHint(kHintMoveCuetip);
  if (!Motion()) return;
  CueState& c = Cue();
  const double e = (Scale() == kMouseScaleFineTune ? 4.0 : 64.0) * Speed();
  // Keeps the tip inside the ball's unit circle given the other offset: with 0.6 vertical, the
  // side offset stops just under 0.8. Vertical is then limited by the new side value, so the root
  // for contactDepth stays positive.
  const double sideLimit = std::sqrt(1.0 - c.englishVertical * c.englishVertical) - kEnglishSlack;
  c.englishSide -= e * MouseDelta.dx * 0.0039625 / 65536.0;
  if (std::fabs(c.englishSide) > sideLimit) c.englishSide = std::copysign(sideLimit, c.englishSide);
  c.englishVertical += e * MouseDelta.dy * 0.0039625 / 65536.0;
  const double verticalLimit = std::sqrt(1.0 - c.englishSide * c.englishSide) - kEnglishSlack;
  if (std::fabs(c.englishVertical) > verticalLimit) c.englishVertical = std::copysign(verticalLimit, c.englishVertical);
  c.contactDepth = std::sqrt(1.0 - c.englishSide * c.englishSide - c.englishVertical * c.englishVertical);
  // Moving the tip towards the centre raises contactDepth. Without this gap of half a unit it
  // could reach the cue, and the next mouse motion would count as a strike.
  if (c.contactDepth + 0.5 >= c.drawBack) c.drawBack = c.contactDepth + 0.5;
  CueSetElevation(c.elevationWanted);
  Pc().redraw = 1;
}

void PlayElevationStep() {
  PlaySetHint(kHintRaiseButt);
  if (MouseDelta.dy == 0) return;
  CueState& c = Cue();
  const double e = std::max(0.0, c.elevation - 16.0 * Speed() * MouseDelta.dy * kPlayRotationPerCount);
  // A step past the upper limit is refused whole, not cut to fit; at the lower end the value stops
  // at 0.
  if (e > kElevationStepLimit) return;
  c.elevation = e;
  if (CueSetElevation(e) == 1) CueModule.touchesTable = static_cast<uint8_t>(CueHitsTable());
  // Records what CueSetElevation left in force, so later calls ask for an angle that was actually
  // reached.
  c.elevationWanted = c.elevation;
  Pc().redraw = 1;
}

void PlayViewCenterStep() {
  PlaySetHint(kHintCenterView);
  if (!Motion()) return;
  ViewStateRecord& v = ViewState;
  const int32_t x = v.projCentreX + (MouseDelta.dx >> 1), y = v.projCentreY + (MouseDelta.dy >> 1);
  // Each axis is checked by itself, so at one edge the centre can still slide along the other
  // axis.
  if (x > 0 && x < static_cast<int32_t>(v.width) - 1) v.projCentreX = x;
  if (y > 0 && y < static_cast<int32_t>(v.height) - 1) v.projCentreY = y;
  // The state beneath this one on the stack tells which centre is being set, aiming or viewing. It
  // is stored as a fraction of the window, so it does not depend on the window's size.
  const bool aiming = PlayStateTop(PS_VIEW) == PS_AIM;
  CamMatchViews& w = RefMatch.game.view;
  if (v.width && v.height) {
    (aiming ? w.aimCentreX : w.centreX) = static_cast<double>(v.projCentreX) / v.width;
    (aiming ? w.aimCentreY : w.centreY) = static_cast<double>(v.projCentreY) / v.height;
  }
  ViewRequestRedraw();
}

int PlayBallInHandEnter(int entered) {
  if (!(RefMatch.game.flags & kRefFlagBallInHand)) return 1;
  PlayControlState& pc = Pc();
  PlayHandlerState& h = PlayHandlers;
  if (entered) {
    Cue().drawBack = kDrawBackRest;
    PlaySetHint(kHintLineUpShot);
    LookAt() = {TableBalls[0].pos.x, 0.0, TableBalls[0].pos.z};
    pc.selectedBall = 0;
    h.flyDone = h.turnDone = 0;
  }
  if (!h.flyDone) h.flyDone = static_cast<uint8_t>(CamFlyToCueBall(entered));
  if (!h.turnDone) h.turnDone = static_cast<uint8_t>(pc.lineUpPending ? CamTurnToAimBlock(entered) : 1);
  if (!h.flyDone || !h.turnDone) return 0;
  pc.lineUpPending = 0;
  ReapplyCamera();
  AimFromCamera();
  ShowCue();
  // Gives PlayBallInHandRelease a place to return to even if the first move already ends in an
  // overlap.
  pc.ballSpot = TableBalls[0].pos;
  return 1;
}

void PlayBallInHandStep() {
  if (!(RefMatch.game.flags & kRefFlagBallInHand)) return;
  PlaySetHint(kHintMoveBall);
  if (Motion()) MoveSelectedBall(0);
  if (!Overlaps(0)) Pc().ballSpot = TableBalls[0].pos;
  CueSetElevation(Cue().elevationWanted);
}

void PlayViewPointStep() {
  PlaySetHint(kHintMoveViewPoint);
  Pc().xMarkerShown = 1;
  if (!Motion()) return;
  PlayMoveLookAt(false);
  Pc().redraw = 1;
}

void PlayHandStep() {
  PlaySetHint(kHintSelectBall);
  if (!Motion()) return;
  // Ignores fine tuning, unlike PlayViewPointStep, which passes false.
  PlayMoveLookAt(true);
  Pc().redraw = 1;
}

void PlayForceStep() {
  PlaySetHint(kHintVaryForce);
  if (MouseDelta.dy == 0) return;
  // Pushing forward gives a negative dy and raises the force: at speed 320, 10 counts turn 96 into
  // 96.78125.
  const double f = Pc().storedForce -
                   (MouseDelta.dy * (Scale() == kMouseScaleFineTune ? 1.0 : 16.0) * Speed()) / 65536.0;
  Pc().storedForce = std::clamp(f, 0.0, kMouseShotSpeedLimit);
  Pc().redraw = 1;
}

int PlayPickBallStep(int entered) {
  if (entered) {
    SelectNearestBall();
    LookAt() = {TableBalls[Selected()].pos.x, 0.0, TableBalls[Selected()].pos.z};
    Pc().markerShown = 0;
    CamMoves.fastFly = 1;
    // Held for the whole flight and lowered when the camera arrives.
    CamMoves.keepDistance = 1;
  }
  if (!CamFlyToSelectedBall(entered)) return 0;
  CamMoves.keepDistance = 0;
  FinishPick();
  return 1;
}

void PlaySetShotSpeed(double speed) {
  // Must be set before the snapshot below, because PlayReplayStep reads the speed from there to
  // tell whether a shot was stored.
  Cue().shotSpeed = std::min(speed, kMouseShotSpeedLimit);
  CamStoreRelativeView();
  RefSaveSnapshot();
  Pc().cueVisible = 0;
  Pc().holdOff = 1;
  // Starts the hold-off that PlayBallsMovingStep measures.
  Pc().strokeTimeMs = ClockNowMs();
  ClockSetShift(0);
  RefMatch.game.message = kRefMsgNone;
  RefMatch.game.play.mouseScale = kMouseScaleNormal;
  PlaySetHint(kHintNone);
}

void PlaySaveShotAngle() {
  Vec3 third = RefMatch.game.aim.aimAxes[2];
  VecNormalize(third);
  // The clamp keeps rounding from pushing the value past 1, where asin gives no number. Each
  // player has a slot of his own; a y of -0.5 stores about 0.524 radians.
  Pc().shooterPitch[RefMatch.game.player & 1] = std::asin(std::clamp(-third.y, -1.0, 1.0));
}
