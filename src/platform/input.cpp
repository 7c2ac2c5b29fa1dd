/*
 * Turns fed key, mouse and focus events into what the device calls return: an immediate state and
 * a ring of stamped records per device. A device is created, given a format and buffer size, then
 * acquired; records are gathered only while it is acquired. Mouse motion goes two ways, into
 * totals that a state read empties and into a time cell that becomes records once it closes.
 * Losing the focus takes foreground devices away until they are acquired again. All of it lives in
 * Layer, and each public call takes the recursive lock before touching it.
 */
#include "platform/input.h"

#include "platform/input_feed.h"
#include "platform/time.h"

#include <algorithm>
#include <limits>
#include <optional>

namespace {

constexpr size_t kCallCount = static_cast<size_t>(InputCall::Count);

struct DeviceState {
  bool created = false;
  std::optional<InputFormat> format;
  uint32_t level = kInputNonExclusive | kInputBackground;
  bool acquired = false;
  bool lost = false;  // taken away by a focus loss; the next read reports it
  // Limits how many records may be pending; the ring itself wraps at kInputMaxBufferSize whatever
  // this is. At 0 nothing is stored.
  uint32_t bufferSize = 0;
  std::array<InputRecord, kInputMaxBufferSize> ring{};
  uint32_t oldest = 0;
  uint32_t pending = 0;
  bool overflowed = false;
  uint32_t floorMs = 0;  // records are never stamped before the last acquisition or flush
};

// Mouse motion of the current cell, not yet turned into records.
struct MotionCell {
  bool open = false;
  uint32_t startMs = 0;
  int64_t dx = 0;
  int64_t dy = 0;
  // Time of the latest movement on each axis, so the two records of a cell may carry different
  // stamps.
  uint32_t stampX = 0;
  uint32_t stampY = 0;
};

struct InputLayerState {
  bool created = false;
  bool focused = true;
  std::array<DeviceState, 2> devices{};
  // One slot per device and call, holding the answer to give next time in place of doing the work.
  std::array<std::array<std::optional<InputResult>, kCallCount>, 2> forced{};
  InputKeyboardState keys{};
  int64_t motionX = 0;
  int64_t motionY = 0;
  std::array<uint8_t, 4> buttons{};
  MotionCell cell;
  uint32_t sequence = 0;
  bool cursorVisible = true;
  // What the main thread was last told, kept to wake it on changes only.
  InputMainThreadWants lastWants;
  void (*wake)() = nullptr;
};

InputLayerState Layer;

DeviceState& Dev(InputDevice device) { return Layer.devices[static_cast<size_t>(device)]; }

// Reads and empties the slot, so a forced result is used once. Callers ask before their own
// checks, so it wins over each of them.
std::optional<InputResult> TakeForced(InputDevice device, InputCall call) {
  auto& slot = Layer.forced[static_cast<size_t>(device)][static_cast<size_t>(call)];
  std::optional<InputResult> result = slot;
  slot.reset();
  return result;
}

int32_t Saturate(int64_t v) {
  return static_cast<int32_t>(
      std::clamp<int64_t>(v, std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::max()));
}

// Compares clock values across the 32-bit wrap: 0xFFFFFFF0 against 0x10 differs by -32 and so
// counts as earlier. Holds while the two are less than 2^31 ms apart.
bool Before(uint32_t a, uint32_t b) { return static_cast<int32_t>(a - b) < 0; }

void ClearBuffer(DeviceState& d) {
  d.oldest = 0;
  d.pending = 0;
  d.overflowed = false;
}

// Appends behind the newest record. When full, the new record is dropped and the older ones stay,
// and the overflow is remembered for the next read. The sequence is shared by both devices, so it
// orders their records against each other; a dropped record uses no number.
void Emit(DeviceState& d, uint32_t offset, uint32_t data, uint32_t timeMs) {
  if (d.pending >= d.bufferSize) {
    d.overflowed = true;
    return;
  }
  d.ring[(d.oldest + d.pending) % kInputMaxBufferSize] = {offset, data, timeMs, ++Layer.sequence};
  ++d.pending;
}

// Turns the gathered motion into at most one record per axis. An axis whose movements cancel out,
// such as +5 then -5, gives none. Negative motion is stored as its two's complement bits.
void CloseCell() {
  MotionCell& c = Layer.cell;
  if (!c.open) return;
  DeviceState& mouse = Dev(InputDevice::Mouse);
  if (c.dx != 0) Emit(mouse, kInputMouseX, static_cast<uint32_t>(Saturate(c.dx)), c.stampX);
  if (c.dy != 0) Emit(mouse, kInputMouseY, static_cast<uint32_t>(Saturate(c.dy)), c.stampY);
  c = {};
}

// Forgets both forms of pending motion, the cell and the totals, so movement from before a new
// acquisition can't show up after it.
void DropMouseMotion() {
  Layer.cell = {};
  Layer.motionX = 0;
  Layer.motionY = 0;
}

// Run after each change to the mouse's creation, acquisition or level, or to the cursor. The new
// wants are stored before the wake call, so a wake function that asks for them sees the new ones.
// It is called with the layer's lock held.
void UpdateWants() {
  const DeviceState& mouse = Dev(InputDevice::Mouse);
  InputMainThreadWants wants;
  wants.relativeMouse = mouse.created && mouse.acquired && (mouse.level & kInputExclusive) != 0;
  wants.cursorVisible = Layer.cursorVisible;
  if (wants.relativeMouse == Layer.lastWants.relativeMouse && wants.cursorVisible == Layer.lastWants.cursorVisible)
    return;
  Layer.lastWants = wants;
  if (Layer.wake) Layer.wake();
}

bool Collecting(InputDevice device) {
  const DeviceState& d = Dev(device);
  return d.created && d.acquired;
}

// Raises a stamp to the device's floor: after an acquisition at 100, an event stamped 95 is
// recorded as 100.
uint32_t StampFor(InputDevice device, uint32_t timeMs) {
  const uint32_t floor = Dev(device).floorMs;
  return Before(timeMs, floor) ? floor : timeMs;
}

// The checks every read shares; a loss is reported once, after which the device is simply not acquired.
InputResult ReadCheck(InputDevice device, InputFormat format) {
  DeviceState& d = Dev(device);
  if (!d.created) return kInputErrNotInitialized;
  // A format never set compares unequal too, so such a device is refused here.
  if (d.format != format) return kInputErrInvalidParam;
  if (d.lost) {
    d.lost = false;
    return kInputErrInputLost;
  }
  if (!d.acquired) return kInputErrNotAcquired;
  return kInputOk;
}

}  // namespace

