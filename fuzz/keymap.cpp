// The "Keymap" preference value is outside input: whatever it holds, every action must end with a key the game
// can store, name and look up, and a value taken whole must be the one the game would write.
#include <algorithm>
#include <cstddef>
#include <cstdint>

#include "pref_value.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::span<const uint8_t> value(data, size);
  if (FuzzReadPreferencesWith("Keymap", value) != 1) __builtin_trap();
  PrefKey key;
  PrefKeyOpen(kPrefRegistryKey, &key);
  const bool whole = KeyMapReadPreference(key) == KeymapRead::Used;
  const auto written = KeyMapEncode();
  if (whole && !std::equal(written.begin(), written.end(), value.begin(), value.end())) __builtin_trap();
  for (int action = 0; action < kKeyActionCount; ++action) {
    const KeyCode code = KeyOfAction(action);
    if (!KeyCodeStorable(code) || (code != kKeyUnassigned && KeyCodeToText(code).empty())) __builtin_trap();
    const int bound = KeyActionOf(code);
    if (bound < 0 || bound > kKeyNoAction || (code != kKeyUnassigned && bound > action)) __builtin_trap();
  }
  KeyMapEditLoadCurrent();
  const int duplicate = KeyMapFindDuplicate();
  if (duplicate < -1 || duplicate >= kKeyActionCount) __builtin_trap();
  KeyMapApplyEdit();
  return 0;
}
