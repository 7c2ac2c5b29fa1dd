#include "dialog_fixture.h"
#include "game_thread_stub.h"

#include "app/game_loop.h"
#include "app/messages.h"
#include "physics/clock.h"
#include "referee/match_state.h"
#include "ui/dlg_call_shot.h"

#include <thread>

namespace {

class CallShotTest : public DialogTest {
 protected:
  void SetUp() override {
    DialogTest::SetUp();
    RefInitDefaults();
    RefMatch.playMode = kRefTwoPlayers;
    // DlgCallShot and GameLoop are globals that outlive a test, so a ball, pocket or open timed
    // call left by one would leak into the next.
    DlgCallShot.ball = -1;
    DlgCallShot.pocket = -1;
    GameLoop.timedCallShotOpen = 0;
    DlgCallShot.drawing = false;
    // The view: x picks what is hit, so a test clicks at x = the hit it wants.
    DlgCallShot.hitTest = [](int32_t x, int32_t, int32_t, int32_t) { return x; };
    // The hook captures this fixture, so TearDown has to put the real one back before the fixture
    // is destroyed.
    DlgCallShot.render = [this](int32_t w, int32_t h, int32_t ball, int32_t pocket, Frame&) {
      EXPECT_GT(w, 0);
      EXPECT_GT(h, 0);
      drawn.emplace_back(ball, pocket);
    };
    game = std::make_unique<GameThreadStub>();
  }
  void TearDown() override {
    game.reset();
    DlgCallShot.render = DlgCallShotViewRender;
    DlgCallShot.hitTest = DlgCallShotViewHitTest;
    DialogTest::TearDown();
  }
  // The call-shot results and calls the game thread received, once the dialog is closed.
  std::vector<std::pair<uint32_t, intptr_t>> Received() {
    std::vector<std::pair<uint32_t, intptr_t>> out;
    // A called shot is folded into one number, ball * 100 + pocket: ball 5 and pocket 3 give 503,
    // and no ball (-1) with pocket 2 gives -98. Other messages keep their l value.
    for (const QueueMessage& m : game->Taken())
      out.emplace_back(m.message, m.message == GM_SET_CALLED_SHOT ? static_cast<intptr_t>(m.w * 100) + m.l : m.l);
    return out;
  }
  // The hit codes the tests pass: a ball by its number, 16 + n for pocket n, and -1 for neither.
  static void Hit(DlgWindow* d, int32_t what) { DlgInputViewClick(d, kDlgCallShotView, what, 10); }

