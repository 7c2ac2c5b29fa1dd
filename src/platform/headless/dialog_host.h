// Stands in for the user of modal dialogs in tests: each pass of the modal loop runs the next scripted step for
// the dialog on top. A dialog without a step left is ended with kDlgHostUnscripted so no test hangs.
#pragma once

#include "platform/dialog.h"

#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <vector>

inline constexpr intptr_t kDlgHostUnscripted = -2;

struct DlgHostState {
  std::map<uint16_t, std::deque<std::function<void(DlgWindow*)>>> steps;
  std::vector<uint16_t> shown;  // templates in the order they were first worked
  std::vector<DlgWindow*> seen;
};
extern DlgHostState DlgHost;

// Empties the script and makes the host the runtime's modal loop.
void DlgHostInstall();
void DlgHostExpect(uint16_t templateId, std::function<void(DlgWindow*)> step);
