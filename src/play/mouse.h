// Mouse input: one relative motion per frame with the button bits, optionally accelerated; the capture that
// takes the mouse while play input is on; and the stroke speed measured from time-stamped vertical samples.
#pragma once

#include "play/di_devices.h"

#include <array>
#include <cstdint>

inline constexpr uint32_t kMouseTypeDevice = 3;
inline constexpr uint32_t kMouseStrokeSamples = 32;
inline constexpr int32_t kMouseSampleEmpty = 0x7FFFFFFF;
inline constexpr double kMouseStrokeDefault = 16.0;
inline constexpr uint32_t kMouseStrokeWindowMs = 200;
inline constexpr double kMouseShotSpeedLimit = 500.0;
inline constexpr uint32_t kMouseSensitivityDefault = 4;

// dy is positive toward the player (pulling the mouse back).
struct MouseMotion {
  int32_t dx = 0;
  int32_t dy = 0;
};
extern MouseMotion MouseDelta;  // the current frame's motion, written by the input reader

// Touched from the game and UI threads (through the capture): only under the input layer's lock.
struct MouseState {
  uint32_t type = kMouseTypeDevice;
  int32_t speed = 64 * (kMouseSensitivityDefault + 1);  // scales every mouse-driven quantity of play control
  uint32_t buttons = 0;                                 // bit 0, 1, 2: button 1, 2, 3 down
  int32_t accumX = 0;                                   // motion gathered by MousePoll for the next read
  int32_t accumY = 0;
  uint32_t acceleration = 0;
  uint32_t captured = 0;
  std::array<MouseSample, kMouseStrokeSamples> stroke{};  // y == kMouseSampleEmpty: no sample
  uint32_t strokeWrite = 0;
};
extern MouseState Mouse;

void MouseInit();
void MouseTerm();
void MouseCapture(int on);
void MouseSetAcceleration(int on);
// The "Mouse Sensitivity" preference, 0 to 10 (larger values count as 10).
void MouseSetSensitivity(uint32_t sensitivity);
// Fills delta; returns the button bits.
uint32_t MouseRead(MouseMotion& delta);
uint32_t MouseReadStroke(MouseMotion& delta);
// Non-zero when motion is gathered for the next read.
int MousePoll();
void MouseFlush();
void MouseStrokeReset();
// The average forward speed of the last unbroken forward run (at most 200 ms back), scaled counts per ms;
// 16.0 when there is none.
double MouseStrokeSpeed();
// The stroke's shot speed: 24 x mouse speed x scale x the truncated stroke speed, at most 500.0.
double MouseShotSpeed(double strokeSpeed, double scale);
