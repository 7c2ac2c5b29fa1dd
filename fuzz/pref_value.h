// For the harnesses of one preference value: a store holding every value the game writes, that one value then
// replaced by the input, and the preferences read as at start-up.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

#include "app/prefs.h"
#include "app/shell.h"
#include "platform/pref_store.h"
#include "play/camera.h"
#include "play/keymap.h"

#include "fuzz_files.h"

// 1 from PrefRead when the store took the value; the store lives in memory after the first call.
inline uint32_t FuzzReadPreferencesWith(const char* name, std::span<const uint8_t> value) {
  static const bool once = [] {
    AppShellReset();
    KeyMapInit();
    PrefStoreSetPath(std::filesystem::path(FuzzFolder()) / "preferences");
    PrefSetDefaults();
    PrefKey key;
    return PrefKeyCreate(kPrefRegistryKey, &key) == PrefStatus::Ok &&
           PrefSetDword(key, "Installed", 1) == PrefStatus::Ok && PrefWrite() == 1;
  }();
  if (!once) __builtin_trap();
  Cam.userView = CamBuiltInUserView();
  Cam.adversaryView = CamBuiltInAdversaryView();
  KeyMapResetToDefaults();
  PrefKey key;
  if (PrefKeyOpen(kPrefRegistryKey, &key) != PrefStatus::Ok || PrefSetBinary(key, name, value) != PrefStatus::Ok)
    __builtin_trap();
  return PrefRead();
}
