/*
 * Checks the key map: the action table with its defaults, the lookups between key codes and
 * actions, the edit copy, the text for a code and the bytes the map is stored as. The tests write
 * straight into the shared KeyActionTable, so the order of steps counts: the reset before a decode
 * shows that a key really came from the value. A code has the key in its low byte plus 0x100 for
 * Alt, 0x200 for Ctrl and 0x400 for Shift, so Ctrl-S is 0x21F; mouse buttons start at 0x2000.
 */
#include "input_fixture.h"

#include <string>
#include <vector>

namespace {

using KeyMapTest = PlayInputTest;

// A row's position is its action number, so moving a row renumbers those after it. The tests below
// name actions by these numbers, such as 27 for Ctrl-S.
struct ActionRow {
  const char* name;  // empty for hidden actions
  const char* key;   // default key as shown; empty for none
};

// The action table as the player sees it: shown names and default keys.
const ActionRow kExpected[kKeyActionCount] = {
    {"", "Esc"},
    {"", "Ctrl-F4"},
    {"Increment Replay Rate", "="},
    {"Decrement Replay Rate", "-"},
    {"End Action", "Z"},
    {"Toggle Tracking Lines", "T"},
    {"Spot/Remove Balls", "Insert"},
    {"Aim Mode", "A"},
    {"View Mode", "V"},
    {"Move Mode", "M"},
    {"Undo", "U"},
    {"Replay", "R"},
    {"Toggle Table Lines", "L"},
    {"Fine Tune", ","},
    {"Amplify", "."},
    {"Overhead View", "O"},
    {"", "Return"},
    {"Chat", "/"},
    {"Declare Draw", "Ctrl-D"},
    {"", ""},
    {"", "Ctrl-G"},
    {"Kibitz Shot", "Ctrl-K"},
    {"Load Saved Game/Position", "Ctrl-L"},
    {"Miscall", "Ctrl-M"},
    {"", ""},
    {"Quit Match", "Ctrl-Q"},
    {"Resign Game", "Ctrl-R"},
    {"Save Game/Position", "Ctrl-S"},
    {"Change Turn", "Ctrl-T"},
    {"", ""},
    {"Replay Last Video", "Ctrl-V"},
    {"", ""},
    {"Momentary Overhead", "X"},
    {"Momentary User View", "Y"},
    {"Tracking Force", "F"},
    {"English", "E"},
    {"Butt Angle", "B"},
    {"Adjust View Center", "C"},
    {"Move Hand", "H"},
    {"Stroke Stick", "S"},
    {"Tracking Shoot", "Space"},
    {"Chat Scroll Up", "UpArrow"},
    {"Chat Scroll Down", "DownArrow"},
    {"Chat Page Up", "PageUp"},
    {"Chat Page Down", "PageDown"},
    {"Chat Expand", "Ctrl-UpArrow"},
    {"Chat Shrink", "Ctrl-DownArrow"},
    {"", "W"},
    {"Zoom View", "MOUSE1"},
    {"Push Out", "Ctrl-P"},
    {"", "Ctrl-A"},
    {"", "Ctrl-W"},
    {"Call Shot", "Ctrl-C"},
    {"Safety", "Ctrl-["},
    {"Screen Shot", "Print Screen"},
    {"Spot Lowest Ball", "Ctrl-B"},
};

TEST_F(KeyMapTest, DefaultTableShowsEveryActionWithItsNameAndKey) {
  for (int a = 0; a < kKeyActionCount; ++a) {
    const KeyActionEntry& e = KeyActionTable.actions[a];
    SCOPED_TRACE(a);
    EXPECT_EQ(e.name, kExpected[a].name);
    // The hidden mark and the empty name must agree both ways: a named action may not carry the
    // mark.
    EXPECT_EQ(e.nameId == kKeyNameHidden, std::string(kExpected[a].name).empty());
    EXPECT_EQ(KeyCodeToText(e.key), kExpected[a].key);
    EXPECT_EQ(e.defaultKey, e.key);
    // An empty text does not tell which code gave it, so rows 19, 24, 29 and 31 are also tied to
    // kKeyUnassigned.
    if (std::string(kExpected[a].key).empty()) {
      EXPECT_EQ(e.key, kKeyUnassigned);
    }
  }
}

TEST_F(KeyMapTest, SeventeenActionsCarryTheirMenuCommands) {
  const std::vector<std::pair<int, int32_t>> commands = {
      {6, 40025},  {18, 40010}, {20, 40133}, {21, 40024}, {22, 40001}, {23, 40008}, {25, 40006}, {26, 40009},
      {27, 40002}, {28, 40007}, {30, 40118}, {49, 40144}, {50, 40139}, {51, 40140}, {52, 40143}, {53, 40145},
      {55, 40184}};
  // The total covers what the list cannot: if 17 actions hold a command and the 17 listed ones
  // match, no other action has one.
  int withCommand = 0;
  for (int a = 0; a < kKeyActionCount; ++a)
    if (KeyActionTable.actions[a].menuCommand != -1) ++withCommand;
  EXPECT_EQ(withCommand, 17);
  for (const auto& [action, command] : commands) EXPECT_EQ(KeyActionTable.actions[action].menuCommand, command);
}

TEST_F(KeyMapTest, LookupFindsTheLowerActionAndNeverMatchesNoKeyOrUnassigned) {
  EXPECT_EQ(KeyActionOf(0x21F), 27);
  EXPECT_EQ(KeyOfAction(27), 0x21Fu);
  KeyActionTable.actions[40].key = 0x21F;  // a hand-edited duplicate
  EXPECT_EQ(KeyActionOf(0x21F), 27);
  EXPECT_EQ(KeyActionOf(kKeyNoKey), kKeyNoAction);
  EXPECT_EQ(KeyActionOf(kKeyUnassigned), kKeyNoAction);
  // 0x61E is action 50's Ctrl-A with Shift added. Modifiers are part of the compared code, so the
  // extra one makes it match nothing.
  EXPECT_EQ(KeyActionOf(0x21E + 0x400), kKeyNoAction);
  KeyActionTable.actions[3].key = kKeyNoKey;
  EXPECT_EQ(KeyActionOf(kKeyNoKey), kKeyNoAction);  // a key-less frame fires nothing whatever the table holds
}

TEST_F(KeyMapTest, DuplicateSearchIgnoresUnassignedAndReportsTheFirstAction) {
  KeyMapEditLoadCurrent();
  EXPECT_EQ(KeyMapFindDuplicate(), -1);  // four actions share 0xFF
  KeyActionTable.edit[44] = 0x011;       // the hidden action 47's W
  EXPECT_EQ(KeyMapFindDuplicate(), 44);
  // Two pairs now clash, 5 with 10 and 44 with 47. The result is the lower member of the first
  // pair, not the entry edited last.
  KeyActionTable.edit[10] = 0x014;  // T, also action 5
  EXPECT_EQ(KeyMapFindDuplicate(), 5);
}

TEST_F(KeyMapTest, EditCopyAppliesAndDefaultsRestore) {
  KeyMapEditLoadCurrent();
  KeyActionTable.edit[39] = 0x424;  // Shift-J
  KeyMapApplyEdit();
  EXPECT_EQ(KeyActionOf(0x424), 39);
  // Plain S is free once the stroke has moved away; action 27 does not answer, since its Ctrl-S is
  // a different code.
  EXPECT_EQ(KeyActionOf(0x01F), kKeyNoAction);
  KeyMapEditLoadDefaults();
  EXPECT_EQ(KeyActionTable.edit[39], 0x01Fu);
  EXPECT_EQ(KeyOfAction(39), 0x424u);  // the current map is untouched until applied
  KeyMapResetToDefaults();
  EXPECT_EQ(KeyOfAction(39), 0x01Fu);
}

TEST_F(KeyMapTest, KeyTexts) {
  // Prefixes come in the order Alt, Ctrl, Shft. A modifier without a key keeps its prefix (0x200),
  // and a key without a name shows its number in hex (0x54).
  const std::vector<std::pair<KeyCode, std::string>> cases = {
      {0x21F, "Ctrl-S"},          {0x71F, "Alt-Ctrl-Shft-S"}, {0x23E, "Ctrl-F4"}, {0x2C8, "Ctrl-UpArrow"},
      {0x2000, "MOUSE1"},         {0x3000, "MOUSE2"},         {0x4000, "MOUSE3"}, {0xB7, "Print Screen"},
      {0x2B, "\\"},               {0x9C, "KPEnter"},          {0x144, "Alt-F10"}, {0x200, "Ctrl-"},
      {0x54, "Key 54"},           {0xFF, ""},
  };
  for (const auto& [key, text] : cases) EXPECT_EQ(KeyCodeToText(key), text) << std::hex << key;
}

TEST_F(KeyMapTest, KeymapValueRoundTrip) {
  KeyActionTable.actions[39].key = 0x424;
  KeyActionTable.actions[48].key = kKeyMouse3;
  KeyActionTable.actions[2].key = kKeyUnassigned;
  const auto value = KeyMapEncode();
  // The value starts with the action count, low byte first, then two bytes per action in the same
  // order. Action 39 is therefore at bytes 80 and 81, and the whole takes 2 + 2 * 56 = 114 bytes.
  EXPECT_EQ(value[0], 56);
  EXPECT_EQ(value[1], 0);
  EXPECT_EQ(value[2 + 2 * 39], 0x24);
  EXPECT_EQ(value[3 + 2 * 39], 0x04);
  KeyMapResetToDefaults();
  EXPECT_TRUE(KeyMapDecode(value));
  EXPECT_EQ(KeyOfAction(39), 0x424u);
  EXPECT_EQ(KeyOfAction(48), kKeyMouse3);
  EXPECT_EQ(KeyOfAction(2), kKeyUnassigned);
}

// A stored value with every key moved away from its default, then damaged.
std::vector<uint8_t> MovedValue() {
  // No default uses Shift, so 0x401 to 0x438 differ from the defaults and from each other. Adding
  // 1 keeps action 0 from getting a modifier with no key.
  for (int a = 0; a < kKeyActionCount; ++a) KeyActionTable.actions[a].key = 0x400 | (a + 1);
  const auto value = KeyMapEncode();
  KeyMapResetToDefaults();
  return {value.begin(), value.end()};
}

TEST_F(KeyMapTest, DamagedKeymapValuesFallBackToDefaultsForWhatTheyCannotUse) {
  struct Case {
    const char* what;
    void (*damage)(std::vector<uint8_t>&);
    int movedKeys;  // actions taking their key from the value; the rest keep the default
  };
  // Action a sits at bytes 2 + 2a and 3 + 2a. A wrong count rejects the whole value, while a bad
  // code costs just its own action. The cut value has 43 bytes, so action 20 has half a key and is
  // not taken.
  const Case cases[] = {
      {"empty", [](std::vector<uint8_t>& v) { v.clear(); }, 0},
      {"one byte", [](std::vector<uint8_t>& v) { v.resize(1); }, 0},
      {"count 55", [](std::vector<uint8_t>& v) { v[0] = 55; }, 0},
      {"count 56 in the high byte", [](std::vector<uint8_t>& v) { v[1] = 1; }, 0},
      {"cut after 20 keys and a half", [](std::vector<uint8_t>& v) { v.resize(2 + 2 * 20 + 1); }, 20},
      {"longer than 114 bytes", [](std::vector<uint8_t>& v) { v.resize(200, 0xAB); }, 56},
      {"action 3 holds no key", [](std::vector<uint8_t>& v) { v[2 + 6] = v[3 + 6] = 0; }, 55},
      {"action 4 holds an unknown code",
       [](std::vector<uint8_t>& v) {
         v[2 + 8] = 0x34;
         v[3 + 8] = 0x12;
       },
       55},
      {"action 5 holds a mouse code with Alt", [](std::vector<uint8_t>& v) { v[3 + 10] = 0x21; }, 55},
      {"action 6 holds an unassigned code with Ctrl",
       [](std::vector<uint8_t>& v) {
         // Makes 0x2FF. The unassigned code is accepted only without modifiers, as the round trip
         // above shows for plain 0xFF.
         v[2 + 12] = 0xFF;
         v[3 + 12] = 0x02;
       },
       55},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::vector<uint8_t> value = MovedValue();
    c.damage(value);
    // False means damaged, not unused: the overlong value also returns false although its 56 keys
    // are taken.
    EXPECT_FALSE(KeyMapDecode(value));
    int moved = 0;
    for (int a = 0; a < kKeyActionCount; ++a) {
      const KeyCode key = KeyOfAction(a);
      if (key == (0x400u | (a + 1))) {
        ++moved;
      } else {
        EXPECT_EQ(key, KeyActionTable.actions[a].defaultKey) << a;
      }
    }
    EXPECT_EQ(moved, c.movedKeys);
  }
}

}  // namespace
