// Modal boxes over the game: a caption, a text and buttons, each giving its result. The main loop runs a
// nested loop until the top box is answered; the SDL frame draws the top box, tests answer it directly.
#pragma once

#include <cstdint>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

struct UiBoxButton {
  std::string label;
  int32_t result = 0;
};

struct UiBox {
  int handle = 0;
  std::string caption, text;
  std::vector<UiBoxButton> buttons;
  std::optional<int32_t> answer;
};

struct UiBoxState {
  std::vector<UiBox> stack;  // the last is on top
  int nextHandle = 1;
};
extern UiBoxState UiBoxes;

int UiBoxOpen(const std::string& caption, const std::string& text, const std::vector<UiBoxButton>& buttons);
std::optional<int32_t> UiBoxAnswer(int handle);
void UiBoxClose(int handle);
// The top box gets the result of its button (the drawer, and tests).
void UiBoxAnswerTop(int32_t result);
