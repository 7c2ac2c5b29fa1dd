/*
 * Drives the application shell's pausing, message boxes, dialogs, game-message queue, window
 * placement, file checks and request handling without a real window. The shell keeps its state in
 * globals such as AppUIPaused, AppHalted, AppResumePending and AppShell, so the fixture resets
 * that world before each test, and a test that loops over cases resets it again itself. A scripted
 * UI records the boxes, dialogs and redraws the shell asks for, while lambdas put into
 * AppShell.host stand in for window queries and actions. Time is a fake clock, so retry delays are
 * read as exact numbers. The two placement tests need no fixture because they pass all their
 * rectangles as arguments.
 */
#include "app/shell.h"

#include "app/messages.h"
#include "platform/headless/fake_time.h"
#include "platform/time.h"
#include "support/scripted_ui.h"
#include "support/shell_world.h"
#include "support/temp_dir.h"
#include "support/trace_capture.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <fstream>
#include <optional>

namespace {

// The UI sits in an optional so that a looping test can replace it with a fresh recorder. Wherever
// the world is reset, emplace follows the reset, and new loops should keep that order.
class ShellTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ResetShellWorld();
    ui.emplace();
    FakeTimeSetMs(0);
  }
  std::optional<ScriptedUI> ui;
};

struct BoxCase {
  const char* label;
  void (*box)(uint32_t);
  uint32_t caption;
  AppBoxStyle style;
  bool flipsBeforeInitialised;
};

const BoxCase kBoxes[] = {
    {"Warning", AppWarningBox, kAppCaptionWarning, AppBoxStyle::Ok, false},
    {"WarningIcon", AppWarningBoxIcon, kAppCaptionWarning, AppBoxStyle::IconExclamation, true},
    {"Error", AppErrorBox, kAppCaptionError, AppBoxStyle::Ok, false},
    {"FatalError", AppFatalErrorBox, kAppCaptionFatalError, AppBoxStyle::IconHand, true},
};

TEST_F(ShellTest, AMessageBoxPausesForItsTimeUnlessAlreadyPausedOrHalted) {
  // Four boxes times four two-way switches give 64 runs. Full screen and initialised take no part
  // in the expected values, so the outcome must be the same whichever way they are set.
  for (const BoxCase& box : kBoxes)
    for (bool pausedBefore : {false, true})
      for (bool halted : {false, true})
        for (bool fullScreen : {false, true})
          for (bool initialised : {false, true}) {
            SCOPED_TRACE(testing::Message() << box.label << " paused " << pausedBefore << " halted " << halted
                                            << " full " << fullScreen << " initialised " << initialised);
            ResetShellWorld();
            ui.emplace();
            AppUIPaused = pausedBefore;
            AppPresentByBlit = pausedBefore;
            AppHalted = halted;
            DDBufferMode = fullScreen ? 0x110 : 0x11;
            GameInitialised = initialised;
            // Starting at 2, a value neither flag is expected to have, makes the test fail if the
            // callback never runs.
            uint32_t pausedDuring = 2, inputDuring = 2;
            // The flags have to be sampled while the box is up, because a box that resumes by
            // itself has already restored them when the call returns.
            ui->during = [&] {
              pausedDuring = AppUIPaused;
              inputDuring = Keyboard.inputActive;
            };
            box.box(77);
            ASSERT_EQ(ui->boxes.size(), 1u);
            EXPECT_EQ(ui->boxes[0].textId, 77u);
            EXPECT_EQ(ui->boxes[0].captionId, box.caption);
            EXPECT_EQ(ui->boxes[0].style, box.style);
            EXPECT_EQ(pausedDuring, 1u);
            // With the pause set beforehand by writing the flag directly, the box does no pausing
            // of its own and leaves keyboard input alone, so there is nothing to check here.
            if (!pausedBefore) {
              EXPECT_EQ(inputDuring, 0u);
            }
            // A box undoes only a pause it made itself, and not while the game is halted. Starting
            // unpaused but halted, the flags end as paused 1, blit 1 and input 0.
            const bool resumes = !pausedBefore && !halted;
            EXPECT_EQ(AppUIPaused, resumes ? 0u : 1u);
            EXPECT_EQ(AppPresentByBlit, resumes ? 0u : 1u);
            // Input stays at 1 if the game was already paused, returns to 1 after a resume, and
            // stays at 0 when the box paused a halted game.
            EXPECT_EQ(Keyboard.inputActive, pausedBefore ? 1u : resumes ? 1u : 0u);
            EXPECT_EQ(AppResumePending, 0u);  // boxes resume by themselves
          }
}

