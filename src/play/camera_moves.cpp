/*
 * Moves the camera by writing ViewState and the match's look-at, while CamMoves keeps the progress
 * between calls. A flight slides the pivot, distance and projection centre; a turn rotates the
 * axes about the pivot. Both begin with a nonzero start and are then called with 0 until they
 * return 1. There is one flight record and one turn record, so a new start replaces the move under
 * way. The match's stored views and the aim block hold negated camera axes, hence the many sign
 * changes. The stroke animation follows the same pattern of calls.
 */
#include "play/camera_moves.h"

#include "physics/balls.h"
#include "physics/clock.h"
#include "play/play_control.h"
#include "referee/match_state.h"
#include "render/view.h"

#include <cmath>

CamMoveState CamMoves;

namespace {

constexpr double kShootingPitch = 0.392699081;
constexpr double kAutoDistance = -144.0;

CamMatchViews& Views() { return RefMatch.game.view; }
int Shooter() { return RefMatch.game.player & 1; }
Vec3 Neg(const Vec3& v) { return {-v.x, -v.y, -v.z}; }

int32_t CentrePixels(double fraction, uint32_t size) {
  // Adding 0.5 before truncating rounds to the nearest pixel: 0.5 of 641 is 320.5, which becomes
  // 321.
  return static_cast<int32_t>(std::trunc(fraction * static_cast<double>(size) + 0.5));
}

CamSlot TakeSlot() {
  const ViewStateRecord& v = ViewState;
  return {Views().lookAt, v.right, v.up, v.view, v.position, v.projCentreX, v.projCentreY};
}

void PutSlot(const CamSlot& s) {
  ViewStateRecord& v = ViewState;
  Views().lookAt = s.lookAt;
  // The pivot goes with the look-at, so the next flight measures its start distance from the
  // restored point.
  CamMoves.pivot = s.lookAt;
  v.right = s.right;
  v.up = s.up;
  v.view = s.view;
  v.position = s.position;
  v.projCentreX = s.centreX;
  v.projCentreY = s.centreY;
}

// The distance (negative: behind the pivot) and centre fractions a flight ends with.
void FlightWanted(double p0, double& distance, double& cx, double& cy) {
  CamMatchViews& w = Views();
  const int p = Shooter();
  bool aim = true;
  // An overhead flight takes the relative view's distance and centre and leaves viewReset
  // standing. The next other flight uses it up, and then goes to the aim view only in return
  // states 3 and 4. With neither set, the aim view is wanted.
  if (CamMoves.overheadStep != 0) {
    aim = false;
  } else if (CamMoves.viewReset) {
    CamMoves.viewReset = 0;
    const int16_t r = RefMatch.game.play.returnState;
    aim = r == 3 || r == 4;
  }
  if (aim) {
    cx = w.aimCentreX;
    cy = w.aimCentreY;
    distance = (Cam.autoDistance && CamMoves.autoDistancePending) ? kAutoDistance : -w.aimDistance[p];
  } else {
    cx = w.centreX;
    cy = w.centreY;
    distance = -w.viewDistance[p];
  }
  if (CamMoves.keepDistance) distance = p0;
}

void PlaceFlightCentre(int32_t x, int32_t y) {
  ViewState.projCentreX = x;
  ViewState.projCentreY = y;
}

void Arrive() {
  CamFlight& f = CamMoves.flight;
  const Vec3& lookAt = Views().lookAt;
  // Computed afresh from the look-at and the total distance, so no rounding from the steps
  // remains.
  ViewState.position = VecAdd(lookAt, VecScale(ViewState.view, f.startDistance + f.distanceDelta));
  CamMoves.pivot = lookAt;
  PlaceFlightCentre(f.targetCentreX, f.targetCentreY);
  ViewRequestRedraw();
}

// Sets the flight to the target up; 1 when it is there already (arrived on this call).
int FlightStart(const Vec3& target) {
  CamFlight& f = CamMoves.flight;
  ViewStateRecord& v = ViewState;
  // Signed distance along the view axis: a camera at {0, -240, 0} looking along {0, 1, 0} at a
  // pivot in the origin gives -240. If the wanted distance is -100, distanceDelta becomes 140.
  f.startDistance = VecDot(VecSub(v.position, CamMoves.pivot), v.view);
  double distance = f.startDistance, cx = 0.5, cy = 0.5;
  FlightWanted(f.startDistance, distance, cx, cy);
  f.distanceDelta = distance - f.startDistance;
  f.targetCentreX = CentrePixels(cx, v.width);
  f.targetCentreY = CentrePixels(cy, v.height);
  Views().lookAt = target;
  f.vector = VecSub(target, CamMoves.pivot);
  f.startPivot = CamMoves.pivot;
  f.startCentreX = v.projCentreX;
  f.startCentreY = v.projCentreY;
  f.centreDeltaX = f.targetCentreX - v.projCentreX;
  f.centreDeltaY = f.targetCentreY - v.projCentreY;
  f.ended = 0;
  // Only the pivot and the centre decide this; Arrive then applies a distance change in one jump.
  const bool near = std::fabs(f.vector.x) < 0.25 && std::fabs(f.vector.y) < 0.25 && std::fabs(f.vector.z) < 0.25;
  if (near && ((v.projCentreX - f.targetCentreX) >> 3) == 0 && ((v.projCentreY - f.targetCentreY) >> 3) == 0) {
    Arrive();
    return 1;
  }
  f.startMs = ClockNowMs();
  return 0;
}

int FlightStep() {
  CamFlight& f = CamMoves.flight;
  if (f.ended) {
    Arrive();
    return 1;
  }
  // t reaches 1 after 1250 ms, or 0.25 after 312.5 ms in a fast flight. The normal curve slows
  // towards the end: at 625 ms t is 0.5 and e is 0.75. When the time is up e stays 1, so that call
  // still shows the end position and the next one arrives and returns 1.
  const double t = static_cast<double>(ClockNowMs() - f.startMs) * 0.8 / 1000.0;
  double e = 1.0;
  if (CamMoves.fastFly) {
    if (t >= 0.25) f.ended = 1;
    else e = 1.0 - (1.0 - 4.0 * t) * (1.0 - 4.0 * t);
  } else {
    if (t >= 1.0) f.ended = 1;
    else e = 1.0 - (1.0 - t) * (1.0 - t);
  }
  CamMoves.pivot = VecAdd(f.startPivot, VecScale(f.vector, e));
  ViewState.position = VecAdd(CamMoves.pivot, VecScale(ViewState.view, f.startDistance + e * f.distanceDelta));
  PlaceFlightCentre(f.startCentreX + static_cast<int32_t>(std::trunc(e * f.centreDeltaX)),
                    f.startCentreY + static_cast<int32_t>(std::trunc(e * f.centreDeltaY)));
  ViewRequestRedraw();
  return 0;
}

int FlyTo(int start, const Vec3& target) { return start ? FlightStart(target) : FlightStep(); }

Vec3 OnCloth(const Vec3& p) { return {p.x, 0.0, p.z}; }

// The camera placed so that the pivot has the given camera coordinates.
void KeepPivotAt(const Vec3& p) {
  ViewStateRecord& v = ViewState;
  // Inverse of the camera transform for unit axes at right angles. With its camera coordinates
  // held, the pivot stays at the same spot in the picture while the axes turn.
  v.position = VecSub(CamMoves.pivot, VecAdd(VecScale(v.right, p.x), VecAdd(VecScale(v.up, p.y), VecScale(v.view, p.z))));
}

bool Within(const Vec3& a, const Vec3& b) {
  return std::fabs(a.x - b.x) <= 0.001 && std::fabs(a.y - b.y) <= 0.001 && std::fabs(a.z - b.z) <= 0.001;
}

void TurnFinish() {
  CamTurn& t = CamMoves.turn;
  // The exact target axes replace the rotated ones, so rounding in the steps does not remain.
  ViewState.right = t.targetRight;
  ViewState.up = t.targetUp;
  ViewState.view = t.targetView;
  KeepPivotAt(t.pivotCamera);
  ViewRefresh();
  ViewRequestRedraw();
}

void YawAxis(Vec3& a, double angle) {
  const double c = std::cos(angle), s = std::sin(angle);
  a = {c * a.x - s * a.z, a.y, c * a.z + s * a.x};
  VecNormalize(a);
}

// Onto the negated axes; 1 when already there (finished on this call).
int TurnStart(const Vec3& negRight, const Vec3& negUp, const Vec3& negView) {
  CamTurn& t = CamMoves.turn;
  ViewStateRecord& v = ViewState;
  t.targetRight = Neg(negRight);
  t.targetUp = Neg(negUp);
  t.targetView = Neg(negView);
  v.relPoint = VecSub(CamMoves.pivot, v.position);
  ViewTransformPoint(t.pivotCamera);
  t.ended = 0;
  if (Within(v.right, t.targetRight) && Within(v.up, t.targetUp) && Within(v.view, t.targetView)) {
    TurnFinish();
    return 1;
  }
  // The yaw that brings the right axis round in the table plane, then the pitch about the yawed right axis.
  const Vec3& r = v.right;
  const Vec3& g = t.targetRight;
  // Angle from the current right axis to the target's in the x-z plane. From {1, 0, 0} to {0, 0,
  // 1}, atan2(-1, 0) is -pi/2, so yaw is pi/2, and YawAxis turns the first into the second.
  t.yaw = -std::atan2(g.x * r.z - g.z * r.x, g.x * r.x + g.z * r.z);
  Vec3 up = v.up, view = v.view;
  YawAxis(up, t.yaw);
  YawAxis(view, t.yaw);
  // The target view's parts along the yawed up and view axes are the sine and cosine of the pitch,
  // matching the sum TurnStep forms for v.view.
  t.pitch = std::atan2(VecDot(t.targetView, up), VecDot(t.targetView, view));
  t.startRight = v.right;
  t.startUp = v.up;
  t.startView = v.view;
  t.startMs = ClockNowMs();
  return 0;
}

int TurnStep() {
  CamTurn& t = CamMoves.turn;
  if (t.ended) {
    TurnFinish();
    return 1;
  }
  const double u = static_cast<double>(ClockNowMs() - t.startMs) * 0.8 / 1000.0;
  // This call leaves the axes where they are; the next one sets the exact target in TurnFinish.
  if (u >= 1.0) {
    t.ended = 1;
    return 0;
  }
  const double e = 1.0 - (1.0 - u) * (1.0 - u);
  ViewStateRecord& v = ViewState;
  // Each step rotates the start axes by the whole angle so far, so errors do not build up from
  // call to call.
  v.right = t.startRight;
  v.up = t.startUp;
  v.view = t.startView;
  YawAxis(v.right, e * t.yaw);
  YawAxis(v.up, e * t.yaw);
  YawAxis(v.view, e * t.yaw);
  const double c = std::cos(e * t.pitch), s = std::sin(e * t.pitch);
  // Both new axes need both old ones, so the old are copied before v.up is overwritten.
  const Vec3 up = v.up, view = v.view;
  v.up = VecSub(VecScale(up, c), VecScale(view, s));
  v.view = VecAdd(VecScale(view, c), VecScale(up, s));
  VecNormalize(v.up);
  VecNormalize(v.view);
  KeepPivotAt(t.pivotCamera);
  ViewRequestRedraw();
  return 0;
}

int TurnTo(int start, const Vec3& negRight, const Vec3& negUp, const Vec3& negView) {
  return start ? TurnStart(negRight, negUp, negView) : TurnStep();
}

double WantedPitch() {
  return (Cam.autoDistance || RefMatch.bothComputers) ? kShootingPitch : PlayControl.shooterPitch[Shooter()];
}

void AimViewFromBlock() {
  const std::array<Vec3, 3>& a = RefMatch.game.aim.aimAxes;
  Views().aimNegRight = a[0];
  Views().aimNegUp = a[1];
  Views().aimNegView = a[2];
  Views().aimCentreX = 0.5;
}

// The camera's axes negated, its centre as fractions and its distance to the pivot, for the shooter (for both
// when practising alone).
void StoreView(Vec3& negRight, Vec3& negUp, Vec3& negView, double& cx, double& cy, std::array<double, 2>& distance) {
  negRight = Neg(ViewState.right);
  negUp = Neg(ViewState.up);
  negView = Neg(ViewState.view);
  // Without a viewport size the stored fraction stays as it was, which avoids a division by zero.
  if (ViewState.width) cx = static_cast<double>(ViewState.projCentreX) / ViewState.width;
  if (ViewState.height) cy = static_cast<double>(ViewState.projCentreY) / ViewState.height;
  CamPivotDistance();
  if (RefMatch.playMode == kRefPracticeAlone) distance = {ViewState.orbitDistance, ViewState.orbitDistance};
  else distance[Shooter()] = ViewState.orbitDistance;
}

}  // namespace

