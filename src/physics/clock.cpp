/*
 * Turns the platform's millisecond time into a stored "now" and a scaled tick count, both kept in
 * one global state. ClockUpdate samples the time once, and the getters return stored values until
 * the next update or reset.
 */
#include "physics/clock.h"

#include "platform/time.h"

FrameClockState FrameClock;

void ClockReset() {
  FrameClock.now = FrameClock.base = PlatformTimeMs();
  FrameClock.ticks = FrameClock.maximum = 0;
}

uint32_t ClockUpdate() {
  const uint32_t t = PlatformTimeMs();
  // A shift of 32 or more would be undefined; it means no tick ever passes.
  const uint32_t sinceBase = t - FrameClock.base;
  const uint32_t elapsed = FrameClock.shift < 32 ? sinceBase >> FrameClock.shift : 0;
  FrameClock.now = t;
  // The base moves only when a tick passes, so short passes add up: at shift 3, 5 ms gives no
  // tick, and 10 ms from the same base gives one.
  if (elapsed != 0) {
    FrameClock.base = t;
    FrameClock.ticks += elapsed;
  }
  uint32_t isNewMaximum = 0;
  if (FrameClock.ticks > FrameClock.maximum) {
    isNewMaximum = 1;
    FrameClock.maximum = FrameClock.ticks;
  }
  // Called on every update, even with 0 elapsed ticks, and after the state is written, so the
  // callback can read the new values.
  if (FrameClock.callback) FrameClock.callback(isNewMaximum, elapsed);
  return FrameClock.now;
}

void ClockResetTicks() { FrameClock.ticks = FrameClock.maximum = 0; }
void ClockSetShift(uint32_t shift) { FrameClock.shift = shift; }
void ClockSetCallback(ClockCallback callback) { FrameClock.callback = callback; }
uint32_t ClockNowMs() { return FrameClock.now; }
uint32_t ClockTicks() { return FrameClock.ticks; }
