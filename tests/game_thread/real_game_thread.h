// A test that runs the real game thread, started headless as the program starts it, with the built scene: this
// side does the main thread's part (its window, the answers to the thread's requests through a scripted UI).
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <memory>
#include <vector>

#include "app/game_start.h"
#include "app/messages.h"
#include "app/shell.h"
#include "platform/frame_mailbox.h"
#include "platform/thread_sync.h"
#include "platform/window_host.h"
#include "platform/window_messages.h"
#include "render/view.h"
#include "support/scripted_ui.h"

#include "game_thread/game_world.h"

class RealGameThreadTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ResetGameWorld();
    FrameMailboxReset();
    AppInstallDir = ZANDREL_DATA_DIR;  // the built scene files
    ViewState.bitDepth = 8;
    scripted = std::make_unique<ScriptedUI>();
    ASSERT_TRUE(WindowHostOpen("test", 640, 480));  // the main thread's window, as the program opens it
  }
  void TearDown() override {
    if (running) {  // a failed check left the thread going: end it before anything is reset
      AppPostGameMessage(GM_QUIT, 0, 0);
      ThreadWaitExitMs(thread, 10000);
    }
    WindowHostClose();
    InputFeedReset();
    GameStartReset();
    GameLoopReset();
    FrameMailboxReset();
    ResetShellWorld();
  }

  // The game clock moves on by ms; the thread is then given time to run its passes while this side does the
  // main thread's part: it answers the game thread's requests (boxes and dialogs through the scripted UI).
  void Step(uint32_t ms = 16) {
    FakeTimeAdvanceMs(ms);
    QueueMessage m;
    if (QueueWaitMs(AppShell.windowQueue, &m, 3)) {
      do {
        seen.push_back(m.message);
        if (m.message == WM_USER_INIT_RESULT) initResult = m.l;
        AppHandleWindowRequest(m);
      } while (QueuePeek(AppShell.windowQueue, &m, true));
    }
  }
  bool StepUntilSeen(uint32_t message, int steps) {
    for (int i = 0; i < steps; ++i) {
      if (std::find(seen.begin(), seen.end(), message) != seen.end()) return true;
      Step();
    }
    return false;
  }
  // The thread started and brought up as the main window does it: the display, the game, the logon answered.
  void StartGame() {
    ThreadStart(thread, [this] { result = GameThread(); });
    running = true;
    ASSERT_TRUE(StepUntilSeen(GM_THREAD_STARTED, 1000));
    ASSERT_EQ(AppPostGameMessage(GM_INIT_DISPLAY, 0, 0), 1);
    ASSERT_TRUE(StepUntilSeen(WM_USER_INIT_RESULT, 1000));
    ASSERT_EQ(initResult, 1);
    ASSERT_EQ(AppPostGameMessage(GM_INIT, 0, 0), 1);
    ASSERT_TRUE(StepUntilSeen(WM_USER_LOGON, 5000));
    ASSERT_EQ(AppPostGameMessage(GM_LOGGED_ON, 0, 0), 1);
    AppActive = 1;  // the window is active: frames are drawn
  }
  // Out through the exit screen, which ends by itself on the headless clock, then the thread's own end.
  void EndGame() {
    ASSERT_EQ(AppPostGameMessage(GM_EXIT, 0, 0), 1);
    EXPECT_TRUE(StepUntilSeen(WM_USER_TERM, 5000));
    ASSERT_EQ(AppPostGameMessage(GM_QUIT, 0, 0), 1);
    ASSERT_TRUE(ThreadWaitExitMs(thread, 10000));
    running = false;
  }

  std::vector<uint32_t> seen;  // the window messages the game thread posted
  std::unique_ptr<ScriptedUI> scripted;
  PlatformThread thread;
  bool running = false;
  int result = 0;
  intptr_t initResult = 0;
};
