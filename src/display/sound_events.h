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

inline constexpr uint16_t kSndEventCount = 256;
inline constexpr uint16_t kSndEventNone = 0xFFFF;
inline constexpr uint8_t kSndEventKindSound = 8;
inline constexpr uint8_t kSndEventInUse = 255;

// A pending sound, linked into the active list (in order of arrival) or the free list.
struct SndEvent {
  uint8_t kind = 0;
  uint8_t state = 0;
  int16_t volume = 0;
  uint16_t slot = 0;
  int32_t delay = 0;  // milliseconds of shot-clock time left
  int32_t channel = 0;
  uint16_t next = kSndEventNone;
  uint16_t previous = kSndEventNone;
};

struct SoundEventsState {
  std::atomic<bool> gate{true};  // sound effects on
  std::atomic<bool> music{false};  // the "Music Volume" option; no music plays in this system
  std::array<SndRequestRec, kSndRequestCapacity> requests{};
  uint32_t requestCount = 0;  // stops at 254; later requests overwrite the spare last record
  std::array<SndEvent, kSndEventCount> pool{};
  uint16_t activeHead = kSndEventNone;
  uint16_t activeTail = kSndEventNone;
  uint16_t activeCount = 0;
  uint16_t freeHead = kSndEventNone;
  // Set from either thread; the game thread takes it once per tick, so a flush is never lost or half done.
  std::atomic<uint32_t> flush{0};
};
extern SoundEventsState SoundEvents;

// Empties the pool and makes SndEventsTick the shot clock's callback.
void SndEventsInit();
void SndSetMusic(uint32_t on);

// Queues a request while the gate is on. source and priority are accepted for the callers' sake and unused.
void SndRequest(int source, const int8_t* channel, int volume, uint32_t delayMs, int priority, int slot);
// Drops everything pending, including requests made before the next tick. Safe on any thread.
void SndEventsFlush();
// The shot clock's callback: moves the requests into the pool, counts delays down by elapsed ticks while the clock
// advances past its maximum, and plays what falls due.
void SndEventsTick(uint32_t advanced, uint32_t elapsed);
