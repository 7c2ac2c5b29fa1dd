// Auto-reset events and a thread whose end can be waited for with a time-out.
#pragma once

#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>
#include <thread>

// Set latches until one waiter takes it, so a Set before the Wait is not lost; each Wait takes one Set.
struct AutoResetEvent {
  std::mutex lock;
  std::condition_variable changed;
  bool signalled = false;
};

void EventSet(AutoResetEvent& event);
void EventWait(AutoResetEvent& event);
// false when ms milliseconds pass without a Set.
bool EventWaitMs(AutoResetEvent& event, uint32_t ms);

struct PlatformThread {
  std::thread thread;
  std::mutex lock;
  std::condition_variable changed;
  bool finished = false;
};

void ThreadStart(PlatformThread& t, std::function<void()> body);
// Waits up to ms milliseconds for the body to return, then joins. false on time-out: the thread runs on
// and t.thread is still joinable (wait again, or detach it and keep t alive as long as the program).
bool ThreadWaitExitMs(PlatformThread& t, uint32_t ms);
