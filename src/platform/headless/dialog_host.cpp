/*
 * Plays scripted steps as the pump of the modal dialog loop: each pass takes one step from the
 * queue of the top dialog's template id and runs it.
 */
#include "platform/headless/dialog_host.h"

#include <algorithm>

DlgHostState DlgHost;

namespace {

void Pass() {
  DlgWindow* top = DlgTop();
  if (top == nullptr) return;
  if (std::find(DlgHost.seen.begin(), DlgHost.seen.end(), top) == DlgHost.seen.end()) {
    DlgHost.seen.push_back(top);
    DlgHost.shown.push_back(top->t->id);
  }
  auto& steps = DlgHost.steps[top->t->id];
  if (steps.empty()) {
    DlgEnd(top, kDlgHostUnscripted);
    return;
  }
  // Taken off the queue before it runs, so a step that pumps a nested dialog of the same template
  // gets the next step.
  auto step = std::move(steps.front());
  steps.pop_front();
  step(top);
}

}  // namespace

void DlgHostInstall() {
  DlgHost = {};
  DlgRuntime.open.clear();
  DlgRuntime.pump = Pass;
}

void DlgHostExpect(uint16_t templateId, std::function<void(DlgWindow*)> step) {
  DlgHost.steps[templateId].push_back(std::move(step));
}