TEST_F(ShellTest, ADialogPausesAndAsksTheLoopToResume) {
  ui->results[159] = 2;
  uint32_t pausedDuring = 0;
  ui->during = [&] { pausedDuring = AppUIPaused; };
  EXPECT_EQ(AppAskDialog(159), 2);
  EXPECT_EQ(AppDialogResult, 2);
  EXPECT_EQ(pausedDuring, 1u);
  // Unlike a message box, a dialog leaves the pause in place after it closes: input is still off
  // and only AppResumePending is raised, for AppResumeIfPending to act on later.
  EXPECT_EQ(Keyboard.inputActive, 0u);
  EXPECT_EQ(AppPresentByBlit, 1u);
  EXPECT_EQ(AppResumePending, 1u);
  EXPECT_EQ(AppShell.askDialogPaused, 0u);
  ASSERT_EQ(ui->dialogs.size(), 1u);
  EXPECT_EQ(ui->dialogs[0].proc, &DlgAcknowledgeProc);

  // Posts are refused while this flag is false, so it must be set before the resume for GM_RESUME
  // to reach the queue.
  AppShell.gameThreadRunning = true;
  AppResumeIfPending();
  EXPECT_EQ(AppResumePending, 0u);
  EXPECT_EQ(AppUIPaused, 0u);
  EXPECT_EQ(AppPresentByBlit, 0u);
  EXPECT_EQ(ui->redraws, 1);
  QueueMessage posted;
  ASSERT_TRUE(QueuePeek(AppShell.gameQueue, &posted, true));
  EXPECT_EQ(posted.message, GM_RESUME);
  AppResumeIfPending();  // nothing pending: nothing more happens
  EXPECT_FALSE(QueuePeek(AppShell.gameQueue, &posted, true));
}

TEST_F(ShellTest, ADialogOverAPausedOrMinimisedGameLeavesThePauseAlone) {
  for (bool halted : {false, true}) {
    ResetShellWorld();
    ui.emplace();
    // Exactly one of the two flags is set in each pass. Either one keeps the dialog from changing
    // the pause or leaving a resume pending, so a halted game still reads as unpaused afterwards.
    AppUIPaused = !halted;
    AppHalted = halted;
    DDBufferMode = 0x110;
    AppShowDialogParam(300, 5);
    ASSERT_EQ(ui->dialogs.size(), 1u);
    EXPECT_EQ(ui->dialogs[0].param, 5);
    EXPECT_EQ(AppResumePending, 0u) << halted;
    EXPECT_EQ(AppUIPaused, halted ? 0u : 1u);
  }
}

TEST_F(ShellTest, PauseAndResumeHappenOnce) {
  DDBufferMode = 0x110;
  AppSetUIPaused(1);
  AppSetUIPaused(1);
  AppSetUIPaused(0);
  AppSetUIPaused(0);
  // One redraw for four calls: repeating a value the shell already has adds none.
  EXPECT_EQ(ui->redraws, 1);
}

