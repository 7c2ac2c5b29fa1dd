/*
 * Keeps the table that ties key codes to actions and converts it to and from display text and the
 * stored "Keymap" value. KeyMapInit must run first, since it fills the defaults that resetting and
 * decoding fall back on. The remapper works on a separate edit copy: it is loaded from the
 * defaults or the current keys, searched for duplicates and copied back by KeyMapApplyEdit, so the
 * keys in use do not change until then.
 */
#include "play/keymap.h"

#include "resources/string_table.h"

#include <algorithm>
#include <cstdio>
#include <vector>

KeyMapState KeyActionTable;

namespace {

constexpr uint32_t H = kKeyNameHidden;

struct ActionDefault {
  KeyCode key;
  uint32_t nameId;
};

// In action order.
constexpr std::array<ActionDefault, kKeyActionCount> kDefaults = {{
    {0x001, H},      {0x23E, H},      {0x00D, 40012},  {0x00C, 40013},  {0x02C, 40014},  {0x014, 40015},
    {0x0D2, 40016},  {0x01E, 40017},  {0x02F, 40018},  {0x032, 40019},  {0x016, 40020},  {0x013, 40021},
    {0x026, 40022},  {0x033, 40023},  {0x034, 40024},  {0x018, 40025},  {0x01C, H},      {0x035, 40026},
    {0x220, 40027},  {0x0FF, H},      {0x222, H},      {0x225, 40028},  {0x226, 40029},  {0x232, 40030},
    {0x0FF, H},      {0x210, 40031},  {0x213, 40032},  {0x21F, 40033},  {0x214, 40034},  {0x0FF, H},
    {0x22F, 40035},  {0x0FF, H},      {0x02D, 40037},  {0x015, 58162},  {0x021, 40038},  {0x012, 40039},
    {0x030, 40040},  {0x02E, 40041},  {0x023, 40042},  {0x01F, 40043},  {0x039, 40036},  {0x0C8, 40045},
    {0x0D0, 40046},  {0x0C9, 40047},  {0x0D1, 40048},  {0x2C8, 40049},  {0x2D0, 40050},  {0x011, H},
    {0x2000, 40044}, {0x219, 58119},  {0x21E, H},      {0x211, H},      {0x22E, 40197},  {0x21A, 58120},
    {0x0B7, 58127},  {0x230, 58181},
}};

// Pairs of action number and menu command. Actions not listed keep menuCommand at -1, among them
// exit and demo, which do post commands when their keys are pressed.
constexpr std::pair<int, int32_t> kMenuCommands[] = {
    {6, 40025},  {18, 40010}, {20, 40133}, {21, 40024}, {22, 40001}, {23, 40008}, {25, 40006}, {26, 40009},
    {27, 40002}, {28, 40007}, {30, 40118}, {49, 40144}, {50, 40139}, {51, 40140}, {52, 40143}, {53, 40145},
    {55, 40184},
};

// The scan codes with names, in the order of their string ids from 40052.
constexpr uint32_t kFirstScanNameId = 40052;
// The position is the string offset: 0x57 stands at index 83 and so uses string 40135. Inserting
// or removing a code shifts the names after it, and the 120 entries end at 40171, directly below
// the mouse names.
constexpr uint8_t kNamedScanCodes[] = {
    0x01, 0x02, 0x03, 0x04, 0x05, 0x06, 0x07, 0x08, 0x09, 0x0A, 0x0B, 0x0C, 0x0D, 0x0E, 0x0F, 0x10, 0x11, 0x12,
    0x13, 0x14, 0x15, 0x16, 0x17, 0x18, 0x19, 0x1A, 0x1B, 0x1C, 0x1D, 0x1E, 0x1F, 0x20, 0x21, 0x22, 0x23, 0x24,
    0x25, 0x26, 0x27, 0x28, 0x29, 0x2A, 0x2B, 0x2C, 0x2D, 0x2E, 0x2F, 0x30, 0x31, 0x32, 0x33, 0x34, 0x35, 0x36,
    0x37, 0x38, 0x39, 0x3A, 0x3B, 0x3C, 0x3D, 0x3E, 0x3F, 0x40, 0x41, 0x42, 0x43, 0x44, 0x45, 0x46, 0x47, 0x48,
    0x49, 0x4A, 0x4B, 0x4C, 0x4D, 0x4E, 0x4F, 0x50, 0x51, 0x52, 0x53, 0x57, 0x58, 0x64, 0x65, 0x66, 0x70, 0x79,
    0x7B, 0x7D, 0x8D, 0x90, 0x91, 0x92, 0x93, 0x94, 0x95, 0x96, 0x97, 0x9C, 0x9D, 0xB3, 0xB5, 0xB7, 0xB8, 0xC7,
    0xC8, 0xC9, 0xCB, 0xCD, 0xCF, 0xD0, 0xD1, 0xD2, 0xD3, 0xDB, 0xDC, 0xDD};
static_assert(sizeof(kNamedScanCodes) == 120);

constexpr uint32_t kMouseNameId = 40172;  // MOUSE1 to MOUSE3
constexpr uint32_t kAltNameId = 40175;
constexpr uint32_t kCtrlNameId = 40176;
constexpr uint32_t kShiftNameId = 40177;

bool IsMouseCode(KeyCode key) { return key == kKeyMouse1 || key == kKeyMouse2 || key == kKeyMouse3; }

std::string ScanCodeName(uint8_t scan) {
  const auto* end = std::end(kNamedScanCodes);
  const auto* it = std::find(std::begin(kNamedScanCodes), end, scan);
  if (it != end) {
    const auto index = static_cast<uint32_t>(it - std::begin(kNamedScanCodes));
    return std::string(ResLoadString(kFirstScanNameId + index));
  }
  // Codes without a string get a hexadecimal name, so 0x54 reads "Key 54"; no key and unassigned
  // give empty text.
  if (scan == 0 || scan == kKeyUnassigned) return {};
  char text[16];
  std::snprintf(text, sizeof text, "Key %02X", scan);
  return text;
}

}  // namespace

