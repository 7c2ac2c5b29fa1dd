// Stand-ins for calls into modules that are being written at the same time as the shell. Each does the least
// the shell needs and records what it was told, so the shell's tests can see the call; each goes when its
// module arrives.
#pragma once

#include <array>
#include <atomic>
#include <cstdint>
#include <span>

struct ShellStubsState {
  std::atomic<int32_t> inputActive{1};        // PlayInputSetActive
  std::atomic<uint32_t> flipToGdiCalls{0};    // DDFlipToGDI and DDRestoreAndFlipToGDI
  std::atomic<uint32_t> cdSuspended{0};       // CDSuspend / CDResume
  std::atomic<uint32_t> soundFlushes{0};      // SndEventsFlush
  std::atomic<int32_t> soundEnabled{1};       // SndEnable
  std::atomic<uint32_t> musicOn{0};           // the sound layer's music flag
  std::atomic<uint32_t> cdPlaying{0};         // CDPlay / CDClose
  std::atomic<int32_t> mouseSpeed{320};       // MouseSetSpeed
  std::atomic<uint32_t> writeCombining{0};    // the write-combining switch DDEnableWriteCombining reads
  std::array<uint8_t, 114> keymapValue{};     // what KeyMapLoadStored was given, KeyMapStoredValue gives
  bool keymapDefaults = false;                // KeyMapResetToDefaults was called since the last load
};
extern ShellStubsState ShellStubs;

// Display layer: how the buffers were made (0x100 set: full screen).
extern std::atomic<uint32_t> DDBufferMode;
void DDFlipToGDI();
uint32_t DDRestoreAndFlipToGDI();

// Input devices.
void PlayInputSetActive(int32_t active);

// CD audio.
uint32_t CDSuspend(int32_t flag);
uint32_t CDResume(int32_t flag);
uint32_t CDPlay();
uint32_t CDClose();

// Sound.
void SndEventsFlush();
void SndEnable(int32_t on);
void SndSetMusic(uint32_t on);

// Mouse: every mouse-driven quantity is scaled by this speed.
void MouseSetSpeed(int32_t speed);

// Display layer: whether write combining is wanted.
void DDSetWriteCombiningWanted(uint32_t wanted);

// Key map: the "Keymap" value (u16 count, then the keys) read from and written to the preferences.
void KeyMapResetToDefaults();
void KeyMapLoadStored(std::span<const uint8_t> value);
std::array<uint8_t, 114> KeyMapStoredValue();
