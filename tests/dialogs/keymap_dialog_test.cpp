/*
 * Plays the key remapper dialogs from scripts: each DlgHostExpect queues the steps for the next
 * turn of a dialog number, and DlgRunModal then runs the turns in that order. Dialog 178 lists the
 * actions, 179 edits the key of one, and 180 reports a key used twice. Changes gather in
 * KeyActionTable.edit while the dialogs are open; OK posts GM_KEYMAP_APPLY, and KeyMapApplyEdit
 * makes the edit copy live. The tests stand in for the game thread, so they hand over captured
 * keys and apply the edit themselves.
 */
#include "dialog_fixture.h"

#include "app/game_loop.h"
#include "app/messages.h"
#include "platform/menu_model.h"
#include "support/temp_dir.h"
#include "ui/dlg_keymap.h"


namespace {

constexpr int32_t kActions = 1059, kDefaults = 1053, kKeyField = 1055, kKeyboard = 1060, kMouse2 = 1062;
constexpr int kReplayRate = 2;   // "Increment Replay Rate", key 0x00D
constexpr int kHidden = 47;      // no name, key 0x011
constexpr int kZoomView = 48;    // "Zoom View", mouse button 1

class KeymapDialogTest : public DialogTest {
 protected:
  // The key table, the remapper state, the menu and the listening flag are globals, so each test
  // starts them afresh. The menu item goes in after MenuReset, which would otherwise remove it.
  void SetUp() override {
    DialogTest::SetUp();
    KeyMapInit();
    DlgRemap = DlgRemapState{};
    MenuReset();
    MenuAppendItem(kMenuBar, 40990, "&Faster Replay");
    GameLoop.keyRemapListening = 0;
  }
  // Hidden actions take no row, so an action's number is not its row. The steps call this while
  // the dialog runs and so read the current listIndex.
  static int32_t Row(int action) { return KeyActionTable.actions[static_cast<size_t>(action)].listIndex; }
  // Folds the listening switch into one number, so that order and state compare together: w 1
  // gives 0x10001 and w 0 gives 0x10000. Other messages keep their number and lose their
  // parameters.
  std::vector<uint32_t> Messages() {
    std::vector<uint32_t> out;
    for (const QueueMessage& m : harness.Posted()) out.push_back(m.message == GM_KEYMAP_LISTEN ? 0x10000 + m.w : m.message);
    return out;
  }
};

TEST_F(KeymapDialogTest, ACapturedKeyIsListedHandedOverAndSaved) {
  KeyActionTable.actions[kReplayRate].menuText = "&Faster Replay";
  KeyActionTable.actions[kReplayRate].menuCommand = 40990;
  DlgHostExpect(178, [](DlgWindow* d) {
    int shown = 0;
    for (const KeyActionEntry& a : KeyActionTable.actions) shown += a.nameId != kKeyNameHidden;
    EXPECT_EQ(DlgListCount(d, kActions), shown) << "hidden actions are not listed";
    EXPECT_EQ(DlgListGetText(d, kActions, Row(kReplayRate)), "Increment Replay Rate - " + KeyCodeToText(0x00D));
    DlgInputListClick(d, kActions, Row(kReplayRate), true);
  });
  DlgHostExpect(179, [](DlgWindow* d) {
    EXPECT_TRUE(DlgIsChecked(d, kKeyboard));
    EXPECT_EQ(d->focusId, kKeyField);
    DlgInputType(d, kKeyField, "zzz");
    EXPECT_EQ(DlgGetText(d, kKeyField), KeyCodeToText(0x00D)) << "typing never writes the key field";
    DlgRemapKeyReceived(0x224);
    EXPECT_EQ(DlgGetText(d, kKeyField), KeyCodeToText(0x224));
    DlgInputClick(d, IDOK);
  });
  // 178 needs another script each time a dialog above it closes, because it then takes input
  // again.
  DlgHostExpect(178, [](DlgWindow* d) {
    EXPECT_EQ(DlgListGetText(d, kActions, Row(kReplayRate)), "Increment Replay Rate - " + KeyCodeToText(0x224));
    DlgInputClick(d, IDOK);
  });
  EXPECT_EQ(DlgRunModal(178, DlgRemapperProc, 0), 1);
  EXPECT_EQ(Messages(), (std::vector<uint32_t>{0x10001, 0x10000, GM_KEYMAP_APPLY}))
      << "listening starts with the key field's focus and ends with the dialog";
  EXPECT_EQ(MenuText(40990), "&Faster Replay\t" + KeyCodeToText(0x224));
  // If this key were still taken, it would reach the edit copy and the check for 0x224 after
  // KeyMapApplyEdit would fail.
  DlgRemapKeyReceived(0x225);  // after the dialog: dropped

  // The game thread's answer, then the "Keymap" value written and read back by a new start.
  KeyMapApplyEdit();
  TempDir dir;
  PrefStoreSetPath(dir.path / "preferences");
  PrefKey key;
  ASSERT_EQ(PrefKeyCreate("Software\\Zandrel test", &key), PrefStatus::Ok);
  ASSERT_EQ(KeyMapWritePreference(key), PrefStatus::Ok);
  // Brings back the default keys, so 0x224 can come only from the stored value.
  KeyMapInit();
  EXPECT_EQ(KeyMapReadPreference(key), KeymapRead::Used);
  EXPECT_EQ(KeyOfAction(kReplayRate), 0x224u);
  PrefStoreSetPath({});
}

TEST_F(KeymapDialogTest, ADuplicateIsRefusedNamingEveryActionOnTheKeyEvenAHiddenOne) {
  DlgHostExpect(178, [](DlgWindow* d) { DlgInputListClick(d, kActions, Row(kReplayRate), true); });
  DlgHostExpect(179, [](DlgWindow* d) {
    // Actions 2 and 47 now share a key. The editor accepts this; the duplicate is found at the
    // remapper's OK.
    DlgRemapKeyReceived(KeyActionTable.actions[kHidden].key);
    DlgInputEnter(d);
  });
  DlgHostExpect(178, [](DlgWindow* d) { DlgInputClick(d, IDOK); });
  DlgHostExpect(180, [](DlgWindow* d) {
    EXPECT_EQ(DlgGetText(d, 1057), KeyCodeToText(KeyActionTable.actions[kHidden].key));
    EXPECT_EQ(DlgItem(d, 1058)->items, (std::vector<std::string>{"Increment Replay Rate", "(reserved)"}));
    DlgInputEnter(d);
  });
  DlgHostExpect(178, [](DlgWindow* d) {
    EXPECT_FALSE(d->ended) << "the remapper stays open";
    DlgInputEscape(d);
  });
  EXPECT_EQ(DlgRunModal(178, DlgRemapperProc, 0), 0);
  EXPECT_EQ(KeyOfAction(kReplayRate), 0x00Du) << "cancel drops the edit copy";
}

TEST_F(KeymapDialogTest, MouseButtonsDefaultsAndAnOkWithoutACapture) {
  DlgHostExpect(178, [](DlgWindow* d) { DlgInputListClick(d, kActions, Row(kReplayRate), true); });
  DlgHostExpect(179, [](DlgWindow* d) {
    DlgInputClick(d, kMouse2);
    EXPECT_TRUE(DlgItem(d, kKeyField)->readOnly);
    DlgInputEnter(d);
  });
  DlgHostExpect(178, [](DlgWindow* d) {
    EXPECT_EQ(KeyActionTable.edit[kReplayRate], kKeyMouse2);
    DlgInputListClick(d, kActions, Row(kZoomView), true);
  });
  DlgHostExpect(179, [](DlgWindow* d) {
    EXPECT_TRUE(DlgIsChecked(d, 1061)) << "a mouse key opens on its button";
    DlgInputEnter(d);  // nothing captured: the action keeps its own key
  });
  DlgHostExpect(178, [](DlgWindow* d) {
    EXPECT_EQ(KeyActionTable.edit[kZoomView], kKeyMouse1);
    DlgInputClick(d, kDefaults);
    EXPECT_EQ(DlgListGetText(d, kActions, Row(kReplayRate)), "Increment Replay Rate - " + KeyCodeToText(0x00D));
    DlgInputEscape(d);
  });
  // Three different keys tell the sources apart: 0x021 is live, kKeyMouse2 goes into the edit
  // copy, and 0x00D is the default. Cancel must leave the first.
  KeyActionTable.actions[kReplayRate].key = 0x021;
  EXPECT_EQ(DlgRunModal(178, DlgRemapperProc, 0), 0);
  EXPECT_EQ(KeyOfAction(kReplayRate), 0x021u) << "Defaults then Cancel changes nothing";
}

}  // namespace
