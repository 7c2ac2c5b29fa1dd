// Camera moves of play control: flights of the look-at point, turns onto stored views, the stored views of the
// match state, the momentary views swapped in and back, the replay slot, the line-up and shooting views at a
// turn's start, the overhead move and the replay's stroke animation. Moves are stepped once a frame: a start call
// sets them up, later calls advance them until they report completion.
#pragma once

#include "physics/vec.h"
#include "play/camera.h"

#include <array>
#include <cstddef>
#include <cstdint>

// The view section of RefGameState: restored with a take-back.
struct CamMatchViews {
  Vec3 lookAt;
  Vec3 negRight, negUp, negView;
  double centreX = 0.5, centreY = 0.75;
  std::array<double, 2> viewDistance{};
  Vec3 aimNegRight, aimNegUp, aimNegView;
  double aimCentreX = 0.5, aimCentreY = 0.75;
  std::array<double, 2> aimDistance{};
};

// A camera put aside: look-at point, axes, position and projection centre.
struct CamSlot {
  Vec3 lookAt, right, up, view, position;
  int32_t centreX = 0, centreY = 0;
};

inline constexpr size_t kCamSwapDepth = 4;

// A flight of the pivot to a point, with the camera's distance and the projection centre eased along.
struct CamFlight {
  Vec3 startPivot, vector;
  double startDistance = 0.0, distanceDelta = 0.0;  // signed: negative behind the pivot
  int32_t startCentreX = 0, startCentreY = 0, centreDeltaX = 0, centreDeltaY = 0;
  int32_t targetCentreX = 0, targetCentreY = 0;
  uint32_t startMs = 0;
  uint8_t ended = 0;  // the last step reached the target: the next call arrives
};

// A turn of the camera axes onto target axes, the pivot keeping its place on the screen.
struct CamTurn {
  Vec3 targetRight, targetUp, targetView;
  Vec3 startRight, startUp, startView;
  Vec3 pivotCamera;  // the pivot in camera coordinates at the start
  double yaw = 0.0, pitch = 0.0;
  uint32_t startMs = 0;
  uint8_t ended = 0;
};

// The replay's stroke: four timed phases of the draw-back.
struct CamStroke {
  uint8_t phase = 0;  // 1 to 4
  uint8_t ended = 0;  // the phase's time ran out: the next call sets its end value
  uint8_t done = 0;   // the phase is over: the next call begins the next one
  double from = 0.0, to = 0.0;
  uint32_t startMs = 0;  // wall clock for the swings, shot clock for the strike
};

struct CamMoveState {
  uint8_t autoDistancePending = 0;  // the next aim entry picks the camera distance afresh
  Vec3 pivot;                       // CamPivot: the point the camera turns and dollies about
  std::array<CamSlot, kCamSwapDepth> swapSlots{};  // nested momentary views and dialogs
  uint32_t swapCount = 0;
  CamSlot replaySlot;
  uint8_t fastFly = 0, keepDistance = 0, viewReset = 0;
  uint8_t overheadStep = 0;     // 0 idle, 1 start, 2 running, 3 finish
  uint8_t overheadReached = 0;  // the overhead move ended; cleared when the turn passes
  uint8_t overheadFlown = 0, overheadTurned = 0;
  double jitterX = 0.2, jitterZ = 0.4;  // line-up offsets
  CamFlight flight;
  CamTurn turn;
  CamStroke stroke;
};
extern CamMoveState CamMoves;

void CamViewSwapIn(const CamView& view, int redraw);
void CamViewSwapBack(int redraw);
void CamSaveReplayView();
void CamRestoreReplayView();
void CamAimFromCamera();
void CamLineUpView();
void CamShootingView();
void CamPivotDistance();
void CamStoreRelativeView();
void CamStoreAimView();
// Each returns 1 when the move is done.
int CamFlyToCueBall(int start);
int CamFlyToSelectedBall(int start);
int CamFlyToLookAt(int start);
void CamJumpToCueBall();
int CamTurnToAimBlock(int start);
int CamTurnToRelativeView(int start);
int CamTurnToAimView(int start);
void CamOverheadStep();
// The current camera kept as the momentary user view, and as the adversary shooting view.
void CamStoreUserView();
void CamStoreAdversaryView();
// Both shooters' stored camera distances, of the current view and the aim view.
void CamSetShooterDistances(double distance);
void CamResetAfterSceneLoad();
// The replay's stroke of the cue before the shot; 1 when done.
int PlayStrokeAnimation(int start);
