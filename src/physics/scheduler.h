// The event scheduler: finds the earliest events of all balls and pairs, and runs one simulation step on them.
#pragma once

#include <array>
#include <cstdint>

inline constexpr uint32_t kEventListPairs = 16;

// (ball, PhysEventCode) pairs that happen dt seconds after PhysSimTime; count is in entries, two per pair, and 0
// means no event is left: the shot is over.
struct PhysEventList {
  std::array<uint32_t, 2 * kEventListPairs> entries{};
  uint32_t count = 0;
  double dt = 2000.0;
};
extern PhysEventList PhysEvents;

struct PhysSchedulerState {
  uint32_t firstPairBall = 255;  // the mover of the pair events found so far; 255 = none
  bool partnerMoving = false;    // the first pair's other ball was rolling or sliding
  int32_t preClusterCount = -1;  // list entries before cluster gathering; -1 = no pair event won
};
extern PhysSchedulerState PhysScheduler;

// PhysEventCode: below 16 a ball (its own state change when it names the ball itself), then the table.
inline constexpr uint32_t kCodeCushionFirst = 16;  // x = -/+22.21875, 18 and 19 unused, z = -/+44.4375
inline constexpr uint32_t kCodePocketFirst = 22;
inline constexpr uint32_t kCodeSegmentFirst = 28;
inline constexpr uint32_t kCodeJawFirst = 40;
inline constexpr uint32_t kCodeAirborneFirst = 64;

void PhysFindNextEvent();
void PhysFindEarliest();
// One step on the list found: every ball advanced into the next keyframe, then the responses applied to it.
void PhysResolveEvents();
// The same for a live shot, whose referee records the advanced keyframe before the responses change it.
void PhysResolveShotEvents();
void PhysRespondToEvents();
void PhysInvalidateBall(int ball);
