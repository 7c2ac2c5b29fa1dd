#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <memory>
#include <vector>

#include "app/game_loop.h"
#include "app/game_start.h"
#include "app/messages.h"
#include "app/shell.h"
#include "physics/motion.h"
#include "physics/shot_control.h"
#include "platform/frame_mailbox.h"
#include "platform/ddraw.h"
#include "platform/headless/fake_time.h"
#include "platform/headless/scripted_input.h"
#include "platform/input_feed.h"
#include "platform/thread_sync.h"
#include "platform/time.h"
#include "platform/window_host.h"
#include "platform/window_messages.h"
#include "play/di_devices.h"
#include "play/keyboard.h"
#include "play/mouse.h"
#include "play/play_control.h"
#include "referee/match_state.h"
#include "referee/shot_recorder.h"
#include "render/view.h"
#include "support/scripted_ui.h"
#include "support/shell_world.h"

#include "game_world.h"

namespace {

constexpr uint8_t kScanS = 0x1F;

size_t Differing(const std::vector<uint32_t>& a, const std::vector<uint32_t>& b) {
  if (a.size() != b.size()) return a.size() > b.size() ? a.size() : b.size();
  size_t n = 0;
  for (size_t i = 0; i < a.size(); ++i) n += a[i] != b[i];
  return n;
}

// The real game thread, started as the program starts it, on the headless platform with the built scene:
// the rack is shot from scripted keys and mouse motion, the frames it draws reach the mailbox and change while
// the balls run, and the thread ends through the exit screen and GM_QUIT.
class GameThreadRackTest : public ::testing::Test {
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
  // As the main thread does: the newest frame out of the mailbox into the window's picture, if one came.
  bool TakeFrame(std::vector<uint32_t>* picture) {
    if (!WindowHostPump()) return false;
    int w = 0, h = 0;
    std::vector<uint32_t> now;
    if (!WindowHostReadPicture(now, w, h)) return false;
    if (now == last) return false;
    last = now;
    width = static_cast<uint32_t>(w);
    height = static_cast<uint32_t>(h);
    *picture = now;
    return true;
  }
  std::vector<uint32_t> last;
  std::vector<uint32_t> seen;  // the window messages the game thread posted

  std::unique_ptr<ScriptedUI> scripted;
  PlatformThread thread;
  bool running = false;
  int result = 0;
  intptr_t initResult = 0;
  uint32_t width = 0, height = 0;
};

TEST_F(GameThreadRackTest, AScriptedShotIsDrawnIntoFramesAndTheThreadQuitsCleanly) {
  ThreadStart(thread, [this] { result = GameThread(); });
  running = true;
  ASSERT_TRUE(StepUntilSeen(GM_THREAD_STARTED, 1000));
  // As the main window does: the display first, then the game.
  ASSERT_EQ(AppPostGameMessage(GM_INIT_DISPLAY, 0, 0), 1);
  ASSERT_TRUE(StepUntilSeen(WM_USER_INIT_RESULT, 1000));
  ASSERT_EQ(initResult, 1);
  ASSERT_EQ(AppPostGameMessage(GM_INIT, 0, 0), 1);
  ASSERT_TRUE(StepUntilSeen(WM_USER_LOGON, 5000));
  ASSERT_EQ(AppPostGameMessage(GM_LOGGED_ON, 0, 0), 1);
  AppActive = 1;  // the window is active: frames are drawn

  // The rack is set and the camera flies to the cue ball; the last frame of that is the aim view.
  std::vector<uint32_t> aim, frame;
  for (int i = 0; i < 600; ++i) {
    Step();
    TakeFrame(&aim);
  }
  ASSERT_FALSE(aim.empty()) << "no frame reached the window before the shot";
  EXPECT_FALSE(PhysShotBusy);

  // Hold S, draw the cue back, then push it through the ball.
  InputFeedKey(kScanS, true, PlatformTimeMs());
  Step();
  Step();
  for (int i = 0; i < 4; ++i) {
    InputFeedMouseMotion(0, 6, PlatformTimeMs());
    Step();
  }
  for (int i = 0; i < 200 && !PhysShotBusy; ++i) {
    for (int r = 0; r < 4; ++r) {
      InputFeedMouseMotion(0, -14, PlatformTimeMs());
      FakeTimeAdvanceMs(4);
    }
    Step(0);
  }
  InputFeedKey(kScanS, false, PlatformTimeMs());
  ASSERT_TRUE(PhysShotBusy) << "the stroke did not start a shot";

  // While the balls run, frames keep coming and they are not all one picture.
  std::vector<std::vector<uint32_t>> moving;
  for (int i = 0; i < 5000 && PhysShotBusy; ++i) {
    Step();
    if (TakeFrame(&frame)) moving.push_back(frame);
  }
  EXPECT_FALSE(PhysShotBusy) << "the balls did not stop";
  // Many pictures while the balls run, and the balls' travel shows: more than a ball's few pixels change.
  ASSERT_GE(moving.size(), 10u);
  EXPECT_GT(Differing(aim, moving.front()), 50u);
  EXPECT_GT(Differing(moving.front(), moving.back()), 50u);
  EXPECT_EQ(width, 640u);
  EXPECT_EQ(height, 480u);

  // Out through the exit screen, which ends by itself on the headless clock, then the thread's own end.
  for (int i = 0; i < 50; ++i) Step();
  ASSERT_EQ(AppPostGameMessage(GM_EXIT, 0, 0), 1);
  EXPECT_TRUE(StepUntilSeen(WM_USER_TERM, 5000));
  ASSERT_EQ(AppPostGameMessage(GM_QUIT, 0, 0), 1);
  ASSERT_TRUE(ThreadWaitExitMs(thread, 10000));
  running = false;
  EXPECT_EQ(result, 1);
  // Joined: the game's state may be read here.
  EXPECT_EQ(RefShot.outcome.firstBall, 1);  // the break was played and judged: the cue ball met the 1 first
  EXPECT_EQ(GameInitialised.load(), 0u);
  for (const auto& buffer : GameStart.buffers) EXPECT_EQ(buffer, nullptr);
}

}  // namespace