void CamViewSwapIn(const CamView& view, int redraw) {
  ViewState.followState = 0;
  ViewFollowReset();
  // The count rises even when no slot is left, so nested swaps still pair up with their
  // swap-backs.
  if (CamMoves.swapCount < kCamSwapDepth) CamMoves.swapSlots[CamMoves.swapCount] = TakeSlot();
  ++CamMoves.swapCount;
  PlayControl.dropKey = 1;
  PutSlot({view.lookAt, view.right, view.up, view.view, view.position, CentrePixels(view.centreX, ViewState.width),
           CentrePixels(view.centreY, ViewState.height)});
  ViewRefresh();
  if (redraw) PlayControl.redraw = 1;
  PlayControl.hint = 0;
}

void CamViewSwapBack(int redraw) {
  if (CamMoves.swapCount == 0) return;
  --CamMoves.swapCount;
  // Swaps nested deeper than the slots hold restore the deepest slot kept.
  PutSlot(CamMoves.swapSlots[std::min<uint32_t>(CamMoves.swapCount, kCamSwapDepth - 1)]);
  ViewRefresh();
  if (redraw) PlayControl.redraw = 1;
  PlayControl.dropKey = 0;
}

void CamSaveReplayView() { CamMoves.replaySlot = TakeSlot(); }

