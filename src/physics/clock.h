// The frame clock: one "now" per game-loop pass, and the shot clock that counts milliseconds >> replay shift.
#pragma once

#include <cstdint>

using ClockCallback = void (*)(uint32_t isNewMaximum, uint32_t elapsedTicks);

struct FrameClockState {
  uint32_t now = 0;      // time of the last update, ms
  uint32_t base = 0;     // wall time from which the next ticks are counted
  uint32_t shift = 0;    // ticks = milliseconds >> shift
  uint32_t ticks = 0;    // shot-clock ticks since the last reset
  uint32_t maximum = 0;  // highest tick count since the last reset
  ClockCallback callback = nullptr;
};
extern FrameClockState FrameClock;

void ClockReset();
// Once per game-loop pass; returns now.
uint32_t ClockUpdate();
void ClockResetTicks();
void ClockSetShift(uint32_t shift);
void ClockSetCallback(ClockCallback callback);
uint32_t ClockNowMs();
uint32_t ClockTicks();
