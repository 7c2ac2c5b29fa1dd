/*
 * Lets the user change the keys of the listed actions, working on the edit column of
 * KeyActionTable until OK. DlgRemapperProc loads and lists that column, opens the one-key dialog
 * on a double click and rewrites the changed row. Confirm refuses duplicates, then updates the
 * menu texts and asks the game thread to apply the keys. Captured keys arrive through
 * DlgRemapKeyReceived, which finds the open one-key dialog in the shared DlgRemap.
 */
#include "ui/dlg_keymap.h"

#include "app/game_loop.h"
#include "app/messages.h"
#include "app/shell.h"
#include "physics/trace.h"
#include "platform/menu_model.h"
#include "ui/dlg_framework.h"

#include <string>

DlgRemapState DlgRemap;

namespace {

constexpr int32_t kActions = 1059, kDefaults = 1053;
constexpr int32_t kLabel = 1056, kKeyField = 1055, kKeyboard = 1060;
constexpr int32_t kMouseButtons[] = {1061, 1062, 1063};
constexpr KeyCode kMouseKeys[] = {kKeyMouse1, kKeyMouse2, kKeyMouse3};
constexpr int32_t kErrorKey = 1057, kErrorList = 1058;

bool Shown(const KeyActionEntry& a) { return a.nameId != kKeyNameHidden && !a.name.empty(); }

// Hidden actions have no name to show; their keys still count.
std::string NameOf(int action) {
  const KeyActionEntry& a = KeyActionTable.actions[static_cast<size_t>(action)];
  return Shown(a) ? a.name : "(reserved)";
}

std::string Line(int action) {
  return NameOf(action) + " - " + KeyCodeToText(KeyActionTable.edit[static_cast<size_t>(action)]);
}

void RewriteLine(DlgWindow* dialog, int action) {
  // Inserting at the row just deleted keeps the other actions' listIndex right. The selected line
  // itself is replaced, so the double-click path selects the row again.
  const int32_t at = KeyActionTable.actions[static_cast<size_t>(action)].listIndex;
  DlgListDelete(dialog, kActions, at);
  DlgListInsert(dialog, kActions, at, Line(action));
}

void Listen(bool on) {
  AppPostGameMessage(GM_KEYMAP_LISTEN, on ? 1 : 0, 0);
  GameLoop.keyRemapListening = on ? 1 : 0;
}

// The key field is a capture field: typing never reaches it, only the keys shown here.
void ShowKey(DlgWindow* dialog, KeyCode key) { DlgSetText(dialog, kKeyField, KeyCodeToText(key)); }

void Confirm(DlgWindow* dialog) {
  // The result is an action index, or -1 for none. The error dialog gets it as its parameter and
  // looks up the shared key from it, while the remapper stays open so the clash can be resolved.
  const int duplicate = KeyMapFindDuplicate();
  if (duplicate != -1) {
    DlgRunModal(180, DlgKeyMapErrorProc, duplicate);
    return;
  }
  DlgEndRedraw(dialog, 1);
  for (int i = 0; i < kKeyActionCount; ++i) {
    const KeyActionEntry& a = KeyActionTable.actions[static_cast<size_t>(i)];
    // A negative command means the action has no menu item. The tab puts the key in the menu's
    // shortcut column.
    if (a.menuCommand >= 0)
      MenuSetText(static_cast<uint32_t>(a.menuCommand),
                  a.menuText + "\t" + KeyCodeToText(KeyActionTable.edit[static_cast<size_t>(i)]));
  }
  AppShell.host.drawMenuBar();
  AppPostGameMessage(GM_KEYMAP_APPLY, 0, 0);
}

}  // namespace

intptr_t DlgRemapperProc(DlgWindow* dialog, uint32_t message, uintptr_t w, intptr_t) {
  if (message == WM_INITDIALOG) {
    KeyMapEditLoadCurrent();
    for (int i = 0; i < kKeyActionCount; ++i) {
      KeyActionEntry& a = KeyActionTable.actions[static_cast<size_t>(i)];
      if (!Shown(a)) continue;
      // Taken before the add, the count is the new line's row. Hidden actions take no row, so row
      // and action index can differ: with only action 0 hidden, action 1 is on row 0.
      a.listIndex = DlgListCount(dialog, kActions);
      DlgListAdd(dialog, kActions, Line(i));
    }
    AppCenterDialog(dialog, 0, 0);
    return 1;
  }
  if (message != WM_COMMAND) return 0;
  const int32_t id = DlgCommandId(w);
  if (id == kActions && DlgCommandCode(w) == LBN_DBLCLK) {
    const int32_t row = DlgListGetSel(dialog, kActions);
    for (int i = 0; i < kKeyActionCount; ++i) {
      const KeyActionEntry& a = KeyActionTable.actions[static_cast<size_t>(i)];
      if (!Shown(a) || a.listIndex != row) continue;
      DlgRunModal(179, DlgModifyKeyMapProc, i);
      RewriteLine(dialog, i);
      DlgListSetSel(dialog, kActions, row);
      break;
    }
  } else if (id == kDefaults) {
    // Changes the edit column only; after a cancel the next opening loads the current keys over
    // it.
    KeyMapEditLoadDefaults();
    for (int i = 0; i < kKeyActionCount; ++i)
      if (Shown(KeyActionTable.actions[static_cast<size_t>(i)])) RewriteLine(dialog, i);
  } else if (id == IDOK) {
    Confirm(dialog);
  } else if (id == IDCANCEL) {
    DlgEndRedraw(dialog, 0);
  }
  return 0;
}

