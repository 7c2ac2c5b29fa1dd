/*
 * Fills player slot 0 or 1 from the player database through dialogs that report back by their
 * results. The logon procedure keeps its slot in DlgLogon and passes it on to the new user dialog;
 * a positive result from there means the slot is already filled, so the logon ends as well. The
 * delete dialog is given a player id instead, and its positive result only makes the list be
 * filled again. A selected row is turned back into a player by the name it shows.
 */
#include "ui/dlg_logon.h"

#include "app/messages.h"
#include "app/prefs.h"
#include "app/shell.h"
#include "resources/string_table.h"
#include "ui/dlg_framework.h"
#include "ui/player_db.h"

#include <algorithm>

DlgLogonState DlgLogon{0, [] { AppPostGameMessage(GM_EXIT, 0, 0); }};

namespace {

constexpr int32_t kList = 1066, kNewUser = 1065, kDeleteUser = 1069, kQuit = 1091;
constexpr int32_t kNameEdit = 1068, kDeleteName = 1070;

// Only records of kind 0 are listed, the kind a new user is created with. A leaveOutId of -1
// leaves nobody out.
void FillPersons(DlgWindow* dialog, int32_t leaveOutId) {
  DlgListReset(dialog, kList);
  for (const PlayerRecord& r : PlayerDbGet())
    if (r.kind == 0 && r.id != leaveOutId) DlgListAdd(dialog, kList, r.name);
}

void EnableChoice(DlgWindow* dialog, bool enable) {
  DlgEnable(dialog, IDOK, enable);
  DlgEnable(dialog, kDeleteUser, enable);
}

// Blank, or holding a control character, a name cannot be told apart or drawn.
bool Usable(const std::string& name) {
  // An empty name gives npos too, so this one test refuses both empty and all-space names.
  if (name.find_first_not_of(' ') == std::string::npos) return false;
  // Without the cast, a byte such as 0xE9 would be negative where char is signed and would count
  // as a control character.
  return std::none_of(name.begin(), name.end(), [](char c) { return static_cast<unsigned char>(c) < 0x20; });
}

}  // namespace

intptr_t DlgLogonProc(DlgWindow* dialog, uint32_t message, uintptr_t w, intptr_t l) {
  if (message == WM_INITDIALOG) {
    DlgLogon.slot = l == 1 ? 1 : 0;
    EnableChoice(dialog, false);
    // The first player's id is left out of the second logon, so that one person cannot be picked
    // for both slots.
    FillPersons(dialog, DlgLogon.slot == 1 ? PlayerSlotId(0) : -1);
    // The stored name is preselected only if it is still in the list; otherwise the buttons stay
    // disabled until a row is selected.
    if (DlgLogon.slot == 0 && !Prefs.playerName.empty()) {
      const int32_t row = DlgListFindExact(dialog, kList, Prefs.playerName);
      if (row >= 0) {
        DlgListSetSel(dialog, kList, row);
        EnableChoice(dialog, true);
      }
    }
    DlgSetCaption(dialog, std::string(ResLoadString(DlgLogon.slot == 0 ? 58117 : 58118)));
    DlgSetText(dialog, kQuit, std::string(ResLoadString(DlgLogon.slot == 0 ? 58148 : 58149)));
    AppCenterDialog(dialog, 0, 0);
    return 1;
  }
  if (message != WM_COMMAND) return 0;
  const int32_t id = DlgCommandId(w);
  const uint16_t code = DlgCommandCode(w);
  auto setUser = [&] {
    const std::string name = DlgListGetText(dialog, kList, DlgListGetSel(dialog, kList));
    if (name.empty()) return;
    PlayerSlotAssign(name, DlgLogon.slot, 0);
    DlgEndRedraw(dialog, 1);
  };
  if (id == kList) {
    if (code == LBN_SELCHANGE) EnableChoice(dialog, true);
    else if (code == LBN_SELCANCEL) EnableChoice(dialog, false);
    else if (code == LBN_DBLCLK) setUser();
  } else if (id == IDOK) {
    setUser();
  } else if (id == kNewUser) {
    if (DlgRunModal(182, DlgNewUserProc, DlgLogon.slot) > 0) DlgEndRedraw(dialog, 1);
  } else if (id == kDeleteUser) {
    const int32_t playerId = PlayerDbFindByName(DlgListGetText(dialog, kList, DlgListGetSel(dialog, kList)));
    if (playerId >= 0 && DlgRunModal(184, DlgDeleteUserProc, playerId) > 0) {
      FillPersons(dialog, -1);
      // The deleted row cannot stay chosen, so OK and delete wait for a new selection.
      EnableChoice(dialog, false);
    }
  } else if (id == kQuit || id == IDCANCEL) {
    // Esc and the close box answer as the quit button does.
    const bool first = DlgLogon.slot == 0;
    // The quit runs only after the dialog has been told to end. For the second logon, result 0 is
    // all that happens.
    DlgEndRedraw(dialog, 0);
    if (first) DlgLogon.quit();
  }
  return 0;
}

intptr_t DlgNewUserProc(DlgWindow* dialog, uint32_t message, uintptr_t w, intptr_t l) {
  // Static because each message is a separate call: WM_INITDIALOG stores the slot and the later OK
  // reads it.
  static int32_t slot = 0;
  if (message == WM_INITDIALOG) {
    slot = l == 1 ? 1 : 0;
    AppCenterDialog(dialog, 0, 0);
    DlgSetText(dialog, kNameEdit, "");
    DlgSetFocus(dialog, kNameEdit);
    // By the Win32 convention, 0 here keeps the focus just set on the edit field.
    return 0;
  }
  if (message != WM_COMMAND) return 0;
  const int32_t id = DlgCommandId(w);
  if (id == IDOK) {
    const std::string name = DlgGetText(dialog, kNameEdit, kDlgNameMaxChars);
    if (!Usable(name)) return 0;
    // Checked before PlayerDbFindOrAdd, whose result does not tell a taken name from a new one.
    if (PlayerDbFindByName(name) >= 0) {
      DlgRunModal(183, DlgOkProc, 0);
      return 0;
    }
    if (PlayerDbFindOrAdd(name, 0) < 0) return 0;
    PlayerSlotAssign(name, slot, 0);
    PlayerDbSave();
    DlgEndRedraw(dialog, 1);
  } else if (id == IDCANCEL) {
    DlgEndRedraw(dialog, 0);
  }
  return 0;
}

intptr_t DlgDeleteUserProc(DlgWindow* dialog, uint32_t message, uintptr_t w, intptr_t l) {
  static int32_t playerId = -1;
  if (message == WM_INITDIALOG) {
    playerId = static_cast<int32_t>(l);
    const auto record = PlayerDbFindById(playerId);
    DlgSetText(dialog, kDeleteName, record ? record->name : std::string());
    AppCenterDialog(dialog, 0, 0);
    return 1;
  }
  if (message != WM_COMMAND) return 0;
  const int32_t id = DlgCommandId(w);
  if (id == IDOK) {
    PlayerDbDelete(playerId);
    PlayerDbSave();
    DlgEndRedraw(dialog, 1);
  } else if (id == IDCANCEL) {
    DlgEndRedraw(dialog, 0);
  }
  return 0;
}

intptr_t DlgLogonSecondPlayer() { return DlgRunModal(181, DlgLogonProc, 1); }
