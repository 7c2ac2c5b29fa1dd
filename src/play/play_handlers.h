// The per-step handlers of the play states: the frame's mouse motion turned into camera moves, ball moves,
// English, elevation, the stored force and the cue stroke, and the take-back and replay steps.
#pragma once

#include <cstdint>

// Constant of the camera's rotation: radians per scaled count.
inline constexpr double kPlayRotationPerCount = 9.362675703125E-8;

struct PlayHandlerState {
  uint8_t flyDone = 0, turnDone = 0;  // the two camera moves of an entry
  uint8_t crossMarkerLowered = 0;     // the cross marker stands 1 and 4 above the cloth, not 4 and 7
};
extern PlayHandlerState PlayHandlers;

void PlayViewEnter();
void PlayViewStep();
int PlayAimEnterStep(int entered);
void PlayAimStep();
int PlayMoveEnterStep(int entered);
void PlayMoveStep();
void PlayBallDragStep(int entered);
void PlayStrokeEnter();
// PS_SHOOT when the cue reached the ball, else PS_STROKE.
uint32_t PlayStrokeStep();
void PlayBallsMovingStep();
int PlayUndoStep(int entered);
int PlayReplayStep(int entered);
void PlayEnglishStep();
void PlayElevationStep();
void PlayViewCenterStep();
int PlayBallInHandEnter(int entered);
void PlayBallInHandStep();
void PlayViewPointStep();
void PlayHandStep();
void PlayForceStep();
int PlayPickBallStep(int entered);

// The shot hand-off: the speed, the take-back point, the cue hidden.
void PlaySetShotSpeed(double speed);
void PlaySaveShotAngle();
void PlayRotateFromMouse();
void PlayZoomFromMouse();
void PlayZoomStep();
void PlayMoveLookAt(bool normalScale);
void PlayBallDragRelease();
void PlayBallInHandRelease();
void PlayStrokeFromMouse();