void CamRestoreReplayView() {
  // The present projection centre outlives the restore; only look-at, axes and position come from
  // the slot.
  const int32_t cx = ViewState.projCentreX, cy = ViewState.projCentreY;
  PutSlot(CamMoves.replaySlot);
  ViewState.projCentreX = cx;
  ViewState.projCentreY = cy;
}

void CamAimFromCamera() {
  std::array<Vec3, 3>& a = RefMatch.game.aim.aimAxes;
  a = {Neg(ViewState.right), Neg(ViewState.up), Neg(ViewState.view)};
  Views().aimNegRight = a[0];
  Views().aimNegUp = a[1];
  Views().aimNegView = a[2];
}

void CamLineUpView() {
  int lowest = 0;
  for (int n = 1; n < kBallCount && lowest == 0; ++n) {
    if (TableBalls[n].state != kBallOffTable) lowest = n;
  }
  if (lowest == 0) {
    CamAimFromCamera();
    return;
  }
  // The offsets grow by an eighth on each call and wrap below 1 (0.75, 0.875, 0), so repeated
  // calls line up along slightly different directions.
  CamMoves.jitterX += 0.125;
  CamMoves.jitterZ += 0.125;
  if (CamMoves.jitterX >= 1.0) CamMoves.jitterX -= 1.0;
  if (CamMoves.jitterZ >= 1.0) CamMoves.jitterZ -= 1.0;
  const Vec3& ball = TableBalls[lowest].pos;
  const Vec3& cue = TableBalls[0].pos;
  // Points from the ball back to the cue ball, since the block holds negated axes. Jitter aside, a
  // cue ball at z -20 and a ball at z 10 give {0, 0, -1}, hence a view along {0, 0, 1} and a right
  // axis of {1, 0, 0}.
  Vec3 third{cue.x + CamMoves.jitterX - ball.x, 0.0, cue.z + CamMoves.jitterZ - ball.z};
  VecNormalizeXZ(third);
  std::array<Vec3, 3>& a = RefMatch.game.aim.aimAxes;
  a = {Vec3{third.z, 0.0, -third.x}, Vec3{0.0, -1.0, 0.0}, third};
  ViewState.yaw = ViewState.roll = 0.0;
  ViewState.pitchAngle = WantedPitch();
  ViewApplyRotation();
  AimViewFromBlock();
}

