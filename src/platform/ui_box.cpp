/*
 * Keeps the open boxes in a stack, addressed by handle: a caller opens one, asks for its answer
 * until there is one, then closes it.
 */
#include "platform/ui_box.h"

#include <algorithm>

UiBoxState UiBoxes;

int UiBoxOpen(const std::string& caption, const std::string& text, const std::vector<UiBoxButton>& buttons) {
  UiBox box;
  box.handle = UiBoxes.nextHandle++;
  box.caption = caption;
  box.text = text;
  box.buttons = buttons;
  UiBoxes.stack.push_back(box);
  return box.handle;
}

std::optional<int32_t> UiBoxAnswer(int handle) {
  for (const UiBox& box : UiBoxes.stack)
    if (box.handle == handle) return box.answer;
  // An unknown or closed handle looks the same as a box not yet answered.
  return std::nullopt;
}

void UiBoxClose(int handle) {
  std::erase_if(UiBoxes.stack, [handle](const UiBox& box) { return box.handle == handle; });
}

void UiBoxAnswerTop(int32_t result) {
  if (!UiBoxes.stack.empty()) UiBoxes.stack.back().answer = result;
}
