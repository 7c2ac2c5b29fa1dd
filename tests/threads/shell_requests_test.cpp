#include "app/messages.h"
#include "app/shell.h"
#include "support/scripted_ui.h"
#include "support/shell_world.h"

#include <gtest/gtest.h>

#include <atomic>
#include <optional>
#include <thread>

namespace {

// The test's own thread is the UI thread; each test starts a second thread that plays the game thread.
class ShellRequests : public ::testing::Test {
 protected:
  void SetUp() override {
    ResetShellWorld();
    ui.emplace();
  }

  // Runs the next request the game thread posts to the main window; false when none came.
  bool PumpOne() {
    QueueMessage m;
    if (!QueueWaitMs(AppShell.windowQueue, &m, 5000)) return false;
    received = m;
    pausedOnArrival = AppUIPaused;
    return AppHandleWindowRequest(m);
  }

  std::optional<ScriptedUI> ui;
  QueueMessage received;
  uint32_t pausedOnArrival = 0;
};

TEST_F(ShellRequests, AskFromTheGameThreadWaitsForTheButton) {
  ui->results[159] = 2;
  std::atomic<bool> returned{false};
  uint32_t waitingDuring = 0;
  bool returnedDuring = true;
  ui->during = [&] {
    waitingDuring = AppUIWaiting;
    returnedDuring = returned;
  };
  int32_t result = 0;
  std::thread game([&] {
    result = AppAskDialog(159);
    returned = true;
  });
  ASSERT_TRUE(PumpOne());
  game.join();
  EXPECT_EQ(received.message, WM_USER_ASK_DIALOG);
  EXPECT_EQ(result, 2);
  EXPECT_EQ(waitingDuring, 1u);  // the window paints the game view itself meanwhile
  EXPECT_FALSE(returnedDuring);
  EXPECT_EQ(AppUIWaiting, 0u);
}

TEST_F(ShellRequests, AnAnswerThatComesFirstIsNeitherLostNorLeftWaiting) {
  for (int i = 0; i < 300; ++i) {
    std::thread game([] { AppWarningBox(95); });  // the UI may answer before this thread reaches its wait
    ASSERT_TRUE(PumpOne());
    game.join();
    ASSERT_EQ(AppUIWaiting, 0u) << "round " << i;
  }
  EXPECT_EQ(ui->boxes.size(), 300u);
}

TEST_F(ShellRequests, AnActiveGamePausesItselfBeforeAsking) {
  for (uint32_t active : {1u, 0u}) {
    SetUp();
    AppActive = active;
    std::thread game([] { AppAskDialogParam(365, 1); });
    ASSERT_TRUE(PumpOne());
    game.join();
    EXPECT_EQ(pausedOnArrival, active) << active;  // inactive: the UI side pauses when it shows the dialog
    EXPECT_EQ(ui->dialogs.size(), 1u);
    EXPECT_EQ(ui->dialogs[0].param, 1);
    EXPECT_EQ(AppResumePending, 1u) << active;
    EXPECT_EQ(AppShell.askDialogParamPaused, 0u);
  }
}

TEST_F(ShellRequests, ShowingADialogDoesNotWait) {
  AppActive = 1;
  std::thread game([] { AppShowDialog(300); });
  game.join();  // returns before the UI has done anything
  EXPECT_TRUE(ui->dialogs.empty());
  EXPECT_EQ(AppUIPaused, 1u);
  ASSERT_TRUE(PumpOne());
  EXPECT_EQ(ui->dialogs.size(), 1u);
  EXPECT_EQ(AppResumePending, 1u);
  EXPECT_FALSE(EventWaitMs(AppUIDoneEvent, 0));  // nobody waits, so nobody is answered
}

TEST_F(ShellRequests, AParameterOfZeroIsThePlainRequestAndStillResumes) {
  AppActive = 1;
  std::thread game([] { AppShowDialogParam(300, 0); });
  game.join();
  ASSERT_TRUE(PumpOne());
  EXPECT_EQ(received.l, 0);
  EXPECT_EQ(AppResumePending, 1u);  // the pause the game thread made is undone
  EXPECT_EQ(AppShell.showDialogPaused, 0u);
  EXPECT_EQ(AppShell.showDialogParamPaused, 0u);
}

TEST_F(ShellRequests, ARequestThatCannotBePostedNeitherHangsNorLeavesTheGamePaused) {
  AppActive = 1;
  AppShell.windowQueue.failPosts = 2;
  int32_t asked = 0;
  std::thread game([&] {
    asked = AppAskDialog(159);
    AppWarningBox(95);
  });
  game.join();
  EXPECT_EQ(asked, -1);
  EXPECT_EQ(AppUIWaiting, 0u);
  EXPECT_EQ(AppResumePending, 1u);
  EXPECT_EQ(AppShell.askDialogPaused, 0u);
}

TEST_F(ShellRequests, TheCallShotDrawingParksTheGameThreadOnItsOwnEvent) {
  AppShell.gameThreadRunning = true;
  std::atomic<bool> goneOn{false};
  std::thread game([&] {
    QueueMessage m;
    while (QueueWaitMs(AppShell.gameQueue, &m, 5000))
      if (m.message == GM_SYNC) {
        AppSyncHoldGame();
        goneOn = true;
        return;
      }
  });
  ASSERT_TRUE(AppSyncParkGame());
  EventSet(AppUIDoneEvent);  // an answer to some other request must not release the parked thread
  std::this_thread::sleep_for(std::chrono::milliseconds(20));
  EXPECT_FALSE(goneOn);
  AppSyncReleaseGame();
  game.join();
  EXPECT_TRUE(goneOn);
  EXPECT_TRUE(EventWaitMs(AppUIDoneEvent, 0));  // still there for its own waiter
}

TEST_F(ShellRequests, ParkingWithoutAGameThreadDoesNotWait) { EXPECT_FALSE(AppSyncParkGame()); }

}  // namespace