void KeyMapInit() {
  for (int a = 0; a < kKeyActionCount; ++a) {
    KeyActionEntry& e = KeyActionTable.actions[a];
    // Clears the whole entry, including the menu text and popup handle, so the menu set-up has to
    // come after this call.
    e = {};
    e.key = kDefaults[a].key;
    e.defaultKey = e.key;
    e.nameId = kDefaults[a].nameId;
    if (e.nameId != kKeyNameHidden) e.name = std::string(ResLoadString(e.nameId));
  }
  for (const auto& [action, command] : kMenuCommands) KeyActionTable.actions[action].menuCommand = command;
}

// Releases the texts only; keys and defaults stay usable for lookups.
void KeyMapFree() {
  for (KeyActionEntry& e : KeyActionTable.actions) {
    e.name.clear();
    e.menuText.clear();
  }
}

// The whole code must match, modifiers included: by default 0x02E finds action 37 and 0x22E action
// 52. If two actions share a key, the lower number wins and the other cannot be fired.
int KeyActionOf(KeyCode key) {
  if (key == kKeyNoKey || key == kKeyUnassigned) return kKeyNoAction;
  for (int a = 0; a < kKeyActionCount; ++a)
    if (KeyActionTable.actions[a].key == key) return a;
  return kKeyNoAction;
}

// There is no range check: action must be 0 to 55, so the kKeyNoAction result of KeyActionOf must
// not be passed on.
KeyCode KeyOfAction(int action) { return KeyActionTable.actions[action].key; }

void KeyMapResetToDefaults() {
  for (KeyActionEntry& e : KeyActionTable.actions) e.key = e.defaultKey;
}

void KeyMapEditLoadDefaults() {
  for (int a = 0; a < kKeyActionCount; ++a) KeyActionTable.edit[a] = KeyActionTable.actions[a].defaultKey;
}

void KeyMapEditLoadCurrent() {
  for (int a = 0; a < kKeyActionCount; ++a) KeyActionTable.edit[a] = KeyActionTable.actions[a].key;
}

int KeyMapFindDuplicate() {
  const auto& edit = KeyActionTable.edit;
  for (int a = 0; a < kKeyActionCount; ++a) {
    // Any number of actions may be unassigned without counting as duplicates.
    if (edit[a] == kKeyUnassigned) continue;
    for (int b = 0; b < kKeyActionCount; ++b)
      if (b != a && edit[b] == edit[a]) return a;
  }
  return -1;
}

