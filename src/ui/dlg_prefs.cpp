/*
 * Edits a UI-side copy of the game options on five tab pages and sends a heap copy of it to the
 * game thread at OK. Each page loads its controls from DlgPrefs.options in WM_INITDIALOG and
 * writes them back in WM_DESTROY; only the table colour and one confirmed option are also stored
 * at the click. A page's edits are therefore complete only once it has been destroyed, which fixes
 * the order of steps at OK.
 */
#include "ui/dlg_prefs.h"

#include "app/messages.h"
#include "app/shell.h"
#include "render/renderer_binding.h"
#include "resources/string_table.h"
#include "ui/dlg_framework.h"

DlgPrefsState DlgPrefs;

namespace {

constexpr int32_t kTab = 1200;
constexpr int32_t kColors[] = {1202, 1203, 1204, 1205};
constexpr int32_t kViews[] = {1088, 1089, 1090};

// Check boxes that mirror an option byte.
void Load(DlgWindow* page, int32_t id, uint8_t option) { DlgCheck(page, id, option != 0); }
// The byte comes back as exactly 0 or 1: an option of 5 loads as checked and is stored as 1, even
// if nobody touched the box.
void Store(DlgWindow* page, int32_t id, uint8_t& option) { option = DlgIsChecked(page, id) ? 1 : 0; }

// Every page gives the keyboard focus back to the tab strip when shown.
bool Shown(DlgWindow* page, uint32_t message) {
  if (message != WM_SHOWWINDOW) return false;
  // A page without a parent has no tab strip to focus, but the message still counts as handled.
  if (page->parent != nullptr) page->parent->focusId = kTab;
  return true;
}

}  // namespace

intptr_t DlgGamePrefsProc(DlgWindow* dialog, uint32_t message, uintptr_t w, intptr_t l) {
  if (message == WM_INITDIALOG) {
    DlgPrefs.options = PrefCurrentOptions();
    DlgTabBuild(dialog, kTab,
                {{58141, 293, DlgPrefsGraphicsProc},
                 {58142, 295, DlgPrefsSoundProc},
                 {58143, 296, DlgPrefsOpponentViewProc},
                 {58144, 298, DlgPrefsMouseProc},
                 {58145, 297, DlgPrefsAutoAimProc}},
                0, DlgTabButtons::OkCentred);
    return 0;
  }
  // Here l is the notification code itself, not a pointer to a structure as in plain Win32.
  if (message == WM_NOTIFY && w == kTab && l == TCN_SELCHANGE) {
    DlgTabSelectPage(dialog);
  } else if (message == WM_COMMAND && DlgCommandId(w) == IDOK) {
    // The open page writes its values back as it goes, before the options are handed over.
    DlgTabFree(dialog);
    // The copy must live until the game thread has taken it, which may be after this dialog is
    // gone. A post result of 1 passes ownership to the receiver; with any other result the copy is
    // deleted here.
    auto* handedOver = new PrefOptions(DlgPrefs.options);
    if (AppPostGameMessage(GM_PREFERENCES, 0, reinterpret_cast<intptr_t>(handedOver)) != 1) delete handedOver;
    DlgEndRedraw(dialog, 1);
  } else if (message == WM_DESTROY) {
    // After OK this is the second call, so DlgTabFree has to accept tabs that are already freed.
    DlgTabFree(dialog);
  }
  return 0;
}

