// The call-shot dialog with the real game thread, started headless as the program starts it: the thread parks
// while the main side draws and hit-tests the table with its renderer, the call reaches its referee, and its
// frames after the dialog are the ones it drew before.
#include "dialog_fixture.h"

#include "game_thread/game_world.h"
#include "platform/ddraw.h"
#include "platform/frame_mailbox.h"
#include "platform/thread_sync.h"
#include "platform/window_host.h"
#include "physics/balls.h"
#include "referee/match_state.h"
#include "referee/spotting.h"
#include "render/view.h"
#include "support/scripted_ui.h"
#include "ui/dlg_call_shot.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

namespace {

class CallShotGameThreadTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ResetGameWorld();
    FrameMailboxReset();
    AppInstallDir = ZANDREL_DATA_DIR;
    ViewState.bitDepth = 8;
    DlgConnectShell();
    scripted = std::make_unique<ScriptedUI>();  // answers the game thread's own dialogs (the logon)
    DlgHostInstall();
    ASSERT_TRUE(WindowHostOpen("test", 640, 480));
  }
  void TearDown() override {
    if (running) {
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
  // As the main thread does between its frames: the clock moves on and the game thread's requests are answered.
  void Step() {
    FakeTimeAdvanceMs(16);
    QueueMessage m;
    if (QueueWaitMs(AppShell.windowQueue, &m, 3)) {
      do {
        seen.push_back(m.message);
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
  // The window's picture once the game thread has drawn for a while.
  std::vector<uint32_t> Settled() {
    std::vector<uint32_t> picture;
    int w = 0, h = 0;
    for (int i = 0; i < 200; ++i) {
      Step();
      WindowHostPump();
    }
    WindowHostReadPicture(picture, w, h);
    return picture;
  }

  std::unique_ptr<ScriptedUI> scripted;
  PlatformThread thread;
  bool running = false;
  std::vector<uint32_t> seen;
};

TEST_F(CallShotGameThreadTest, TheGameParksForTheTableViewAndItsRefereeTakesTheCall) {
  ThreadStart(thread, [] { GameThread(); });
  running = true;
  ASSERT_TRUE(StepUntilSeen(GM_THREAD_STARTED, 1000));
  ASSERT_EQ(AppPostGameMessage(GM_INIT_DISPLAY, 0, 0), 1);
  ASSERT_TRUE(StepUntilSeen(WM_USER_INIT_RESULT, 1000));
  ASSERT_EQ(AppPostGameMessage(GM_INIT, 0, 0), 1);
  ASSERT_TRUE(StepUntilSeen(WM_USER_LOGON, 5000));
  ASSERT_EQ(AppPostGameMessage(GM_LOGGED_ON, 0, 0), 1);
  AppActive = 1;
  const std::vector<uint32_t> before = Settled();
  ASSERT_FALSE(before.empty());

  // The 9-Ball rack's apex ball and a foot corner, clicked where the overhead view shows them.
  DlgHostExpect(202, [](DlgWindow* d) {
    const DlgControl& view = *DlgItem(d, kDlgCallShotView);
    ASSERT_EQ(view.picture.width, static_cast<uint32_t>(view.rect.w));
    const double focal = view.rect.w / 320.0 * 768.0;
    const auto at = [&](double x, double z) {
      return std::pair{static_cast<int32_t>(std::floor(view.rect.w / 2.0 + 0.5 + focal * z / 240.0)),
                       static_cast<int32_t>(std::floor(view.rect.h / 2.0 + 0.5 + focal * x / 240.0))};
    };
    const auto [bx, by] = at(0, kRefFootSpotZ);  // the rack's apex ball
    const auto [px, py] = at(23.09375, 45.3125);
    DlgInputViewClick(d, kDlgCallShotView, bx, by);
    EXPECT_GE(DlgCallShot.ball, 1);
    DlgInputViewClick(d, kDlgCallShotView, px, py);
    EXPECT_EQ(DlgCallShot.pocket, 3);
    EXPECT_TRUE(DlgIsEnabled(d, IDOK));
    DlgInputClick(d, IDOK);
  });
  EXPECT_EQ(DlgRunModal(202, DlgCallShotProc, 0), 1);
  EXPECT_EQ(DlgHost.shown, std::vector<uint16_t>{202});
  const std::vector<uint32_t> after = Settled();
  EXPECT_EQ(after, before) << "the game draws its own view again";

  // Out as the program goes, so that the thread frees its display.
  ASSERT_EQ(AppPostGameMessage(GM_EXIT, 0, 0), 1);
  EXPECT_TRUE(StepUntilSeen(WM_USER_TERM, 5000));
  ASSERT_EQ(AppPostGameMessage(GM_QUIT, 0, 0), 1);
  ASSERT_TRUE(ThreadWaitExitMs(thread, 10000));
  running = false;
  EXPECT_EQ(DxDisplay.liveObjects, 0u);
  // Joined: the referee's state may be read here.
  EXPECT_NE(RefMatch.game.calledBall, kRefNone);
  EXPECT_EQ(RefMatch.game.calledPocket, 3);
}

}  // namespace