void CamShootingView() {
  std::array<Vec3, 3>& a = RefMatch.game.aim.aimAxes;
  a = {Neg(ViewState.right), Neg(ViewState.up), Neg(ViewState.view)};
  Vec3 third = a[2];
  VecNormalize(third);
  ViewState.yaw = ViewState.roll = 0.0;
  // Only the difference is applied, as asin(-third.y) is the pitch the view has now. A view axis
  // with y 0.5 is pitched 0.524, so for a wanted 0.393 the change is -0.131.
  ViewState.pitchAngle = WantedPitch() - std::asin(-third.y);
  ViewApplyRotation();
  AimViewFromBlock();
}

void CamPivotDistance() {
  ViewState.relPoint = VecSub(CamMoves.pivot, ViewState.position);
  // Measured along the view axis, positive when the pivot is in front; a pivot off the axis gives
  // less than the straight-line distance.
  ViewState.orbitDistance = VecDot(ViewState.relPoint, ViewState.view);
}

void CamStoreRelativeView() {
  CamMatchViews& w = Views();
  StoreView(w.negRight, w.negUp, w.negView, w.centreX, w.centreY, w.viewDistance);
}

void CamStoreAimView() {
  CamMatchViews& w = Views();
  StoreView(w.aimNegRight, w.aimNegUp, w.aimNegView, w.aimCentreX, w.aimCentreY, w.aimDistance);
}

