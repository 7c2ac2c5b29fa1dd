// Test controls of the headless clock. Time stands still until a test moves it; a sleep moves it forward.
#pragma once

#include <cstdint>

void FakeTimeSetMs(uint32_t ms);
void FakeTimeAdvanceMs(uint32_t ms);
void FakeTimeSetCalendarSeconds(int64_t seconds);
