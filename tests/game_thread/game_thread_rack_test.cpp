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

#include "real_game_thread.h"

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
class GameThreadRackTest : public RealGameThreadTest {
 protected:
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
  uint32_t width = 0, height = 0;
};

TEST_F(GameThreadRackTest, AScriptedShotIsDrawnIntoFramesAndTheThreadQuitsCleanly) {
  StartGame();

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

  for (int i = 0; i < 50; ++i) Step();
  EndGame();
  EXPECT_EQ(result, 1);
  // Joined: the game's state may be read here.
  EXPECT_EQ(RefShot.outcome.firstBall, 1);  // the break was played and judged: the cue ball met the 1 first
  EXPECT_EQ(GameInitialised.load(), 0u);
  for (const auto& buffer : GameStart.buffers) EXPECT_EQ(buffer, nullptr);
}

}  // namespace