int CamFlyToCueBall(int start) { return FlyTo(start, OnCloth(TableBalls[0].pos)); }

int CamFlyToSelectedBall(int start) {
  const int n = PlayControl.selectedBall;
  return FlyTo(start, OnCloth(TableBalls[(n >= 0 && n < kBallCount) ? n : 0].pos));
}

// Useful once the look-at has been changed: the pivot still holds the old point, so the flight
// runs from there.
int CamFlyToLookAt(int start) { return FlyTo(start, Views().lookAt); }

void CamJumpToCueBall() {
  // FlightStart has set what Arrive needs, so calling it at once skips the timed steps.
  if (!CamFlyToCueBall(1)) Arrive();
}

int CamTurnToAimBlock(int start) {
  const std::array<Vec3, 3>& a = RefMatch.game.aim.aimAxes;
  return TurnTo(start, a[0], a[1], a[2]);
}

int CamTurnToRelativeView(int start) { return TurnTo(start, Views().negRight, Views().negUp, Views().negView); }

int CamTurnToAimView(int start) {
  return TurnTo(start, Views().aimNegRight, Views().aimNegUp, Views().aimNegView);
}

void CamOverheadStep() {
  CamMoveState& m = CamMoves;
  if (m.overheadStep == 1) {
    CamMatchViews& w = Views();
    w.lookAt = {0, 0, 0};
    w.negRight = {0, 0, -1};
    w.negUp = {-1, 0, 0};
    w.negView = {0, -1, 0};
    w.centreX = w.centreY = 0.5;
    w.viewDistance[Shooter()] = 240.0;
    PlayControl.lineUpPending = 1;
    m.viewReset = 1;
    // overheadStep is still 1 here, so FlightWanted takes the distance 240 and the centre 0.5 set
    // above.
    m.overheadFlown = static_cast<uint8_t>(CamFlyToLookAt(1));
    m.overheadTurned = static_cast<uint8_t>(CamTurnToRelativeView(1));
    m.overheadStep = 2;
    return;
  }
  if (m.overheadStep == 2) {
    if (!m.overheadFlown) m.overheadFlown = static_cast<uint8_t>(CamFlyToLookAt(0));
    if (!m.overheadTurned) m.overheadTurned = static_cast<uint8_t>(CamTurnToRelativeView(0));
    if (m.overheadFlown && m.overheadTurned) m.overheadStep = 3;
    return;
  }
  if (m.overheadStep == 3) {
    m.overheadReached = 1;
    m.overheadStep = 0;
  }
}

