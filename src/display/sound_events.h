// Delayed sound events: impacts are requested ahead of the picture and played when the shot clock reaches them.
#pragma once

#include <array>
#include <atomic>
#include <cstdint>

struct SndRequestRec {
  uint16_t slot = 0;    // SoundSlot index
  int16_t volume = 0;   // hundredths of a decibel, 0 or below
  uint32_t delay = 0;   // milliseconds of shot-clock time
  int32_t channel = 0;  // requester's channel byte; not used when playing
};

inline constexpr uint32_t kSndRequestCapacity = 255;
inline constexpr uint32_t kSndRequestCountLimit = 254;

struct SoundEventsState {
  std::atomic<bool> gate{true};  // sound effects on
  std::array<SndRequestRec, kSndRequestCapacity> requests{};
  uint32_t requestCount = 0;  // stops at 254; later requests overwrite the spare last record
};
extern SoundEventsState SoundEvents;

// Queues a request while the gate is on. source and priority are accepted for the callers' sake and unused.
void SndRequest(int source, const int8_t* channel, int volume, uint32_t delayMs, int priority, int slot);
