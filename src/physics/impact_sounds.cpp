/*
 * Turns the strengths of simulated impacts into sound requests with a volume, a delay and a slot.
 * Strength is scaled to a capped integer that sets the volume, picks the slot, or both. Impacts
 * during the simulation are delayed by the gap between simulated time and the shot clock, while
 * stroke sounds use a fixed short delay.
 */
#include "physics/impact_sounds.h"

#include "display/sound_events.h"
#include "physics/balls.h"
#include "physics/clock.h"
#include "play/play_control.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <initializer_list>

PhysSoundState PhysSound;

namespace {
constexpr double kVolumePerSpeed = 6.66666667;
constexpr int kIntensityCap = 2047;
constexpr int kPriorityImpact = 128;
constexpr int kPriorityPocket = 256;
constexpr int8_t kChannel = 0;
// The stroke sounds at once, before the shot clock starts.
constexpr uint32_t kStrikeDelayMs = 1;

bool Silent() { return PhysSound.mute || PlayControl.skipShot; }

// speed * factor truncated, capped at 2047 (also keeps the conversion in range).
int Intensity(double speed, double factor) {
  return static_cast<int>(std::clamp(speed * factor, -1.0 * kIntensityCap, 1.0 * kIntensityCap));
}

// Milliseconds from the shot clock's now until the event, at least 1.
uint32_t DelayMs() {
  // Simulated seconds become milliseconds to compare with the ticks: 2.5 s at tick 2400 gives a
  // delay of 100. An event already behind the clock gets 1.
  const int64_t eventMs = static_cast<int64_t>(PhysSim.simTime * 1000.0);
  return static_cast<uint32_t>(std::clamp<int64_t>(eventMs - static_cast<int64_t>(ClockTicks()), 1, INT32_MAX));
}

// Volumes are attenuations: louder than 0 is not a volume.
void Request(int volume, uint32_t delay, int priority, int slot) {
  SndRequest(0, &kChannel, std::min(volume, 0), delay, priority, slot);
}

// Counts the limits reached, so they must be in ascending order. A value equal to a limit counts
// as past it: 400 against 200, 400, 700 gives 2.
int Bucket(int i, std::initializer_list<int> limits) {
  int bucket = 0;
  for (int limit : limits) {
    if (i < limit) break;
    ++bucket;
  }
  return bucket;
}
}  // namespace

void PhysSoundBallClick(double speed) {
  if (Silent()) return;
  const int i = std::max(Intensity(speed, kVolumePerSpeed), 0);
  // From 200 up the volume climbs by 1.5 per step, so i = 400 gives 100 + 400 - 2100 = -1600. The
  // strongest clicks pass 0 and are cut back to it by Request.
  const int volume = i < 200 ? i - 2100 : ((i - 200) >> 1) + i - 2100;
  Request(volume, DelayMs(), kPriorityImpact, 1 + Bucket(i, {200, 400, 700}));
}

void PhysSoundCushionHit(double impulse) {
  if (Silent()) return;
  Request(-2000 + Intensity(impulse, kVolumePerSpeed), DelayMs(), kPriorityImpact, 6);
}

void PhysSoundPocketDrop(double speed) {
  if (Silent()) return;
  // Bucket 0 waits an extra 200 ms and uses slot 7; bucket 5 waits no longer and uses slot 12.
  const int bucket = Bucket(Intensity(speed, kVolumePerSpeed), {300, 600, 900, 1200, 1500});
  // The softer the drop, the later it sounds.
  Request(0, DelayMs() + static_cast<uint32_t>((5 - bucket) * 40), kPriorityPocket, 7 + bucket);
}

void PhysSoundLanding(double verticalSpeed) {
  if (Silent()) return;
  // The factor is three times that of the other impacts, so the cap is reached at a speed of about
  // 102.
  const int i = Intensity(verticalSpeed, 20.0);
  Request(i - 2000, DelayMs(), kPriorityImpact, 17 + Bucket(i, {300, 600, 1000, 1500}));
}

void PhysSoundCueStrike(double cueSpeed, bool miscue, double contactNormalY) {
  if (Silent()) return;
  int slot = 5;
  // A strongly upward normal picks 14, a strongly downward one 15, and anything between 13.
  if (miscue) slot = contactNormalY < -0.6 ? 14 : contactNormalY >= 0.6 ? 15 : 13;
  Request(-2000 + Intensity(cueSpeed, kVolumePerSpeed), kStrikeDelayMs, kPriorityImpact, slot);
}

void PhysSoundHardStrike(double downwardPush) {
  if (Silent()) return;
  const int volume = -2000 + Intensity(downwardPush, kVolumePerSpeed);
  // Sounds only for a push above about 45. Upward pushes are negative and so stay silent.
  if (volume > -1700) Request(volume, kStrikeDelayMs, kPriorityImpact, 16);
}
