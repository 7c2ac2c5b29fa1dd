/*
 * Turns the device's relative readings into motion with button bits, and its time-stamped samples
 * into a stroke speed and a shot speed. MousePoll gathers motion in Mouse.accumX and accumY;
 * MouseRead adds that to a fresh reading, empties it and may accelerate the sum. MouseReadStroke
 * and MouseStrokeSpeed append device history to a ring, which MouseStrokeSpeed walks backwards.
 * The public functions hold the input layer's lock, which must be recursive because some of them
 * call others.
 */
#include "play/mouse.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <mutex>

MouseMotion MouseDelta;
MouseState Mouse;

namespace {

using Lock = std::lock_guard<std::recursive_mutex>;

constexpr uint32_t kStrokeReadMax = 128;

int32_t Saturate(int64_t v) {
  return static_cast<int32_t>(
      std::clamp<int64_t>(v, std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::max()));
}

// sign(d) x (|d| + |d|^2 / 64), in 64 bits so large motions cannot overflow.
int32_t Accelerate(int32_t d) {
  // Working on the magnitude treats both directions alike: 8 becomes 8 + 64 / 64 = 9 and -8
  // becomes -9.
  const int64_t a = std::llabs(static_cast<int64_t>(d));
  const int64_t r = a + ((a * a) >> 6);
  return Saturate(d < 0 ? -r : r);
}

void EmptyStroke() {
  for (MouseSample& s : Mouse.stroke) s = {kMouseSampleEmpty, 0};
}

// The ring is smaller than one read, so of more than 32 new samples only the last 32 survive.
void AppendStrokeSamples() {
  std::array<MouseSample, kStrokeReadMax> samples;
  uint32_t count = kStrokeReadMax;
  DIGetMouseHistory(samples.data(), count);
  for (uint32_t i = 0; i < count; ++i) {
    Mouse.stroke[Mouse.strokeWrite] = samples[i];
    Mouse.strokeWrite = (Mouse.strokeWrite + 1) % kMouseStrokeSamples;
  }
}

uint32_t Before(uint32_t index) { return (index + kMouseStrokeSamples - 1) % kMouseStrokeSamples; }

}  // namespace

void MouseInit() {
  Lock lock(InputLayerMutex());
  Mouse.type = kMouseTypeDevice;
  Mouse.buttons = 0;
  Mouse.accumX = Mouse.accumY = 0;
  EmptyStroke();
  DIMouseCreate();
}

void MouseTerm() {
  Lock lock(InputLayerMutex());
  MouseCapture(0);
  DIMouseRelease();
}

void MouseCapture(int on) {
  Lock lock(InputLayerMutex());
  if (on) {
    DIMouseAcquire(1);
    InputSetCursorVisible(false);
    Mouse.accumX = Mouse.accumY = 0;
    Mouse.captured = 1;
  } else {
    Mouse.captured = 0;
    DIMouseAcquire(0);
    InputSetCursorVisible(true);
  }
}

void MouseSetAcceleration(int on) {
  Lock lock(InputLayerMutex());
  Mouse.acceleration = on ? 1 : 0;
}

void MouseSetSensitivity(uint32_t sensitivity) {
  Lock lock(InputLayerMutex());
  // Capped before 1 is added, so a huge value cannot wrap to 0: 4 gives 64 x 5 = 320, 10 or more
  // gives 704.
  Mouse.speed = 64 * static_cast<int32_t>(std::min<uint32_t>(sensitivity, 10) + 1);
}

uint32_t MouseRead(MouseMotion& delta) {
  Lock lock(InputLayerMutex());
  delta = {};
  int32_t dx = 0;
  int32_t dy = 0;
  uint32_t buttons = 0;
  // Without capture or a reading, delta stays zero, the last known buttons are returned and the
  // gathered motion waits for a later read.
  if (!Mouse.captured || !DIGetMouseState(dx, dy, buttons)) return Mouse.buttons;
  delta.dx = Saturate(int64_t{Mouse.accumX} + dx);
  delta.dy = Saturate(int64_t{Mouse.accumY} + dy);
  Mouse.accumX = Mouse.accumY = 0;
  Mouse.buttons = buttons;
  if (Mouse.acceleration) {
    delta.dx = Accelerate(delta.dx);
    delta.dy = Accelerate(delta.dy);
  }
  return Mouse.buttons;
}

uint32_t MouseReadStroke(MouseMotion& delta) {
  Lock lock(InputLayerMutex());
  AppendStrokeSamples();
  return MouseRead(delta);
}

int MousePoll() {
  Lock lock(InputLayerMutex());
  int32_t dx = 0;
  int32_t dy = 0;
  uint32_t buttons = 0;
  if (DIGetMouseState(dx, dy, buttons)) {
    Mouse.accumX = Saturate(int64_t{Mouse.accumX} + dx);
    Mouse.accumY = Saturate(int64_t{Mouse.accumY} + dy);
  }
  return Mouse.accumX != 0 || Mouse.accumY != 0;
}

void MouseFlush() {
  Lock lock(InputLayerMutex());
  int32_t dx = 0;
  int32_t dy = 0;
  uint32_t buttons = 0;
  DIGetMouseState(dx, dy, buttons);
}

void MouseStrokeReset() {
  Lock lock(InputLayerMutex());
  EmptyStroke();
  DIMouseFlushHistory();
}

double MouseStrokeSpeed() {
  Lock lock(InputLayerMutex());
  AppendStrokeSamples();
  const uint32_t newestIndex = Before(Mouse.strokeWrite);
  const MouseSample newest = Mouse.stroke[newestIndex];
  double result = kMouseStrokeDefault;
  MouseSample cur = newest;
  for (uint32_t index = Before(newestIndex); index != newestIndex; index = Before(index)) {
    const MouseSample prev = Mouse.stroke[index];
    // The run grows only while y rises with time; an unused slot or a reversal ends it. Elapsed
    // time counts from the newest sample, not from the present moment.
    if (prev.y == kMouseSampleEmpty || cur.y <= prev.y) break;
    const uint32_t elapsed = newest.timeMs - prev.timeMs;
    if (elapsed > kMouseStrokeWindowMs) break;
    // Samples stamped with the newest one's millisecond add no elapsed time: the result stays as it was.
    if (elapsed != 0) result = static_cast<double>(int64_t{newest.y} - prev.y) * 256000.0 / elapsed;
    cur = prev;
  }
  return result;
}

double MouseShotSpeed(double strokeSpeed, double scale) {
  Lock lock(InputLayerMutex());
  // With speed 320, scale 2^-24 and 40 counts in 20 ms, the stroke speed is 512000 and the result
  // 234.375.
  return std::min(24.0 * Mouse.speed * scale * std::trunc(strokeSpeed), kMouseShotSpeedLimit);
}