// A function-local static is built on first use, so the lock is also ready for callers that run
// during static initialisation.
std::recursive_mutex& InputLayerMutex() {
  static std::recursive_mutex mutex;
  return mutex;
}

InputResult InputCreate(uint32_t version) {
  std::lock_guard lock(InputLayerMutex());
  if (auto forced = TakeForced(InputDevice::Mouse, InputCall::Create)) return *forced;
  if (version != kInputVersion) return version < kInputVersion ? kInputErrOldVersion : kInputErrBetaVersion;
  Layer.created = true;
  return kInputOk;
}

void InputRelease() {
  std::lock_guard lock(InputLayerMutex());
  // These take the lock again, which works because it is recursive.
  InputDeviceRelease(InputDevice::Mouse);
  InputDeviceRelease(InputDevice::Keyboard);
  Layer.created = false;
}

InputResult InputDeviceCreate(InputDevice device) {
  std::lock_guard lock(InputLayerMutex());
  if (auto forced = TakeForced(device, InputCall::DeviceCreate)) return *forced;
  if (!Layer.created) return kInputErrNotInitialized;
  DeviceState& d = Dev(device);
  // Creating a device again starts it afresh: format, buffer size, level and acquisition all go
  // back to their defaults.
  d = {};
  d.created = true;
  if (device == InputDevice::Mouse) DropMouseMotion();
  UpdateWants();
  return kInputOk;
}

void InputDeviceRelease(InputDevice device) {
  std::lock_guard lock(InputLayerMutex());
  Dev(device) = {};
  if (device == InputDevice::Mouse) DropMouseMotion();
  UpdateWants();
}

InputResult InputDeviceSetDataFormat(InputDevice device, InputFormat format) {
  std::lock_guard lock(InputLayerMutex());
  if (auto forced = TakeForced(device, InputCall::SetDataFormat)) return *forced;
  DeviceState& d = Dev(device);
  if (!d.created) return kInputErrNotInitialized;
  if (d.acquired) return kInputErrAcquired;
  // True when both sides are the mouse or both the keyboard.
  const bool matches = (device == InputDevice::Mouse) == (format == InputFormat::Mouse);
  if (!matches) return kInputErrInvalidParam;
  d.format = format;
  return kInputOk;
}

InputResult InputDeviceSetCooperativeLevel(InputDevice device, uint32_t level) {
  std::lock_guard lock(InputLayerMutex());
  if (auto forced = TakeForced(device, InputCall::SetCooperativeLevel)) return *forced;
  DeviceState& d = Dev(device);
  if (!d.created) return kInputErrNotInitialized;
  // Exactly one bit of each pair is required, and no bits above the four: 1 | 4 = 5 passes, 1 | 2
  // | 4 = 7 names both sharing modes and fails, and 5 | 16 = 21 has a foreign bit.
  const uint32_t sharing = level & (kInputExclusive | kInputNonExclusive);
  const uint32_t focus = level & (kInputForeground | kInputBackground);
  const bool one = sharing != (kInputExclusive | kInputNonExclusive) && sharing != 0 &&
                   focus != (kInputForeground | kInputBackground) && focus != 0;
  if (!one || (level & ~0xFu) != 0) return kInputErrInvalidParam;
  d.level = level;
  // The level may change while the device is acquired, which can switch relative mouse mode.
  UpdateWants();
  return kInputOk;
}

