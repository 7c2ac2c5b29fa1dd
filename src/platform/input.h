// The input device layer the game thread reads: a system mouse and a system keyboard with immediate state and
// time-stamped buffered records, acquired and unacquired, answering with the result codes the game's device
// wrapper branches on. The main thread feeds it (platform/input_feed.h). All state sits behind one lock.
#pragma once

#include <array>
#include <cstdint>
#include <mutex>

using InputResult = uint32_t;
inline constexpr InputResult kInputOk = 0;
inline constexpr InputResult kInputFalse = 1;  // already acquired, nothing to unacquire, buffer overflowed
inline constexpr InputResult kInputErrUnsupported = 0x80004001;
inline constexpr InputResult kInputErrGeneric = 0x80004005;
inline constexpr InputResult kInputErrNotAcquired = 0x8007000C;
inline constexpr InputResult kInputErrOtherAppHasPrio = 0x80070005;
inline constexpr InputResult kInputErrNotInitialized = 0x80070015;
inline constexpr InputResult kInputErrInputLost = 0x8007001E;
inline constexpr InputResult kInputErrInvalidParam = 0x80070057;
inline constexpr InputResult kInputErrAcquired = 0x800700AA;
inline constexpr InputResult kInputErrOldVersion = 0x8007047E;
inline constexpr InputResult kInputErrBetaVersion = 0x80070481;
inline constexpr uint32_t kInputVersion = 0x0500;

inline constexpr bool InputFailed(InputResult r) { return (r & 0x80000000u) != 0; }

enum class InputDevice : uint8_t { Mouse, Keyboard };
enum class InputFormat : uint8_t { Mouse, Keyboard };

// Cooperative level bits.
inline constexpr uint32_t kInputExclusive = 1;
inline constexpr uint32_t kInputNonExclusive = 2;
inline constexpr uint32_t kInputForeground = 4;
inline constexpr uint32_t kInputBackground = 8;

// A buffered record: the object offset (keyboard: scan code; mouse: an axis or button offset below), its data
// (keyboard and buttons: 0x80 pressed, 0 released; axes: the signed motion), the layer clock's ms, a sequence.
struct InputRecord {
  uint32_t offset = 0;
  uint32_t data = 0;
  uint32_t timeMs = 0;
  uint32_t sequence = 0;
};
inline constexpr uint32_t kInputMouseX = 0;
inline constexpr uint32_t kInputMouseY = 4;
inline constexpr uint32_t kInputMouseButton0 = 12;
inline constexpr uint32_t kInputMaxBufferSize = 128;

// Relative motion since the previous state read (y grows toward the user) and the button bytes (0x80 down):
// 0 left, 1 right, 2 middle, 3 the first extra button.
struct InputMouseState {
  int32_t x = 0;
  int32_t y = 0;
  int32_t z = 0;
  std::array<uint8_t, 4> buttons{};
};
using InputKeyboardState = std::array<uint8_t, 256>;  // by scan code, 0x80 while down

InputResult InputCreate(uint32_t version);
void InputRelease();  // releases both devices too
InputResult InputDeviceCreate(InputDevice device);
void InputDeviceRelease(InputDevice device);
InputResult InputDeviceSetDataFormat(InputDevice device, InputFormat format);
InputResult InputDeviceSetCooperativeLevel(InputDevice device, uint32_t level);
InputResult InputDeviceSetBufferSize(InputDevice device, uint32_t records);
InputResult InputDeviceAcquire(InputDevice device);
InputResult InputDeviceUnacquire(InputDevice device);
InputResult InputDeviceGetMouseState(InputMouseState& state);
InputResult InputDeviceGetKeyboardState(InputKeyboardState& state);
// Removes up to count of the oldest records into records; count becomes the number removed. With records null
// it is a flush: everything pending goes. kInputFalse when records were lost to a full buffer since the last read.
// The mouse's motion records of the current cell (platform/input_feed.h) come out once the cell has passed.
InputResult InputDeviceGetData(InputDevice device, InputRecord* records, uint32_t& count);

// The system cursor over the game window (shown unless hidden here); applied on the main thread.
void InputSetCursorVisible(bool visible);

// The layer's lock. Game code whose state is also touched from the UI thread holds it around that state; the
// layer's own calls take it again, so it is recursive.
std::recursive_mutex& InputLayerMutex();
