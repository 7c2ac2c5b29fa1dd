/*
 * Creates, acquires, reads and releases the mouse and keyboard through the input layer, with their
 * state kept in DIDevices. DICreate comes first, then a device's create and acquire calls; the
 * reads return 0 until both its ready and acquired flags are set. Functions that use the layer
 * hold its mutex, which is recursive because reads call the acquire functions again when input is
 * lost. Mouse history is a running vertical sum with times counted from the last flush, so a flush
 * starts a new measurement.
 */
#include "play/di_devices.h"

#include "physics/trace.h"
#include "platform/time.h"

#include <algorithm>
#include <array>
#include <limits>
#include <mutex>
#include <utility>

DIDeviceState DIDevices;

namespace {

using Lock = std::lock_guard<std::recursive_mutex>;

// Clamps before narrowing: negating -2147483648 gives 2147483648 in 64 bits, which comes back as
// 2147483647.
int32_t Saturate32(int64_t v) {
  return static_cast<int32_t>(
      std::clamp<int64_t>(v, std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::max()));
}

// Acquire or unacquire: both success results set or clear the flag; a failure leaves it and is traced (the
// keyboard's with its error text too).
int SetAcquired(InputDevice device, int on, uint32_t& acquired) {
  const InputResult r = on ? InputDeviceAcquire(device) : InputDeviceUnacquire(device);
  if (r != kInputOk && r != kInputFalse) {
    if (device == InputDevice::Keyboard) {
      if (const char* text = DIErrorText(r)) DebugTrace(0, "%s", text);
      DebugTrace(0, on ? "DIKeyboardAcquire - Acquire Failed, %x" : "DIKeyboardAcquire - Unacquire Failed, %x", r);
    } else {
      DebugTrace(0, on ? "DIMouseAcquire - Acquire Failed, %x" : "DIMouseAcquire - Unacquire Failed, %x", r);
    }
    return 0;
  }
  // Reached only on success. A failed reacquire therefore leaves the flag at 1, and the next read
  // tries the device again instead of giving up at its flag check.
  acquired = on ? 1 : 0;
  return 1;
}

int Fail(const char* text) {
  DebugTrace(0, "%s", text);
  return 0;
}

}  // namespace

// Looks for an exact match, including the two success codes 1 and 2. An unlisted code gives
// nullptr, so the result must be checked before it is printed.
const char* DIErrorText(InputResult result) {
  static constexpr std::pair<InputResult, const char*> kTexts[] = {
      {0x80040110, "DI error: (DIERR_NOAGGREGATION)"},
      {0x80004001, "DI error: (DIERR_UNSUPPORTED)"},
      {0x80004002, "DI error: (DIERR_NOINTERFACE)"},
      {0x80004005, "DI error: (DIERR_GENERIC)"},
      {0x80070002, "DI error: (DIERR_OBJECTNOTFOUND)"},
      {0x80040154, "DI error: (DIERR_DEVICENOTREG)"},
      {0x8007000C, "DI error: (DIERR_NOTACQUIRED)"},
      {0x80070005, "DI error: (DIERR_ACCESSDENIED)"},
      {0x80070015, "DI error: (DIERR_NOTINITIALIZED)"},
      {0x8007000E, "DI error: (DIERR_OUTOFMEMORY)"},
      {0x80070057, "DI error: (DIERR_INVALIDPARAM)"},
      {0x8007001E, "DI error: (DIERR_INPUTLOST)"},
      {0x800700AA, "DI error: (DIERR_ACQUIRED)"},
      {0x80070077, "DI error: (DIERR_BADDRIVERVER)"},
      {0x80070481, "DI error: (DIERR_BETADIRECTINPUTVERSION)"},
      {0x8007047E, "DI error: (DIERR_OLDDIRECTINPUTVERSION)"},
      {0x800704DF, "DI error: (DIERR_ALREADYINITIALIZED)"},
      {1, "DI error: (DI_NOTATTACHED)"},
      {2, "DI error: (DI_POLLEDDEVICE)"},
  };
  for (const auto& [code, text] : kTexts)
    if (code == result) return text;
  return nullptr;
}

int DICreate() {
  Lock lock(InputLayerMutex());
  // A second call succeeds without creating the layer again.
  if (DIDevices.diReady) return 1;
  if (InputFailed(InputCreate(kInputVersion))) {
    DebugTrace(0, "DirectInputCreate Failed");
    return 0;
  }
  DIDevices.diReady = 1;
  return 1;
}

void DIRelease() {
  Lock lock(InputLayerMutex());
  InputRelease();
  DIDevices.diReady = 0;
  // Both devices' flags are cleared along with the layer, so later reads return 0 until the
  // devices are created and acquired again.
  DIDevices.mouseReady = DIDevices.mouseAcquired = 0;
  DIDevices.keyboardReady = DIDevices.keyboardAcquired = 0;
}

