// The input dispatcher: the frame's key turned into one of the key actions, those the situation allows
// performed, and the release of held keys that ends the momentary modes; and the menu commands that keys
// and the referee raise for the main window.
#pragma once

#include <cstdint>

struct InputDispatchState {
  uint64_t enabled = ~uint64_t{0};  // bit n: action n may be performed now
};
extern InputDispatchState InputDispatch;

// One step's input: returns the new play state.
uint32_t PlayInputDispatch(uint32_t state, uint32_t key);
void KeyActionMaskUpdate();
bool KeyActionEnabled(int action);
// Hands a menu command to the main window with the switch to the UI; while a shot moves it finishes the shot
// and parks the command for the next step (0). Returns the post's result.
int KeyPostCommand(int id);
// The same without the switch to the UI, for commands that only read the view or toggle a rule.
int KeyPostViewCommand(int id);