// Copies without checking, so KeyMapFindDuplicate has to be asked beforehand if shared keys are to
// be refused.
void KeyMapApplyEdit() {
  for (int a = 0; a < kKeyActionCount; ++a) KeyActionTable.actions[a].key = KeyActionTable.edit[a];
}

std::string KeyCodeToText(KeyCode key) {
  // Mouse codes go first because they carry no modifier bits and a zero low byte, which would come
  // out below as empty text. 0x3000 gives 40172 + 3 - 2 = 40173.
  if (IsMouseCode(key)) return std::string(ResLoadString(kMouseNameId + (key >> 12) - 2));
  std::string text;
  if (key & kKeyAlt) text.append(ResLoadString(kAltNameId)).append("-");
  if (key & kKeyCtrl) text.append(ResLoadString(kCtrlNameId)).append("-");
  if (key & kKeyShift) text.append(ResLoadString(kShiftNameId)).append("-");
  return text + ScanCodeName(static_cast<uint8_t>(key & 0xFF));
}

bool KeyCodeStorable(KeyCode key) {
  if (key == kKeyUnassigned || IsMouseCode(key)) return true;
  const KeyCode modifiers = kKeyAlt | kKeyCtrl | kKeyShift;
  // Bits outside the modifiers and the low byte are refused, so 0x2100, a mouse button with Alt,
  // fails. So does 0x1FF, the unassigned code with a modifier, while 0x200 alone passes.
  return key != kKeyNoKey && (key & ~(modifiers | 0xFF)) == 0 && (key & 0xFF) != kKeyUnassigned;
}

std::array<uint8_t, kKeymapValueSize> KeyMapEncode() {
  std::array<uint8_t, kKeymapValueSize> value{};
  value[0] = kKeyActionCount;
  value[1] = 0;
  // Two bytes per action after the two-byte count make 2 + 2 * 56 = 114. Action 52 with key 0x22E
  // is stored at offsets 106 and 107 as 2E 02.
  for (int a = 0; a < kKeyActionCount; ++a) {
    const KeyCode key = KeyActionTable.actions[a].key;
    value[2 + 2 * a] = static_cast<uint8_t>(key & 0xFF);
    value[3 + 2 * a] = static_cast<uint8_t>((key >> 8) & 0xFF);
  }
  return value;
}

bool KeyMapDecode(std::span<const uint8_t> value) {
  const auto u16At = [&](size_t offset) { return static_cast<uint32_t>(value[offset] | (value[offset + 1] << 8)); };
  // The size is tested first because u16At reads two bytes without a check of its own.
  if (value.size() < 2 || u16At(0) != kKeyActionCount) {
    KeyMapResetToDefaults();
    return false;
  }
  bool whole = true;
  for (int a = 0; a < kKeyActionCount; ++a) {
    KeyActionEntry& e = KeyActionTable.actions[a];
    const size_t offset = 2 + 2 * static_cast<size_t>(a);
    // A short value still serves the keys it holds: 100 bytes cover actions 0 to 48, and 49 to 55
    // get their defaults.
    const bool present = offset + 2 <= value.size();
    const KeyCode key = present ? u16At(offset) : kKeyNoKey;
    const bool usable = present && KeyCodeStorable(key);
    e.key = usable ? key : e.defaultKey;
    whole = whole && usable;
  }
  // A value longer than 114 bytes has all its keys used, yet is reported as not whole.
  return whole && value.size() == kKeymapValueSize;
}

KeymapRead KeyMapReadPreference(const PrefKey& key) {
  PrefType type{};
  size_t size = 0;
  // The first query passes an empty buffer just to learn type and size, so BufferTooSmall is an
  // expected answer here. The keys are not touched until the second query has succeeded.
  const PrefStatus probe = PrefQuery(key, "Keymap", &type, {}, &size);
  if (probe != PrefStatus::Ok && probe != PrefStatus::BufferTooSmall) return KeymapRead::Missing;
  if (type != PrefType::Binary) return KeymapRead::WrongType;
  std::vector<uint8_t> value(size);
  if (PrefQuery(key, "Keymap", &type, value, &size) != PrefStatus::Ok) return KeymapRead::Missing;
  return KeyMapDecode(value) ? KeymapRead::Used : KeymapRead::Damaged;
}

PrefStatus KeyMapWritePreference(const PrefKey& key) { return PrefSetBinary(key, "Keymap", KeyMapEncode()); }
