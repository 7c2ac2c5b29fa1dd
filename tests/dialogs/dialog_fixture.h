// Dialogs run through the headless host, with the shell's requests going to the runtime and the game thread's
// queue read back by the test.
#pragma once

#include "app/shell.h"
#include "platform/headless/dialog_host.h"
#include "ui/dlg_framework.h"

#include <gtest/gtest.h>

#include <vector>

struct DialogHarness {
  void Start() {
    AppShellReset();
    AppShell.gameThreadRunning = true;
    AppShell.host.redrawWindow = [this] { ++redraws; };
    DlgConnectShell();
    DlgHostInstall();
  }
  void Stop() { AppShellReset(); }
  // The game messages posted so far, taken off the queue.
  std::vector<QueueMessage> Posted() {
    std::vector<QueueMessage> messages;
    QueueMessage m;
    while (QueuePeek(AppShell.gameQueue, &m, true)) messages.push_back(m);
    return messages;
  }
  int redraws = 0;
};

class DialogTest : public ::testing::Test {
 protected:
  void SetUp() override { harness.Start(); }
  void TearDown() override { harness.Stop(); }
  DialogHarness harness;
};