  std::vector<std::pair<int32_t, int32_t>> drawn;
  std::unique_ptr<GameThreadStub> game;
};

TEST_F(CallShotTest, ABallAndAPocketAreCalledByClicksAndReachTheReferee) {
  DlgHostExpect(202, [](DlgWindow* d) {
    // The view fills the placed dialog but for its borders.
    const DlgRect view = DlgItem(d, kDlgCallShotView)->rect;
    EXPECT_EQ(view.x, 5);
    EXPECT_EQ(view.y, 45);
    EXPECT_EQ(view.w, d->rect.w - 10);
    EXPECT_FALSE(DlgIsEnabled(d, IDOK));
    Hit(d, 5);
    EXPECT_FALSE(DlgIsEnabled(d, IDOK)) << "a pocket is still to come";
    Hit(d, -1);  // the cloth
    Hit(d, 16 + 3);
    EXPECT_TRUE(DlgIsEnabled(d, IDOK));
    DlgInputClick(d, IDOK);
  });
  EXPECT_EQ(DlgRunModal(202, DlgCallShotProc, 0), 1);
  // One draw as the dialog opens and one per click. The click on the cloth redraws too but keeps
  // ball 5, hence the repeated pair.
  EXPECT_EQ(drawn, (std::vector<std::pair<int32_t, int32_t>>{{-1, -1}, {5, -1}, {5, -1}, {5, 3}}));
  EXPECT_EQ(game->syncs(), 4) << "every draw with the game thread parked";
  // 0 on opening, 1 for each of the three clicks, 2 on OK, and only then the call itself.
  EXPECT_EQ(Received(), (std::vector<std::pair<uint32_t, intptr_t>>{{GM_CALL_SHOT_RESULT, 0},
                                                                    {GM_CALL_SHOT_RESULT, 1},
                                                                    {GM_CALL_SHOT_RESULT, 1},
                                                                    {GM_CALL_SHOT_RESULT, 1},
                                                                    {GM_CALL_SHOT_RESULT, 2},
                                                                    {GM_SET_CALLED_SHOT, 503}}));
  EXPECT_EQ(DlgCallShot.ball, -1);
  EXPECT_EQ(DlgCallShot.window, nullptr);
}

TEST_F(CallShotTest, PickYourPocketTakesOnlyTheFootCorners) {
  DlgHostExpect(292, [](DlgWindow* d) {
    // A ball (4) and the pockets other than 2 and 3 leave OK disabled, so no call can be made from
    // them.
    for (int32_t refused : {4, 16 + 0, 16 + 1, 16 + 4, 16 + 5}) {
      Hit(d, refused);
      EXPECT_FALSE(DlgIsEnabled(d, IDOK)) << refused;
    }
    Hit(d, 16 + 2);
    EXPECT_TRUE(DlgIsEnabled(d, IDOK));
    DlgInputEnter(d);
  });
  EXPECT_EQ(DlgRunModal(292, DlgCallShotProc, 1), 1);
  const auto received = Received();
  ASSERT_FALSE(received.empty());
  // Run with parameter 1, the dialog reports its opening as 4, where parameter 0 gives 0.
  EXPECT_EQ(received.front(), (std::pair<uint32_t, intptr_t>{GM_CALL_SHOT_RESULT, 4}));
  EXPECT_EQ(received.back(), (std::pair<uint32_t, intptr_t>{GM_SET_CALLED_SHOT, -100 + 2}));
}

TEST_F(CallShotTest, TheCalledEightStaysAndAClickDuringADrawIsIgnored) {
  // Set before the dialog runs, so the 8 is already called when it opens and the click on ball 3
  // can't replace it.
  DlgCallShot.ball = 8;
  DlgHostExpect(202, [](DlgWindow* d) {
    Hit(d, 3);
    EXPECT_EQ(DlgCallShot.ball, 8);
    DlgCallShot.drawing = true;
    Hit(d, 16 + 1);
    EXPECT_EQ(DlgCallShot.pocket, -1);
    DlgCallShot.drawing = false;
    DlgInputEscape(d);
  });
  EXPECT_EQ(DlgRunModal(202, DlgCallShotProc, 0), 0);
  const auto received = Received();
  // The click made while drawing is set changes no pocket but is still posted, so two clicks give
  // two messages.
  EXPECT_EQ(std::count(received.begin(), received.end(), std::pair<uint32_t, intptr_t>{GM_CALL_SHOT_RESULT, 1}), 2)
      << "every click is reported";
  // Escape ends with result 3 as the last message, so no called shot follows it.
  EXPECT_EQ(received.back(), (std::pair<uint32_t, intptr_t>{GM_CALL_SHOT_RESULT, 3}));
}

TEST_F(CallShotTest, TheComputersCallClosesWhenItsTimeComesEvenBeforeItsDialogOpens) {
  // Plays the main window's part: it drains the queue and opens the dialog on request. Other
  // messages are dropped, including a close request, which matters in the second half below.
  auto openFromWindowQueue = [] {
    QueueMessage m;
    while (QueuePeek(AppShell.windowQueue, &m, true))
      if (m.message == WM_USER_CALL_SHOT) DlgRunModal(212, DlgCallShotProc, 0);
  };
  RefMatch.playMode = kRefVsComputer;
  RefMatch.game.player = 1;
  DlgShowComputerCallShot(9, 1);
  EXPECT_EQ(GameLoop.timedCallShotOpen, 1u);
  EXPECT_EQ(static_cast<int32_t>(GameLoop.timedCallShotDeadline - ClockNowMs()), static_cast<int32_t>(kDlgComputerCallMs));
  DlgHostExpect(212, [](DlgWindow* d) {
    EXPECT_TRUE(DlgIsEnabled(d, IDOK)) << "Hide";
    Hit(d, 16 + 4);
    EXPECT_EQ(DlgCallShot.pocket, 1) << "the computer's call takes no clicks";
    DlgCallShotCloseRequested();
    EXPECT_FALSE(d->ended) << "not before its time";
    DlgCloseCallShot();  // the game loop: the deadline has passed
    QueueMessage m;
    // The script runs inside the modal loop, so it takes the close message off the queue itself
    // and then makes the call that message asks for.
    ASSERT_TRUE(QueuePeek(AppShell.windowQueue, &m, true));
    EXPECT_EQ(m.message, WM_USER_CLOSE_CALL_SHOT);
    DlgCallShotCloseRequested();
    EXPECT_TRUE(d->ended);
  });
  openFromWindowQueue();
  EXPECT_EQ(GameLoop.timedCallShotOpen, 0u);
  EXPECT_EQ(Received().back(), (std::pair<uint32_t, intptr_t>{GM_SET_CALLED_SHOT, 901}));

  // A key before the dialog could open: it closes as soon as it opens.
  DlgHostInstall();
  DlgShowComputerCallShot(3, 0);
  // The close comes while the request to open is still queued. The drain loop ignores the close
  // message, so the dialog has to learn from the stored state that its time is over.
  DlgCloseCallShot();
  openFromWindowQueue();
  EXPECT_EQ(DlgHost.shown, std::vector<uint16_t>{}) << "closed before the user saw a frame of it";
}

TEST_F(CallShotTest, ParkingTheGameAnswersARequestItIsWaitingOn) {
  // The stub has to go first: the asker thread below must be the one that takes GM_SYNC from the
  // game queue.
  game.reset();  // this test's game thread asks first, then parks
  std::thread asker([] {
    EXPECT_EQ(AppAskDialog(149), 1);
    QueueMessage m;
    // A wait that times out after 10 ms is retried, and m is read only once a message has arrived.
    while (!QueueWaitMs(AppShell.gameQueue, &m, 10) || m.message != GM_SYNC) {
    }
    AppSyncHoldGame();
  });
  while (!AppUIWaiting) std::this_thread::yield();  // the request is on its way
  DlgHostExpect(149, [](DlgWindow* d) { DlgInputEnter(d); });
  // The asker can't reach GM_SYNC until dialog 149 is answered, so the sync has to run that dialog
  // while it waits, or both threads would wait for each other. The call with false then lets the
  // asker go, which join depends on.
  EXPECT_TRUE(DlgCallShotSync(true));
  DlgCallShotSync(false);
  asker.join();
  EXPECT_EQ(DlgHost.shown, std::vector<uint16_t>{149});
  game = std::make_unique<GameThreadStub>();
}

}  // namespace
