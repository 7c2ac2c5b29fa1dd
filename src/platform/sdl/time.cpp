/*
 * Millisecond ticks, calendar seconds and a sleep for the calling thread.
 */
#include "platform/time.h"

#include <chrono>
#include <ctime>
#include <thread>

uint32_t PlatformTimeMs() {
  const auto since = std::chrono::steady_clock::now().time_since_epoch();
  // The cut to 32 bits wraps after about 49.7 days; unsigned subtraction still gives the right
  // interval.
  return static_cast<uint32_t>(std::chrono::duration_cast<std::chrono::milliseconds>(since).count());
}

int64_t PlatformCalendarSeconds() { return static_cast<int64_t>(std::time(nullptr)); }

void PlatformSleepMs(uint32_t ms) { std::this_thread::sleep_for(std::chrono::milliseconds(ms)); }
