// The keyboard reader (one key code per frame from the buffered key events, with the modifiers held), the held
// test of key actions, and the switch that turns play input on and off as a whole.
#pragma once

#include "play/keymap.h"
#include "platform/input.h"

#include <array>
#include <cstdint>

inline constexpr uint32_t kKeyRingSize = 64;
inline constexpr uint32_t kKeyReadBatch = 20;

// Touched from the game and UI threads: only under the input layer's lock.
struct KeyboardState {
  std::array<uint16_t, kKeyRingSize> ring{};  // (scan code << 8) | state, oldest at readPos
  uint32_t readPos = 0;
  uint32_t pending = 0;
  std::array<uint32_t, 6> modifiers{};  // LAlt, RAlt, LControl, RControl, LShift, RShift
  InputKeyboardState immediate{};       // refreshed by KeyActionHeld
  uint32_t inputActive = 0;  // play input on
  uint8_t chatTyping = 0;  // the chat console owns the keyboard
};
extern KeyboardState Keyboard;

void PlayInputInit();
void PlayInputTerm();
// Called from the game thread and the UI thread.
void PlayInputSetActive(int on);
void KeyInit();
void KeyTerm();
void KeyAcquire(int on);
// The next key press with the modifiers held, 0 when none; one press per call.
KeyCode KeyRead();
// The chat console takes the keyboard: keys come as characters through the window until its input ends.
void KeyBeginChatInput();
void KeyEndChatInput();
// Non-zero while the action's key (with its modifiers) is down; mouse codes test the frame's mouse buttons.
int KeyActionHeld(int action);
