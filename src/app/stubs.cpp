#include "app/stubs.h"

#include <algorithm>
#include <vector>

ShellStubsState ShellStubs;
uint32_t DDBufferMode = 0x11;
GfxState Gfx;
WCDriverState WCDriver;
DrvFlagsRecord DrvFlags;

void DDFlipToGDI() {
  if (DDBufferMode & kDDBufferFlipChain) ++ShellStubs.flipToGdiCalls;
}

int DDRestoreAndFlipToGDI() {
  ++ShellStubs.flipToGdiCalls;
  return 1;
}

uint32_t CDSuspend(uint32_t) {
  ShellStubs.cdSuspended = 1;
  return 0;
}

uint32_t CDResume(uint32_t) {
  ShellStubs.cdSuspended = 0;
  return 0;
}

uint32_t CDPlay() {
  ShellStubs.cdPlaying = 1;
  return 0;
}

uint32_t CDClose() {
  ShellStubs.cdPlaying = 0;
  return 0;
}

void PlayInputSetActive(int on) { ShellStubs.inputActive = on; }
void MouseSetSensitivity(uint32_t sensitivity) { ShellStubs.mouseSensitivity = sensitivity; }

void KeyMapResetToDefaults() {
  ShellStubs.keymapValue = {56, 0};
  ShellStubs.keymapDefaults = true;
}

// A count other than 56 resets the keys; a value of another length is used as far as it goes.
KeymapRead KeyMapReadPreference(const PrefKey& key) {
  PrefType type{};
  size_t size = 0;
  const PrefStatus probe = PrefQuery(key, "Keymap", &type, {}, &size);
  if (probe != PrefStatus::Ok && probe != PrefStatus::BufferTooSmall) return KeymapRead::Missing;
  if (type != PrefType::Binary) return KeymapRead::WrongType;
  std::vector<uint8_t> value(size);
  if (PrefQuery(key, "Keymap", &type, value, &size) != PrefStatus::Ok) return KeymapRead::Missing;
  if (size < 2 || value[0] != 56 || value[1] != 0) {
    KeyMapResetToDefaults();
    return KeymapRead::Damaged;
  }
  ShellStubs.keymapValue = {};
  std::copy_n(value.begin(), std::min<size_t>(size, 114), ShellStubs.keymapValue.begin());
  ShellStubs.keymapDefaults = false;
  return size == 114 ? KeymapRead::Used : KeymapRead::Damaged;
}

PrefStatus KeyMapWritePreference(const PrefKey& key) { return PrefSetBinary(key, "Keymap", ShellStubs.keymapValue); }

void SndEventsFlush() { ++ShellStubs.soundFlushes; }
void SndEnable(int on) { ShellStubs.soundEnabled = on; }
void SndSetMusic(uint32_t on) { ShellStubs.musicOn = on; }
