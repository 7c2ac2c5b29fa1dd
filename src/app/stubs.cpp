#include "app/stubs.h"

#include <algorithm>

ShellStubsState ShellStubs;
std::atomic<uint32_t> DDBufferMode{0x11};

void DDFlipToGDI() {
  if (DDBufferMode & 0x100) ++ShellStubs.flipToGdiCalls;
}

uint32_t DDRestoreAndFlipToGDI() {
  ++ShellStubs.flipToGdiCalls;
  return 1;
}

void PlayInputSetActive(int32_t active) { ShellStubs.inputActive = active; }

uint32_t CDSuspend(int32_t) {
  ShellStubs.cdSuspended = 1;
  return 0;
}

uint32_t CDResume(int32_t) {
  ShellStubs.cdSuspended = 0;
  return 0;
}

void SndEventsFlush() { ++ShellStubs.soundFlushes; }

uint32_t CDPlay() {
  ShellStubs.cdPlaying = 1;
  return 0;
}

uint32_t CDClose() {
  ShellStubs.cdPlaying = 0;
  return 0;
}

void SndEnable(int32_t on) { ShellStubs.soundEnabled = on; }
void SndSetMusic(uint32_t on) { ShellStubs.musicOn = on; }
void MouseSetSpeed(int32_t speed) { ShellStubs.mouseSpeed = speed; }
void DDSetWriteCombiningWanted(uint32_t wanted) { ShellStubs.writeCombining = wanted; }

void KeyMapResetToDefaults() {
  ShellStubs.keymapValue = {56, 0};
  ShellStubs.keymapDefaults = true;
}

void KeyMapLoadStored(std::span<const uint8_t> value) {
  if (value.size() < 2 || value[0] != 56 || value[1] != 0) {
    KeyMapResetToDefaults();
    return;
  }
  ShellStubs.keymapValue = {};
  std::copy(value.begin(), value.begin() + std::min<size_t>(value.size(), 114), ShellStubs.keymapValue.begin());
  ShellStubs.keymapDefaults = false;
}

std::array<uint8_t, 114> KeyMapStoredValue() { return ShellStubs.keymapValue; }