TEST_F(ShellTest, GameMessagesWaitForTheGameThreadAndAreRetried) {
  // Without a running game thread the post returns 0 at once and queues nothing, which is a
  // different result from kAppPostDropped.
  EXPECT_EQ(AppPostGameMessage(0x807, 0, 0), 0);
  QueueMessage m;
  EXPECT_FALSE(QueuePeek(AppShell.gameQueue, &m, true));
  AppShell.gameThreadRunning = true;
  struct Case {
    uint32_t failures;
    int32_t result;
    uint32_t sleptMs;
  };
  // Each failed attempt but the twentieth is followed by a 100 ms sleep. Five failures cost 500
  // ms; nineteen cost 1900 ms and the twentieth attempt succeeds; with twenty failures the post
  // gives up after the last attempt without sleeping again, so the time is still 1900 ms.
  for (const Case& c : {Case{0, 1, 0}, Case{5, 1, 500}, Case{19, 1, 1900}, Case{20, kAppPostDropped, 1900}}) {
    TraceCapture trace;
    // Restarting the clock for each case lets the time read below equal the sleep of that one
    // post.
    FakeTimeSetMs(0);
    AppShell.gameQueue.failPosts = c.failures;
    EXPECT_EQ(AppPostGameMessage(0x80D, 3, -4), c.result) << c.failures;
    EXPECT_EQ(PlatformTimeMs(), c.sleptMs) << c.failures;
    EXPECT_EQ(trace.Contains("PostThreadMessage Failed"), c.result == kAppPostDropped);
    const bool posted = QueuePeek(AppShell.gameQueue, &m, true);
    EXPECT_EQ(posted, c.result == 1);
    if (posted) {
      // The negative parameter checks that the sign survives the trip through the queue.
      EXPECT_EQ(m.l, -4);
    }
    AppShell.gameQueue.failPosts = 0;
  }
}

TEST_F(ShellTest, HaltAndUnhalt) {
  TraceCapture trace;
  AppHalt();
  EXPECT_EQ(AppHalted, 1u);
  EXPECT_EQ(ui->invalidates, 1);
  EXPECT_TRUE(trace.Contains("**** HALT"));
  AppShell.host.isForeground = [] { return false; };
  AppUnhalt();
  EXPECT_EQ(AppHalted, 1u);  // not the foreground window: stays halted
  AppShell.host.isForeground = [] { return true; };
  AppUnhalt();
  EXPECT_EQ(AppHalted, 0u);
  EXPECT_TRUE(trace.Contains("**** UNHALT"));
}

TEST_F(ShellTest, OnlyARegularReadableFileExists) {
  TempDir dir;
  std::ofstream(dir.path / "game.zdg") << "x";
  // Mode 0600 lets the owner read the pipe, so it has to be turned down for its type and not for
  // its permissions.
  ASSERT_EQ(::mkfifo((dir.path / "pipe").c_str(), 0600), 0);
  EXPECT_EQ(AppFileExists(dir.path / "game.zdg"), 1u);
  EXPECT_EQ(AppFileExists(dir.path / "missing"), 0u);
  EXPECT_EQ(AppFileExists(dir.path), 0u);
  EXPECT_EQ(AppFileExists(dir.path / "pipe"), 0u);  // opening it would block
}

TEST_F(ShellTest, TheMenuBarGreysAllButTheThirdPopup) {
  std::vector<std::pair<int32_t, bool>> calls;
  int draws = 0;
  AppShell.host.enableMenuBarItem = [&](int32_t position, bool enable) { calls.push_back({position, enable}); };
  AppShell.host.drawMenuBar = [&] { ++draws; };
  AppEnableMenuBar(1);
  // The argument works opposite to the enable flag: 1 disables the items and 0 enables them.
  // Position 3, counted from zero, is skipped both times.
  EXPECT_EQ(calls, (std::vector<std::pair<int32_t, bool>>{{0, false}, {1, false}, {2, false}, {4, false}, {5, false}}));
  calls.clear();
  AppEnableMenuBar(0);
  EXPECT_EQ(calls, (std::vector<std::pair<int32_t, bool>>{{0, true}, {1, true}, {2, true}, {4, true}, {5, true}}));
  // The bar is drawn once per call, not once per item.
  EXPECT_EQ(draws, 2);
}

