// The key map: which key code fires each of the 56 key actions, its texts, the remapper's edit copy and the
// "Keymap" preference value.
#pragma once

#include "platform/pref_store.h"

#include <array>
#include <cstdint>
#include <span>
#include <string>

// Low byte: a keyboard scan code; 0x100 Alt, 0x200 Ctrl, 0x400 Shift added for held modifiers; 0x2000, 0x3000,
// 0x4000 mouse buttons 1 to 3; 0xFF unassigned; 0 no key this frame.
using KeyCode = uint32_t;
inline constexpr KeyCode kKeyNoKey = 0;
inline constexpr KeyCode kKeyUnassigned = 0xFF;
inline constexpr KeyCode kKeyAlt = 0x100;
inline constexpr KeyCode kKeyCtrl = 0x200;
inline constexpr KeyCode kKeyShift = 0x400;
inline constexpr KeyCode kKeyMouse1 = 0x2000;
inline constexpr KeyCode kKeyMouse2 = 0x3000;
inline constexpr KeyCode kKeyMouse3 = 0x4000;

inline constexpr int kKeyActionCount = 56;
inline constexpr int kKeyNoAction = 56;
inline constexpr uint32_t kKeyNameHidden = 4096;  // name id of an action the remapper does not list
inline constexpr size_t kKeymapValueSize = 114;

struct KeyActionEntry {
  std::string name;      // the shown name; empty for hidden actions
  std::string menuText;  // the menu item's own text, filled by the menu set-up
  KeyCode key = 0;
  KeyCode defaultKey = 0;
  uint32_t nameId = 0;
  int32_t listIndex = 0;    // the remapper's list position
  int32_t menuCommand = -1;  // menu command whose item shows the key; -1 none
  uintptr_t menu = 0;        // the popup holding that item, set by the menu set-up
};

struct KeyMapState {
  std::array<KeyActionEntry, kKeyActionCount> actions{};
  std::array<KeyCode, kKeyActionCount> edit{};  // the remapper's copy while it is open
};
extern KeyMapState KeyActionTable;

void KeyMapInit();
void KeyMapFree();
// The first action bound to key; kKeyNoAction for none, for no key and for the unassigned code.
int KeyActionOf(KeyCode key);
KeyCode KeyOfAction(int action);
void KeyMapResetToDefaults();
void KeyMapEditLoadDefaults();
void KeyMapEditLoadCurrent();
// The first action of the edit copy sharing its assigned key with another; -1 when none.
int KeyMapFindDuplicate();
// The current keys := the edit copy (the game thread's answer to the remapper's OK).
void KeyMapApplyEdit();
std::string KeyCodeToText(KeyCode key);

// A code a key map may hold: an assigned scan code with modifiers, a modifier alone, a mouse button, unassigned.
bool KeyCodeStorable(KeyCode key);
// The "Keymap" value: u16 56, then each action's key as u16, little-endian.
std::array<uint8_t, kKeymapValueSize> KeyMapEncode();
// Takes the keys from a stored value. A count other than 56 resets every key; a key the value lacks or cannot
// hold keeps its default. Returns true when every key came from the value.
bool KeyMapDecode(std::span<const uint8_t> value);

// The "Keymap" value of an open preferences key.
enum class KeymapRead : uint8_t {
  Used,       // every key came from the value
  Damaged,    // the value was used where it could be; the other keys have their defaults
  Missing,    // no value: the keys are unchanged
  WrongType,  // not binary: the keys are unchanged (the preferences reader restores every default)
};
KeymapRead KeyMapReadPreference(const PrefKey& key);
PrefStatus KeyMapWritePreference(const PrefKey& key);
