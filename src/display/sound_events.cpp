#include "display/sound_events.h"

SoundEventsState SoundEvents;

void SndRequest(int /*source*/, const int8_t* channel, int volume, uint32_t delayMs, int /*priority*/, int slot) {
  if (!SoundEvents.gate) return;
  SndRequestRec& rec = SoundEvents.requests[SoundEvents.requestCount];
  rec.slot = static_cast<uint16_t>(slot);
  rec.volume = static_cast<int16_t>(volume);
  rec.delay = delayMs;
  rec.channel = channel ? *channel : 0;
  if (SoundEvents.requestCount < kSndRequestCountLimit) ++SoundEvents.requestCount;
}
