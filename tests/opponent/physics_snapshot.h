// Byte comparisons of the physics state that a computer turn saves and restores.
#pragma once

#include "physics/balls.h"
#include "physics/scheduler.h"
#include "physics/shot_control.h"

#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <type_traits>

template <typename T>
inline bool SameBytes(const T& a, const T& b) {
  static_assert(std::is_trivially_copyable_v<T>);
  return std::memcmp(&a, &b, sizeof(T)) == 0;
}

// Everything of the simulation state but the ring beyond the keyframes in use.
inline void ExpectSameSim(const PhysSimState& a, const PhysSimState& b, uint32_t keyframes) {
  EXPECT_EQ(0, std::memcmp(a.frames.data(), b.frames.data(), keyframes * kBallCount * sizeof(BallFrame)));
  EXPECT_TRUE(SameBytes(a.times, b.times));
  EXPECT_EQ(a.currentSlot, b.currentSlot);
  EXPECT_EQ(a.nextSlot, b.nextSlot);
  EXPECT_EQ(a.counter, b.counter);
  EXPECT_EQ(a.lastTimeSlot, b.lastTimeSlot);
  EXPECT_EQ(a.pending, b.pending);
  EXPECT_EQ(a.simTime, b.simTime);
  EXPECT_TRUE(SameBytes(a.motion, b.motion));
  EXPECT_TRUE(SameBytes(a.nextEvent, b.nextEvent));
  EXPECT_TRUE(SameBytes(a.pairTimes, b.pairTimes));
  EXPECT_TRUE(SameBytes(a.pairsUnknown, b.pairsUnknown));
  EXPECT_TRUE(SameBytes(a.pairsMeeting, b.pairsMeeting));
  EXPECT_TRUE(SameBytes(a.justResolved, b.justResolved));
}


// The physics and the table as they are now, to compare with later.
struct PhysicsSnapshot {
  PhysSimState sim = PhysSim;
  PhysEventList events = PhysEvents;
  PhysSchedulerState scheduler = PhysScheduler;
  PhysShotState shot = PhysShot;
  std::array<TableBall, kBallCount> balls = TableBalls;

  void ExpectUnchanged() const {
    ExpectSameSim(PhysSim, sim, shot.eventBufSize);
    EXPECT_TRUE(SameBytes(PhysEvents, events));
    EXPECT_TRUE(SameBytes(PhysScheduler, scheduler));
    EXPECT_TRUE(SameBytes(PhysShot, shot));
    EXPECT_TRUE(SameBytes(TableBalls, balls));
  }
};
