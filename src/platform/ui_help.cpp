/*
 * Fills and clears the one help state; opening with no topics leaves it closed.
 */
#include "platform/ui_help.h"

#include <utility>

#include "platform/ui_frame.h"
#include "platform/window_messages.h"

UiHelpState UiHelp;

void UiHelpOpen(std::vector<HelpTopic> topics, size_t shown, uint32_t closeCommand) {
  UiHelp.topics = std::move(topics);
  UiHelp.shown = shown < UiHelp.topics.size() ? shown : 0;
  UiHelp.closeCommand = closeCommand;
  UiHelp.open = !UiHelp.topics.empty();
}

void UiHelpClose() {
  if (!UiHelp.open) return;
  // Copied first because the reset clears it; the help is already closed when the sink gets the
  // command.
  const uint32_t command = UiHelp.closeCommand;
  UiHelp = UiHelpState{};
  if (UiFrame.sink && command != 0) UiFrame.sink(WM_COMMAND, command, 0);
}
