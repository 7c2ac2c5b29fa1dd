/*
 * Runs GameThread on a real thread and talks to it through the shell's two queues: the start
 * report arrives on the window queue, orders go out on the game queue. The result and the play
 * state are read only after the thread has ended.
 */
#include <gtest/gtest.h>

#include "app/game_links.h"
#include "app/game_loop.h"
#include "app/messages.h"
#include "app/shell.h"
#include "platform/thread_sync.h"
#include "support/shell_world.h"

namespace {

bool WaitForWindowMessage(uint32_t wanted, uint32_t ms) {
  QueueMessage m;
  // Messages other than the wanted one are taken off and dropped; ms limits each wait, not the
  // whole search.
  while (QueueWaitMs(AppShell.windowQueue, &m, ms))
    if (m.message == wanted) return true;
  return false;
}

// The real game thread: it reports that it runs, acts on what it is sent and ends on GM_QUIT.
TEST(GameThreadCrossThread, StartsHandlesMessagesAndQuits) {
  ResetShellWorld();
  GameLoopReset();
  GameLoop.playState = 0;
  AppShell.gameThreadRunning = true;
  PlatformThread thread;
  int result = 0;
  ThreadStart(thread, [&result] { result = GameThread(); });
  EXPECT_TRUE(WaitForWindowMessage(GM_THREAD_STARTED, 2000));
  ASSERT_EQ(AppPostGameMessage(GM_KIBITZ, 0, 0), 1);
  QueueMessage signalled{GM_SET_STATE, 0, 21, true};
  ASSERT_TRUE(QueuePost(AppShell.gameQueue, signalled));
  EXPECT_TRUE(EventWaitMs(AppMessageDoneEvent, 2000));
  ASSERT_EQ(AppPostGameMessage(GM_QUIT, 0, 0), 1);
  ASSERT_TRUE(ThreadWaitExitMs(thread, 2000));
  EXPECT_EQ(result, 1);
  EXPECT_EQ(GameLoop.playState, 21u);
  GameLoopReset();
  ResetShellWorld();
}

}  // namespace
