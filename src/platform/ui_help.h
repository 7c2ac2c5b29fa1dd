// The help window over the game: the topics down its left side, the chosen topic's text beside them. It is
// not a dialog: the menus stay in use while it is up. Main thread only; the SDL frame draws it, tests read it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

struct HelpTopic {
  std::string title;
  std::string text;  // paragraphs separated by "\n\n", list lines by "\n"
};

struct UiHelpState {
  bool open = false;
  std::vector<HelpTopic> topics;
  size_t shown = 0;           // the topic whose text is shown
  uint32_t closeCommand = 0;  // the menu command the window is sent when the user closes the help
};
extern UiHelpState UiHelp;

void UiHelpOpen(std::vector<HelpTopic> topics, size_t shown, uint32_t closeCommand);
// The user closed the help: it goes and the main window gets its close command.
void UiHelpClose();