void CamStoreUserView() {
  const ViewStateRecord& v = ViewState;
  CamView& u = Cam.userView;
  u.lookAt = Views().lookAt;
  u.right = v.right;
  u.up = v.up;
  u.view = v.view;
  u.position = v.position;
  if (v.width) u.centreX = static_cast<double>(v.projCentreX) / v.width;
  if (v.height) u.centreY = static_cast<double>(v.projCentreY) / v.height;
}

void CamStoreAdversaryView() {
  const ViewStateRecord& v = ViewState;
  CamRelView& a = Cam.adversaryView;
  a.lookAt = Views().lookAt;
  a.negRight = Neg(v.right);
  a.negUp = Neg(v.up);
  a.negView = Neg(v.view);
  a.distance = VecLength(VecSub(a.lookAt, v.position));
  if (v.width) a.centreX = static_cast<double>(v.projCentreX) / v.width;
  if (v.height) a.centreY = static_cast<double>(v.projCentreY) / v.height;
}

void CamSetShooterDistances(double distance) {
  Views().viewDistance = {distance, distance};
  Views().aimDistance = {distance, distance};
}

void CamResetAfterSceneLoad() {
  Views().lookAt = {0, 0, -33.328125};
  PlayControl.selectedBall = 0;
  CamMoves.pivot = Views().lookAt;
  // This is 144 behind the look-at along z (177.328125 - 33.328125), so CamPivotDistance sets
  // orbitDistance to 144 before ViewOrbit runs.
  ViewState.position = {0, 0, -177.328125};
  ViewState.view = {0, 0, 1};
  ViewState.right = {1, 0, 0};
  ViewState.up = {0, 1, 0};
  CamPivotDistance();
  ViewState.yaw = ViewState.roll = 0.0;
  ViewState.pitchAngle = kShootingPitch;
  ViewOrbit();
  ViewState.pitchAngle = 0.0;
  CamAimFromCamera();
  ViewUpdateAimDirection(1);
  PlayControl.cueVisible = 0;
  PlayControl.markerShown = 0;
  PlayControl.tableLines = 1;
  CamStoreRelativeView();
  CamStoreAimView();
}

// Runs four phases, each shown by repeated calls, and returns 1 when the fourth has reached its
// end value. The call after that must pass start again.
int PlayStrokeAnimation(int start) {
  CamStroke& k = CamMoves.stroke;
  CueState& cue = RefMatch.game.aim.cue;
  // For a shotSpeed of 32 swing is 3, and drawBack goes from 1.5 to 3, 3 to 2, 2 to 3 and 3 to 1
  // over the four phases.
  const double swing = 1.0 + cue.shotSpeed / 16.0;
  auto begin = [&](uint8_t phase) {
    k.phase = phase;
    k.ended = k.done = 0;
    k.from = phase == 1 ? 1.5 : (phase == 3 ? 2.0 : swing);
    k.to = phase == 2 ? 2.0 : (phase == 4 ? 1.0 : swing);
    // The start time must come from the clock the phase reads below: ClockTicks for phase 4,
    // ClockNowMs for the others.
    k.startMs = phase == 4 ? ClockTicks() : ClockNowMs();
  };
  PlayControl.redraw = 1;
  if (start) begin(1);
  else if (k.done) begin(static_cast<uint8_t>(k.phase + 1));
  if (k.ended) {
    // The phase's time ran out on the last call: its end value now, the next phase on the next call.
    cue.drawBack = k.to;
    k.done = 1;
    return k.phase == 4 ? 1 : 0;
  }
  if (k.phase == 4) {
    const double t = static_cast<double>(ClockTicks() - k.startMs) / 1000.0;
    if (t < 0.0625) cue.drawBack = k.from + 8.0 * t * (k.to - k.from);
    else k.ended = 1;
  } else {
    // t reaches 0.5 after about 333 ms. The movement slows towards the end: at t 0.25 three
    // quarters of the way is done.
    const double t = static_cast<double>(ClockNowMs() - k.startMs) * 1.5 / 1000.0;
    if (t < 0.5) cue.drawBack = k.from + (k.to - k.from) * (1.0 - (1.0 - 2.0 * t) * (1.0 - 2.0 * t));
    else k.ended = 1;
  }
  return 0;
}