intptr_t DlgPrefsGraphicsProc(DlgWindow* page, uint32_t message, uintptr_t w, intptr_t) {
  PrefOptions& o = DlgPrefs.options;
  if (Shown(page, message)) return 0;
  if (message == WM_INITDIALOG) {
    Load(page, 1000, o.background);
    Load(page, 1118, o.lightedBalls);
    Load(page, 1120, o.shadedTable);
    Load(page, 1121, o.pentiumOptimization);
    Load(page, 1216, o.use3DHardware);
    // Detection is tested first, since hwCompatible counts only for detected hardware: undetected
    // gives 58165, compatible 58167, detected but not compatible 58166. Only the compatible case
    // leaves the box enabled.
    const uint32_t label = !DrvFlags.hwDetected ? 58165 : DrvFlags.hwCompatible ? 58167 : 58166;
    DlgSetText(page, 1216, std::string(ResLoadString(label)));
    DlgEnable(page, 1216, DrvFlags.hwDetected && DrvFlags.hwCompatible);
    for (int32_t id : kColors) DlgCheck(page, id, false);
    // A colour of 4 or more leaves all four buttons clear instead of reading past kColors.
    if (o.tableColor < 4) DlgCheck(page, kColors[o.tableColor], true);
    return 1;
  }
  if (message == WM_COMMAND) {
    const int32_t id = DlgCommandId(w);
    if (id == 1121) {
      // Ticking the box asks for an acknowledgement; clearing it does not. Any answer but 1 takes
      // back both the tick and the option, so that the write at WM_DESTROY agrees with the
      // refusal.
      Store(page, 1121, o.pentiumOptimization);
      if (o.pentiumOptimization && DlgRunModal(324, DlgAcknowledgeProc, 0) != 1) {
        DlgCheck(page, 1121, false);
        o.pentiumOptimization = 0;
      }
    }
    // The position in kColors is the colour value: a click on 1204 stores 2.
    for (uint8_t color = 0; color < 4; ++color)
      if (id == kColors[color]) o.tableColor = color;
  } else if (message == WM_DESTROY) {
    Store(page, 1000, o.background);
    Store(page, 1118, o.lightedBalls);
    Store(page, 1120, o.shadedTable);
    Store(page, 1121, o.pentiumOptimization);
    Store(page, 1216, o.use3DHardware);
  }
  return 0;
}

intptr_t DlgPrefsSoundProc(DlgWindow* page, uint32_t message, uintptr_t, intptr_t) {
  PrefOptions& o = DlgPrefs.options;
  if (Shown(page, message)) return 0;
  if (message == WM_INITDIALOG) {
    // Both volumes are treated as on/off bytes here: any value but 0 shows as checked and goes
    // back as 1.
    Load(page, 1006, o.effectsVolume);
    Load(page, 1007, o.musicVolume);
    return 1;
  }
  if (message == WM_DESTROY) {
    Store(page, 1006, o.effectsVolume);
    Store(page, 1007, o.musicVolume);
  }
  return 0;
}

intptr_t DlgPrefsOpponentViewProc(DlgWindow* page, uint32_t message, uintptr_t, intptr_t) {
  PrefOptions& o = DlgPrefs.options;
  if (Shown(page, message)) return 0;
  if (message == WM_INITDIALOG) {
    if (o.adversaryView < 3) DlgCheck(page, kViews[o.adversaryView], true);
    return 1;
  }
  // The third button is not asked: 1088 gives 0, 1089 gives 1, and 1090 or no checked button gives
  // 2.
  if (message == WM_DESTROY) o.adversaryView = DlgIsChecked(page, 1088) ? 0 : DlgIsChecked(page, 1089) ? 1 : 2;
  return 0;
}

intptr_t DlgPrefsMouseProc(DlgWindow* page, uint32_t message, uintptr_t, intptr_t) {
  PrefOptions& o = DlgPrefs.options;
  if (Shown(page, message)) return 0;
  if (message == WM_INITDIALOG) {
    // The range is set before the position, since a trackbar holds its position within its range.
    // With 0 to 10 the narrowing to uint8_t at the end loses nothing.
    DlgTrackSetRange(page, 1008, 0, 10);
    DlgTrackSetPos(page, 1008, o.mouseSensitivity);
    return 1;
  }
  if (message == WM_DESTROY) o.mouseSensitivity = static_cast<uint8_t>(DlgTrackGetPos(page, 1008));
  return 0;
}

intptr_t DlgPrefsAutoAimProc(DlgWindow* page, uint32_t message, uintptr_t, intptr_t) {
  PrefOptions& o = DlgPrefs.options;
  if (Shown(page, message)) return 0;
  if (message == WM_INITDIALOG) {
    Load(page, 1004, o.autoLineup);
    // This box is inverted: checked means autoDistance 0, both here and when it is stored.
    DlgCheck(page, 1005, o.autoDistance == 0);
    Load(page, 1006, o.autoZoom);
    return 1;
  }
  if (message == WM_DESTROY) {
    Store(page, 1004, o.autoLineup);
    o.autoDistance = DlgIsChecked(page, 1005) ? 0 : 1;
    Store(page, 1006, o.autoZoom);
  }
  return 0;
}
