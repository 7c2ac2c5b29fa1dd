/*
 * Sets physics state and opponent tables aside on one bounded stack of typed records and brings
 * them back. A pop checks the type on top before it moves anything, so saves have to be undone in
 * the reverse of their order. The physics pair treats the frame ring apart: it stays with the live
 * state and only its leading keyframes are saved.
 */
#include "opponent/save_stack.h"

#include "physics/trace.h"

#include <algorithm>
#include <utility>

COStackState COStack;

namespace {
const char* KindName(const COStackRecord& r) {
  switch (r.index()) {
    case 0:
      return "physics state";
    case 1:
      return "table balls";
    default:
      return "ball table";
  }
}
}  // namespace

bool COStackPush(COStackRecord record) {
  if (COStack.records.size() >= kCOStackDepth) {
    DebugTrace(0, "Error C.O. stack full, %s not saved", KindName(record));
    return false;
  }
  COStack.records.push_back(std::move(record));
  return true;
}

template <typename T>
bool COStackPop(T& out) {
  if (COStack.records.empty()) {
    DebugTrace(0, "Error C.O. stack empty");
    return false;
  }
  T* top = std::get_if<T>(&COStack.records.back());
  if (!top) {
    DebugTrace(0, "Error C.O. stack holds the %s on top", KindName(COStack.records.back()));
    return false;
  }
  out = std::move(*top);
  COStack.records.pop_back();
  return true;
}

// The pointer leads into the vector itself, so a later push, pop or cut can leave it dangling.
template <typename T>
const T* COStackAt(size_t depth) {
  return depth < COStack.records.size() ? std::get_if<T>(&COStack.records[depth]) : nullptr;
}

template bool COStackPop<COPhysicsSave>(COPhysicsSave&);
template bool COStackPop<COTableBallsSave>(COTableBallsSave&);
template bool COStackPop<COBallTableSave>(COBallTableSave&);
template bool COStackPop<COWindowsSave>(COWindowsSave&);
template const COTableBallsSave* COStackAt<COTableBallsSave>(size_t);

void COStackCutTo(size_t depth) {
  if (COStack.records.size() > depth) COStack.records.resize(depth);
}

bool COPushPhysState() {
  COPhysicsSave save;
  // An eventBufSize of 0 still saves one keyframe, that is kBallCount frames.
  const uint32_t keyframes = std::clamp<uint32_t>(PhysShot.eventBufSize, 1, kFrameRingKeyframes);
  save.keyframes.assign(PhysSim.frames.begin(), PhysSim.frames.begin() + keyframes * kBallCount);
  // Everything but the ring itself, which is kept only as far as it is used.
  std::vector<BallFrame> ring = std::move(PhysSim.frames);
  save.sim = PhysSim;
  // The ring goes back before the push, so the live state is whole even when the stack refuses the
  // record.
  PhysSim.frames = std::move(ring);
  save.events = PhysEvents;
  save.scheduler = PhysScheduler;
  save.shot = PhysShot;
  return COStackPush(std::move(save));
}

bool COPopPhysState() {
  COPhysicsSave save;
  if (!COStackPop(save)) return false;
  // The saved sim has an empty ring, so assigning it would lose the live one.
  std::vector<BallFrame> ring = std::move(PhysSim.frames);
  PhysSim = std::move(save.sim);
  PhysSim.frames = std::move(ring);
  std::copy(save.keyframes.begin(), save.keyframes.end(), PhysSim.frames.begin());
  PhysEvents = save.events;
  PhysScheduler = save.scheduler;
  PhysShot = save.shot;
  return true;
}
