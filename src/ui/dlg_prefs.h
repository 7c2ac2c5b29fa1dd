// The Game Preferences dialog: five pages over a copy of the options, handed to the game thread at OK.
#pragma once

#include "app/prefs.h"
#include "platform/dialog.h"

struct DlgPrefsState {
  PrefOptions options;  // what the pages edit, from the applied options at opening
};
extern DlgPrefsState DlgPrefs;

// Dialog 294; OK, its only way out, ends with 1 and posts GM_PREFERENCES with the options the pages wrote.
intptr_t DlgGamePrefsProc(DlgWindow* dialog, uint32_t message, uintptr_t w, intptr_t l);
intptr_t DlgPrefsGraphicsProc(DlgWindow* page, uint32_t message, uintptr_t w, intptr_t l);
intptr_t DlgPrefsSoundProc(DlgWindow* page, uint32_t message, uintptr_t w, intptr_t l);
intptr_t DlgPrefsOpponentViewProc(DlgWindow* page, uint32_t message, uintptr_t w, intptr_t l);
intptr_t DlgPrefsMouseProc(DlgWindow* page, uint32_t message, uintptr_t w, intptr_t l);
intptr_t DlgPrefsAutoAimProc(DlgWindow* page, uint32_t message, uintptr_t w, intptr_t l);