intptr_t DlgModifyKeyMapProc(DlgWindow* dialog, uint32_t message, uintptr_t w, intptr_t l) {
  DlgRemapState& r = DlgRemap;
  if (message == WM_INITDIALOG) {
    r.action = static_cast<int>(l);
    const KeyCode key = KeyActionTable.edit[static_cast<size_t>(r.action)];
    // Each opening starts from the action's own key, so an OK without a capture keeps it.
    r.pending = key;
    DlgSetText(dialog, kLabel, Line(r.action));
    AppCenterDialog(dialog, 0, 0);
    r.captureWindow = dialog;
    DlgSetReadOnly(dialog, kKeyField, true);
    // A mouse button as the current key checks its radio button and leaves the key field
    // read-only; other keys go on to keyboard mode.
    for (size_t i = 0; i < 3; ++i)
      if (key == kMouseKeys[i]) {
        r.keyboardMode = false;
        DlgCheck(dialog, kMouseButtons[i], true);
        return 1;
      }
    DlgCheck(dialog, kKeyboard, true);
    ShowKey(dialog, key);
    DlgSetReadOnly(dialog, kKeyField, false);
    // Must be set before the focus moves, because EN_SETFOCUS starts listening only in keyboard
    // mode.
    r.keyboardMode = true;
    DlgSetFocus(dialog, kKeyField);
    return 0;
  }
  if (message == WM_USER_REMAP_KEY) {
    // Held in pending until OK, so a cancelled capture leaves the edit column alone.
    r.pending = static_cast<KeyCode>(l);
    DebugTrace(1, "Remapper:  Received user keystroke, %d", static_cast<int>(r.pending));
    ShowKey(dialog, r.pending);
    return 0;
  }
  if (message == WM_DESTROY) {
    // The key field goes with the dialog: the game thread stops listening.
    if (dialog->focusId == kKeyField && r.keyboardMode) Listen(false);
    // From here on DlgRemapKeyReceived drops keys that arrive late.
    r.captureWindow = nullptr;
    return 0;
  }
  if (message != WM_COMMAND) return 0;
  const int32_t id = DlgCommandId(w);
  const uint16_t code = DlgCommandCode(w);
  if (id == kKeyField) {
    if (code == EN_SETFOCUS && r.keyboardMode) Listen(true);
    else if (code == EN_KILLFOCUS) Listen(false);
  } else if (id == kKeyboard) {
    DlgSetReadOnly(dialog, kKeyField, false);
    r.keyboardMode = true;
    DlgSetFocus(dialog, kKeyField);
  } else if (id == IDOK || id == IDCANCEL) {
    GameLoop.keyRemapListening = 0;
    // A clash is accepted here and looked for only at the remapper's own OK, so two actions can
    // swap keys one after the other.
    if (id == IDOK) KeyActionTable.edit[static_cast<size_t>(r.action)] = r.pending;
    DlgEndRedraw(dialog, id == IDOK ? 1 : 0);
  } else {
    for (size_t i = 0; i < 3; ++i)
      if (id == kMouseButtons[i]) {
        DlgSetReadOnly(dialog, kKeyField, true);
        r.pending = kMouseKeys[i];
        r.keyboardMode = false;
      }
  }
  return 0;
}

intptr_t DlgKeyMapErrorProc(DlgWindow* dialog, uint32_t message, uintptr_t w, intptr_t l) {
  if (message == WM_INITDIALOG) {
    const KeyCode key = KeyActionTable.edit[static_cast<size_t>(l)];
    DlgSetText(dialog, kErrorKey, KeyCodeToText(key));
    // Lists each action on the shared key, hidden ones as "(reserved)", so the user sees the whole
    // clash.
    for (int i = 0; i < kKeyActionCount; ++i)
      if (KeyActionTable.edit[static_cast<size_t>(i)] == key) DlgListAdd(dialog, kErrorList, NameOf(i));
    AppCenterDialog(dialog, 0, 0);
    return 1;
  }
  if (message == WM_COMMAND && (DlgCommandId(w) == IDOK || DlgCommandId(w) == IDCANCEL)) DlgEndRedraw(dialog, 1);
  return 0;
}

// The key goes to the dialog as a message, so pending and the shown text change together. With no
// capture dialog open it is dropped.
void DlgRemapKeyReceived(KeyCode key) {
  if (DlgRemap.captureWindow != nullptr) DlgSend(DlgRemap.captureWindow, WM_USER_REMAP_KEY, 0, static_cast<intptr_t>(key));
}