int DIMouseCreate() {
  Lock lock(InputLayerMutex());
  const InputDevice m = InputDevice::Mouse;
  if (InputFailed(InputDeviceCreate(m))) return Fail("CreateDevice(SysMouse)");
  if (InputFailed(InputDeviceSetDataFormat(m, InputFormat::Mouse))) return Fail("SetDataFormat(SysMouse, dfDIMouse)");
  if (InputFailed(InputDeviceSetCooperativeLevel(m, kDIMouseLevel))) return Fail("SetCooperativeLevel(SysMouse)");
  if (InputFailed(InputDeviceSetBufferSize(m, kDIMouseBufferSize))) return Fail("Set buffer size(SysMouse)");
  // Set last, so a failure in an earlier step does not mark the mouse as ready. Creating does not
  // acquire: DIMouseAcquire must follow before a read succeeds.
  DIDevices.mouseReady = 1;
  return 1;
}

int DIMouseAcquire(int on) {
  Lock lock(InputLayerMutex());
  return SetAcquired(InputDevice::Mouse, on, DIDevices.mouseAcquired);
}

void DIMouseRelease() {
  Lock lock(InputLayerMutex());
  // The flags are cleared whatever the two calls below return; the device is unacquired before it
  // is released.
  DIDevices.mouseReady = 0;
  DIDevices.mouseAcquired = 0;
  InputDeviceUnacquire(InputDevice::Mouse);
  InputDeviceRelease(InputDevice::Mouse);
}

// Returns 0 without touching the outputs on failure; they are written only after a good read. Lost
// input gets one reacquire and one more read within the same call.
int DIGetMouseState(int32_t& dx, int32_t& dy, uint32_t& buttons) {
  Lock lock(InputLayerMutex());
  if (!DIDevices.mouseReady || !DIDevices.mouseAcquired) return 0;
  InputMouseState state;
  InputResult r = InputDeviceGetMouseState(state);
  if (r == kInputErrInputLost) {
    if (!DIMouseAcquire(1)) return Fail("DIGetMouseState - Input Lost and could not reacquire");
    if (InputFailed(InputDeviceGetMouseState(state))) return Fail("DIGetMouseState - GetDeviceState Error, 2nd attempt");
  } else if (InputFailed(r)) {
    DebugTrace(0, "DIGetMouseState - GetDeviceState Error = %x", r);
    return 0;
  }
  dx = state.x;
  dy = state.y;
  buttons = 0;
  // The high bit of a button's byte means pressed. Buttons 0 and 2 held give 1 + 4 = 5.
  for (uint32_t i = 0; i < 3; ++i)
    if (state.buttons[i] & 0x80) buttons |= 1u << i;
  return 1;
}

// On entry count is the room in samples, on return the number written. It is zeroed before the
// first check, so a failed call reports no samples.
int DIGetMouseHistory(MouseSample* samples, uint32_t& count) {
  Lock lock(InputLayerMutex());
  const uint32_t maximum = count;
  count = 0;
  if (!DIDevices.mouseReady || !DIDevices.mouseAcquired) return 0;
  std::array<InputRecord, kDIMouseBufferSize> records;
  uint32_t n = kDIMouseBufferSize;
  InputResult r = InputDeviceGetData(InputDevice::Mouse, records.data(), n);
  if (r == kInputErrInputLost) {
    if (!DIMouseAcquire(1)) return Fail("DIGetMouseHistory - Input Lost and could not reacquire");
    // The first call may have overwritten n, so the capacity is set again before the retry.
    n = kDIMouseBufferSize;
    r = InputDeviceGetData(InputDevice::Mouse, records.data(), n);
    if (InputFailed(r)) return Fail("DIGetMouseHistory - GetDeviceState Error, 2nd attempt");
  } else if (InputFailed(r)) {
    DebugTrace(0, "DIGetMouseHistory - GetDeviceData Error = %x", r);
    return 0;
  }
  // An overflow is only traced: the records that were read are still used, though the sum lacks
  // the lost motion.
  if (r == kInputFalse) DebugTrace(0, "DIGetMouseHistory - ERROR - Buffer Overflow");
  for (uint32_t i = 0; i < n; ++i) {
    // Only vertical motion is kept. From a sum of 0, records of 5 and -2 give samples of -5 and
    // -3: each holds the negated total so far, not a single step.
    if (records[i].offset != kInputMouseY) continue;
    // Every record read counts toward the running sum, so it stays true to the device past the caller's maximum.
    // The sum and its negation saturate, whatever motion a faulty device reports.
    DIDevices.historyY = Saturate32(int64_t{DIDevices.historyY} + static_cast<int32_t>(records[i].data));
    if (count < maximum) {
      samples[count++] = {Saturate32(-int64_t{DIDevices.historyY}), records[i].timeMs - DIDevices.historyBase};
    }
  }
  return 1;
}

