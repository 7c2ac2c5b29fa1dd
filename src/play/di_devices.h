// The game's input devices: the device object, the system mouse and the system keyboard over the platform's
// input layer, with the traces and re-acquire paths the rest of play input relies on. Results are 1 for
// success and 0 for failure (already traced); callers treat 0 as no input this frame.
#pragma once

#include "platform/input.h"

#include <cstdint>
#include <span>

// A time-stamped vertical mouse position: y is the negated running sum of the vertical motion since the last
// flush (so pushing forward makes it grow), timeMs the record's stamp minus the flush time.
struct MouseSample {
  int32_t y = 0;
  uint32_t timeMs = 0;
};

struct DIDeviceState {
  uint32_t diReady = 0;
  uint32_t mouseReady = 0;
  uint32_t mouseAcquired = 0;
  uint32_t keyboardReady = 0;
  uint32_t keyboardAcquired = 0;
  uint32_t historyBase = 0;  // clock at the last mouse-buffer flush
  int32_t historyY = 0;      // vertical motion since that flush
};
extern DIDeviceState DIDevices;

inline constexpr uint32_t kDIMouseBufferSize = 128;
inline constexpr uint32_t kDIKeyboardBufferSize = 64;
inline constexpr uint32_t kDIMouseLevel = kInputExclusive | kInputForeground;
inline constexpr uint32_t kDIKeyboardLevel = kInputNonExclusive | kInputForeground;
inline constexpr uint32_t kDIKeyboardListenLevel = kInputNonExclusive | kInputBackground;

int DICreate();
void DIRelease();
int DIMouseCreate();
int DIMouseAcquire(int on);
void DIMouseRelease();
// Relative motion since the last read and the button bits (bit i: button i down).
int DIGetMouseState(int32_t& dx, int32_t& dy, uint32_t& buttons);
// The buffered vertical records as samples; count: in the caller's maximum, out the number written.
int DIGetMouseHistory(MouseSample* samples, uint32_t& count);
int DIMouseFlushHistory();
int DIKeyboardCreate();
int DIKeyboardAcquire(int on);
// listen: background co-operation while the key remapper waits for a key.
int DIKeyboardSetCooperative(int listen);
int DIKeyboardGetState(InputKeyboardState& buffer);
// Buffered key events as (scan code << 8) | state (0x80 pressed), at most events.size(); returns the count.
uint32_t DIKeyboardGetData(std::span<uint16_t> events);
void DIKeyboardRelease();

// The trace text of a device result; nullptr for results without one.
const char* DIErrorText(InputResult result);