TEST(DialogPlacement, CentresClampsAndPushesInside) {
  const AppRect screen{0, 0, 1024, 768};
  struct Case {
    const char* label;
    AppRect reference, dialog;
    int32_t dx, dy;
    AppRect expected;
  };
  // In the first case the spare width is 640 - 200 = 440, so left is 100 + 220 = 320, and top is
  // 50 + 190 = 240. An odd spare width of 441 halves to 220. Off the right edge, centring gives
  // left 950, which is pushed back to 1024 - 200 = 824.
  const Case cases[] = {
      {"centred", {100, 50, 740, 530}, {0, 0, 200, 100}, 0, 0, {320, 240, 520, 340}},
      {"odd difference", {0, 0, 641, 481}, {0, 0, 200, 100}, 0, 0, {220, 190, 420, 290}},
      {"wider than the window: shift of a negative", {0, 0, 100, 100}, {0, 0, 301, 51}, 0, 0, {0, 24, 301, 75}},
      {"off the right and bottom", {900, 700, 1200, 900}, {0, 0, 200, 200}, 0, 0, {824, 568, 1024, 768}},
      {"offset after clamping", {0, 0, 640, 480}, {0, 0, 200, 100}, 10, -20, {230, 170, 430, 270}},
  };
  for (const Case& c : cases) {
    const AppPlacement p = AppCenterPlacement(c.reference, screen, c.dialog, c.dx, c.dy);
    EXPECT_EQ(p.rect, c.expected) << c.label;
    // The cursor goes to the middle of the dialog's final position, so it follows any push back
    // onto the screen.
    EXPECT_EQ(p.cursorX, c.expected.left + c.dialog.Width() / 2) << c.label;
    EXPECT_EQ(p.cursorY, c.expected.top + c.dialog.Height() / 2) << c.label;
  }
}

TEST(DialogPlacement, ScalesTheInnerPartToAFractionOfTheReference) {
  const AppRect screen{0, 0, 1024, 768};
  // 0.85 of 640 = 544 wide; the scale is 544 / (500 - 10), applied to the 250 above the fixed 50.
  const AppPlacement p = AppScaledPlacement({0, 0, 640, 480}, screen, {0, 0, 500, 300}, 0.85, 10, 50);
  EXPECT_EQ(p.rect.Width(), 544);
  // 250 * 544 / 490 is about 277.55, and with the fixed 50 that makes 327.55, so the result must
  // be rounded; truncating would give 327.
  EXPECT_EQ(p.rect.Height(), 328);
  EXPECT_EQ(p.rect.left, 48);
  EXPECT_EQ(p.rect.top, 76);
  // A dialog that is all border cannot be scaled and keeps its height.
  EXPECT_EQ(AppScaledPlacement({0, 0, 640, 480}, screen, {0, 0, 10, 300}, 0.5, 10, 50).rect.Height(), 300);
}

TEST_F(ShellTest, PlacementUsesTheScreenWhileMinimisedAndTheFullScreenModeForPlaceDialog) {
  AppShell.host.mainWindowRect = [] { return AppRect{100, 100, 740, 580}; };
  AppShell.host.screenRect = [] { return AppRect{0, 0, 1280, 1024}; };
  AppShell.host.dialogRect = [](DlgWindow*) { return AppRect{0, 0, 200, 100}; };
  AppRect moved;
  std::pair<int32_t, int32_t> cursor;
  AppShell.host.moveDialog = [&](DlgWindow*, const AppRect& r) { moved = r; };
  AppShell.host.setCursorPos = [&](int32_t x, int32_t y) { cursor = {x, y}; };
  AppCenterDialog(nullptr, 0, 0);
  EXPECT_EQ(moved, (AppRect{320, 290, 520, 390}));
  EXPECT_EQ(cursor, (std::pair<int32_t, int32_t>{420, 340}));
  AppHalted = 1;
  AppCenterDialog(nullptr, 0, 0);
  // While halted the reference is the 1280 by 1024 screen instead of the main window: left is
  // (1280 - 200) / 2 = 540 and top is (1024 - 100) / 2 = 462.
  EXPECT_EQ(moved, (AppRect{540, 462, 740, 562}));
  Gfx.mode.width = 800;
  Gfx.mode.height = 600;
  AppPlaceDialog(nullptr, 0.5, 0, 0);
  // Half of the 800 mode width is 400, twice the dialog's 200, so the height doubles to 200 as
  // well. Centring in 800 by 600 gives 200, 200, even though the game is still halted.
  EXPECT_EQ(moved, (AppRect{200, 200, 600, 400}));
}

