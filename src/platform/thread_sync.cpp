/*
 * Builds its waits on a flag guarded by a mutex; the condition variable only wakes the waiter to
 * test the flag again, so an early set or a spurious wake does no harm.
 */
#include "platform/thread_sync.h"

#include <chrono>

void EventSet(AutoResetEvent& event) {
  {
    std::lock_guard guard(event.lock);
    event.signalled = true;
  }
  event.changed.notify_one();
}

void EventWait(AutoResetEvent& event) {
  std::unique_lock guard(event.lock);
  event.changed.wait(guard, [&] { return event.signalled; });
  event.signalled = false;
}

bool EventWaitMs(AutoResetEvent& event, uint32_t ms) {
  std::unique_lock guard(event.lock);
  if (!event.changed.wait_for(guard, std::chrono::milliseconds(ms), [&] { return event.signalled; })) return false;
  event.signalled = false;
  return true;
}

void ThreadStart(PlatformThread& t, std::function<void()> body) {
  t.finished = false;
  // The thread keeps a reference to t, so t must stay in place until the notification after the
  // body is done.
  t.thread = std::thread([&t, body = std::move(body)] {
    body();
    {
      std::lock_guard guard(t.lock);
      t.finished = true;
    }
    t.changed.notify_all();
  });
}

bool ThreadWaitExitMs(PlatformThread& t, uint32_t ms) {
  {
    std::unique_lock guard(t.lock);
    if (!t.changed.wait_for(guard, std::chrono::milliseconds(ms), [&] { return t.finished; })) return false;
  }
  // joinable() lets a repeated call return true after the first has joined.
  if (t.thread.joinable()) t.thread.join();
  return true;
}
