/*
 * Reads buffered key events into a ring and hands them out as one key code per call, keeping the
 * modifiers in step with the events rather than with the live keyboard. KeyActionHeld instead asks
 * the device for its present state. The shared state is guarded by the input layer's recursive
 * mutex, which lets PlayInputInit hold it while calling functions that lock again.
 */
#include "play/keyboard.h"

#include "physics/trace.h"
#include "play/di_devices.h"
#include "play/mouse.h"

#include <mutex>

KeyboardState Keyboard;

namespace {

using Lock = std::lock_guard<std::recursive_mutex>;

struct ModifierKey {
  uint8_t scan;
  KeyCode bit;
};
// The order matches the slots of Keyboard.modifiers; left and right have separate slots, so
// releasing one keeps the other in force.
constexpr std::array<ModifierKey, 6> kModifierKeys = {{
    {0x38, kKeyAlt}, {0xB8, kKeyAlt}, {0x1D, kKeyCtrl}, {0x9D, kKeyCtrl}, {0x2A, kKeyShift}, {0x36, kKeyShift}}};

void ResetRing() {
  Keyboard.readPos = 0;
  Keyboard.pending = 0;
  Keyboard.modifiers.fill(0);
}

void Append(uint16_t event) {
  Keyboard.ring[(Keyboard.readPos + Keyboard.pending) % kKeyRingSize] = event;
  if (Keyboard.pending < kKeyRingSize) {
    ++Keyboard.pending;
  } else {
    Keyboard.readPos = (Keyboard.readPos + 1) % kKeyRingSize;  // a full ring loses its oldest entry only
  }
}

bool Down(uint8_t scan) { return Keyboard.immediate[scan] != 0; }

}  // namespace

void PlayInputInit() {
  Lock lock(InputLayerMutex());
  DICreate();
  MouseInit();
  KeyInit();
  PlayInputSetActive(1);
}

void PlayInputTerm() {
  Lock lock(InputLayerMutex());
  KeyTerm();
  MouseTerm();
  DIRelease();
}

void PlayInputSetActive(int on) {
  Lock lock(InputLayerMutex());
  Keyboard.inputActive = on ? 1 : 0;
  // While chat is typing, switching on leaves the keyboard released; switching off still resets
  // and releases it.
  if (!(on && Keyboard.chatTyping)) {
    ResetRing();
    KeyAcquire(on);
  }
  MouseCapture(on);
}

void KeyInit() {
  Lock lock(InputLayerMutex());
  ResetRing();
  DebugTrace(0, "Keyboard Type = Direct Input Keyboard");
  DIKeyboardCreate();
}

void KeyTerm() { DIKeyboardRelease(); }

void KeyAcquire(int on) { DIKeyboardAcquire(on); }

KeyCode KeyRead() {
  Lock lock(InputLayerMutex());
  std::array<uint16_t, kKeyReadBatch> events;
  const uint32_t n = DIKeyboardGetData(events);
  for (uint32_t i = 0; i < n; ++i) Append(events[i]);
  while (Keyboard.pending > 0) {
    const uint16_t event = Keyboard.ring[Keyboard.readPos];
    Keyboard.readPos = (Keyboard.readPos + 1) % kKeyRingSize;
    --Keyboard.pending;
    KeyCode scan = event >> 8;
    const bool pressed = (event & 0x80) != 0;
    for (size_t m = 0; m < kModifierKeys.size(); ++m) {
      if (kModifierKeys[m].scan != scan) continue;
      Keyboard.modifiers[m] = pressed ? kModifierKeys[m].bit : 0;
      scan = 0;
    }
    // Releases only update the modifiers. Ctrl down (0x1D80) returns 0x200 by itself; a following
    // 0x2E80 returns 0x22E. Later events wait in the ring.
    if (!pressed) continue;
    KeyCode key = scan;
    for (uint32_t word : Keyboard.modifiers) key |= word;
    return key;
  }
  return kKeyNoKey;
}

void KeyBeginChatInput() {
  Lock lock(InputLayerMutex());
  Keyboard.chatTyping = 1;
  ResetRing();
  KeyAcquire(0);
}

void KeyEndChatInput() {
  Lock lock(InputLayerMutex());
  Keyboard.chatTyping = 0;
}

int KeyActionHeld(int action) {
  Lock lock(InputLayerMutex());
  DIKeyboardGetState(Keyboard.immediate);
  const KeyCode key = KeyOfAction(action);
  // Code 0x3000 gives 3 - 2 = bit 1, the second button.
  if (key == kKeyMouse1 || key == kKeyMouse2 || key == kKeyMouse3) return (Mouse.buttons >> ((key >> 12) - 2)) & 1;
  // Only required modifiers are tested: 0x02E counts as held even with Ctrl down, although KeyRead
  // reports that press as 0x22E.
  if ((key & kKeyAlt) && !Down(0x38) && !Down(0xB8)) return 0;
  if ((key & kKeyCtrl) && !Down(0x1D) && !Down(0x9D)) return 0;
  if ((key & kKeyShift) && !Down(0x2A) && !Down(0x36)) return 0;
  return Down(static_cast<uint8_t>(key & 0xFF)) ? 1 : 0;
}
