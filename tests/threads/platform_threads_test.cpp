/*
 * Exercises the message queue, the auto-reset event and thread exit with real threads. The 5000 ms
 * waits turn a lost message or signal into a failure instead of a hang, while the short ones
 * expect to run out.
 */
#include "platform/message_queue.h"
#include "platform/thread_sync.h"

#include <gtest/gtest.h>

#include <array>
#include <thread>
#include <vector>

TEST(QueueThreads, ManyProducersLoseAndReorderNothing) {
  constexpr int kProducers = 4;
  constexpr uintptr_t kEach = 2000;
  MessageQueue queue;
  queue.capacity = 16;  // small, so producers meet a full queue and must post again
  std::vector<std::thread> producers;
  for (int p = 0; p < kProducers; ++p)
    producers.emplace_back([&queue, p] {
      // n moves on only after its post is accepted, so retries cannot disturb a producer's order.
      for (uintptr_t n = 0; n < kEach; ++n)
        while (!QueuePost(queue, {static_cast<uint32_t>(p), n, 0})) std::this_thread::yield();
    });
  // Producers may interleave freely, but each one's numbers must arrive as 0, 1, 2 and so on to
  // 1999.
  std::array<uintptr_t, kProducers> next{};
  for (uintptr_t received = 0; received < kProducers * kEach; ++received) {
    QueueMessage m;
    ASSERT_TRUE(QueueWaitMs(queue, &m, 5000));
    ASSERT_LT(m.message, static_cast<uint32_t>(kProducers));
    ASSERT_EQ(m.w, next[m.message]) << "producer " << m.message;
    ++next[m.message];
  }
  for (auto& t : producers) t.join();
  QueueMessage extra;
  EXPECT_FALSE(QueuePeek(queue, &extra, false));
}

TEST(EventThreads, ASetBeforeTheWaitIsKeptAndEachWaitTakesOne) {
  AutoResetEvent event;
  EventSet(event);
  EventSet(event);
  EventWait(event);  // returns at once: the Set was kept
  EXPECT_FALSE(EventWaitMs(event, 1));  // two Sets latch once
  std::thread setter([&] { EventSet(event); });
  EXPECT_TRUE(EventWaitMs(event, 5000));
  setter.join();
}

TEST(EventThreads, TwoThreadsTakeTurnsWithoutLosingASignal) {
  AutoResetEvent ping, pong;
  int turns = 0;  // handed back and forth; the events order every access
  std::thread other([&] {
    for (int i = 0; i < 1000; ++i) {
      EventWait(ping);
      ++turns;
      EventSet(pong);
    }
  });
  for (int i = 0; i < 1000; ++i) {
    // Needs no wait the first time, since the other thread blocks on ping until it is set.
    ++turns;
    EventSet(ping);
    EventWait(pong);
  }
  other.join();
  EXPECT_EQ(turns, 2000);
}

TEST(ThreadExit, WaitEndsWhenTheThreadEndsOrWhenTimeRunsOut) {
  AutoResetEvent release;
  PlatformThread t;
  ThreadStart(t, [&] { EventWait(release); });
  // The thread is still held by release here, so this wait has to time out.
  EXPECT_FALSE(ThreadWaitExitMs(t, 20));
  EventSet(release);
  EXPECT_TRUE(ThreadWaitExitMs(t, 5000));
  EXPECT_FALSE(t.thread.joinable());
}
