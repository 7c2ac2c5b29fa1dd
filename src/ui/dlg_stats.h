// Player statistics: Select Player lists the human or computer players; User Information shows the chosen
// player's record a game type to a page and steps through the list.
#pragma once

#include "platform/dialog.h"

#include <cstdint>
#include <string>

struct DlgStatsState {
  int32_t listKind = 0;  // 0 human players, 1 computer players, 2 the remote player
  bool openedBefore = false;
  int32_t rememberedId = -1;  // the "Player Name" player when the human list was last filled
  DlgWindow* selectPlayer = nullptr;  // the open Select Player dialog, whose list User Information steps through
};
extern DlgStatsState DlgStats;

// Dialog 189; ends with 0.
intptr_t DlgSelectPlayerProc(DlgWindow* dialog, uint32_t message, uintptr_t w, intptr_t l);
// Dialog 185; init parameter = the player id; ends with 1.
intptr_t DlgUserInfoProc(DlgWindow* dialog, uint32_t message, uintptr_t w, intptr_t l);
// A page: init parameter = the player id.
intptr_t DlgStatsPageProc(DlgWindow* page, uint32_t message, uintptr_t w, intptr_t l);
// "%5.3f" / "%4.1f" of made over a divisor, "----" when the divisor is 0.
std::string DlgStatsRatio(int32_t made, int32_t divisor, bool perTurn);
