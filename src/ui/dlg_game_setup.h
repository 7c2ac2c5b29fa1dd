// The game set-up dialog: who plays, the game, the games per match and the table conditions. What it chooses
// waits in GameSetup (the table conditions in the preferences' table values) until the game thread starts the
// match and applies the table.
#pragma once

#include "platform/dialog.h"

#include <cstdint>
#include <string>

struct GameSetupRecord {
  uint32_t playMode = 0;  // RefPlayMode to start; 0 until the dialog has been confirmed once
  uint32_t gameType = 0;  // RefGameType
  uint32_t eightBallRules = 0;
  uint32_t race = 1;      // games per match
  uint32_t pointsTarget = 0;
};
extern GameSetupRecord GameSetup;

// Dialog 154: 1 when confirmed, 0 when cancelled.
intptr_t DlgGameSetupProc(DlgWindow* dialog, uint32_t message, uintptr_t w, intptr_t l);
// The number a goal edit holds: blanks skipped, then decimal digits up to the first other character; 0 without
// a digit. Saturates rather than wrapping.
int16_t DlgParseNumber(const std::string& text);
