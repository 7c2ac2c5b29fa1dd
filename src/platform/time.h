// Wall-clock services of the platform layer.
#pragma once

#include <cstdint>

// Milliseconds on a monotonic clock, truncated to 32 bits: callers subtract unsigned, so the wrap is harmless.
uint32_t PlatformTimeMs();

// Calendar time in whole seconds since the epoch.
int64_t PlatformCalendarSeconds();

// Blocks the calling thread for about ms milliseconds.
void PlatformSleepMs(uint32_t ms);
