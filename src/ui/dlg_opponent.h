// Select Opponent: the computer players with their ratings for a game type, lowest first. UI thread only, while
// the game is paused for the UI.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/dialog.h"

struct DlgOpponentEntry {
  uint32_t number;  // 1-based roster index
  int32_t rating;
};

struct DlgOpponentState {
  std::vector<DlgOpponentEntry> list;  // from the dialog's start to its end
  uint32_t chosen = 0;
};
extern DlgOpponentState DlgOpponent;

// 1 when an opponent was chosen (the match's first computer player and slot 1 are then set), 0 when cancelled.
int32_t DlgSelectOpponent(int gameType);
std::vector<DlgOpponentEntry> DlgOpponentBuildList(int gameType);
void DlgOpponentAssignSlot(uint32_t number);
// Init parameter: the game type.
intptr_t DlgSelectOpponentProc(DlgWindow* dialog, uint32_t message, uintptr_t w, intptr_t l);
