// Ball records: the live balls the rest of the game reads and writes, the keyframes of a shot, and each ball's
// current motion phase with its prediction caches.
#pragma once

#include "physics/vec.h"

#include <array>
#include <cstdint>
#include <vector>

inline constexpr int kBallCount = 16;

// BallMotionState values.
inline constexpr uint8_t kBallStopped = 1;
inline constexpr uint8_t kBallSpinning = 2;  // spinning in place about the vertical
inline constexpr uint8_t kBallRolling = 4;
inline constexpr uint8_t kBallSliding = 8;
inline constexpr uint8_t kBallOffTable = 16;  // pocketed or off the table
inline constexpr uint8_t kBallAirborne = 32;

inline bool BallIsMoving(uint8_t state) { return state == kBallRolling || state == kBallSliding; }
inline bool BallIsStill(uint8_t state) { return state == kBallStopped || state == kBallSpinning; }

// Sentinels of the physics: no event (and the end of a shot in BallFrameTimes), and computed with no contact.
inline constexpr double kPhysNoEvent = 2000.0;
inline constexpr double kPhysNoContact = 1000.0;

inline constexpr uint32_t kFrameRingKeyframes = 256;  // STATE_QUEUE_CNT
inline constexpr uint32_t kFrameRingSlots = kFrameRingKeyframes * kBallCount;
inline constexpr uint32_t kFrameRingLastSlot = kFrameRingSlots - kBallCount;

// Unit quaternion (w, x, y, z) of a ball's rolling orientation.
struct Quat {
  double w = 1.0;
  double x = 0.0;
  double y = 0.0;
  double z = 0.0;
  friend bool operator==(const Quat&, const Quat&) = default;
};

struct TableBall {
  Vec3 pos;  // centre; y = 0 on the cloth
  Quat orient;
  uint8_t colourIndex = 0;     // written by the racks, read by the tracking lines; the physics leaves it alone
  uint8_t alternateColour = 0;  // stripe flag, likewise
  uint8_t state = kBallOffTable;
  uint8_t changed = 0;  // 1 when the last copy from a keyframe changed state, position or orientation
};

// Ball 0 is the cue ball.
extern std::array<TableBall, kBallCount> TableBalls;

struct BallFrame {
  uint8_t state = 0;
  Vec3 pos;
  Vec3 dir;  // unit direction of the velocity; y is non-zero only in flight
  double speed = 0.0;
  Vec3 spinAxis;
  double spinRate = 0.0;
  Quat orient;
};

// A frame's velocity and spin as vectors, and back: a zero vector gives a zero speed or rate.
inline Vec3 BallVelocity(const BallFrame& f) { return VecScale(f.dir, f.speed); }
inline Vec3 BallSpin(const BallFrame& f) { return VecScale(f.spinAxis, f.spinRate); }
inline void BallSetVelocity(BallFrame& f, Vec3 v) {
  f.speed = VecNormalize(v);
  f.dir = v;
}
inline void BallSetSpin(BallFrame& f, Vec3 w) {
  f.spinRate = VecNormalize(w);
  f.spinAxis = w;
}

// The start of a ball's current motion phase, from which the motion laws and the predictions compute.
struct BallMotion {
  Quat orient;
  Vec3 pos;
  Vec3 dir;
  Vec3 spinAxis;
  Vec3 frictionDir;  // sliding: unit direction of the friction in x and z
  double tState = 0.0;
  double speed = 0.0;
  double spinRate = 0.0;
  double contactSpeed = 0.0;
  uint8_t state = 0;
};

struct BallNextEvent {
  double time = kPhysNoEvent;  // absolute simulated time of the ball's next own event
  uint32_t code = 0;           // PhysEventCode
  uint32_t valid = 0;          // 0 = must be recomputed
};

// Keys (other * 256 + ball) of the ball pairs resolved in the latest steps that followed each other closely.
inline constexpr uint32_t kJustResolvedCapacity = 256;
struct PhysJustResolvedList {
  std::array<uint16_t, kJustResolvedCapacity> keys{};
  uint32_t count = 0;
};

// Appends a key unless it is already listed or the list is full.
void PhysJustResolvedAdd(PhysJustResolvedList& list, uint16_t key);
bool PhysJustResolvedHas(const PhysJustResolvedList& list, uint16_t key);

struct PhysSimState {
  std::vector<BallFrame> frames = std::vector<BallFrame>(kFrameRingSlots);  // BallFrameRing, keyframe k at slot 16k
  std::array<double, kFrameRingKeyframes> times{};                           // BallFrameTimes
  uint32_t currentSlot = 0;   // slot of the newest keyframe computed
  uint32_t nextSlot = kBallCount;  // slot the next keyframe is written to
  uint32_t counter = 1;       // times index of the next keyframe
  uint32_t lastTimeSlot = 0;  // times index of the current keyframe
  uint32_t pending = 1;       // 1 + keyframes computed ahead of the one on show
  double simTime = 0.0;       // PhysSimTime: simulated time of the current keyframe
  std::array<BallMotion, kBallCount> motion{};
  std::array<BallNextEvent, kBallCount> nextEvent{};
  std::array<std::array<double, kBallCount>, kBallCount> pairTimes{};  // PhysPairTimes, absolute times
  // Bit j of row i: pairTimes[i][j] is still to be computed, or holds a contact time. Written only with
  // PhysPairSet, so that the searches visit just those entries.
  std::array<uint16_t, kBallCount> pairsUnknown{};
  std::array<uint16_t, kBallCount> pairsMeeting{};
  PhysJustResolvedList justResolved;
};
extern PhysSimState PhysSim;

// Writes PhysPairTimes[i][j]: a contact time, kPhysNoContact, or kPhysNoEvent to have it computed again. Inline:
// the pair search writes it for every pair it solves.
inline void PhysPairSet(int i, int j, double t) {
  PhysSim.pairTimes[i][j] = t;
  const uint16_t bit = static_cast<uint16_t>(1u << j);
  PhysSim.pairsUnknown[i] = t == kPhysNoEvent ? PhysSim.pairsUnknown[i] | bit : PhysSim.pairsUnknown[i] & ~bit;
  const bool meeting = t != kPhysNoEvent && t != kPhysNoContact;
  PhysSim.pairsMeeting[i] = meeting ? PhysSim.pairsMeeting[i] | bit : PhysSim.pairsMeeting[i] & ~bit;
}
// Every pair of the ball, both ways, to be computed again.
void PhysPairsForget(int ball);

// The 16 frames of the keyframe that starts at a slot.
inline BallFrame* PhysKeyframe(uint32_t slot) { return &PhysSim.frames[slot]; }

void PhysLoadBalls(double shotSpeed);
void PhysResetPredictions();
void BallFrameToMotion(const BallFrame& frame, BallMotion& motion);
void BallComputeSlip(BallMotion& motion);
// A response changed the ball's frame: its motion phase restarts from it at PhysSimTime.
void BallRestartMotion(int ball, const BallFrame& frame);
void BallClassifyMotion(BallFrame& frame);
void BallStop(BallFrame& frame);
void BallSpinInPlace(BallFrame& frame);
// After an event step: dt != 0 moves on to the keyframe just written, dt = 0 copies it back over the current one.
void PhysRingAdvance(double dt);
void PhysShotFinalFrame();
void TableBallsFromFrame(const BallFrame* keyframe);
