// Racks: where each game type puts its balls, the shuffle and the jiggle that loosen a rack, the rack sound.
#pragma once

#include <array>
#include <cstdint>

struct RefSpot {
  double x = 0.0;
  double z = 0.0;
};
inline constexpr double kRefNotRacked = 100.0;  // x (and z) of a ball that a rack leaves off the table

struct RefRackEntry {
  std::array<RefSpot, 16> layout{};  // ball 0 is the cue ball
  int8_t shuffleCount = 0;
  std::array<uint8_t, 15> shuffle{};  // balls whose places are swapped at random
};

struct RefRackState {
  uint8_t rackMade = 0;          // a rack has been made since start-up (the first one is silent)
  uint8_t rackSoundEnable = 0;   // 0x42 once the game is initialised
  uint8_t keepApexClear = 0;     // jiggled balls also keep 2 away from the foot spot
};
extern RefRackState RefRacks;
inline constexpr uint8_t kRefRackSoundEnabled = 0x42;

extern const std::array<RefRackEntry, 12> RefRackTable;

// A full rack of the given type; flags and placement rules follow the match's current type.
void RefRackForGameType(int type);
// Straight pool: ball b stays, the other fourteen are racked with the apex empty.
void RefRerackStraightPool(int b);
// Straight pool: all fifteen racked again, the cue ball where it lies unless it is in the way.
void RefRackStraightPool15();
// The rack sound, after half a second, from the second rack on.
void RefPlayRackSound();