int DIMouseFlushHistory() {
  Lock lock(InputLayerMutex());
  if (!DIDevices.mouseReady || !DIDevices.mouseAcquired) return 0;
  // No record array and the largest possible count ask the layer to discard what is buffered.
  uint32_t n = std::numeric_limits<uint32_t>::max();
  if (InputFailed(InputDeviceGetData(InputDevice::Mouse, nullptr, n))) return Fail("DIMouseFlushHistory - ERROR - Flush failed");
  // Base and sum restart together, and only after the flush succeeded. With a base of 1000, a
  // record stamped 1250 is reported at 250.
  DIDevices.historyBase = PlatformTimeMs();
  DIDevices.historyY = 0;
  return 1;
}

int DIKeyboardCreate() {
  Lock lock(InputLayerMutex());
  const InputDevice k = InputDevice::Keyboard;
  if (InputFailed(InputDeviceCreate(k))) return Fail("FAILED: CreateDevice(SysKeyboard)");
  if (InputFailed(InputDeviceSetDataFormat(k, InputFormat::Keyboard)))
    return Fail("FAILED: SetDataFormat(SysKeyboard, dfDIKeyboard)");
  if (InputFailed(InputDeviceSetCooperativeLevel(k, kDIKeyboardLevel))) return Fail("FAILED: SetCooperativeLevel(SysKeyboard)");
  // The buffer must be set up for DIKeyboardGetData, which reads buffered events;
  // DIKeyboardGetState reads the current keys instead.
  if (InputFailed(InputDeviceSetBufferSize(k, kDIKeyboardBufferSize)))
    return Fail("FAILED: SetProperty(SysKeyboard, dfDIKeyboard)");
  DIDevices.keyboardReady = 1;
  return 1;
}

int DIKeyboardAcquire(int on) {
  Lock lock(InputLayerMutex());
  return SetAcquired(InputDevice::Keyboard, on, DIDevices.keyboardAcquired);
}

// Switches between the listening level and the normal one. The acquired flag is left as it is.
int DIKeyboardSetCooperative(int listen) {
  Lock lock(InputLayerMutex());
  const uint32_t level = listen ? kDIKeyboardListenLevel : kDIKeyboardLevel;
  return InputFailed(InputDeviceSetCooperativeLevel(InputDevice::Keyboard, level)) ? 0 : 1;
}

// Returns 0, with the buffer untouched, only when the keyboard is not ready or not acquired. A
// failed read still returns 1 with a cleared buffer, so 1 does not prove that the device answered.
int DIKeyboardGetState(InputKeyboardState& buffer) {
  Lock lock(InputLayerMutex());
  if (!DIDevices.keyboardReady || !DIDevices.keyboardAcquired) return 0;
  InputResult r = InputDeviceGetKeyboardState(buffer);
  if (r == kInputErrInputLost) {
    // A failed reacquire is traced but does not stop the second read; if that fails too, the
    // buffer is cleared below.
    if (!DIKeyboardAcquire(1)) DebugTrace(0, "Keyboard error!  Could not acquire!");
    buffer.fill(0);
    r = InputDeviceGetKeyboardState(buffer);
  }
  // A failed read leaves no key held rather than stale bytes.
  if (InputFailed(r)) buffer.fill(0);
  return 1;
}

uint32_t DIKeyboardGetData(std::span<uint16_t> events) {
  Lock lock(InputLayerMutex());
  if (!DIDevices.keyboardReady || !DIDevices.keyboardAcquired) return 0;
  std::array<InputRecord, kDIKeyboardBufferSize> records;
  // Limited by both the caller's span and the local array, so neither can be overrun.
  uint32_t n = std::min<uint32_t>(static_cast<uint32_t>(events.size()), kDIKeyboardBufferSize);
  const InputResult r = InputDeviceGetData(InputDevice::Keyboard, records.data(), n);
  // Even a successful reacquire returns no events this time; the next call reads again.
  if (r == kInputErrInputLost) {
    if (!DIKeyboardAcquire(1)) DebugTrace(0, "Keyboard error!  Could not re-acquire!");
    return 0;
  }
  // Stricter than the mouse history: the success code that marks an overflow there also ends here
  // with no events.
  if (r != kInputOk) return 0;
  // Packs the key's offset into the high byte and its data into the low one: offset 0x1E with data
  // 0x80 becomes 0x1E80.
  for (uint32_t i = 0; i < n; ++i) events[i] = static_cast<uint16_t>((records[i].offset << 8) | (records[i].data & 0xFF));
  return n;
}

void DIKeyboardRelease() {
  Lock lock(InputLayerMutex());
  // As with the mouse, the flags are cleared first and the results of both calls are ignored.
  DIDevices.keyboardReady = 0;
  DIDevices.keyboardAcquired = 0;
  InputDeviceUnacquire(InputDevice::Keyboard);
  InputDeviceRelease(InputDevice::Keyboard);
}