InputResult InputDeviceSetBufferSize(InputDevice device, uint32_t records) {
  std::lock_guard lock(InputLayerMutex());
  if (auto forced = TakeForced(device, InputCall::SetBufferSize)) return *forced;
  DeviceState& d = Dev(device);
  if (!d.created) return kInputErrNotInitialized;
  if (d.acquired) return kInputErrAcquired;
  if (records > kInputMaxBufferSize) return kInputErrInvalidParam;
  d.bufferSize = records;
  // Changing the size discards what was pending.
  ClearBuffer(d);
  return kInputOk;
}

InputResult InputDeviceAcquire(InputDevice device) {
  std::lock_guard lock(InputLayerMutex());
  if (auto forced = TakeForced(device, InputCall::Acquire)) return *forced;
  DeviceState& d = Dev(device);
  if (!d.created) return kInputErrNotInitialized;
  if (!d.format) return kInputErrInvalidParam;
  // Leaves the buffer and the floor alone, so acquiring twice loses no records.
  if (d.acquired) return kInputFalse;
  if ((d.level & kInputForeground) != 0 && !Layer.focused) return kInputErrOtherAppHasPrio;
  d.acquired = true;
  d.lost = false;
  ClearBuffer(d);
  // Events that happened earlier but are fed after this point get this time at the least.
  d.floorMs = PlatformTimeMs();
  if (device == InputDevice::Mouse) DropMouseMotion();
  UpdateWants();
  return kInputOk;
}

InputResult InputDeviceUnacquire(InputDevice device) {
  std::lock_guard lock(InputLayerMutex());
  if (auto forced = TakeForced(device, InputCall::Unacquire)) return *forced;
  DeviceState& d = Dev(device);
  if (!d.created) return kInputErrNotInitialized;
  // Cleared even if the device is already gone, so after this a read answers not acquired and no
  // longer reports the loss.
  d.lost = false;
  if (!d.acquired) return kInputFalse;
  d.acquired = false;
  ClearBuffer(d);
  if (device == InputDevice::Mouse) DropMouseMotion();
  UpdateWants();
  return kInputOk;
}

InputResult InputDeviceGetMouseState(InputMouseState& state) {
  std::lock_guard lock(InputLayerMutex());
  if (auto forced = TakeForced(InputDevice::Mouse, InputCall::GetState)) return *forced;
  if (InputResult r = ReadCheck(InputDevice::Mouse, InputFormat::Mouse); r != kInputOk) return r;
  state.x = Saturate(Layer.motionX);
  state.y = Saturate(Layer.motionY);
  state.z = 0;
  state.buttons = Layer.buttons;
  // The totals restart with each read, while the buttons persist. The buffered records are not
  // affected.
  Layer.motionX = 0;
  Layer.motionY = 0;
  return kInputOk;
}

InputResult InputDeviceGetKeyboardState(InputKeyboardState& state) {
  std::lock_guard lock(InputLayerMutex());
  if (auto forced = TakeForced(InputDevice::Keyboard, InputCall::GetState)) return *forced;
  if (InputResult r = ReadCheck(InputDevice::Keyboard, InputFormat::Keyboard); r != kInputOk) return r;
  state = Layer.keys;
  return kInputOk;
}

InputResult InputDeviceGetData(InputDevice device, InputRecord* records, uint32_t& count) {
  std::lock_guard lock(InputLayerMutex());
  const uint32_t wanted = count;
  // Zeroed before any check, so a failing call reports no records.
  count = 0;
  if (auto forced = TakeForced(device, InputCall::GetData)) return *forced;
  const InputFormat format = device == InputDevice::Mouse ? InputFormat::Mouse : InputFormat::Keyboard;
  if (InputResult r = ReadCheck(device, format); r != kInputOk) return r;
  DeviceState& d = Dev(device);
  const uint32_t now = PlatformTimeMs();
  // Closes a cell whose time has passed even if no further motion arrives: one begun at 1000 is
  // held back at 1007 and closed at 1008. The second test excludes a clock behind the cell's
  // start, where the unsigned difference would look huge.
  if (device == InputDevice::Mouse && Layer.cell.open && now - Layer.cell.startMs >= kInputMotionCellMs &&
      !Before(now, Layer.cell.startMs))
    CloseCell();
  // Taken after the cell is closed, so an overflow caused by its records is reported by this read.
  const InputResult result = d.overflowed ? kInputFalse : kInputOk;
  d.overflowed = false;
  if (records == nullptr) {  // a flush: everything pending goes
    count = d.pending;
    ClearBuffer(d);
    // The open cell is part of what is flushed; the totals for the state read are kept.
    if (device == InputDevice::Mouse) Layer.cell = {};
    d.floorMs = now;
    return result;
  }
  const uint32_t n = std::min(wanted, d.pending);
  for (uint32_t i = 0; i < n; ++i) records[i] = d.ring[(d.oldest + i) % kInputMaxBufferSize];
  // Wraps like the copy above: from 126, four records come from slots 126, 127, 0 and 1, and
  // oldest becomes 2.
  d.oldest = (d.oldest + n) % kInputMaxBufferSize;
  d.pending -= n;
  count = n;
  return result;
}