TEST_F(ShellTest, TheVideoCDIsTheFirstMediaHoldingTheMovies) {
  TempDir dir;
  const auto a = dir.path / "a", b = dir.path / "b", c = dir.path / "c";
  for (const auto& root : {a, b, c}) std::filesystem::create_directories(root);
  std::filesystem::create_directories(b / "zd2d");
  std::ofstream(b / "zd2d" / "plbreaks.rvf") << "";
  // The result is 1 in all three searches, found or not, so it does not tell a caller whether the
  // movies are there. An empty movie file is enough for a match.
  EXPECT_EQ(AppFindVideoCDIn({a, b, c}), 1u);
  EXPECT_EQ(AppShell.videoCDRoot, b);
  EXPECT_EQ(AppFindVideoCDIn({a, c}), 1u);
  EXPECT_EQ(AppShell.videoCDRoot, c);  // none holds it: the last one tried
  AppShell.videoCDRoot.clear();
  EXPECT_EQ(AppFindVideoCDIn({}), 1u);
  EXPECT_TRUE(AppShell.videoCDRoot.empty());
}

TEST_F(ShellTest, TheUISideRunsRequestsAndAnswersTheWaitingOnes) {
  struct Case {
    QueueMessage message;
    // True for requests whose sender waits: handling them clears AppUIWaiting and signals
    // AppUIDoneEvent. Showing a dialog leaves both untouched.
    bool answers;
    size_t boxes, dialogs;
  };
  const Case cases[] = {
      {{WM_USER_WARNING_BOX, 95, 0}, true, 1, 0},    {{WM_USER_WARNING_BOX, 100, 1}, true, 1, 0},
      {{WM_USER_ERROR_BOX, 167, 0}, true, 1, 0},     {{WM_USER_ERROR_BOX, 94, 1}, true, 1, 0},
      {{WM_USER_ASK_DIALOG, 159, 0}, true, 0, 1},    {{WM_USER_ASK_DIALOG, 365, 1}, true, 0, 1},
      {{WM_USER_FONT_DIALOG, 0, 0}, true, 0, 0},     {{WM_USER_SHOW_DIALOG, 0x10131, 0}, false, 0, 1},
  };
  for (const Case& c : cases) {
    ResetShellWorld();
    ui.emplace();
    AppUIWaiting = 1;
    EXPECT_TRUE(AppHandleWindowRequest(c.message));
    EXPECT_EQ(ui->boxes.size(), c.boxes) << c.message.message;
    EXPECT_EQ(ui->dialogs.size(), c.dialogs) << c.message.message;
    EXPECT_EQ(AppUIWaiting, c.answers ? 0u : 1u) << c.message.message;
    // A zero timeout polls the event, so a request that does not answer cannot hang the test.
    EXPECT_EQ(EventWaitMs(AppUIDoneEvent, 0), c.answers) << c.message.message;
  }
  // The UI still holds the last case of the loop, where 0x10131 loses everything above its low 16
  // bits and becomes 0x0131.
  EXPECT_EQ(ui->dialogs[0].templateId, 0x0131);  // a 16-bit resource number
  EXPECT_EQ(ui->boxes.size(), 0u);
  ResetShellWorld();
  ui.emplace();
  EXPECT_TRUE(AppHandleWindowRequest({WM_USER_WARNING_BOX, 100, 1}));
  EXPECT_EQ(ui->boxes[0].style, AppBoxStyle::IconExclamation);
  // A message the handler does not know returns false, so the caller can tell it was not consumed.
  EXPECT_FALSE(AppHandleWindowRequest({0x40A, 0, 0}));
}

}  // namespace
