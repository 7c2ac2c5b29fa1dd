// The menu commands posted to the main window's queue, as the window would receive them.
#pragma once

#include "app/messages.h"
#include "app/shell.h"
#include "platform/message_queue.h"

#include <vector>

// Every command posted since the last reset, oldest first.
inline std::vector<int>& PostedCommandLog() {
  static std::vector<int> log;
  return log;
}

inline const std::vector<int>& PostedCommands() {
  QueueMessage m;
  while (QueuePeek(AppShell.windowQueue, &m, true)) {
    if (m.message == WM_COMMAND) PostedCommandLog().push_back(static_cast<int>(m.w));
  }
  return PostedCommandLog();
}

inline void PostedCommandsReset() {
  QueueClear(AppShell.windowQueue);
  PostedCommandLog().clear();
  AppUIPaused = 0;
  AppPresentByBlit = 0;
}
