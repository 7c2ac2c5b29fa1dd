// Camera moves of play control: flights of the look-at point, turns onto stored views, the stored views of the
// match state, the momentary views swapped in and back, the replay slot, the line-up and shooting views at a
// turn's start, the overhead move and the replay's stroke animation. Flights and turns arrive on their first
// call for now; their timed easing is still to come.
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

struct CamMoveState {
  uint8_t autoDistancePending = 0;  // the next aim entry picks the camera distance afresh
  Vec3 pivot;                       // CamPivot: the point the camera turns and dollies about
  std::array<CamSlot, kCamSwapDepth> swapSlots{};  // nested momentary views and dialogs
  uint32_t swapCount = 0;
  CamSlot replaySlot;
  uint8_t fastFly = 0, keepDistance = 0, viewReset = 0;
  uint8_t overheadStep = 0;     // 0 idle, 1 start, 2 running, 3 finish
  uint8_t overheadReached = 0;  // the overhead move ended; cleared when the turn passes
  double jitterX = 0.2, jitterZ = 0.4;  // line-up offsets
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
void CamResetAfterSceneLoad();
// The replay's stroke of the cue before the shot; 1 when done.
int PlayStrokeAnimation(int start);
