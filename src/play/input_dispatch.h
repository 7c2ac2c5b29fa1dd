// Menu and decision commands raised from the game thread for the main window.
#pragma once

#include <vector>

struct InputDispatchState {
  std::vector<int> postedCommands;  // every command handed over, oldest first
};
extern InputDispatchState InputDispatch;

// Hands a menu command to the main window; returns the post's result (1).
int KeyPostCommand(int id);
