// Logging on: the logon dialog lists the persons of the player database and fills a player slot; new users are
// created and users deleted from it.
#pragma once

#include "platform/dialog.h"

#include <cstdint>
#include <functional>

inline constexpr int32_t kDlgNameMaxChars = 20;

struct DlgLogonState {
  int32_t slot = 0;  // the slot the open logon dialog fills
  // Quitting the first logon ends the program: through the game thread's orderly stop.
  std::function<void()> quit;
};
extern DlgLogonState DlgLogon;

// Dialog 181; init parameter = slot 0 or 1; 1 when a player was set.
intptr_t DlgLogonProc(DlgWindow* dialog, uint32_t message, uintptr_t w, intptr_t l);
// Dialog 182; init parameter = slot; 1 when a new player was made and put into the slot.
intptr_t DlgNewUserProc(DlgWindow* dialog, uint32_t message, uintptr_t w, intptr_t l);
// Dialog 184; init parameter = player id; 1 when the player was deleted.
intptr_t DlgDeleteUserProc(DlgWindow* dialog, uint32_t message, uintptr_t w, intptr_t l);
// The second player's logon for a match against another person; the dialog's result.
intptr_t DlgLogonSecondPlayer();
