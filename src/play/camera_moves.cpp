#include "play/camera_moves.h"

#include "physics/balls.h"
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
  return static_cast<int32_t>(std::trunc(fraction * static_cast<double>(size) + 0.5));
}

CamSlot TakeSlot() {
  const ViewStateRecord& v = ViewState;
  return {Views().lookAt, v.right, v.up, v.view, v.position, v.projCentreX, v.projCentreY};
}

void PutSlot(const CamSlot& s) {
  ViewStateRecord& v = ViewState;
  Views().lookAt = s.lookAt;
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

// Arrives at the target at once: look-at and pivot there, the camera at the wanted distance on its axis.
int FlyTo(const Vec3& target) {
  ViewStateRecord& v = ViewState;
  const double p0 = VecDot(VecSub(v.position, CamMoves.pivot), v.view);
  double distance = p0, cx = 0.5, cy = 0.5;
  FlightWanted(p0, distance, cx, cy);
  Views().lookAt = target;
  CamMoves.pivot = target;
  v.position = VecAdd(target, VecScale(v.view, distance));
  v.projCentreX = CentrePixels(cx, v.width);
  v.projCentreY = CentrePixels(cy, v.height);
  ViewRequestRedraw();
  return 1;
}

Vec3 OnCloth(const Vec3& p) { return {p.x, 0.0, p.z}; }

// Turns onto the negated axes; the pivot keeps its place on the screen.
int TurnTo(const Vec3& negRight, const Vec3& negUp, const Vec3& negView) {
  ViewStateRecord& v = ViewState;
  v.relPoint = VecSub(CamMoves.pivot, v.position);
  Vec3 p;
  ViewTransformPoint(p);
  v.right = Neg(negRight);
  v.up = Neg(negUp);
  v.view = Neg(negView);
  v.position = VecSub(CamMoves.pivot, VecAdd(VecScale(v.right, p.x), VecAdd(VecScale(v.up, p.y), VecScale(v.view, p.z))));
  ViewRefresh();
  ViewRequestRedraw();
  return 1;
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
  CamMoves.jitterX += 0.125;
  CamMoves.jitterZ += 0.125;
  if (CamMoves.jitterX >= 1.0) CamMoves.jitterX -= 1.0;
  if (CamMoves.jitterZ >= 1.0) CamMoves.jitterZ -= 1.0;
  const Vec3& ball = TableBalls[lowest].pos;
  const Vec3& cue = TableBalls[0].pos;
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
  ViewState.pitchAngle = WantedPitch() - std::asin(-third.y);
  ViewApplyRotation();
  AimViewFromBlock();
}

void CamPivotDistance() {
  ViewState.relPoint = VecSub(CamMoves.pivot, ViewState.position);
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

int CamFlyToCueBall(int) { return FlyTo(OnCloth(TableBalls[0].pos)); }

int CamFlyToSelectedBall(int) {
  const int n = PlayControl.selectedBall;
  return FlyTo(OnCloth(TableBalls[(n >= 0 && n < kBallCount) ? n : 0].pos));
}

int CamFlyToLookAt(int) { return FlyTo(Views().lookAt); }

void CamJumpToCueBall() { CamFlyToCueBall(1); }

int CamTurnToAimBlock(int) {
  const std::array<Vec3, 3>& a = RefMatch.game.aim.aimAxes;
  return TurnTo(a[0], a[1], a[2]);
}

int CamTurnToRelativeView(int) { return TurnTo(Views().negRight, Views().negUp, Views().negView); }

int CamTurnToAimView(int) { return TurnTo(Views().aimNegRight, Views().aimNegUp, Views().aimNegView); }

void CamOverheadStep() {
  if (CamMoves.overheadStep == 1) {
    CamMatchViews& w = Views();
    w.lookAt = {0, 0, 0};
    w.negRight = {0, 0, -1};
    w.negUp = {-1, 0, 0};
    w.negView = {0, -1, 0};
    w.centreX = w.centreY = 0.5;
    w.viewDistance[Shooter()] = 240.0;
    PlayControl.lineUpPending = 1;
    CamMoves.viewReset = 1;
    CamMoves.overheadStep = 2;
  }
  if (CamMoves.overheadStep == 2) {
    const int flown = CamFlyToLookAt(1);
    const int turned = CamTurnToRelativeView(1);
    if (flown && turned) CamMoves.overheadStep = 3;
  }
  if (CamMoves.overheadStep == 3) {
    CamMoves.overheadReached = 1;
    CamMoves.overheadStep = 0;
  }
}

void CamResetAfterSceneLoad() {
  Views().lookAt = {0, 0, -33.328125};
  PlayControl.selectedBall = 0;
  CamMoves.pivot = Views().lookAt;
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

int PlayStrokeAnimation(int) {
  RefMatch.game.aim.cue.drawBack = 1.0;
  PlayControl.redraw = 1;
  return 1;
}
