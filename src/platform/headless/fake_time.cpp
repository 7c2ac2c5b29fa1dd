/*
 * Backs the platform clock, calendar and sleep with two atomics; a sleep returns at once and moves
 * the millisecond clock but not the calendar.
 */
#include "platform/headless/fake_time.h"

#include "platform/time.h"

#include <atomic>

namespace {
std::atomic<uint32_t> fakeMs{0};
std::atomic<int64_t> fakeCalendar{0};
}  // namespace

void FakeTimeSetMs(uint32_t ms) { fakeMs = ms; }
void FakeTimeAdvanceMs(uint32_t ms) { fakeMs += ms; }
void FakeTimeSetCalendarSeconds(int64_t seconds) { fakeCalendar = seconds; }

uint32_t PlatformTimeMs() { return fakeMs; }
int64_t PlatformCalendarSeconds() { return fakeCalendar; }
void PlatformSleepMs(uint32_t ms) { fakeMs += ms; }
