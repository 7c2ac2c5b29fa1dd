// A scripted UI side for the shell: records the message boxes and dialogs it is asked to show and answers
// each dialog with the result given for its template (1, OK, when none is given).
#pragma once

#include "app/shell.h"

#include <functional>
#include <map>
#include <mutex>
#include <vector>

struct ScriptedBox {
  uint32_t textId, captionId;
  AppBoxStyle style;
};

struct ScriptedDialog {
  uint16_t templateId;
  DlgProcedure proc;
  intptr_t param;
};

class ScriptedUI {
 public:
  // Installs itself as the UI host of the shell (after AppShellReset).
  ScriptedUI() {
    AppShell.host.messageBox = [this](uint32_t text, uint32_t caption, AppBoxStyle style) {
      std::lock_guard guard(lock);
      boxes.push_back({text, caption, style});
      if (during) during();
    };
    AppShell.host.dialogBox = [this](uint16_t id, DlgProcedure proc, intptr_t param) {
      std::lock_guard guard(lock);
      dialogs.push_back({id, proc, param});
      if (during) during();
      const auto it = results.find(id);
      return it == results.end() ? 1 : it->second;
    };
    AppShell.host.redrawWindow = [this] { ++redraws; };
    AppShell.host.invalidateWindow = [this] { ++invalidates; };
  }

  std::mutex lock;
  std::vector<ScriptedBox> boxes;
  std::vector<ScriptedDialog> dialogs;
  std::map<uint16_t, int32_t> results;
  std::function<void()> during;  // runs while a box or dialog is up
  int redraws = 0, invalidates = 0;
};
