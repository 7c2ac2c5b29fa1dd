// Sets of balls as 16-bit masks, and the masks of the shot just played.
#pragma once

#include <cstdint>

// High-first: bit 15 - n for ball n (pocketed and on-table masks).
inline constexpr uint16_t RefHighBit(int n) { return static_cast<uint16_t>(0x8000u >> n); }
// Low-first: bit n for ball n (respot and made masks).
inline constexpr uint16_t RefLowBit(int n) { return static_cast<uint16_t>(1u << n); }

inline constexpr uint16_t kRefSolidsMask = 0x7f00;
inline constexpr uint16_t kRefStripesMask = 0x007f;
inline constexpr uint16_t kRefGroupsMask = 0x7f7f;
inline constexpr uint16_t kRefObjectBallsMask = 0x7fff;

struct RefShotMasksState {
  int pocketedCount = 0;
  uint32_t onTableMask = 0;  // high-first
};
extern RefShotMasksState RefMasks;

// Balls on the table now, high-first. Reads only.
uint32_t RefOnTableMask();
// pocketedMask: off the table now, on it at the shot start, and not over a rail. A ball that is off the
// table with no pocket recorded came to rest on a rail top: it is recorded as off the table here.
void RefComputeShotMasks();
// No object ball is on the table. Reads only.
bool RefNoObjectBallOnTable();
// The shooter has no ball of the 8-ball group left (open table: no ball of either group). Reads only.
bool RefShootingAtEight();
// 8-ball: marks for respotting the balls of the shooter's group that left the table; true if any.
bool RefMarkOwnGroupOffTable();
// Bank pool: of two or more pocketed balls, marks all but the bank ball for respotting, from 15 down, until one
// is left unmarked; true when it got there.
bool RefMarkBankExtras();
// One Pocket: the same walk, marking the balls pocketed in any pocket other than the given one.
bool RefMarkOtherPockets(int pocket);
// The lowest object ball on the table; with none on the table, the shot's stored lowest ball. Reads only.
int RefLowestBallOnTable();
// That ball lies behind the head string.
bool RefLowestBallInKitchen();
