/*
 * Holds sounds back until their delay has run out. SndRequest only fills a record in a small
 * array; SndEventsTick moves the records into a fixed pool, counts the delays down and plays what
 * is due. Pool events are linked by index into an active or a free list, so nothing is allocated
 * while playing. SndEventsInit has to run before the first tick, since it builds the free list.
 */
#include "display/sound_events.h"

#include <algorithm>
#include <cstdint>

#include "display/sound.h"
#include "physics/clock.h"

SoundEventsState SoundEvents;

namespace {

// Unlinks an active event, then pushes it on the front of the free list. This overwrites e.next,
// so a caller walking the active list must read it first.
void FreeEvent(uint16_t index) {
  SndEvent& e = SoundEvents.pool[index];
  if (e.previous != kSndEventNone)
    SoundEvents.pool[e.previous].next = e.next;
  else
    SoundEvents.activeHead = e.next;
  if (e.next != kSndEventNone)
    SoundEvents.pool[e.next].previous = e.previous;
  else
    SoundEvents.activeTail = e.previous;
  --SoundEvents.activeCount;
  e.state = 0;
  e.previous = kSndEventNone;
  e.next = SoundEvents.freeHead;
  if (e.next != kSndEventNone) SoundEvents.pool[e.next].previous = index;
  SoundEvents.freeHead = index;
}

void AppendEvent(const SndRequestRec& request) {
  // The caller must have checked that activeCount is below kSndEventCount: with no free event this
  // index is kSndEventNone, far outside the pool.
  const uint16_t index = SoundEvents.freeHead;
  SndEvent& e = SoundEvents.pool[index];
  SoundEvents.freeHead = e.next;
  if (e.next != kSndEventNone) SoundEvents.pool[e.next].previous = kSndEventNone;
  e.kind = kSndEventKindSound;
  e.state = kSndEventInUse;
  e.volume = request.volume;
  e.slot = request.slot;
  // Capped because a larger value would turn negative in the cast and play at once: 3000000000
  // becomes 2147483647.
  e.delay = static_cast<int32_t>(std::min<uint32_t>(request.delay, INT32_MAX));
  e.channel = request.channel;
  e.next = kSndEventNone;
  e.previous = SoundEvents.activeTail;
  if (SoundEvents.activeTail != kSndEventNone)
    SoundEvents.pool[SoundEvents.activeTail].next = index;
  else
    SoundEvents.activeHead = index;
  SoundEvents.activeTail = index;
  ++SoundEvents.activeCount;
}

}  // namespace

void SndEventsInit() {
  for (uint16_t i = 0; i < kSndEventCount; ++i) {
    SndEvent& e = SoundEvents.pool[i];
    e = SndEvent{};
    e.next = i + 1 < kSndEventCount ? static_cast<uint16_t>(i + 1) : kSndEventNone;
    e.previous = i > 0 ? static_cast<uint16_t>(i - 1) : kSndEventNone;
  }
  SoundEvents.freeHead = 0;
  SoundEvents.activeHead = SoundEvents.activeTail = kSndEventNone;
  SoundEvents.activeCount = 0;
  SoundEvents.requestCount = 0;
  SoundEvents.flush = 0;
  ClockSetCallback(SndEventsTick);
}

void SndSetMusic(uint32_t on) { SoundEvents.music = on != 0; }

void SndRequest(int /*source*/, const int8_t* channel, int volume, uint32_t delayMs, int /*priority*/, int slot) {
  if (!SoundEvents.gate) return;
  SndRequestRec& rec = SoundEvents.requests[SoundEvents.requestCount];
  rec.slot = static_cast<uint16_t>(slot);
  rec.volume = static_cast<int16_t>(std::clamp(volume, INT16_MIN, INT16_MAX));
  rec.delay = delayMs;
  rec.channel = channel ? *channel : 0;
  if (SoundEvents.requestCount < kSndRequestCountLimit) ++SoundEvents.requestCount;
}

void SndEventsFlush() { SoundEvents.flush = 1; }

void SndEventsTick(uint32_t advanced, uint32_t elapsed) {
  for (uint32_t i = 0; i < SoundEvents.requestCount; ++i)
    if (SoundEvents.activeCount < kSndEventCount) AppendEvent(SoundEvents.requests[i]);
  SoundEvents.requestCount = 0;
  // Taken after the requests have joined the active list, so that a flush drops them too.
  const bool flush = SoundEvents.flush.exchange(0) != 0;
  uint16_t index = SoundEvents.activeHead;
  while (index != kSndEventNone) {
    SndEvent& e = SoundEvents.pool[index];
    const uint16_t next = e.next;
    if (flush) {
      FreeEvent(index);
    } else {
      // With 20 left and 16 elapsed, 4 remain; the next 16 give -12 and the sound plays. The
      // 64-bit difference cannot overflow.
      if (advanced == 1) e.delay = static_cast<int32_t>(std::max<int64_t>(int64_t{e.delay} - elapsed, INT32_MIN));
      if (e.delay < 1) {
        SndPlay(e.slot, e.volume);
        FreeEvent(index);
      }
    }
    index = next;
  }
}
