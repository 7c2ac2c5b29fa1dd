// The feeding side of the input layer: the main thread's SDL events (platform/sdl/input_sdl.h) and the scripted
// source of the tests (platform/headless/scripted_input.h) both arrive here, so both give the same records.
#pragma once

#include "platform/input.h"

#include <cstdint>

// Time stamps are on the layer's clock (PlatformTimeMs).
void InputFeedKey(uint8_t scanCode, bool down, uint32_t timeMs);
void InputFeedMouseMotion(int32_t dx, int32_t dy, uint32_t timeMs);
void InputFeedMouseButton(uint32_t button, bool down, uint32_t timeMs);  // 0 left, 1 right, 2 middle, 3 extra
// Losing the focus takes every acquired foreground device away: the next read reports the loss once.
void InputFeedFocus(bool focused);

// Motion records are gathered per cell of this many ms (a report every 8 ms at most, whatever the mouse's own
// rate), so the game's 32-sample stroke history always spans its full measuring window. A cell's records are
// handed out once the cell has passed.
inline constexpr uint32_t kInputMotionCellMs = 8;

// What the main thread is asked to apply: relative mouse mode while the mouse is acquired exclusively, and the
// cursor. The wake function (set by the main-thread side) is called whenever this changes, from any thread.
struct InputMainThreadWants {
  bool relativeMouse = false;
  bool cursorVisible = true;
};
InputMainThreadWants InputFeedWants();
void InputFeedSetWake(void (*wake)());

// Test hook: the next call of that kind on that device does nothing and answers result (Create is the
// object's own call: pass InputDevice::Mouse).
enum class InputCall : uint8_t {
  Create,
  DeviceCreate,
  SetDataFormat,
  SetCooperativeLevel,
  SetBufferSize,
  Acquire,
  Unacquire,
  GetState,
  GetData,
  Count
};
void InputFeedForceResult(InputDevice device, InputCall call, InputResult result);

// Back to the state of a fresh process (tests).
void InputFeedReset();
