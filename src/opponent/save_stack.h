// The computer opponent's save stack: while it thinks, the live physics state and ball records are pushed here,
// the trials overwrite them, and the finish pops them back. Records are typed and the stack is bounded: a push on
// a full stack, or a pop of the wrong kind or from an empty stack, is refused and traced, never a corruption.
#pragma once

#include "opponent/pocket_windows.h"
#include "physics/balls.h"
#include "physics/scheduler.h"
#include "physics/shot_control.h"

#include <array>
#include <cstddef>
#include <variant>
#include <vector>

// Everything a trial simulation disturbs in the physics: the keyframes in use and the whole scheduler state.
struct COPhysicsSave {
  std::vector<BallFrame> keyframes;  // the first keyframes of the ring, as many as the shot used
  PhysSimState sim;                  // everything else of the simulation state (its ring left empty)
  PhysEventList events;
  PhysSchedulerState scheduler;
  PhysShotState shot;
};

using COTableBallsSave = std::array<TableBall, kBallCount>;
using COBallTableSave = std::array<COVec, kBallCount>;
// The generator's work area, kept across a search pass.
using COWindowsSave = COPocketWindowsState;
using COStackRecord = std::variant<COPhysicsSave, COTableBallsSave, COBallTableSave, COWindowsSave>;

// Deep enough for a turn: the physics, the real table, the display swap, a search pass and an evaluation.
inline constexpr size_t kCOStackDepth = 8;

struct COStackState {
  std::vector<COStackRecord> records;  // the top is the back
};
extern COStackState COStack;

// False, with the stack unchanged, when it is full.
bool COStackPush(COStackRecord record);
// False, with the stack and out unchanged, when it is empty or its top is another kind of record.
template <typename T>
bool COStackPop(T& out);
// The record at a depth (0 = the bottom), or nullptr when there is none of that kind there.
template <typename T>
const T* COStackAt(size_t depth);
// Drops every record above a depth.
void COStackCutTo(size_t depth);

// Pushes and pops the physics state; false when the stack refused.
bool COPushPhysState();
bool COPopPhysState();
