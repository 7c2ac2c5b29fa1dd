// The key remapper: the shown key actions with their keys, changed one at a time by a key captured on the game
// thread, checked for duplicates and handed to the game thread at OK.
#pragma once

#include "app/messages.h"
#include "platform/dialog.h"
#include "play/keymap.h"

#include <cstdint>
#include <string>

struct DlgRemapState {
  int action = 0;          // the action Modify Key Map changes
  KeyCode pending = 0;     // the key it will get
  bool keyboardMode = false;
  DlgWindow* captureWindow = nullptr;  // the open Modify Key Map dialog
};
extern DlgRemapState DlgRemap;

// Dialog 178: 1 (OK, the keys handed over) or 0 (Cancel).
intptr_t DlgRemapperProc(DlgWindow* dialog, uint32_t message, uintptr_t w, intptr_t l);
// Dialog 179 for one action; init parameter = the action.
intptr_t DlgModifyKeyMapProc(DlgWindow* dialog, uint32_t message, uintptr_t w, intptr_t l);
// Dialog 180; init parameter = an action whose key another action shares.
intptr_t DlgKeyMapErrorProc(DlgWindow* dialog, uint32_t message, uintptr_t w, intptr_t l);
// UI thread, for WM_USER_REMAP_KEY from the game thread: to the capture dialog when one is open, else dropped.
void DlgRemapKeyReceived(KeyCode key);