void InputSetCursorVisible(bool visible) {
  std::lock_guard lock(InputLayerMutex());
  Layer.cursorVisible = visible;
  UpdateWants();
}

void InputFeedKey(uint8_t scanCode, bool down, uint32_t timeMs) {
  std::lock_guard lock(InputLayerMutex());
  // Tracked whether or not the keyboard is acquired, so a key already held shows in the first
  // state read after acquiring.
  Layer.keys[scanCode] = down ? 0x80 : 0;
  if (Collecting(InputDevice::Keyboard))
    Emit(Dev(InputDevice::Keyboard), scanCode, down ? 0x80 : 0, StampFor(InputDevice::Keyboard, timeMs));
}

void InputFeedMouseMotion(int32_t dx, int32_t dy, uint32_t timeMs) {
  std::lock_guard lock(InputLayerMutex());
  if (!Collecting(InputDevice::Mouse) || (dx == 0 && dy == 0)) return;
  Layer.motionX += dx;
  Layer.motionY += dy;
  const uint32_t stamp = StampFor(InputDevice::Mouse, timeMs);
  // Cells lie on multiples of 8 ms: a stamp of 1013 falls in the cell begun at 1008, and one of
  // 1016 closes it and opens the next.
  const uint32_t cellStart = stamp - stamp % kInputMotionCellMs;
  MotionCell& c = Layer.cell;
  if (c.open && c.startMs != cellStart) CloseCell();
  if (!c.open) {
    c.open = true;
    c.startMs = cellStart;
  }
  if (dx != 0) {
    c.dx += dx;
    c.stampX = stamp;
  }
  if (dy != 0) {
    c.dy += dy;
    c.stampY = stamp;
  }
}

void InputFeedMouseButton(uint32_t button, bool down, uint32_t timeMs) {
  std::lock_guard lock(InputLayerMutex());
  if (button >= Layer.buttons.size()) return;
  // Like the keys, buttons are tracked without an acquired device; only the record needs one.
  Layer.buttons[button] = down ? 0x80 : 0;
  if (!Collecting(InputDevice::Mouse)) return;
  CloseCell();  // keeps the motion before the click ahead of it
  Emit(Dev(InputDevice::Mouse), kInputMouseButton0 + button, down ? 0x80 : 0, StampFor(InputDevice::Mouse, timeMs));
}

void InputFeedFocus(bool focused) {
  std::lock_guard lock(InputLayerMutex());
  Layer.focused = focused;
  // Regaining the focus does not acquire anything; the reader has to do so itself.
  if (focused) return;
  for (DeviceState& d : Layer.devices) {
    // Background devices stay acquired through a focus loss.
    if (!d.acquired || (d.level & kInputForeground) == 0) continue;
    d.acquired = false;
    d.lost = true;
    ClearBuffer(d);
  }
  // Releases while the focus is elsewhere are never seen, so nothing may stay held.
  Layer.keys.fill(0);
  Layer.buttons.fill(0);
  DropMouseMotion();
  UpdateWants();
}

InputMainThreadWants InputFeedWants() {
  std::lock_guard lock(InputLayerMutex());
  return Layer.lastWants;
}

// Installing the function does not call it; the current wants are there to be read with
// InputFeedWants.
void InputFeedSetWake(void (*wake)()) {
  std::lock_guard lock(InputLayerMutex());
  Layer.wake = wake;
}

void InputFeedForceResult(InputDevice device, InputCall call, InputResult result) {
  std::lock_guard lock(InputLayerMutex());
  Layer.forced[static_cast<size_t>(device)][static_cast<size_t>(call)] = result;
}

void InputFeedReset() {
  std::lock_guard lock(InputLayerMutex());
  // Also drops the wake function and any forced results still waiting, without a wake call.
  Layer = {};
}
