// Stand-ins for calls into modules written at the same time as the shell, declared as those modules declare
// them, so that each goes (with its field below) when its module is linked in. Each does the least the shell
// needs and records what it was told, so the shell's tests can see the call.
#pragma once

#include "platform/pref_store.h"

#include <array>
#include <atomic>
#include <cstdint>

struct ShellStubsState {
  std::atomic<int32_t> inputActive{1};        // PlayInputSetActive
  std::atomic<uint32_t> flipToGdiCalls{0};    // DDFlipToGDI and DDRestoreAndFlipToGDI
  std::atomic<uint32_t> cdSuspended{0};       // CDSuspend / CDResume
  std::atomic<uint32_t> cdPlaying{0};         // CDPlay / CDClose
  std::atomic<uint32_t> soundFlushes{0};      // SndEventsFlush
  std::atomic<int32_t> soundEnabled{1};       // SndEnable
  std::atomic<uint32_t> musicOn{0};           // SndSetMusic
  std::atomic<uint32_t> mouseSensitivity{4};  // MouseSetSensitivity
  std::array<uint8_t, 114> keymapValue{};     // the "Keymap" value the key map holds
  bool keymapDefaults = false;                // the keys were reset to their defaults
};
extern ShellStubsState ShellStubs;

// Display layer: how the buffers were made (0x100: a full-screen flip chain), the GDI surface, the mode asked
// for, the write-combining switch and the renderer's flags.
inline constexpr uint32_t kDDBufferFlipChain = 0x100;
extern uint32_t DDBufferMode;
void DDFlipToGDI();
int DDRestoreAndFlipToGDI();
struct GfxMode {
  uint32_t width = 640, height = 480, bitsPerPixel = 8, refreshHz = 0;
};
struct GfxState {
  GfxMode mode;  // the mode asked for
};
extern GfxState Gfx;
struct WCDriverState {
  uint32_t loaded = 0;
  uint32_t preference = 0;  // the "Pentium Pro/II Optimization" switch, copied from the options
};
extern WCDriverState WCDriver;
struct DrvFlagsRecord {
  uint8_t no3DHardware = 0;
};
extern DrvFlagsRecord DrvFlags;

// CD audio. reason: 1 the game is halted.
uint32_t CDPlay();
uint32_t CDClose();
uint32_t CDSuspend(uint32_t reason);
uint32_t CDResume(uint32_t reason);

// Input devices, mouse and key map.
void PlayInputSetActive(int on);
void MouseSetSensitivity(uint32_t sensitivity);
enum class KeymapRead : uint8_t { Used, Damaged, Missing, WrongType };
void KeyMapResetToDefaults();
KeymapRead KeyMapReadPreference(const PrefKey& key);
PrefStatus KeyMapWritePreference(const PrefKey& key);

// Sound.
void SndEventsFlush();
void SndEnable(int on);
void SndSetMusic(uint32_t on);
